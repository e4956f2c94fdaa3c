// Dialog resources: the palette and the update dialog come out of the built module with every
// item's kind, rectangle, text, tooltip and stored words as the add-on's texts give them, and
// the source's shorthand (options on lines of their own, defaults, hexadecimal) means what it
// says.
#include "tests/module/BuildSettings.hpp"
#include "tests/module/EmbeddedResources.hpp"

#include "RS/RS.hpp"
#include "rescomp/ResourceSource.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace nordlint::testing {
namespace {

using RS::ItemKind;

// Compares dialog records, as RSLoadDialogRecord returns them, with expected values written out by
// hand. The two dialogs of the built module go through one parameterised test, and a further test
// looks at the range of the palette's angle field. The last test needs no built module: it parses
// a short source text, writes the result as a blob, opens that as a module and reads the dialog
// back. Strings are turned into UTF-8 for comparison, so the Czech literals here must be stored as
// UTF-8 too.
std::string Utf8(const GS::UniString& s) {
    GS::ByteString bytes = s.ToCStr(GS::CC_UTF8);
    return std::string(bytes.data(), bytes.size());
}

// One row of a dialog table. It has no id, because the id follows from the row's position, and no
// range, because the test derives from `kind` whether there must be one.
struct ExpectedItem {
    ItemKind kind;
    short x, y, width, height;
    std::uint16_t style;
    std::vector<std::uint16_t> words;
    std::string text;
    std::int16_t icon;
    std::string anchor, tooltip;
};

// The position is left out: both dialogs are expected at 0, 0.
struct ExpectedDialog {
    const char* name;
    GSResID id;
    RS::DialogKind kind;
    std::uint16_t header0, header1;
    short width, height;
    std::string title, helpName;
    std::vector<ExpectedItem> items;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter, not the
// raw bytes of the struct.
void PrintTo(const ExpectedDialog& c, std::ostream* os) {
    *os << c.name;
}

// The order of the rows counts: row i is compared with item i, whose id must be i + 1. The anchors
// number each kind from 0 in that same order, so the LeftText rows at positions 1, 2, 4, 7 and 11
// carry LeftText_0 to LeftText_4. Inserting a row shifts the ids after it and can shift the
// anchors, and TheAngleFieldTakesMinus360To720 finds the RealEdit by its place as the third item.
const ExpectedDialog kPalette{
    "Palette",
    32600,
    RS::DialogKind::Palette,
    16,
    7,
    204,
    178,
    "Nastavení severu",
    "DLG_Palette",
    {
        {ItemKind::LeftText,
         8,
         74,
         188,
         16,
         0x400,
         {0, 4},
         "",
         0,
         "LeftText_0",
         "Meridiánová konvergence v poloze projektu z Umístění."},
        {ItemKind::LeftText, 80, 18, 116, 16, 0x400, {0, 4}, "Kartografický sever", 0, "LeftText_1", ""},
        {ItemKind::RealEdit,
         80,
         36,
         62,
         20,
         3,
         {4},
         "",
         0,
         "RealEdit_0",
         "Úhel kartografického severu jako v Umístění: od osy X proti směru hodin, nahoru = 90°."},
        {ItemKind::LeftText, 144, 36, 16, 20, 0x400, {0, 4}, "°", 0, "LeftText_2", ""},
        {ItemKind::CheckBox,
         8,
         90,
         188,
         18,
         1,
         {4},
         "Použít skutečný sever",
         0,
         "CheckBox_0",
         "Skutečný sever pro slunce; kartografický pro podklady a souřadnice S-JTSK."},
        {ItemKind::UserItem,
         8,
         6,
         64,
         64,
         0,
         {0},
         "",
         0,
         "UserItem_0",
         "Severka: plná modrá šipka je platný sever, šedý obrys ten druhý. Kartografický se natáčí tažením."},
        {ItemKind::LeftText, 8, 112, 188, 16, 0x400, {0, 4}, "", 0, "LeftText_3", ""},
        {ItemKind::PopUp,
         8,
         128,
         188,
         20,
         0,
         {90, 3, 0},
         "",
         0,
         "PopupControl_0",
         "Sever, který se nastaví při otevření tohoto zobrazení z Mapy pohledů."},
        {ItemKind::IconButton,
         114,
         152,
         20,
         20,
         2,
         {0},
         "",
         10005,
         "IconButton_0",
         "Kartografický a skutečný sever – kliknutím zobrazíte vysvětlení."},
        {ItemKind::Icon, 162, 152, 34, 20, 0, {0}, "", 10003, "Icon_0", ""},
        {ItemKind::LeftText, 8, 154, 100, 16, 0x400, {0, 4}, "", 0, "LeftText_4", ""},
    }};

// The label of the first LeftText comes from the build settings, so this row follows a changed
// setting, while the other texts are fixed here. Button_0 comes first although it lies to the
// right of Button_1: the rows follow the item ids, not the places on screen.
const ExpectedDialog kUpdate{
    "Update",
    32620,
    RS::DialogKind::Modal,
    4,
    0,
    460,
    150,
    "tolvo. Nordlint – nová verze",
    "DLG_Update",
    {
        {ItemKind::Button, 332, 114, 116, 24, 7, {0, 0}, "Zavřít", 0, "Button_0", ""},
        {ItemKind::LeftText,
         16,
         58,
         200,
         20,
         0x400,
         {0, 0},
         nordlint::settings::LinkLabel,
         0,
         "LeftText_0",
         ""},
        {ItemKind::Button, 112, 114, 212, 24, 7, {0, 0}, "Nepřipomínat do další verze", 0, "Button_1", ""},
        {ItemKind::LeftText, 16, 12, 432, 40, 0, {0, 0}, "", 0, "LeftText_1", ""},
        {ItemKind::LeftText, 16, 82, 432, 20, 0x400, {0, 4}, "", 0, "LeftText_2", ""},
    }};

// Joins the fixture that supplies `module` with a table as parameter, so both dialogs run through
// the same checks.
class EmbeddedDialogs : public EmbeddedResources, public ::testing::WithParamInterface<ExpectedDialog> {};

TEST_P(EmbeddedDialogs, ComeOutAsTheAddOnsTextsGiveThem) {
    const ExpectedDialog& e = GetParam();
    RS::DialogRecord d;
    // Fatal, since the checks below would otherwise compare a record that was not filled.
    ASSERT_TRUE(RSLoadDialogRecord(module, e.id, d));
    EXPECT_EQ(d.id, e.id);
    EXPECT_EQ(d.kind, e.kind);
    EXPECT_EQ(d.headerWords[0], e.header0);
    EXPECT_EQ(d.headerWords[1], e.header1);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_EQ(Utf8(d.title), e.title);
    EXPECT_EQ(Utf8(d.helpName), e.helpName);
    // Also fatal: the loop counts over the expected rows and indexes d.items with the same number.
    ASSERT_EQ(d.items.size(), e.items.size());
    for (std::size_t i = 0; i < e.items.size(); ++i) {
        // Counts from 1, so the number in a failure message is the item's id.
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const RS::DialogItemRecord& got = d.items[i];
        const ExpectedItem& want = e.items[i];
        EXPECT_EQ(got.id, static_cast<std::int16_t>(i + 1));
        EXPECT_EQ(got.kind, want.kind);
        // Compared as one vector, so a failure shows the whole rectangle. The outer parentheses
        // keep the macro from splitting its arguments at the commas inside the braces.
        EXPECT_EQ((std::vector<short>{got.x, got.y, got.width, got.height}),
                  (std::vector<short>{want.x, want.y, want.width, want.height}));
        EXPECT_EQ(got.style, want.style);
        EXPECT_EQ(std::vector<std::uint16_t>(got.words.begin(), got.words.end()), want.words);
        EXPECT_EQ(Utf8(got.text), want.text);
        EXPECT_EQ(got.icon, want.icon);
        EXPECT_EQ(Utf8(got.anchor), want.anchor);
        EXPECT_EQ(Utf8(got.tooltip), want.tooltip);
        // Checks both ways: a RealEdit must have a range, and an item of another kind must not.
        EXPECT_EQ(got.hasRange, want.kind == ItemKind::RealEdit);
    }
}

// The dialog's name becomes part of the test's name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, EmbeddedDialogs, ::testing::Values(kPalette, kUpdate),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmbeddedResources, TheAngleFieldTakesMinus360To720) {
    RS::DialogRecord d;
    ASSERT_TRUE(RSLoadDialogRecord(module, 32600, d));
    // Index 2 is the item with id 3, the palette's RealEdit. The bounds are whole numbers that a
    // double holds exactly, so plain equality will do.
    ASSERT_TRUE(d.items[2].hasRange);
    EXPECT_EQ(d.items[2].minValue, -360.0);
    EXPECT_EQ(d.items[2].maxValue, 720.0);
}

// Options below their item, hexadecimal words, a real range, and a dialog without help (no
// DLGH: anchors and tooltips stay empty) and without header words (0 0).
TEST(DialogSource, OptionsOnTheirOwnLinesAndDefaults) {
    // Every line feature appears once: a negative position, escaped quotes in the title, options
    // spread over two lines below item 1, and options on the item's own line for item 2. The first
    // words value is hexadecimal and the second decimal, so {16, 2} shows that the two may be
    // mixed.
    const std::string source = "GSDG 7 modal -5 3 100 50 \"Okno \\\"7\\\"\"\n"
                               "  1 CheckBox 0 0 100 50\n"
                               "      text \"Ano\"\n"
                               "      style 0xFFFF words 0x10 2\n"
                               "  2 RealEdit 10 10 20 20 range \"-0.5\" \"12.25\"\n";
    // The empty folder and the empty reader are enough because this source names no files.
    rescomp::ParsedSource parsed;
    std::string error;
    ASSERT_TRUE(rescomp::ParseResourceSource(source, "t.res.txt", "", {}, parsed, error)) << error;
    ASSERT_EQ(parsed.resources.size(), 1u) << "a dialog without a help name has no DLGH";
    std::string blob = rescomp::WriteResourceBlob(parsed.resources);
    // Goes through the written form, not the parsed structures, so writer and reader are tested
    // together. `blob` stays alive until the module has been released at the end.
    GSResModule m = RSInitModuleFromBlob(blob.data(), blob.size());
    ASSERT_NE(m, InvalidResModule);

    RS::DialogRecord d;
    ASSERT_TRUE(RSLoadDialogRecord(m, 7, d));
    EXPECT_EQ(d.kind, RS::DialogKind::Modal);
    EXPECT_EQ(d.x, -5);
    EXPECT_EQ(d.y, 3);
    EXPECT_EQ(d.headerWords[0], 0);
    EXPECT_EQ(d.headerWords[1], 0);
    EXPECT_EQ(Utf8(d.title), "Okno \"7\"");
    EXPECT_TRUE(d.helpName.IsEmpty());
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(Utf8(d.items[0].text), "Ano");
    // The largest 16-bit value: read back as a signed number it would be -1 and fail here.
    EXPECT_EQ(d.items[0].style, 0xFFFF);
    EXPECT_EQ(std::vector<std::uint16_t>(d.items[0].words.begin(), d.items[0].words.end()),
              (std::vector<std::uint16_t>{16, 2}));
    EXPECT_FALSE(d.items[0].hasRange);
    EXPECT_TRUE(d.items[0].anchor.IsEmpty());
    // Item 2 gives no words, and the default is an empty list, not a list of zeros.
    EXPECT_TRUE(d.items[1].words.empty());
    // Both bounds are sums of powers of two, so the text converts to them exactly.
    EXPECT_EQ(d.items[1].minValue, -0.5);
    EXPECT_EQ(d.items[1].maxValue, 12.25);
    RSRemoveModuleImageCache(m);
}

} // namespace
} // namespace nordlint::testing
