// Icon resources: every icon of the built module is a whole PNG at 96 and 192 dpi, the second
// twice the first; the icons fit the dialog items that show them; the logo's lettering suits
// its theme; a screen resolution picks the image a person would want; and the module file's
// own icon carries its seven sizes into the Windows icon file as they are.
#include "tests/module/BuildSettings.hpp"
#include "tests/module/EmbeddedResources.hpp"
#include "tests/module/PngFiles.hpp"
#include "tests/support/ReadFile.hpp"

#include "RS/RS.hpp"
#include "rescomp/BlobWriter.hpp"
#include "rescomp/ResourceSource.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace nordlint::testing {
namespace {

// Takes icons out of the built module by id and resolution, decodes them with DecodePng and checks
// the real pixels as well as the sizes the module reports. The dialog icons are asked for by
// screen dpi, the module's own icon by its size in pixels. The last test works from the source
// folder instead: it parses the resource text, encodes the icon file and follows its directory
// entries to each image. PNG data contains zero bytes, so it is copied here with its length, not
// as a C string.
std::string Bytes(const GS::ByteString& s) {
    return std::string(s.data(), s.size());
}

struct IconSize {
    const char* name;
    GSResID id;
    std::int32_t width, height; // at 96 dpi
};

void PrintTo(const IconSize& c, std::ostream* os) {
    *os << c.name;
}

// Supplies `module` and runs the same checks for each icon in the list below.
class EmbeddedIcons : public EmbeddedResources, public ::testing::WithParamInterface<IconSize> {};

TEST_P(EmbeddedIcons, AreWholePngsAtBothResolutions) {
    const IconSize& c = GetParam();
    for (std::int32_t dpi : {96, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        // 1 or 2, so the 34 x 20 logo must be 68 x 40 at 192 dpi.
        const std::int32_t scale = dpi / 96;
        RS::IconImage image;
        ASSERT_TRUE(RSGetIconPNG(module, c.id, dpi, image));
        EXPECT_EQ(image.dpi, dpi);
        // This is the size the module reports; the size in the PNG's own header is checked
        // separately below, so the two cannot drift apart.
        EXPECT_EQ(image.width, c.width * scale);
        EXPECT_EQ(image.height, c.height * scale);
        Picture picture;
        std::string why;
        ASSERT_TRUE(DecodePng(Bytes(image.png), picture, why)) << why;
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(c.width * scale));
        EXPECT_EQ(picture.height, static_cast<std::uint32_t>(c.height * scale));
        std::size_t drawn = 0;
        // Starts at 3 and steps by 4 to visit the alpha bytes alone.
        for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
            drawn += picture.rgba[i] != 0;
        // More than a fifth of the pixels must be visible. For 18 x 18 that is 324 / 5 = 64 in
        // whole numbers, so at least 65; an image that decodes well but is blank fails here.
        EXPECT_GT(drawn, picture.rgba.size() / 4 / 5) << "hardly anything is drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Icons, EmbeddedIcons,
                         ::testing::Values(IconSize{"MenuCompass", 10001, 18, 18},
                                           IconSize{"LogoDarkLettering", 10003, 34, 20},
                                           IconSize{"LogoWhiteLettering", 10004, 34, 20},
                                           IconSize{"Information", 10005, 18, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// The palette's icon items: the logo fills its item, the information icon fits in its button.
TEST_F(EmbeddedResources, IconsFitTheItemsThatShowThem) {
    RS::DialogRecord d;
    ASSERT_TRUE(RSLoadDialogRecord(module, 32600, d));
    // Counted so that the test cannot pass by finding no icons at all. The two are the information
    // button and the logo.
    int shown = 0;
    for (const auto& item : d.items) {
        if (item.icon == 0)
            continue;
        ++shown;
        SCOPED_TRACE("item " + std::to_string(item.id));
        RS::IconImage image;
        // At 96 dpi the image's pixels can be compared directly with the item's width and height.
        ASSERT_TRUE(RSGetIconPNG(module, item.icon, 96, image));
        // An Icon item must match exactly, 34 x 20 for the logo. Another kind only has to hold its
        // image, as the 20 x 20 button holds the 18 x 18 icon.
        if (item.kind == RS::ItemKind::Icon) {
            EXPECT_EQ(image.width, item.width);
            EXPECT_EQ(image.height, item.height);
        } else {
            EXPECT_LE(image.width, item.width);
            EXPECT_LE(image.height, item.height);
        }
    }
    EXPECT_EQ(shown, 2);
}

// Mean brightness of the clearly drawn, unsaturated pixels: the lettering without the blue dot.
double InkBrightness(const Picture& p) {
    double sum = 0;
    int n = 0;
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            const unsigned char* px = p.At(x, y);
            int high = std::max({px[0], px[1], px[2]}), low = std::min({px[0], px[1], px[2]});
            // Skips soft edges, which are partly transparent, and coloured pixels. A pixel of 30,
            // 90, 200 has a spread of 170 and is left out; one of 40, 40, 46 has a spread of 6 and
            // counts with a brightness of 42.
            if (px[3] < 200 || high - low > 40)
                continue;
            sum += (px[0] + px[1] + px[2]) / 3.0;
            ++n;
        }
    // -1 lies outside the range of real brightness and means that no pixel qualified.
    return n > 0 ? sum / n : -1;
}

TEST_F(EmbeddedResources, TheLogoLetteringSuitsItsTheme) {
    for (std::int32_t dpi : {96, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        RS::IconImage dark, white;
        ASSERT_TRUE(RSGetIconPNG(module, 10003, dpi, dark));
        ASSERT_TRUE(RSGetIconPNG(module, 10004, dpi, white));
        Picture darkPicture, whitePicture;
        std::string why;
        ASSERT_TRUE(DecodePng(Bytes(dark.png), darkPicture, why)) << why;
        ASSERT_TRUE(DecodePng(Bytes(white.png), whitePicture, why)) << why;
        double darkInk = InkBrightness(darkPicture), whiteInk = InkBrightness(whitePicture);
        // Without this check a logo with no lettering would return -1 and pass the test for being
        // darker than 80. The white logo needs no such check, since -1 is not above 220.
        EXPECT_GE(darkInk, 0);
        EXPECT_LT(darkInk, 80) << "the light theme's logo needs dark lettering";
        EXPECT_GT(whiteInk, 220) << "the dark theme's logo needs white lettering";
    }
}

// One screen resolution and the image it must lead to.
struct Resolution {
    std::int32_t screenDpi;
    std::int32_t imageDpi; // 0: no image
};

void PrintTo(const Resolution& c, std::ostream* os) {
    *os << c.screenDpi << " dpi";
}

// Uses the information icon for all resolutions, since only the choice between its two images is
// tested.
class IconResolutions : public EmbeddedResources, public ::testing::WithParamInterface<Resolution> {};

TEST_P(IconResolutions, PickTheImageDrawnSharpEnough) {
    RS::IconImage image;
    // A value no image has. If the lookup fails it must still be there, which shows that the
    // caller's image was left alone.
    image.dpi = -7;
    bool found = RSGetIconPNG(module, 10005, GetParam().screenDpi, image);
    EXPECT_EQ(found, GetParam().imageDpi != 0);
    EXPECT_EQ(image.dpi, found ? GetParam().imageDpi : -7);
}

// The expected choice is the smallest image that is not below the screen's dpi: 72 takes 96, but
// 97 already takes 192. Above the largest image, as at 300, the largest is used. Zero and negative
// resolutions find nothing.
INSTANTIATE_TEST_SUITE_P(Screens, IconResolutions,
                         ::testing::Values(Resolution{72, 96}, Resolution{96, 96}, Resolution{97, 192},
                                           Resolution{144, 192}, Resolution{192, 192}, Resolution{300, 192},
                                           Resolution{0, 0}, Resolution{-96, 0}),
                         [](const auto& info) {
                             // A test name cannot contain a minus sign, so -96 becomes Minus96dpi.
                             std::int32_t d = info.param.screenDpi;
                             return (d < 0 ? "Minus" + std::to_string(-d) : std::to_string(d)) + "dpi";
                         });

// The order matters: the icon file test expects image i of the source to have size i of this list,
// and builds the name of the PNG file from it.
const std::int32_t kModuleIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

TEST_F(EmbeddedResources, TheModuleIconHasItsSevenSizes) {
    for (std::int32_t size : kModuleIconSizes) {
        SCOPED_TRACE(std::to_string(size) + " px");
        RS::IconImage image;
        ASSERT_TRUE(RSGetModuleIconPNG(module, 1, size, image));
        Picture picture;
        std::string why;
        ASSERT_TRUE(DecodePng(Bytes(image.png), picture, why)) << why;
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(size));
        EXPECT_EQ(picture.height, static_cast<std::uint32_t>(size));
    }
    RS::IconImage image;
    // Sizes must match exactly here: 20 lies between 16 and 24 and still finds nothing, whereas a
    // dialog icon would get the next larger image.
    EXPECT_FALSE(RSGetModuleIconPNG(module, 1, 20, image));
    EXPECT_FALSE(RSGetIconPNG(module, 1, 96, image)) << "the module's icon is no dialog icon";
}

// Icon files store the lowest byte first, the reverse of PNG. Each byte is made unsigned and
// widened before the shift, so a high byte of 0x80 or more does not overflow a signed int.
std::uint32_t ReadU32Little(const std::string& s, std::size_t at) {
    return std::uint32_t(static_cast<unsigned char>(s[at])) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 8) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(s[at + 3])) << 24);
}

// The caller makes sure that two bytes are there.
unsigned ReadU16Little(const std::string& s, std::size_t at) {
    return unsigned(static_cast<unsigned char>(s[at])) |
           (unsigned(static_cast<unsigned char>(s[at + 1])) << 8);
}

using nordlint::testing::ReadDisk;

// What the Windows build puts into the module file as its icon.
TEST(ModuleIconFile, CarriesEachImageAsItIs) {
    // Reads the sources, so this test does not depend on the built module.
    const std::string dir = SourceDir() + "/Resources";
    std::string text;
    ASSERT_TRUE(ReadDisk(dir + "/Nordlint.res.txt", text));
    rescomp::ParsedSource parsed;
    std::string error;
    // `dir` and ReadDisk let the parser fetch the image files that the resource text names.
    ASSERT_TRUE(rescomp::ParseResourceSource(text, "Nordlint.res.txt", dir, ReadDisk, parsed, error,
                                             nordlint::testing::ResourceBuildSettings()))
        << error;
    ASSERT_EQ(parsed.moduleIcons.size(), 1u);
    EXPECT_EQ(parsed.moduleIcons[0].id, 1);
    const auto& images = parsed.moduleIcons[0].images;
    // Fatal, because the loop below indexes kModuleIconSizes by image number.
    ASSERT_EQ(images.size(), std::size(kModuleIconSizes));

    const std::string ico = rescomp::EncodeIcoFile(images);
    // A header of 6 bytes and one entry of 16 bytes per image, 118 bytes for seven, must exist
    // before the fields are read.
    ASSERT_GE(ico.size(), 6u + 16 * images.size());
    EXPECT_EQ(ReadU16Little(ico, 0), 0u);
    EXPECT_EQ(ReadU16Little(ico, 2), 1u) << "type 1: an icon";
    EXPECT_EQ(ReadU16Little(ico, 4), images.size());
    // Where the next image has to start: right after the directory at first, then after each image
    // in turn.
    std::size_t end = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(std::to_string(kModuleIconSizes[i]) + " px");
        const std::size_t entry = 6 + 16 * i;
        // Width and height have one byte each, so 256 does not fit. The cast is needed for 128,
        // which would be negative where char is signed.
        EXPECT_EQ(static_cast<unsigned char>(ico[entry]), kModuleIconSizes[i] % 256) << "256 is written 0";
        EXPECT_EQ(static_cast<unsigned char>(ico[entry + 1]), kModuleIconSizes[i] % 256);
        EXPECT_EQ(ReadU16Little(ico, entry + 6), 32u) << "bits per pixel";
        const std::uint32_t size = ReadU32Little(ico, entry + 8), offset = ReadU32Little(ico, entry + 12);
        EXPECT_EQ(offset, end) << "the images follow each other";
        // Widened before adding, so that with a 64-bit size_t a huge offset and size cannot wrap
        // round to a small sum.
        ASSERT_LE(std::size_t(offset) + size, ico.size());
        std::string png;
        ASSERT_TRUE(ReadDisk(dir + "/Icons/Module_" + std::to_string(kModuleIconSizes[i]) + ".png", png));
        // Compares length and content with the file on disk. EXPECT_TRUE keeps a failure from
        // printing the binary data.
        EXPECT_TRUE(ico.compare(offset, size, png) == 0) << "the image is not the file's";
        end = std::size_t(offset) + size;
    }
    // Nothing may follow the last image.
    EXPECT_EQ(end, ico.size());
}

} // namespace
} // namespace nordlint::testing
