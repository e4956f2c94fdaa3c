// The icon groups of a module as RS reads them: an icon's images come from the groups named
// I<id>&<dpi>, each holding one image, and a numbered group is the module's own icon. Each
// module of the table differs from the good one in one thing, which RS must refuse.
#include "GS/MemoryManager.hpp"
#include "RS/RS.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>

namespace {

struct BrokenIcons {
    const char* name; // the module is NamedIcons_<name>.dll
};

void PrintTo(const BrokenIcons& c, std::ostream* os) {
    *os << c.name;
}

HMODULE LoadCase(const char* name) {
    return LoadLibraryA((std::string(NORDLINT_ICON_MODULES) + "/NamedIcons_" + name + ".dll").c_str());
}

TEST(NamedIcons, EachImageComesFromTheGroupNamedAfterItsResolution) {
    HMODULE library = LoadCase("good");
    ASSERT_NE(library, nullptr) << "error " << GetLastError();
    GSResModule module = RSInitModuleImageCache(library);
    ASSERT_NE(module, InvalidResModule);
    for (int dpi : {96, 192}) {
        RS::IconImage image;
        ASSERT_TRUE(RSGetIconPNG(module, 10005, dpi, image)) << dpi;
        EXPECT_EQ(image.dpi, dpi);
        EXPECT_EQ(image.width, dpi == 96 ? 18 : 36);
        EXPECT_EQ(image.height, image.width);
    }
    RS::IconImage image;
    ASSERT_TRUE(RSGetModuleIconPNG(module, 1, 16, image));
    EXPECT_EQ(image.width, 16);
    EXPECT_FALSE(RSGetIconPNG(module, 1, 96, image)) << "the numbered group is no icon of the add-on's";
    RSRemoveModuleImageCache(module);
    FreeLibrary(library);
}

class BrokenNamedIcons : public ::testing::TestWithParam<BrokenIcons> {};

TEST_P(BrokenNamedIcons, AreRefusedAndKeepNothing) {
    HMODULE library = LoadCase(GetParam().name);
    ASSERT_NE(library, nullptr) << "error " << GetLastError();
    const std::size_t before = GS::MemoryManager::OutstandingBlocks();
    EXPECT_EQ(RSInitModuleImageCache(library), InvalidResModule);
    EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), before);
    FreeLibrary(library);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenNamedIcons,
                         ::testing::Values(BrokenIcons{"name_with_tail"}, BrokenIcons{"leading_zero"},
                                           BrokenIcons{"zero_dpi"}, BrokenIcons{"two_images"},
                                           BrokenIcons{"missing_image"}),
                         [](const ::testing::TestParamInfo<BrokenIcons>& info) { return info.param.name; });

} // namespace
