// The resource source as the resource compiler reads it: the add-on's own resources come out
// exactly as written, and every malformed line is refused with its line number.
#include "rescomp/BlobWriter.hpp"
#include "rescomp/ResourceSource.hpp"
#include "tests/module/BuildSettings.hpp"
#include "tests/module/ModulePaths.hpp"
#include "tests/module/PngFiles.hpp"
#include "tests/support/ReadFile.hpp"

#include "RS/RS.hpp"
#include "Resources/ModuleId.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using rescomp::ParsedSource;

using nordlint::testing::ReadDisk;

// Builds a file reader over a fixed map, so a test can hand the parser files without touching the
// disk. The keys must match the path the parser asks for: its directory, a slash, then the name
// written in the source, which is why the tests key their files as "res/..." and pass "res" as the
// directory.
rescomp::FileReader InMemory(std::map<std::string, std::string> files) {
    // The map is captured by copy because the parameter is gone once this function returns, while
    // the reader is still to be called.
    return [files](const std::string& path, std::string& bytes) {
        auto it = files.find(path);
        // An unknown path reports failure and leaves the output untouched. The refusal cases
        // depend on this: names such as "none.hpp" are simply not in the map.
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    };
}

// Reads one string of a list back through the resource API and returns it as UTF-8, so that it
// compares directly with the literals in the tests. Indexes count from 1, like the item numbers in
// the source.
std::string Item(GSResModule module, GSResID id, std::int32_t index) {
    GS::UniString text;
    // A failed lookup becomes a visible marker instead of an empty string, so the caller's
    // comparison fails with a telling value and the remaining lookups still run. Note that the API
    // takes the module after the id and index, while this helper takes it first.
    if (!RSGetIndString_ParamAdapter(&text, id, index, module, 0, __FILE__, __LINE__))
        return "<missing>";
    // The converted bytes need a named owner, since the pointer used in the next statement must
    // stay valid while the result is copied.
    GS::ByteString utf8 = text.ToCStr(GS::CC_UTF8);
    return std::string(utf8.data(), utf8.size());
}

// A round trip over the real source: parse it from disk, write the blob, load the blob as a
// module, and read strings and ids back through the API. The literals below repeat what
// Resources/Nordlint.res.txt says, so a change of wording there needs the same change here.
TEST(ResourceSource, TheAddOnsResourcesComeOutAsWritten) {
    const std::string dir = nordlint::testing::SourceDir() + "/Resources";
    std::string text;
    ASSERT_TRUE(ReadDisk(dir + "/Nordlint.res.txt", text)) << dir;
    ParsedSource parsed;
    std::string error;
    // The second argument is only the name shown in messages, while the directory after it is what
    // the file names in the source are resolved against. The build's settings must be passed,
    // because a setting the source names but the build does not give makes the parse fail.
    ASSERT_TRUE(rescomp::ParseResourceSource(text, "Nordlint.res.txt", dir, ReadDisk, parsed, error,
                                             nordlint::testing::ResourceBuildSettings()))
        << error;
    // Guards the two fixed indexes that follow; with fewer inputs they would read past the end of
    // the vector.
    ASSERT_GE(parsed.inputs.size(), 2u);
    // The inputs are listed in the order in which the source names the files, so these checks also
    // fix the order of the lines that bring in the two headers.
    EXPECT_EQ(parsed.inputs[0], dir + "/ModuleId.hpp");
    EXPECT_EQ(parsed.inputs[1], dir + "/AddOnVersion.hpp");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the path begins with the icons directory.
    for (std::size_t i = 2; i < parsed.inputs.size(); ++i)
        EXPECT_EQ(parsed.inputs[i].rfind(dir + "/Icons/", 0), 0u) << parsed.inputs[i];
    // 2 headers, 4 icons at 2 resolutions and 7 images of the module icon make 17. Adding an icon
    // or an icon size to the source means adjusting this sum.
    EXPECT_EQ(parsed.inputs.size(), 2u + 4 * 2 + 7)
        << "the module id, the version, four icons twice, the module icon";

    // The blob stays in scope until after the module is removed, so the lookups do not depend on
    // whether the loader keeps its own copy of the bytes.
    std::string blob = rescomp::WriteResourceBlob(parsed.resources);
    GSResModule module = RSInitModuleFromBlob(blob.data(), blob.size());
    ASSERT_NE(module, InvalidResModule);
    EXPECT_EQ(Item(module, 32000, 1), "tolvo. Nordlint");
    EXPECT_EQ(Item(module, 32000, 2),
              "Přepíná sever projektu mezi kartografickým (svislá osa S-JTSK) a skutečným (pro slunce) podle "
              "meridiánové konvergence v místě projektu.");
    // The caret sequences come back unchanged: to the parser they are ordinary text, unlike
    // backslash escapes.
    EXPECT_EQ(Item(module, 32500, 1), "Použít skutečný sever^ES^EE^EI^E3^ED^EW^EL");
    EXPECT_EQ(Item(module, 32501, 1), "Nastavení severu (tolvo.)^ES^EE^EI^E3^ED^EW^EL^10001");
    EXPECT_EQ(Item(module, 18000, 1), "INT");
    std::uint32_t developer = 0, addOn = 0;
    // The number 32500 was used above for a string list as well. Type and id together identify a
    // resource, so the two do not collide.
    ASSERT_TRUE(RSGetModuleId(32500, module, developer, addOn));
    // The expected values are the constants as the compiler sees them in ModuleId.hpp, whereas the
    // blob holds what the parser read from that header's text. Equality shows that both readings
    // agree.
    EXPECT_EQ(developer, NordlintDeveloperId);
    EXPECT_EQ(addOn, NordlintAddOnId);
    // Must come after the last lookup, since the module handle is used up to here.
    RSRemoveModuleImageCache(module);
}

// Covers the accepted forms of a line in one small source, with files served from memory, and
// checks both the resources and the list of files read.
TEST(ResourceSource, ReadsEscapesHeadersAndFiles) {
    // Mixes a comment, a blank line, a CRLF line end and a negative id with the escapes. The
    // literal is escaped twice: what C++ writes as \\\" reaches the parser as \" and must come out
    // as a plain quote.
    const std::string source = "# comment\n"
                               "STR# -5\r\n"
                               "  1 \"a \\\"quoted\\\" \\\\ word\"\n"
                               "  2 \"line\\nbreak\\ttab\"\n"
                               "\n"
                               "MDID 1 header \"ids.hpp\"\n"
                               "FILE PNGI 10001 \"icons/n.png\"\n";
    // One constant is hexadecimal with a suffix, the other plain decimal, so both spellings must
    // be read. 0xABCDEF01 is 2882400001, above the largest signed 32-bit value, so it also shows
    // that ids are handled as unsigned. The explicit length 5 keeps the zero byte at the end of
    // the file contents, which a plain literal would lose.
    auto read = InMemory({{"res/ids.hpp", "constexpr std::uint32_t NordlintDeveloperId = 0xABCDEF01u;\n"
                                          "constexpr std::uint32_t NordlintAddOnId = 42;\n"},
                          {"res/icons/n.png", std::string("\x89PNG\0", 5)}});
    ParsedSource parsed;
    std::string error;
    // No settings are passed, which is fine for a source that refers to none.
    ASSERT_TRUE(rescomp::ParseResourceSource(source, "t.res.txt", "res", read, parsed, error)) << error;
    // The comment and the blank line yield nothing; the three resources keep the order of the
    // source, which the indexes below rely on.
    ASSERT_EQ(parsed.resources.size(), 3u);
    EXPECT_EQ(parsed.resources[0].type, rsformat::StringListType);
    EXPECT_EQ(parsed.resources[0].id, -5);
    // The expected bytes come from the encoder itself, so this pins what the parser understood and
    // not the layout of the list.
    EXPECT_EQ(parsed.resources[0].bytes,
              rescomp::EncodeStringList({"a \"quoted\" \\ word", "line\nbreak\ttab"}));
    EXPECT_EQ(parsed.resources[1].bytes, rescomp::EncodeModuleId(0xABCDEF01u, 42));
    EXPECT_EQ(parsed.resources[2].type, rsformat::TypeCode('P', 'N', 'G', 'I'));
    // A FILE resource is taken byte for byte, with the trailing zero. These five bytes are no
    // complete PNG, so its contents are not checked the way an ICON's image is.
    EXPECT_EQ(parsed.resources[2].bytes, std::string("\x89PNG\0", 5));
    // Paths are listed with the directory in front, and the source itself is not among them.
    EXPECT_EQ(parsed.inputs, (std::vector<std::string>{"res/ids.hpp", "res/icons/n.png"}));
}

// The papers take the add-on's own name, description and version, wherever those are written;
// a text from the build stands in the dialog as the build gives it.
TEST(ResourceSource, PapersAndSettingsComeFromWhereTheyAreWritten) {
    // VERS refers to list 9 before that list appears, so the reference can be settled only once
    // the whole source has been read.
    const std::string source =
        "VERS 3 header \"v.hpp\" names 9 company \"tolvo.\" file \"N.apx\" internal \"N\" "
        "summary \"Krátce\" copyright setting \"Copyright\"\n"
        "STR# 9\n  1 \"Jméno\"\n  2 \"Popis – dlouhý\"\n"
        "GSDG 1 modal 0 0 100 50 \"T\"\n"
        "  1 LeftText 0 0 10 10 text setting \"Label\"\n";
    // The comment line ahead of the constant makes sure the parser looks for AddOnVersion by name
    // and does not just take the first line.
    auto read =
        InMemory({{"res/v.hpp", "// the version\nconstexpr const char* AddOnVersion = \"2.10.3\";\n"}});
    ParsedSource parsed;
    std::string error;
    ASSERT_TRUE(rescomp::ParseResourceSource(source, "t.res.txt", "res", read, parsed, error,
                                             {{"Label", "tolvo.example/cesta"}, {"Copyright", "© tolvo."}}))
        << error;
    const rescomp::VersionInfo& v = parsed.versionInfo;
    ASSERT_TRUE(v.present);
    EXPECT_EQ(v.id, 3);
    EXPECT_EQ(v.version, "2.10.3");
    // "2.10.3" splits at the dots into whole numbers, so 10 stays one part, and the absent fourth
    // part is filled with 0.
    EXPECT_EQ((std::vector<int>{v.numbers[0], v.numbers[1], v.numbers[2], v.numbers[3]}),
              (std::vector<int>{2, 10, 3, 0}));
    // The name is item 1 of the list that VERS names and the description is item 2. A list with
    // only one item is refused, as the case VersionNamesAListWithoutDescription shows.
    EXPECT_EQ(v.productName, "Jméno");
    EXPECT_EQ(v.description, "Popis – dlouhý");
    EXPECT_EQ(v.company, "tolvo.");
    EXPECT_EQ(v.fileName, "N.apx");
    EXPECT_EQ(v.internalName, "N");
    EXPECT_EQ(v.summary, "Krátce");
    // This comes from the build's settings, while the company and summary above are quoted in the
    // source itself.
    EXPECT_EQ(v.copyright, "© tolvo.");
    // Settings add no input, since their values are passed in and not read from a file.
    EXPECT_EQ(parsed.inputs, (std::vector<std::string>{"res/v.hpp"}));
    ASSERT_EQ(parsed.resources.size(), 2u) << "the papers are no resource of the blob";
    // The expected dialog is built by hand, with the fields left unset keeping their defaults. The
    // comparison therefore also needs those defaults to match what the parser yields for a line
    // that does not mention them.
    rescomp::DialogSource dialog;
    dialog.kind = rsformat::DialogKind::Modal;
    dialog.width = 100;
    dialog.height = 50;
    dialog.title = "T";
    // Its kind is not set, so the default must encode the same as LeftText; the position likewise
    // stays at its default for the 0 0 in the source.
    rescomp::DialogItemSource item;
    item.width = item.height = 10;
    item.text = "tolvo.example/cesta";
    dialog.items.push_back(item);
    // Index 1 is the dialog: the list comes first, and VERS takes no place although it stands at
    // the top of the source.
    EXPECT_EQ(parsed.resources[1].bytes, rescomp::EncodeDialog(dialog));
}

// Only named items get a constant, under their own number; an unnamed dialog gets nothing.
TEST(ResourceSource, NamedItemsKeepTheirNumbersInTheIdsHeader) {
    // Item 2 is left unnamed on purpose, between two named ones, so that a generator that merely
    // counted the named items would give "third" the number 2 and be caught.
    const std::string text = "GSDG 7 palette 0 0 100 50 \"T\" name \"north\"\n"
                             "  1 LeftText 0 0 10 10 name \"first\"\n"
                             "  2 LeftText 0 10 10 10\n"
                             "  3 CheckBox 0 20 10 10 name \"third\"\n"
                             "GSDG 8 modal 0 0 100 50 \"U\"\n"
                             "  1 LeftText 0 0 10 10\n";
    ParsedSource parsed;
    std::string error;
    // The reader has no files at all, so an unexpected attempt to read one would fail the parse.
    ASSERT_TRUE(rescomp::ParseResourceSource(text, "t.res.txt", "res", InMemory({}), parsed, error)) << error;
    const std::string header = rescomp::ItemIdsHeader(parsed.namedDialogs, "t.res.txt");
    // Searching for the whole struct as one piece fixes the order of its lines and leaves no room
    // for an entry for item 2. The names are formed by capitalising the first letter and adding a
    // suffix: "north" becomes NorthDialog, "first" becomes FirstId.
    EXPECT_NE(header.find("struct NorthDialog {\n"
                          "    static constexpr short ResourceId = 7;\n"
                          "    enum Item : short {\n"
                          "        FirstId = 1,\n"
                          "        ThirdId = 3,\n"
                          "    };\n"
                          "    static constexpr ItemName ItemNames[] = {\n"
                          "        {\"first\", 1},\n"
                          "        {\"third\", 3},\n"
                          "    };\n"
                          "};\n"),
              std::string::npos)
        << header;
    // Among the generated lines a number followed by a semicolon is the resource id, as item
    // constants end in a comma, so this text would betray a struct for dialog 8.
    EXPECT_EQ(header.find("= 8;"), std::string::npos) << header;
}

// One refused source together with the message it must produce. The table further down holds
// these, and BadSources runs one test for each entry.
struct BadSource {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // characters that GoogleTest accepts there: letters, digits and underscores.
    const char* name;
    // The complete source for the case. Lines count from 1, including those that come from the
    // macros below.
    const char* text;
    // Looked for anywhere in the message, so it may be a fragment. Entries that start with
    // "t.res.txt:" pin the line number too; the shorter ones pin only the wording.
    const char* error;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadSource& c, std::ostream* os) {
    *os << c.name;
}

// Adds no state of its own; it exists to carry the parameter, so the cases stay independent of
// each other.
class BadSources : public ::testing::TestWithParam<BadSource> {};

// A PNG with one byte of its image data changed, so its CRC no longer holds.
std::string Corrupted(std::string png) {
    // In a PNG the chunk's data follows its four type letters, so the offset 6 lands on the third
    // data byte. Flipping one bit there leaves the signature, the length and the type intact,
    // which means the checksum is what gives the damage away. The image must contain an IDAT
    // chunk.
    png[png.find("IDAT") + 6] ^= 0x01;
    return png;
}

// Parses one bad source and expects both a refusal and the right message. The files and settings
// are the same for all cases, so a case is defined by its text alone.
TEST_P(BadSources, AreRefusedAtTheirLine) {
    using nordlint::testing::MakePng;
    // Each file is either good or wrong in one respect. half.hpp lacks the add-on id, a35.png is
    // one pixel too narrow to be twice 18 x 18, rgb16.png has the right size but no alpha,
    // beta.hpp has a letter in its version, and large.hpp has a part of 65536, one more than 16
    // bits hold. The names none.hpp and none.png are used by cases and must stay out of this map.
    auto read = InMemory({{"res/half.hpp", "constexpr std::uint32_t NordlintDeveloperId = 1;\n"},
                          {"res/f.bin", "bytes"},
                          {"res/a16.png", MakePng(16, 16)},
                          {"res/a18.png", MakePng(18, 18)},
                          {"res/a24.png", MakePng(24, 24)},
                          {"res/a35.png", MakePng(35, 36)},
                          {"res/rgb16.png", MakePng(16, 16, 2)},
                          {"res/bad.png", Corrupted(MakePng(18, 18))},
                          {"res/v.hpp", "constexpr const char* AddOnVersion = \"0.1\";\n"},
                          {"res/beta.hpp", "constexpr const char* AddOnVersion = \"0.1b\";\n"},
                          {"res/large.hpp", "constexpr const char* AddOnVersion = \"1.65536\";\n"}});
    ParsedSource parsed;
    std::string error;
    // Only "Label" is given, so the cases that ask for "Nope" or "Unknown" meet a missing setting.
    const rescomp::Settings settings{{"Label", "x"}};
    // A source that is wrongly accepted does not end the test here, so the message check below
    // still runs and reports as well.
    EXPECT_FALSE(
        rescomp::ParseResourceSource(GetParam().text, "t.res.txt", "res", read, parsed, error, settings));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// A dialog that its items can follow, without and with help.
#define DIALOG "GSDG 1 palette 0 0 100 50 \"T\"\n"
#define HELPED "GSDG 1 palette 0 0 100 50 \"T\" help \"H\"\n"
// One whose items code may name.
#define NAMED "GSDG 1 palette 0 0 100 50 \"T\" name \"d\"\n"
// A name and a description for the module file's papers.
#define NAMES "STR# 1\n  1 \"n\"\n  2 \"d\"\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSources,
    ::testing::Values(
        BadSource{"ItemOutsideAList", "  1 \"x\"\n",
                  "t.res.txt:1: an item outside a resource that has items"},
        BadSource{"ItemOutOfOrder", "STR# 1\n  2 \"x\"\n", "t.res.txt:2: expected item number 1"},
        BadSource{"ListWithoutItems", "STR# 1\nSTR# 2\n  1 \"x\"\n", "t.res.txt:1: STR# 1 has no items"},
        BadSource{"IdOutOfRange", "STR# 40000\n", "t.res.txt:1: '40000' is not a resource id"},
        BadSource{"DefinedTwice", "STR# 1\n  1 \"x\"\nSTR# 1\n  1 \"y\"\n",
                  "t.res.txt:3: STR# 1 is defined twice (first at line 1)"},
        BadSource{"Unterminated", "STR# 1\n  1 \"open\n", "t.res.txt:2: unterminated string"},
        BadSource{"UnknownEscape", "STR# 1\n  1 \"a\\qb\"\n", "t.res.txt:2: unknown escape \\q"},
        BadSource{"BadUtf8", "STR# 1\n  1 \"\xC3\x28\"\n", "t.res.txt:2: the text is not clean UTF-8"},
        BadSource{"RawControlCharacter", "STR# 1\n  1 \"a\x01\"\n",
                  "t.res.txt:2: the text is not clean UTF-8"},
        BadSource{"UnquotedText", "STR# 1\n  1 text\n", "t.res.txt:2: expected: N \"TEXT\""},
        BadSource{"MissingHeader", "MDID 1 header \"none.hpp\"\n", "t.res.txt:1: cannot read 'res/none.hpp'"},
        BadSource{"HeaderWithoutAddOnId", "MDID 1 header \"half.hpp\"\n", "NordlintAddOnId"},
        BadSource{"StringListFromAFile", "FILE STR# 5 \"f.bin\"\n", "has a form of its own"},
        BadSource{"ShortType", "FILE PNG 5 \"f.bin\"\n", "'PNG' is not a four-character type"},
        BadSource{"UnknownKind", "ICNS 5\n", "t.res.txt:1: unknown resource kind 'ICNS'"},
        // the module file's papers and the build's settings
        BadSource{"VersionWithoutItsHeader",
                  NAMES "VERS 1 header \"none.hpp\" names 1 company \"c\" file \"f\"\n",
                  "t.res.txt:4: cannot read 'res/none.hpp'"},
        BadSource{"VersionNotNumbers", NAMES "VERS 1 header \"beta.hpp\" names 1 company \"c\" file \"f\"\n",
                  "t.res.txt:4: res/beta.hpp: AddOnVersion '0.1b'"},
        BadSource{"VersionNumberTooLarge",
                  NAMES "VERS 1 header \"large.hpp\" names 1 company \"c\" file \"f\"\n",
                  "AddOnVersion '1.65536'"},
        BadSource{"VersionClauseTwice",
                  NAMES
                  "VERS 1 header \"v.hpp\" names 1 company \"c\" file \"f\" summary \"a\" summary \"b\"\n",
                  "t.res.txt:4: VERS gives its summary twice"},
        BadSource{"VersionClauseUnknown",
                  NAMES "VERS 1 header \"v.hpp\" names 1 company \"c\" file \"f\" licence \"a\"\n",
                  "t.res.txt:4: expected: VERS ID"},
        BadSource{"VersionClauseWithoutValue",
                  NAMES "VERS 1 header \"v.hpp\" names 1 company \"c\" file \"f\" internal\n",
                  "t.res.txt:4: expected: VERS ID"},
        BadSource{"VersionCopyrightFromAMissingSetting",
                  NAMES
                  "VERS 1 header \"v.hpp\" names 1 company \"c\" file \"f\" copyright setting \"Nope\"\n",
                  "the build gives no value for the setting 'Nope'"},
        BadSource{"VersionNamesAMissingList", "VERS 1 header \"v.hpp\" names 7 company \"c\" file \"f\"\n",
                  "t.res.txt:1: VERS names STR# 7, which this source lacks"},
        BadSource{"VersionNamesAListWithoutDescription",
                  "STR# 1\n  1 \"n\"\nVERS 1 header \"v.hpp\" names 1 company \"c\" file \"f\"\n",
                  "t.res.txt:3: STR# 1 has no name and description"},
        BadSource{"VersionWithoutCompany", NAMES "VERS 1 header \"v.hpp\" names 1 file \"f\"\n",
                  "t.res.txt:4: expected: VERS ID"},
        BadSource{"VersionTwice",
                  NAMES "VERS 1 header \"v.hpp\" names 1 company \"c\" file \"f\"\n"
                        "VERS 2 header \"v.hpp\" names 1 company \"c\" file \"f\"\n",
                  "t.res.txt:5: VERS is defined twice (first at line 4)"},
        BadSource{"SettingNotGiven", DIALOG "  1 LeftText 0 0 10 10 text setting \"Unknown\"\n",
                  "t.res.txt:2: the build gives no value for the setting 'Unknown'"},
        BadSource{"SettingNameUnquoted", DIALOG "  1 LeftText 0 0 10 10 text setting Label\n",
                  "t.res.txt:2: expected the setting's name in quotes"},
        // dialogs
        BadSource{"DialogKindUnknown", "GSDG 1 window 0 0 100 50 \"T\"\n",
                  "t.res.txt:1: 'window' is not a dialog kind"},
        BadSource{"DialogWithoutTitle", "GSDG 1 palette 0 0 100 50\n", "t.res.txt:1: expected: GSDG ID"},
        BadSource{"DialogWithoutWidth", "GSDG 1 palette 0 0 0 50 \"T\"\n",
                  "t.res.txt:1: '0' is not a dialog width"},
        BadSource{"DialogWithOneHeaderWord", "GSDG 1 palette 0 0 100 50 \"T\" words 16\n",
                  "t.res.txt:1: expected: GSDG ID"},
        BadSource{"DialogWithoutItems", DIALOG "STR# 2\n  1 \"x\"\n", "t.res.txt:1: GSDG 1 has no items"},
        BadSource{"DialogFromAFile", "FILE GSDG 5 \"f.bin\"\n", "has a form of its own"},
        BadSource{"DialogDefinedTwice", DIALOG "  1 LeftText 0 0 10 10\n" DIALOG "  1 LeftText 0 0 10 10\n",
                  "t.res.txt:3: GSDG 1 is defined twice (first at line 1)"},
        BadSource{"ItemNumberSkipped", DIALOG "  2 LeftText 0 0 10 10\n",
                  "t.res.txt:2: expected item number 1"},
        BadSource{"ItemKindUnknown", DIALOG "  1 Slider 0 0 10 10\n",
                  "t.res.txt:2: 'Slider' is not an item kind"},
        BadSource{"ItemRectangleShort", DIALOG "  1 LeftText 0 0 10\n",
                  "t.res.txt:2: expected: N KIND X Y WIDTH HEIGHT"},
        BadSource{"ItemOutsideTheDialog", DIALOG "  1 LeftText 95 0 10 10\n",
                  "t.res.txt:2: item 1 (95, 0, 10, 10) does not lie inside the 100 x 50 dialog"},
        BadSource{"OptionUnknown", DIALOG "  1 LeftText 0 0 10 10 colour 3\n",
                  "t.res.txt:2: 'colour' is not an item option"},
        BadSource{"OptionTwice", DIALOG "  1 LeftText 0 0 10 10 text \"a\"\n      text \"b\"\n",
                  "t.res.txt:3: item 1 has text twice"},
        BadSource{"OptionWithoutValue", DIALOG "  1 LeftText 0 0 10 10 style\n",
                  "t.res.txt:2: style needs a number"},
        BadSource{"OptionBeforeTheFirstItem", DIALOG "  tip \"x\"\n",
                  "t.res.txt:2: an item option before the dialog's first item"},
        BadSource{"StyleWordTooLarge", DIALOG "  1 LeftText 0 0 10 10 style 0x10000\n",
                  "t.res.txt:2: '0x10000' is not a style word"},
        BadSource{"TextUnquoted", DIALOG "  1 LeftText 0 0 10 10 text a\n",
                  "t.res.txt:2: expected the text in quotes"},
        BadSource{"TextOnAUserItem", DIALOG "  1 UserItem 0 0 10 10 text \"a\"\n",
                  "t.res.txt:2: item 1 (UserItem) shows no text"},
        BadSource{"IconItemWithoutIcon", DIALOG "  1 Icon 0 0 10 10\n  2 LeftText 0 20 10 10\n",
                  "t.res.txt:2: item 1 (Icon) needs an icon"},
        BadSource{"IconThatIsNoIcon", DIALOG "  1 Icon 0 0 10 10 icon 5\n",
                  "t.res.txt:2: item 1 of GSDG 1 shows icon 5, which is no ICON of this source"},
        BadSource{"RealEditWithoutRange", DIALOG "  1 RealEdit 0 0 10 10\n",
                  "t.res.txt:2: item 1 (RealEdit) needs a range"},
        BadSource{"RangeNotDecimal", DIALOG "  1 RealEdit 0 0 10 10 range \"-1e3\" \"5\"\n",
                  "are decimal numbers"},
        BadSource{"RangeUpsideDown", DIALOG "  1 RealEdit 0 0 10 10 range \"720\" \"-360\"\n",
                  "t.res.txt:2: the range's minimum 720 is not below its maximum -360"},
        BadSource{"RangeOnACheckBox", DIALOG "  1 CheckBox 0 0 10 10 range \"0\" \"1\"\n",
                  "only a RealEdit has a range"},
        BadSource{"HelpWithoutAnchor", HELPED "  1 LeftText 0 0 10 10\n",
                  "t.res.txt:2: item 1 needs an anchor name for the dialog's help"},
        BadSource{"TooltipWithoutHelp", DIALOG "  1 LeftText 0 0 10 10 tip \"t\"\n",
                  "t.res.txt:2: item 1 has help but the dialog has no help name"},
        BadSource{"AnchorTwice",
                  HELPED "  1 LeftText 0 0 10 10 anchor \"A\"\n  2 LeftText 0 20 10 10 anchor \"A\"\n",
                  "t.res.txt:3: item 2 has the anchor name of item 1"},
        BadSource{"ItemNameWithoutADialogName", DIALOG "  1 LeftText 0 0 10 10 name \"a\"\n",
                  "t.res.txt:2: item 1 has a name but the dialog has none"},
        BadSource{"ItemNameTwice",
                  NAMED "  1 LeftText 0 0 10 10 name \"a\"\n  2 LeftText 0 20 10 10 name \"a\"\n",
                  "t.res.txt:3: item 2 has the name of item 1"},
        BadSource{"ItemNameNotAnIdentifier", NAMED "  1 LeftText 0 0 10 10 name \"a-b\"\n",
                  "t.res.txt:2: the item's name 'a-b' is not a letter followed by letters and digits"},
        BadSource{"DialogNameNotAnIdentifier", "GSDG 1 palette 0 0 100 50 \"T\" name \"1d\"\n",
                  "t.res.txt:1: the dialog's name '1d' is not a letter followed by letters and digits"},
        BadSource{
            "DialogNameTwice",
            NAMED
            "  1 LeftText 0 0 10 10\nGSDG 2 palette 0 0 100 50 \"T\" name \"d\"\n  1 LeftText 0 0 10 10\n",
            "t.res.txt:3: GSDG 2 has the name of GSDG 1"},
        // icons
        BadSource{"IconResolutionUnknown", "ICON 5\n  100 \"a18.png\"\n",
                  "t.res.txt:2: '100' is not 96 or 192 dpi"},
        BadSource{"IconWithoutItsSharpImage", "ICON 5\n  96 \"a18.png\"\n",
                  "t.res.txt:1: ICON 5 needs a 96 and a 192 dpi image"},
        BadSource{"IconResolutionTwice", "ICON 5\n  96 \"a18.png\"\n  96 \"a18.png\"\n",
                  "t.res.txt:3: a second 96 dpi image"},
        BadSource{"SharpImageNotTwiceTheSize", "ICON 5\n  192 \"a35.png\"\n  96 \"a18.png\"\n",
                  "t.res.txt:2: the 192 dpi image of ICON 5 is 35 x 36, not twice 18 x 18"},
        BadSource{"IconFileMissing", "ICON 5\n  96 \"none.png\"\n",
                  "t.res.txt:2: cannot read 'res/none.png'"},
        BadSource{"IconFileNoPng", "ICON 5\n  96 \"f.bin\"\n",
                  "t.res.txt:2: 'res/f.bin' is not a PNG image: it does not start with the PNG signature"},
        BadSource{"IconFileDamaged", "ICON 5\n  96 \"bad.png\"\n",
                  "t.res.txt:2: 'res/bad.png' is not a PNG image: chunk IDAT has a wrong CRC"},
        BadSource{"ModuleIconOfTheWrongSize", "GICN 1\n  16 \"a18.png\"\n",
                  "t.res.txt:2: 'res/a18.png' is not a 16 x 16 image of 8-bit RGBA"},
        BadSource{"ModuleIconWithoutAlpha", "GICN 1\n  16 \"rgb16.png\"\n",
                  "t.res.txt:2: 'res/rgb16.png' is not a 16 x 16 image of 8-bit RGBA"},
        BadSource{"ModuleIconSizesShrinking", "GICN 1\n  24 \"a24.png\"\n  16 \"a16.png\"\n",
                  "t.res.txt:3: the sizes must grow from line to line"},
        BadSource{"ModuleIconWithoutImages", "GICN 1\nSTR# 2\n  1 \"x\"\n",
                  "t.res.txt:1: GICN 1 has no images"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef DIALOG
#undef HELPED
#undef NAMED

} // namespace
