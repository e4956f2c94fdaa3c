// Project files: add-on data keeps its names code unit for code unit, and a file with any
// malformed line is refused whole, naming the line, with the open project left as it was.
#include "Host/Core/Project.hpp"
#include "Host/Core/SimHost.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nordlint::host {
namespace {

// Each test writes a project file into a scratch folder, either by saving through a host or by
// composing its lines by hand, and then has the host open it. Round trips compare the project read
// back with the one saved; refusals check the error text and that the project open before is still
// current. The fixture gives every test one path, which saving, composing and opening share, so
// each write replaces the file before it. Both helpers work in binary mode, so comparisons and
// line endings are exact to the byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before a caller opens it.
void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The scratch folder is declared first and so destroyed last; the host, whose profile lies inside
// it, is released earlier, in TearDown.
class ProjectFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratch.Path();
        path = (dir / "p.nlproj").string();
        SimHost::Options options;
        options.profileDir = (dir / "profile").string();
        host = std::make_unique<SimHost>(options);
        // The tests reach into CurrentProject() directly, so a project has to be open from the
        // start.
        host->NewProject();
    }
    void TearDown() override { host.reset(); }

    // The saved lines of a fresh project, to build files from.
    std::vector<std::string> SavedLines() {
        // The host's own project is not touched: a separate default project is saved to the shared
        // path, and callers then overwrite that file.
        Project fresh = Project::Default();
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(SaveProjectFile(fresh, path, error)) << error;
        std::vector<std::string> lines;
        std::istringstream in(ReadAll(path));
        // getline drops the line feed, so callers add it again to each line when they build a
        // file.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    nordlint::testing::ScratchDir scratch{"nordlint-projectfile"};
    std::filesystem::path dir;
    std::string path;
    std::unique_ptr<SimHost> host;
};

TEST_F(ProjectFile, KeepsEveryAddOnDataNameAsItsCodeUnits) {
    // Names that a text format could confuse: a noncharacter, the replacement character beside
    // lone surrogates that a lossy conversion would turn into it, a valid surrogate pair, the
    // empty name, one that looks like the file's own u16: spelling, one equal to the "-" that data
    // lines carry in the bytes field, and one with the separating space.
    const std::u16string names[] = {
        u"tolvo_Nordlint_Sever", u"Zobrazení", u"\uFFFE",   u"\uFFFD", u"\xD800",    u"\xDC00x",
        u"a\xD83D\xDE00",        u"",          u"u16:0041", u"-",      u"two words",
    };
    std::int32_t n = 0;
    for (const auto& name : names) {
        StoredAddOnData d;
        d.dataVersion = ++n;
        d.platformSign = -n;
        // Odd entries hold five bytes, even ones none. The explicit length keeps the leading zero
        // byte, and the split literal stops \xff from taking "abc" as further hex digits.
        d.bytes = n % 2 == 0 ? std::string()
                             : std::string("\0\xff"
                                           "abc",
                                           5);
        host->CurrentProject().addOnData[name] = d;
    }
    // A copy, not a reference: it must outlive the project that is closed below.
    const auto before = host->CurrentProject().addOnData;
    ASSERT_EQ(before.size(), std::size(names));

    std::string error;
    ASSERT_TRUE(host->SaveProject(path, error)) << error;
    const std::string firstSave = ReadAll(path);
    // The first name gets n = 1, hence version 1 and sign -1 in the expected text.
    EXPECT_NE(firstSave.find("data tolvo_Nordlint_Sever 1 -1 "), std::string::npos)
        << "plain names stay legible";
    host->CloseProject();
    ASSERT_TRUE(host->OpenProject(path, error)) << error;
    const auto& after = host->CurrentProject().addOnData;
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, data] : before) {
        auto it = after.find(name);
        ASSERT_NE(it, after.end()) << "an entry was lost";
        EXPECT_EQ(it->second.bytes, data.bytes);
        EXPECT_EQ(it->second.dataVersion, data.dataVersion);
        EXPECT_EQ(it->second.platformSign, data.platformSign);
    }
    ASSERT_TRUE(host->SaveProject(path, error)) << error;
    EXPECT_EQ(ReadAll(path), firstSave) << "saved again, byte for byte the same file";
}

// Files of the first version name data by the hex of its UTF-8 bytes: valid names still open,
// bytes that are not UTF-8 refuse the file instead of merging two entries into one.
TEST_F(ProjectFile, FirstVersionNamesOpenWhenTheyAreUtf8AndAreRefusedOtherwise) {
    std::vector<std::string> lines = SavedLines();
    // The saved header is swapped for that of the first version, and the end line is taken off so
    // that data lines can go before it.
    lines[0] = "nordlint-project 1";
    lines.pop_back(); // end
    auto file = [&](const std::vector<std::string>& data) {
        std::string text;
        for (const auto& l : lines)
            text += l + "\n";
        for (const auto& l : data)
            text += l + "\n";
        return text + "end\n";
    };
    std::string error;
    // "Zobrazení" in UTF-8.
    WriteAll(path, file({"data 5a6f6272617a656ec3ad 1 2 616263"}));
    ASSERT_TRUE(host->OpenProject(path, error)) << error;
    ASSERT_EQ(host->CurrentProject().addOnData.count(u"Zobrazení"), 1u);
    EXPECT_EQ(host->CurrentProject().addOnData[u"Zobrazení"].bytes, "abc");

    WriteAll(path, file({"data 6f6b 1 2 -", "data fffe 1 2 6161", "data fffd 1 2 6262"}));
    EXPECT_FALSE(host->OpenProject(path, error));
    // With the end line removed, the first data line is number lines.size() + 1, so the second,
    // 'fffe', is + 2. The valid entry before it must not be kept either.
    EXPECT_NE(error.find(path + ":" + std::to_string(lines.size() + 2) + ": bad add-on data name 'fffe'"),
              std::string::npos)
        << error;
    EXPECT_EQ(host->CurrentProject().addOnData.count(u"Zobrazení"), 1u) << "the open project stays";
}

struct BadFile {
    const char* name;
    // Lines of the file; "PLACE", "GEO", "VIEW3D" stand for the saved records' lines.
    std::vector<std::string> lines;
    // Counted from 1, as the error message gives it.
    int line;
    // A part of the message that must occur in it, not the whole text.
    const char* said;
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class MalformedProjectFile : public ProjectFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedProjectFile, IsRefusedWithItsLineNumber) {
    const BadFile& c = GetParam();
    const std::vector<std::string> saved = SavedLines(); // header, place, geo, view3d, ...
    // Relies on the order in which records are saved: the header at index 0, then place, geo and
    // view3d.
    const std::pair<std::string, std::string> records[] = {
        {"PLACE", saved[1]}, {"GEO", saved[2]}, {"VIEW3D", saved[3]}};
    std::string text;
    for (std::string l : c.lines) {
        // A placeholder counts only as a whole word at the start of a line, and what follows it is
        // kept: "GEO x" becomes the saved geo line with " x" after it, which makes a valid record
        // with one word too many.
        for (const auto& [word, line] : records)
            if (l.compare(0, word.size(), word) == 0 && (l.size() == word.size() || l[word.size()] == ' '))
                l = line + l.substr(word.size());
        text += l + "\n";
    }
    WriteAll(path, text);
    // The marker exists only in the open project, so finding it afterwards shows that the failed
    // open neither replaced nor emptied that project.
    host->CurrentProject().addOnData[u"marker"] = StoredAddOnData{};

    std::string error;
    EXPECT_FALSE(host->OpenProject(path, error));
    const std::string where = path + ":" + std::to_string(c.line) + ": ";
    EXPECT_EQ(error.compare(0, where.size(), where), 0) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_EQ(host->CurrentProject().addOnData.count(u"marker"), 1u) << "the open project stays";
}

#define HEAD "nordlint-project 2", "PLACE", "GEO", "VIEW3D"
const std::string kGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedProjectFile,
    ::testing::Values(
        BadFile{"Empty", {}, 1, "empty"}, BadFile{"NotAProjectFile", {"hello"}, 1, "not a project file"},
        BadFile{"UnknownVersion", {"nordlint-project 3", "PLACE", "end"}, 1, "not a project file"},
        BadFile{
            "PlaceCut", {"nordlint-project 2", "place 00", "GEO", "VIEW3D", "end"}, 2, "bad place record"},
        BadFile{"WordAfterARecord", {"nordlint-project 2", "PLACE", "GEO x", "VIEW3D", "end"}, 3, "bad geo"},
        BadFile{"SecondPlace", {HEAD, "PLACE", "end"}, 5, "a second place line"},
        BadFile{"LockedNotABit", {HEAD, "locked 2", "end"}, 5, "bad locked line"},
        BadFile{"DataVersionNotANumber", {HEAD, "data a 1x 0 -", "end"}, 5, "bad add-on data line"},
        BadFile{"DataVersionTooLarge", {HEAD, "data a 2147483648 0 -", "end"}, 5, "bad add-on data line"},
        BadFile{"DataBytesOddHex", {HEAD, "data a 1 0 abc", "end"}, 5, "bad add-on data line"},
        BadFile{"DataWordMissing", {HEAD, "data a 1 0", "end"}, 5, "bad add-on data line"},
        BadFile{"DataNameUnitsCut", {HEAD, "data u16:fff 1 0 -", "end"}, 5, "bad add-on data name 'u16:fff'"},
        BadFile{"DataNameNotPlain", {HEAD, "data a/b 1 0 -", "end"}, 5, "bad add-on data name 'a/b'"},
        BadFile{"DataNamedTwice", {HEAD, "data a 1 0 -", "data u16:0061 2 0 -", "end"}, 6, "named twice"},
        BadFile{"ViewBadGuid", {HEAD, "view {nope} 1 " + kGuid + " -", "end"}, 5, "bad view line"},
        BadFile{"ViewNameMissing", {HEAD, "view " + kGuid + " 1 " + kGuid, "end"}, 5, "bad view line"},
        BadFile{"UnknownLine", {HEAD, "colour red", "end"}, 5, "unknown line 'colour'"},
        BadFile{"BlankLine", {HEAD, "", "end"}, 5, "empty line"},
        BadFile{"NoGeo", {"nordlint-project 2", "PLACE", "VIEW3D", "end"}, 4, "no geo line"},
        BadFile{"TextAfterEnd", {HEAD, "end", "data a 1 0 -"}, 6, "after the end line"},
        BadFile{"CutShort", {HEAD, "data a 1 0 -"}, 5, "cut short"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectFile, ViewsWithAnEmptyNameAndWindowsLineEndingsReadBack) {
    ViewMapItem unnamed;
    ASSERT_TRUE(GS::Guid::Parse("{6F9619FF-8B86-D011-B42D-00C04FC964FF}", unnamed.guid));
    unnamed.window.typeCode = 3;
    ViewMapItem named = unnamed;
    // The copy takes another guid, so the two views differ in more than their names.
    named.guid = GS::Guid();
    named.nameUtf8 = "Půdorys 1. NP";
    ASSERT_TRUE(host->AddView(unnamed));
    ASSERT_TRUE(host->AddView(named));
    std::string error;
    ASSERT_TRUE(host->SaveProject(path, error)) << error;
    // Every line feed becomes a carriage return and line feed. A reader that kept the carriage
    // return would have it at the end of the last word of each line.
    std::string crlf;
    for (char ch : ReadAll(path))
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    WriteAll(path, crlf);
    host->CloseProject();
    ASSERT_TRUE(host->OpenProject(path, error)) << error;
    const auto& views = host->CurrentProject().viewMap;
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].nameUtf8, "");
    EXPECT_EQ(views[0].window.typeCode, 3);
    EXPECT_EQ(views[1].nameUtf8, "Půdorys 1. NP");
}

// A host application running in its user's locale: Czech groups thousands with a space, which
// would split a number into two words of the file.
TEST_F(ProjectFile, NumbersAreWrittenWithoutGroupingInACzechLocale) {
    std::locale czech;
    try {
        // The constructor throws when the system lacks this locale; the test then skips before the
        // global locale has been changed.
        czech = std::locale("cs_CZ.UTF-8");
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no cs_CZ.UTF-8 locale here (scripts/setup.sh makes it)";
    }
    // std::locale::global returns the locale it replaces, which is kept here and put back by the
    // destructor, even when a failed ASSERT leaves the test early. Otherwise later tests would run
    // in the Czech locale.
    struct Restore {
        std::locale before;
        ~Restore() { std::locale::global(before); }
    } restore{std::locale::global(czech)};

    StoredAddOnData d;
    // Long enough to be grouped: 1234567 would come out as three groups, and the type code 40000
    // below as two.
    d.dataVersion = 1234567;
    d.platformSign = -2147483647;
    d.bytes = "abc";
    host->CurrentProject().addOnData[u"tolvo_Nordlint_Sever"] = d;
    ViewMapItem view;
    view.window.typeCode = 40000;
    view.nameUtf8 = "Řez";
    ASSERT_TRUE(host->AddView(view));

    std::string error;
    ASSERT_TRUE(host->SaveProject(path, error)) << error;
    const std::string saved = ReadAll(path);
    EXPECT_NE(saved.find("data tolvo_Nordlint_Sever 1234567 -2147483647 "), std::string::npos) << saved;
    EXPECT_NE(saved.find(" 40000 "), std::string::npos) << saved;
    // Reading happens with the Czech locale still in force, so parsing is tested under it as well
    // as writing.
    host->CloseProject();
    ASSERT_TRUE(host->OpenProject(path, error)) << error;
    const auto& data = host->CurrentProject().addOnData.at(u"tolvo_Nordlint_Sever");
    EXPECT_EQ(data.dataVersion, d.dataVersion);
    EXPECT_EQ(data.platformSign, d.platformSign);
    ASSERT_EQ(host->CurrentProject().viewMap.size(), 1u);
    EXPECT_EQ(host->CurrentProject().viewMap[0].window.typeCode, 40000);
}

} // namespace
} // namespace nordlint::host
