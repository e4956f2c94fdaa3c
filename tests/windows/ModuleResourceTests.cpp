// The Windows module as the resource library and the system see it: every resource of the source
// is a Windows resource of the DLL that RS reads back as the native build embeds it, the icons
// are icon groups with the module's own icon first, DllMain opens and releases the add-on's
// resources, and a module whose resources break their layout is refused.
#include "Resources/Compiler/ResourceSource.hpp"
#include "tests/support/ReadFile.hpp"

#include "GS/MemoryManager.hpp"
#include "RS/RS.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nordlint::testing::ReadDisk;

std::string TypeText(std::uint32_t type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.push_back(static_cast<char>((type >> shift) & 0xFF));
    return text;
}

std::uint16_t U16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// The icon group `id` of `module`: its images' resource sizes in the order it lists them.
std::vector<std::uint32_t> GroupImageSizes(HMODULE module, int id) {
    std::vector<std::uint32_t> sizes;
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    if (info == nullptr)
        return sizes;
    const auto* group = static_cast<const unsigned char*>(LockResource(LoadResource(module, info)));
    for (std::uint16_t i = 0; i < U16(group + 4); ++i) {
        const unsigned char* entry = group + 6 + 14 * i;
        sizes.push_back(std::uint32_t(U16(entry + 8)) | (std::uint32_t(U16(entry + 10)) << 16));
    }
    return sizes;
}

BOOL CALLBACK FirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
    *reinterpret_cast<std::uintptr_t*>(found) = reinterpret_cast<std::uintptr_t>(name);
    return FALSE;
}

class WindowsModule : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA(NORDLINT_MODULE);
        ASSERT_NE(module, nullptr) << NORDLINT_MODULE << ": error " << GetLastError();
        std::string text, error;
        const std::string source = std::string(NORDLINT_SOURCE_DIR) + "/Resources/Nordlint.res.txt";
        ASSERT_TRUE(ReadDisk(source, text)) << source;
        ASSERT_TRUE(rescomp::ParseResourceSource(
            text, source, std::string(NORDLINT_SOURCE_DIR) + "/Resources", ReadDisk, parsed, error))
            << error;
    }
    void TearDown() override {
        if (module != nullptr)
            FreeLibrary(module);
    }

    HMODULE module = nullptr;
    rescomp::ParsedSource parsed;
};

TEST_F(WindowsModule, HoldsEveryResourceOfTheSourceAsTheNativeBuildEmbedsIt) {
    GSResModule resources = RSInitModuleImageCache(module);
    ASSERT_NE(resources, InvalidResModule);
    ASSERT_FALSE(parsed.resources.empty());
    for (const auto& r : parsed.resources) {
        GS::ByteString bytes;
        ASSERT_TRUE(RSGetResourceBytes(r.type, r.id, resources, bytes)) << TypeText(r.type) << " " << r.id;
        EXPECT_TRUE(bytes.size() == r.bytes.size() &&
                    std::memcmp(bytes.data(), r.bytes.data(), bytes.size()) == 0)
            << TypeText(r.type) << " " << r.id << " differs from the source's";
    }
    // An icon and the module's icon are both icon groups, yet each is only what it is.
    GS::ByteString ignored;
    EXPECT_FALSE(RSGetResourceBytes(rsformat::ModuleIconType, 10001, resources, ignored));
    EXPECT_FALSE(RSGetResourceBytes(rsformat::IconType, 1, resources, ignored));

    RS::DialogTemplate palette;
    ASSERT_TRUE(RSLoadDialogTemplate(resources, 32600, palette));
    RS::IconImage sharp;
    ASSERT_TRUE(RSGetIconPNG(resources, 10001, 144, sharp));
    EXPECT_EQ(sharp.dpi, 192);
    RS::IconImage large;
    ASSERT_TRUE(RSGetModuleIconPNG(resources, 1, 256, large));
    EXPECT_EQ(large.width, 256);
    RSRemoveModuleImageCache(resources);
}

TEST_F(WindowsModule, ShowsItsOwnIconFirstAndEachIconAtBothResolutions) {
    std::uintptr_t first = 0;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(14), &FirstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, 1u) << "the shell shows the first icon group";

    for (const auto& icon : parsed.moduleIcons) {
        std::vector<std::uint32_t> sizes = GroupImageSizes(module, static_cast<std::uint16_t>(icon.id));
        ASSERT_EQ(sizes.size(), icon.images.size()) << "GICN " << icon.id;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            EXPECT_EQ(sizes[i], icon.images[i].png.size()) << "GICN " << icon.id << " image " << i;
    }
    std::size_t icons = 0;
    for (const auto& r : parsed.resources) {
        if (r.type != rsformat::IconType)
            continue;
        ++icons;
        std::vector<std::uint32_t> sizes = GroupImageSizes(module, static_cast<std::uint16_t>(r.id));
        ASSERT_EQ(sizes.size(), 2u) << "ICON " << r.id;
        EXPECT_GT(sizes[0], sizes[1]) << "ICON " << r.id << ": the 192 dpi image comes first";
    }
    EXPECT_GT(icons, 0u);
}

TEST_F(WindowsModule, DllMainOpensTheResourcesOnAttachAndReleasesThemOnDetach) {
    const std::size_t loaded = GS::MemoryManager::OutstandingBlocks();
    FreeLibrary(module);
    module = nullptr;
    const std::size_t unloaded = GS::MemoryManager::OutstandingBlocks();
    EXPECT_LT(unloaded, loaded) << "detaching released nothing";
    for (int round = 0; round < 3; ++round) {
        module = LoadLibraryA(NORDLINT_MODULE);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), loaded) << "round " << round;
        FreeLibrary(module);
        module = nullptr;
        EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), unloaded) << "round " << round;
    }
}

TEST(WindowsResources, AModuleWithoutOursHasNoneAndBrokenOnesAreRefused) {
    HMODULE platform = GetModuleHandleA("libnordlint_platform.dll");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(RSInitModuleImageCache(platform), InvalidResModule);
    EXPECT_EQ(RSInitModuleImageCache(nullptr), InvalidResModule);

    HMODULE broken = LoadLibraryA(NORDLINT_BROKEN_MODULE);
    ASSERT_NE(broken, nullptr) << NORDLINT_BROKEN_MODULE << ": error " << GetLastError();
    const std::size_t before = GS::MemoryManager::OutstandingBlocks();
    EXPECT_EQ(RSInitModuleImageCache(broken), InvalidResModule);
    EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), before) << "a refused module keeps nothing";
    FreeLibrary(broken);
}

} // namespace
