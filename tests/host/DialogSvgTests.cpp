// Pictures of the add-on's palette and of the module's other dialog: well-formed SVG that carries every
// item's text, state and enabled look, the module's icons as PNG images of the resolution the scale
// needs, and the compass as it last painted itself, in the light and the dark theme.
#include "tests/host/PaletteHost.hpp"
#include "tests/host/PictureStates.hpp"
#include "tests/host/XmlCheck.hpp"

#include "Host/System/NumberText.hpp"
#include "Host/Ui/DialogSvg.hpp"
#include "ResourceIds/DialogItems.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace nordlint::host::testing {
namespace {

// Each character adds its six bits to the low end of `bits`, and a byte is taken off the top as
// soon as eight are waiting. For "TWFu", T = 19 and W = 22 give 19 × 64 + 22 = 1238 with 12 bits
// waiting; 1238 >> 4 = 77 is 'M', and four bits stay for the next byte.
std::string Base64Decode(const std::string& text) {
    std::string out;
    // Unsigned, because bits already written out are never cleared: they shift off the top, which
    // is defined for an unsigned type, and the 0xFF mask below hides the rest.
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        // The '=' padding ends the text here, and so does any other character outside the
        // alphabet. What was decoded so far is returned without an error, so the caller has to
        // check the length.
        if (v < 0)
            break;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        // One `if` is enough: at most 6 bits are left over from the step before, so `count`
        // reaches 12 at most and one character never completes two bytes.
        if ((count += 6) >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// Needs four bytes from `at` on, which the caller checks. Each char goes through uint8_t first,
// since a signed char of 0x80 or more would otherwise fill the higher bytes with ones. The bytes
// 00 00 00 22 (hex) give 34.
std::uint32_t BigEndian(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

// Picture() returns null after recording a failure, when no palette is open or the SVG does not
// parse, so each test asserts the root before using it.
class DialogSvgTest : public PaletteHostTest {
protected:
    // The picture of the open palette after the host painted it, parsed.
    std::unique_ptr<XmlElement> Picture(bool dark = false, double scale = 1.0) {
        DG::Palette* palette = Palette();
        if (palette == nullptr) {
            ADD_FAILURE() << "no palette is open";
            return nullptr;
        }
        // Has to come before DialogSvg: the compass is drawn from its last paint, so a paint still
        // pending would leave the picture behind the palette's state.
        Ui().PaintPending();
        SvgOptions options;
        options.dark = dark;
        options.scale = scale;
        svg = DialogSvg(*palette, options);
        std::string error;
        std::unique_ptr<XmlElement> root = XmlReader::Parse(svg, error);
        // EXPECT and not ASSERT, as gtest's ASSERT macros can't be used in a function that returns
        // a value. The whole SVG is printed with the parser's reason.
        EXPECT_TRUE(root) << error << "\n" << svg;
        return root;
    }
    // The raw text behind the last Picture(), overwritten by the next call. Parsing undoes the
    // escapes, so a test of the escaping has to look here.
    std::string svg;
};

// Throws where the item is missing, which gtest reports as a failure of that test, so callers can
// chain calls without a null check. The reference points into the tree of `root` and lives no
// longer than it.
const XmlElement& ItemOf(const XmlElement& root, int id) {
    const XmlElement* item = root.FindById("item-" + std::to_string(id));
    if (item == nullptr)
        throw std::runtime_error("no item-" + std::to_string(id));
    return *item;
}

// The leading space means that the state must follow another class name in the attribute.
bool IsDisabled(const XmlElement& root, int id) {
    return ItemOf(root, id).Attribute("class").find(" disabled") != std::string::npos;
}

// gtest copies the cases but `state` stays a reference, so the state it names has to outlive the
// tests.
struct PictureCase {
    const PictureState& state;
    std::vector<std::string> texts;
    // The full list: an id from 1 to 11 that is not here must look enabled.
    std::vector<int> disabled; // item ids
    bool ticked;
    int logo;
    std::size_t compassPolygons; // filled needles in the compass's last paint
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.state.name;
}

// The angle in brackets is the compass angle less the convergence: 90 − 7,82 = 82,18, and in the
// drag 135 − 7,82 = 127,18.
const PictureCase kPictures[] = {
    {kNoProjectState,
     {"Žádný otevřený projekt.", "90", "Použít skutečný sever", "Zobrazení otevři z Mapy pohledů.",
      "Sever neměnit"},
     {3, 5, 6, 8},
     false,
     10003,
     1},
    {kCartographicState,
     {"Meridiánová konvergence: 7,82°", "90", "Použít skutečný sever (82,18°)",
      "Zobrazení otevři z Mapy pohledů."},
     {8},
     false,
     10003,
     1},
    {kTrueNorthState,
     {"Meridiánová konvergence: 7,82°", "90", "Použít skutečný sever (82,18°)"},
     {8},
     true,
     10003,
     1},
    {kOutsideState,
     {"Meridiánová konvergence: mimo ČR a SR", "Použít skutečný sever"},
     {5, 8},
     false,
     10003,
     1},
    {kDragState, {"135", "Použít skutečný sever (127,18°)"}, {8}, false, 10003, 1},
    {kDarkState, {"Meridiánová konvergence: 7,82°", "Použít skutečný sever (82,18°)"}, {8}, false, 10004, 1},
};

// WithParamInterface and not TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would be ambiguous.
class PictureTest : public DialogSvgTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, ShowsEveryItemsTextStateAndLook) {
    const PictureCase& c = GetParam();
    ASSERT_EQ(Run(c.state.lines), 0) << out.str() << err.str();
    std::unique_ptr<XmlElement> root = Picture(c.state.dark);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "svg");
    EXPECT_NE(root->Attribute("class").find(c.state.dark ? "dark" : "light"), std::string::npos);
    const std::string text = root->AllText();
    // The newline ties the match to the end of a text: "Použít skutečný sever" is not found in
    // "Použít skutečný sever (82,18°)", so the cases without an angle also prove that none is
    // shown.
    for (const std::string& t : c.texts)
        EXPECT_NE(text.find(t + "\n"), std::string::npos) << t << " is missing from\n" << text;
    for (const char* always : {"Nastavení severu", "Kartografický sever", "°", "Verze 0.1 (beta)"})
        EXPECT_NE(text.find(std::string(always) + "\n"), std::string::npos) << always;
    for (int id = 1; id <= 11; ++id) {
        const bool expected = std::find(c.disabled.begin(), c.disabled.end(), id) != c.disabled.end();
        EXPECT_EQ(IsDisabled(*root, id), expected) << "item " << id;
    }
    // The tick of the check box is its one polyline.
    EXPECT_EQ(ItemOf(*root, 5).All("polyline").size(), c.ticked ? 1u : 0u);
    const auto images = ItemOf(*root, 10).All("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->Attribute("data-icon"), std::to_string(c.logo));
    EXPECT_EQ(ItemOf(*root, 6).All("polygon").size(), c.compassPolygons);
    EXPECT_EQ(ItemOf(*root, 1).All("title").at(0)->text,
              "Meridiánová konvergence v poloze projektu z Umístění.");
}

// Without a name generator the cases are numbered by their place in the table, so inserting one
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(States, PictureTest, ::testing::ValuesIn(kPictures));

TEST_F(DialogSvgTest, IconsAreThePngsOfTheResolutionTheScaleNeeds) {
    struct Case {
        double scale;
        int dpi;
        std::uint32_t info, logo; // width in pixels: the information icon, the logo
    };
    // At scale 2 the 18-unit icon needs 18 × 2 = 36 pixels and the 34-unit logo 68. Scale 1.5
    // would need 27 and 51, and takes the same 192 dpi images, to be drawn smaller and not
    // enlarged.
    const Case cases[] = {{1.0, 96, 18, 34}, {2.0, 192, 36, 68}, {1.5, 192, 36, 68}};
    OpenPalette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        std::unique_ptr<XmlElement> root = Picture(false, c.scale);
        ASSERT_TRUE(root);
        // The scale goes into the outer size, 204 × 1.5 = 306, while the images inside keep their
        // dialog units.
        EXPECT_EQ(root->Attribute("width"), FormatTrimmed(204 * c.scale, 3));
        for (auto [id, pixels, units] : {std::tuple<int, std::uint32_t, const char*>{9, c.info, "18"},
                                         std::tuple<int, std::uint32_t, const char*>{10, c.logo, "34"}}) {
            const XmlElement* image = ItemOf(*root, id).All("image").at(0);
            EXPECT_EQ(image->Attribute("data-dpi"), std::to_string(c.dpi));
            // Drawn at its size in dialog units, whatever its pixels.
            EXPECT_EQ(image->Attribute("width"), units);
            const std::string prefix = "data:image/png;base64,";
            const std::string href = image->Attribute("xlink:href");
            // rfind from position 0 can match only at the start, so this is a "begins with" test;
            // the substr below relies on it.
            ASSERT_EQ(href.rfind(prefix, 0), 0u);
            const std::string png = Base64Decode(href.substr(prefix.size()));
            // A PNG opens with 8 signature bytes, 4 of chunk length and the 4 letters IHDR, so the
            // width sits in bytes 16 to 19 and the height in 20 to 23.
            ASSERT_GT(png.size(), 24u);
            EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
            EXPECT_EQ(png.substr(12, 4), "IHDR");
            EXPECT_EQ(BigEndian(png, 16), pixels);
        }
    }
}

TEST_F(DialogSvgTest, TheCompassIsDrawnFromItsLastPaint) {
    struct Case {
        const char* name;
        std::string setUp;
        std::string drag; // scenario lines before the picture
        std::string needle;
        std::size_t lines;
        bool pointsRight;
    };
    const Case cases[] = {
        {"enabled", kPrague, "", "rgb(47,111,208)", 8, false},
        {"disabled: no project", "project close\n", "", "rgb(160,160,160)", 4, false},
        {"outside the area: one arrow", "project new\nplace lat=48.0 lon=11.0 north=90\n", "",
         "rgb(47,111,208)", 4, false},
        {"a drag in progress", kPrague, "mouse down 10 10\nmouse move 62 32\n", "rgb(47,111,208)", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPalette(c.setUp);
        // The drag case has no mouse release, so the picture is taken with the button still down.
        ASSERT_EQ(Run(c.drag), 0) << err.str();
        std::unique_ptr<XmlElement> root = Picture();
        ASSERT_TRUE(root);
        const XmlElement& compass = ItemOf(*root, 6);
        const auto circles = compass.All("circle");
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(circles[0]->Attribute("r"), "30.5");
        EXPECT_EQ(circles[0]->Attribute("stroke"), "rgb(170,170,170)");
        EXPECT_EQ(circles[0]->Attribute("fill"), "none");
        const auto polygons = compass.All("polygon");
        ASSERT_EQ(polygons.size(), 1u);
        EXPECT_EQ(polygons[0]->Attribute("fill"), c.needle);
        // The needle's first point is its tip. Up is 32,5.77 and right is 58.23,32: both lie 26.23
        // from the centre at 32,32.
        const std::string tip =
            polygons[0]->Attribute("points").substr(0, polygons[0]->Attribute("points").find(' '));
        EXPECT_EQ(tip, c.pointsRight ? "58.23,32" : "32,5.77");
        EXPECT_EQ(compass.All("line").size(), c.lines);
        EXPECT_EQ(compass.All("line").back()->Attribute("stroke-width"), "1.2");
        // Drawn in the item's own coordinates, moved to its place.
        EXPECT_EQ(compass.All("g").at(1)->Attribute("transform"), "translate(8 6)"); // at(0): the item
        ASSERT_EQ(Run("palette-message 1\n"), 0);
    }
}

// Two checks are needed: the parsed text equals the view's name, which a double escape would
// break, and the raw SVG holds no bare markup from it.
TEST_F(DialogSvgTest, TextIsEscapedAndTheDocumentStaysWellFormed) {
    OpenPalette(kPrague + OpenView("<A & B> \"1\" 'x'"));
    std::unique_ptr<XmlElement> root = Picture();
    ASSERT_TRUE(root);
    EXPECT_EQ(ItemOf(*root, 7).All("text").at(0)->text, "V zobrazení <A & B> \"1\" 'x':");
    EXPECT_EQ(svg.find("<A &"), std::string::npos);
}

TEST_F(DialogSvgTest, AModalDialogRendersLikeAPalette) {
    using Item = res::UpdateDialog;
    DG::ModalDialog update(module, Item::ResourceId, module);
    ASSERT_TRUE(update.IsValid());
    DG::LeftText message(update.GetReference(), Item::MessageTextId);
    message.SetText(GS::UniString("Je k dispozici verze 0.2.", GS::CC_UTF8));
    std::string error;
    std::unique_ptr<XmlElement> root = XmlReader::Parse(DialogSvg(update, SvgOptions()), error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->Attribute("viewBox"), "0 0 460 174");
    EXPECT_EQ(root->Attribute("class"), "modal light");
    const std::string text = root->AllText();
    // The title and the buttons' texts as the dialog holds them from its resource.
    const auto utf8 = [](const GS::UniString& s) {
        const GS::ByteString b = s.ToCStr(GS::CC_UTF8);
        return std::string(b.data(), b.size());
    };
    // Read back from the dialog, so a reworded resource needs no change here; only the message set
    // above is spelled out.
    const std::string shown[] = {utf8(update.GetTitle()),
                                 utf8(DG::Button(update.GetReference(), Item::CloseButtonId).GetText()),
                                 utf8(DG::Button(update.GetReference(), Item::DontRemindButtonId).GetText()),
                                 "Je k dispozici verze 0.2."};
    for (const std::string& t : shown) {
        // An empty text would pass the search below, as a lone newline is found after any other
        // text.
        EXPECT_FALSE(t.empty());
        EXPECT_NE(text.find(t + "\n"), std::string::npos) << t;
    }
    EXPECT_EQ(ItemOf(*root, Item::CloseButtonId).All("rect").size(), 1u) << "a button has its frame";
}

// The checker itself refuses what a browser would not open.
TEST(XmlReader, RefusesWhatIsNotWellFormed) {
    // In order: crossed tags, a repeated attribute, an unquoted value, an entity XML does not
    // define, two roots, a control character, a cut UTF-8 sequence, an unfinished tag, no element
    // at all, and a bare '<' in a value.
    const char* const bad[] = {
        "<a><b></a></b>", "<a x=\"1\" x=\"2\"/>", "<a x=1/>", "<a>&nbsp;</a>", "<a/><b/>",
        "<a>\x01</a>",    "<a>\xC3</a>",          "<a",       "text",          "<a x=\"<\"/>",
    };
    for (const char* doc : bad) {
        std::string error;
        EXPECT_FALSE(XmlReader::Parse(doc, error)) << doc;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The counterpart, so that a parser refusing everything would fail: a declaration, single
    // quotes, a comment and a two-byte letter are accepted, and &#x41; becomes 'A'.
    auto root =
        XmlReader::Parse("<?xml version=\"1.0\"?>\n<a k='&amp;&#x41;'><!-- c --><b>č&lt;</b></a>\n", error);
    ASSERT_TRUE(root) << error;
    EXPECT_EQ(root->Attribute("k"), "&A");
    EXPECT_EQ(root->children.at(0)->text, "č<");
}

} // namespace
} // namespace nordlint::host::testing
