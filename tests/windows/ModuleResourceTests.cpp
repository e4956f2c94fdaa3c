// The Windows module as the resource library and the system see it: every resource of the source
// is a Windows resource of the DLL that RS reads back as the native build embeds it, each icon
// image is an icon group named after its id and resolution and the module's own icon is group
// 1, DllMain opens and releases the add-on's resources, and a module whose resources break
// their layout is refused.
#include "rescomp/ResourceSource.hpp"
#include "tests/module/BuildSettings.hpp"
#include "tests/support/ReadFile.hpp"

#include "GS/MemoryManager.hpp"
#include "RS/RS.hpp"
#include "RS/ResourceFormat.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nordlint::testing::ReadDisk;

// Takes the bytes from the highest down, so 0x4749434E reads "GICN" in a failure message.
std::string TypeText(std::uint32_t type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.push_back(static_cast<char>((type >> shift) & 0xFF));
    return text;
}

// Little-endian, read byte by byte so that p needs no alignment: the bytes 05 01 give 5 + 256 =
// 261.
std::uint16_t U16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Copies the resource out, so the result stays valid after the module is freed. A resource that is
// not there gives an empty string, the same as one with no bytes.
std::string Bytes(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC info = FindResourceA(module, name, type);
    if (info == nullptr)
        return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(module, info))),
                       SizeofResource(module, info));
}

// The icon group `name` of `module`: the images it lists, as the system reads them.
std::vector<std::string> GroupImages(HMODULE module, LPCSTR name) {
    std::vector<std::string> images;
    const std::string group = Bytes(module, name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
    // The group starts with a 6-byte header whose last word, at offset 4, is the image count.
    // Anything shorter has no count to read.
    if (group.size() < 6)
        return images;
    const auto* p = reinterpret_cast<const unsigned char*>(group.data());
    // Each 14-byte entry ends with the id of its image, at offset 12, which is looked up as an
    // RT_ICON resource (type 3). The second condition stops at the last whole entry whatever the
    // count claims: a group of 20 bytes holds one entry, since a second would need 34.
    for (std::uint16_t i = 0; i < U16(p + 4) && 6u + 14u * (i + 1u) <= group.size(); ++i)
        images.push_back(Bytes(module, MAKEINTRESOURCEA(U16(p + 6 + 14 * i + 12)), MAKEINTRESOURCEA(3)));
    return images;
}

// Called once per resource name. A numbered name is an integer inside the pointer and must not be
// read as text, so it is told apart first and written like "#1". Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR names) {
    auto& out = *reinterpret_cast<std::vector<std::string>*>(names);
    out.push_back(IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name))
                                       : std::string(name));
    return TRUE;
}

// Loads the module and parses its source anew for each test, so a test can compare what was built
// with what was written, or unload the module itself.
class WindowsModule : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryA(NORDLINT_MODULE);
        ASSERT_NE(module, nullptr) << NORDLINT_MODULE << ": error " << GetLastError();
        std::string text, error;
        const std::string source = std::string(NORDLINT_SOURCE_DIR) + "/Resources/Nordlint.res.txt";
        ASSERT_TRUE(ReadDisk(source, text)) << source;
        ASSERT_TRUE(rescomp::ParseResourceSource(text, source,
                                                 std::string(NORDLINT_SOURCE_DIR) + "/Resources", ReadDisk,
                                                 parsed, error, nordlint::testing::ResourceBuildSettings()))
            << error;
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, and the DllMain test leaves module null once it
        // has freed it.
        if (module != nullptr)
            FreeLibrary(module);
    }

    HMODULE module = nullptr;
    rescomp::ParsedSource parsed;
};

TEST_F(WindowsModule, HoldsEveryResourceOfTheSourceAsTheNativeBuildEmbedsIt) {
    GSResModule resources = RSInitModuleImageCache(module);
    ASSERT_NE(resources, InvalidResModule);
    // Without this an empty source would let the loop below pass with nothing compared.
    ASSERT_FALSE(parsed.resources.empty());
    for (const auto& r : parsed.resources) {
        GS::ByteString bytes;
        ASSERT_TRUE(RSGetResourceBytes(r.type, r.id, resources, bytes)) << TypeText(r.type) << " " << r.id;
        // The sizes are compared first, so memcmp never reads past the shorter of the two.
        EXPECT_TRUE(bytes.size() == r.bytes.size() &&
                    std::memcmp(bytes.data(), r.bytes.data(), bytes.size()) == 0)
            << TypeText(r.type) << " " << r.id << " differs from the source's";
    }
    // An icon and the module's icon are both icon groups, yet each is only what it is.
    GS::ByteString ignored;
    EXPECT_FALSE(RSGetResourceBytes(rsformat::ModuleIconType, 10001, resources, ignored));
    EXPECT_FALSE(RSGetResourceBytes(rsformat::IconType, 1, resources, ignored));

    RS::DialogRecord palette;
    ASSERT_TRUE(RSLoadDialogRecord(resources, 32600, palette));
    RS::IconImage sharp;
    // The source has no 144 dpi image to match exactly; the request is answered with the sharper
    // 192 one.
    ASSERT_TRUE(RSGetIconPNG(resources, 10001, 144, sharp));
    EXPECT_EQ(sharp.dpi, 192);
    RS::IconImage large;
    ASSERT_TRUE(RSGetModuleIconPNG(resources, 1, 256, large));
    EXPECT_EQ(large.width, 256);
    RSRemoveModuleImageCache(resources);
}

TEST_F(WindowsModule, HoldsEachIconImageInAGroupNamedAfterItsIdAndResolution) {
    // Collects every group name the source calls for, from both kinds of icon, to be held against
    // the module's full list at the end.
    std::vector<std::string> expected;
    for (const auto& icon : parsed.moduleIcons) {
        expected.push_back("#" + std::to_string(icon.id));
        std::vector<std::string> images = GroupImages(module, MAKEINTRESOURCEA(icon.id));
        ASSERT_EQ(images.size(), icon.images.size()) << "GICN " << icon.id;
        for (std::size_t i = 0; i < images.size(); ++i)
            EXPECT_EQ(images[i], icon.images[i].png) << "GICN " << icon.id << " image " << i;
    }
    ASSERT_EQ(expected, std::vector<std::string>{"#1"}) << "the module's own icon is group 1";
    for (const auto& r : parsed.resources) {
        if (r.type != rsformat::IconType)
            continue;
        // The payload the source wrote: u16 count, then per image dpi, width, height, length, PNG.
        const auto* p = reinterpret_cast<const unsigned char*>(r.bytes.data());
        // Starts behind the count. Each image has a 10-byte header and then its PNG, so a first
        // PNG of 300 bytes puts the second image at 2 + 10 + 300 = 312.
        std::size_t at = 2;
        for (std::uint16_t i = 0; i < U16(p); ++i) {
            const std::uint16_t dpi = U16(p + at);
            // The length is 32 bits wide, low half first: 70000 is stored as 4464 and 1, and 4464
            // + (1 << 16) gives it back. The high half is widened before the shift so that it
            // cannot overflow an int.
            const std::size_t length = U16(p + at + 6) | (std::size_t(U16(p + at + 8)) << 16);
            const std::string name = rsformat::IconGroupName(r.id, dpi);
            expected.push_back(name);
            std::vector<std::string> images = GroupImages(module, name.c_str());
            ASSERT_EQ(images.size(), 1u) << name << ": one PNG per group";
            EXPECT_EQ(images[0], r.bytes.substr(at + 10, length)) << name;
            at += 10 + length;
        }
    }
    std::vector<std::string> names;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(14), &CollectName, reinterpret_cast<LONG_PTR>(&names));
    std::sort(names.begin(), names.end());
    // The two lists are built in different orders and vectors compare element by element, so both
    // are sorted. An extra, lacking or doubled name then makes them differ.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected) << "no icon group besides these";
    // The expected names came from IconGroupName, so these literals pin down the spelling itself,
    // id before resolution, apart from that function.
    for (const char* name : {"I10005&96", "I10005&192", "I10001&96", "I10003&192", "I10004&96"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// Uses the count of outstanding memory blocks as the measure: SetUp has already loaded the module,
// so the first count includes what attaching allocated.
TEST_F(WindowsModule, DllMainOpensTheResourcesOnAttachAndReleasesThemOnDetach) {
    const std::size_t loaded = GS::MemoryManager::OutstandingBlocks();
    // Detaching happens only when the last reference to the module goes, so this relies on SetUp's
    // load being the only one.
    FreeLibrary(module);
    // Cleared after each free so that TearDown does not free the same handle again.
    module = nullptr;
    const std::size_t unloaded = GS::MemoryManager::OutstandingBlocks();
    EXPECT_LT(unloaded, loaded) << "detaching released nothing";
    // Repeating the cycle shows a block left behind by any one attach or detach, since both counts
    // must return to exactly the same values.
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
    // GetModuleHandleA adds no reference, so this handle is not freed, unlike the one from
    // LoadLibraryA below.
    HMODULE platform = GetModuleHandleA("libnordlint_platform.dll");
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(RSInitModuleImageCache(platform), InvalidResModule);
    EXPECT_EQ(RSInitModuleImageCache(nullptr), InvalidResModule);

    HMODULE broken = LoadLibraryA(NORDLINT_BROKEN_MODULE);
    ASSERT_NE(broken, nullptr) << NORDLINT_BROKEN_MODULE << ": error " << GetLastError();
    // Counted after the library is loaded, so that only what RSInitModuleImageCache allocates and
    // fails to give back can change it.
    const std::size_t before = GS::MemoryManager::OutstandingBlocks();
    EXPECT_EQ(RSInitModuleImageCache(broken), InvalidResModule);
    EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), before) << "a refused module keeps nothing";
    FreeLibrary(broken);
}

} // namespace
