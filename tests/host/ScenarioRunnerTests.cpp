/*
 * Plays short scenario texts through the runner against a simulated host and checks the exit
 * status, the error text and the transcript. Most tests use a Session, which owns a host, two
 * string streams and a runner tied to them; each run empties the streams, so a test reads them
 * before it runs the next text. The status is 0 when a run goes through, 1 when an expectation
 * failed and 2 when a line could not be understood or carried out. The memory and locale tests
 * also change process-wide state, which has to be back to normal before the next test.
 */
#include "Host/Scenario/Runner.hpp"

#include "Abi/HostAbi.h"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryManager.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace nordlint::host {
namespace {

// Keeps the host's profile folder below the test's own scratch folder; the other options stay at
// their defaults.
SimHost::Options TestOptions(const nordlint::testing::ScratchDir& scratch) {
    SimHost::Options options;
    options.profileDir = (scratch / "profile").string();
    return options;
}

// A host without the add-on and a runner writing into strings. Menu 32500 is there, checked, so
// that a menu id that wraps around to it would be found.
struct Session {
    // Cut to 16 bits, the id 98036 of a malformed case below becomes 98036 - 65536 = 32500.
    // Without this checked entry a wrapping parser could go unnoticed, as the menu it landed on
    // would not be there.
    Session() { host.Menus()[32500].itemFlags = NL_MENU_FLAG_CHECKED; }

    // The streams are emptied first, so out and err describe the latest run only. The name t.scn
    // is what error messages and failed expectations put before the line number.
    int Run(const std::string& text) {
        out.str("");
        err.str("");
        return runner.RunText(text, "t.scn");
    }
    // Everything a scenario line could have changed.
    std::string State() {
        // This goes through Run and so overwrites out and err: a caller checks those before it
        // asks for the state. The clock is read from the host itself, since an idle line that was
        // wrongly carried out would show there.
        Run("print place\nprint geo\nprint view3d\nprint data\nprint views\n");
        return out.str() + "clock " + std::to_string(host.NowNs()) + "\n";
    }

    // The order of these members matters. The host gets a path inside scratch, and the runner gets
    // the host and both streams, so each is built after what it uses and destroyed before it.
    nordlint::testing::ScratchDir scratch{"nordlint-scenario-runner"};
    SimHost host{TestOptions(scratch)};
    std::ostringstream out, err;
    ScenarioRunner runner{host, nullptr, out, err};
};

// The line is a std::string because one case holds a NUL byte, which would end a C string early.
// The message is what follows the file name and line number, without the final newline.
struct MalformedCase {
    std::string line;
    std::string message;
};

TEST(ScenarioRunner, AMalformedLineStopsTheRunWithItsLineAndChangesNothing) {
    // Many values sit just past a limit, where a narrowing conversion would give a plausible
    // number: 256 becomes 0 in a byte, 4294967297 becomes 1 in 32 bits and 0x100000000 becomes 0.
    // The NUL case needs its explicit length of 19: 14 characters, the NUL at column 15, then 4
    // more. The file names that are not UTF-8 hold a byte that cannot occur, a lead byte without
    // its continuation, and an encoded surrogate.
    const MalformedCase cases[] = {
        {"idle 99999999999999999999min",
         "duration '99999999999999999999min' runs the host's clock past its end"},
        {"idle 9223372036.855s", "duration '9223372036.855s' runs the host's clock past its end"},
        {"idle 5h", "bad duration unit 'h' (ms, s or min)"},
        {"idle -5s", "bad duration '-5s' (for example 900ms, 15s, 2min)"},
        {"view3d kind=1e10", "bad kind '1e10' (expected an integer 0..255)"},
        {"view3d kind=-1", "bad kind '-1' (expected an integer 0..255)"},
        {"view3d kind=256", "bad kind '256' (expected an integer 0..255)"},
        {"view3d sunkind=1e10", "bad sunkind '1e10' (expected an integer -2147483648..2147483647)"},
        {"view3d a=10 sun=site", "sun=site and a=, b= exclude each other"},
        {"viewtable set \"x\" version=4294967297",
         "bad version '4294967297' (expected an integer -2147483648..2147483647)"},
        {"expect menu 98036 checked", "bad menu id '98036' (expected an integer -32768..32767)"},
        {"menu \"32500\"", "bad menu id \"32500\" (expected an integer -32768..32767)"},
        {"place date=99999-1-1", "bad date '99999-1-1' (expected YYYY-MM-DD, a day of the years 1..9999)"},
        {"place lat=49 date=2025-02-29",
         "bad date '2025-02-29' (expected YYYY-MM-DD, a day of the years 1..9999)"},
        {"place date=2026-04-31", "bad date '2026-04-31' (expected YYYY-MM-DD, a day of the years 1..9999)"},
        {"place time=24:00", "bad time '24:00' (expected HH:MM or HH:MM:SS from 00:00 to 23:59:59)"},
        {"place summer=2", "bad summer '2' (expected 0 or 1)"},
        {"place lat=90.5", "bad lat '90.5' (expected degrees -90..90)"},
        {"place north=90,5", "bad north '90,5' (expected a number of degrees)"},
        {std::string("place north=90\0junk", 19), "a NUL byte at column 15 (write \\0 inside a quoted word)"},
        {"place lat=49 lat=50", "'lat' is given twice"},
        {"place height=3", "unknown place setting 'height' (known: lat, lon, north, date, time, summer)"},
        {"place \"lat=49\"", "expected key=value, got \"lat=49\""},
        {"geo dirx=inf", "bad dirx 'inf' (expected a number)"},
        {"expect north 82.1794e0", "bad north '82.1794e0' (expected a number of degrees with at most 12 "
                                   "decimals, no exponent)"},
        {"expect sun a=1 a=2", "'a' is given twice"},
        {"fail memory sometimes", "usage: fail memory always|once|nth=N|off"},
        {"fail memory nth=0", "bad call number 'nth=0' (expected nth=N, N from 1)"},
        {"fail SADT 0 once",
         "bad error code '0' (expected a non-zero 32-bit integer, decimal or 0x hexadecimal)"},
        {"fail SADT 0x100000000 once",
         "bad error code '0x100000000' (expected a non-zero 32-bit integer, decimal or 0x hexadecimal)"},
        {"palette-message 2147483648", "bad palette message '2147483648' (expected an integer "
                                       "-2147483648..2147483647)"},
        {"window open 4294967297:D0000000-0000-4000-8000-000000000001",
         "bad window '4294967297:D0000000-0000-4000-8000-000000000001' (expected TYPE:GUID)"},
        {"project \"new\"", "usage: project new | close | save FILE | open FILE"},
        // A name no file system can be given as written (on Windows it has no wide form).
        {"project save \"Studie \xff.nlproj\"", "the file name is not UTF-8 text"},
        {"project open \"\xc3(.nlproj\"", "the file name is not UTF-8 text"},
        {"project save \"\xed\xa0\x80.nlproj\"", "the file name is not UTF-8 text"},
        {"\"project\" new", "unknown command \"project\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Session s;
        // An open project gives the place, view and data lines something to change, so that the
        // comparison of states means something.
        s.Run("project new\n");
        const std::string before = s.State();
        EXPECT_EQ(s.Run("# a fresh project\n" + c.line + "\nsay not reached\n"), 2);
        EXPECT_EQ(s.err.str(), "t.scn:2: " + c.message + "\n");
        EXPECT_EQ(s.out.str(), "");
        // Comes last, because State replaces the streams checked above. It catches a line that
        // applied its good part before refusing the bad one, such as lat=49 ahead of an impossible
        // date.
        EXPECT_EQ(s.State(), before);
    }
}

// The counterpart of the malformed cases: the limits themselves are accepted, among them a leap
// day, the last second of a day and the lowest 32-bit integer.
TEST(ScenarioRunner, ReadsValuesUpToTheEdgesOfTheirRanges) {
    Session s;
    ASSERT_EQ(s.Run("project new\n"
                    "place lat=-90 lon=180 date=2024-02-29 time=23:59:59 summer=0\n"
                    "view3d kind=255 sunkind=-2147483648 date=9999-12-31 time=0:00\n"
                    "viewtable set \"x\" version=2147483647\n"
                    "idle 153722807min\n" // from the clock's origin an hour in
                    "print place\nprint view3d\nprint data\n"),
              0)
        << s.err.str();
    const std::string printed = s.out.str();
    EXPECT_NE(printed.find("lat=-90.000000 lon=180.000000"), std::string::npos) << printed;
    EXPECT_NE(printed.find("time=2024-02-29 23:59:59 summer=0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("kind=255 sunkind=-2147483648"), std::string::npos) << printed;
    EXPECT_NE(printed.find("time=9999-12-31 00:00:00"), std::string::npos) << printed;
    EXPECT_NE(printed.find("version=2147483647 sign=0x5757 \"x\\0\""), std::string::npos) << printed;
    // 153722807 minutes are 9223368420 s; with the hour the clock starts at, that makes 9223372020
    // s.
    EXPECT_EQ(s.host.NowNs(), 9223372020000000000);
    // What is left of the clock's 64 bits of nanoseconds: 16.85 s.
    EXPECT_EQ(s.Run("idle 17s\n"), 2);
    // The refused 17 s must leave the clock where it was, or the 16 s that follow would not end at
    // exactly 9223372036 s. The largest 64-bit count is about 9223372036.85 s.
    EXPECT_EQ(s.err.str(), "t.scn:1: duration '17s' runs the host's clock past its end\n");
    EXPECT_EQ(s.Run("idle 16s\n"), 0);
    EXPECT_EQ(s.host.NowNs(), 9223372036000000000);
}

TEST(ScenarioRunner, AQuotedNoneIsTextAndABareNoneIsNoEntry) {
    Session s;
    EXPECT_EQ(s.Run("project new\n"
                    "data set N \"none\"\n"
                    "expect data N \"none\"\n"
                    "expect data N none\n"
                    "expect data Missing none\n"
                    "expect data Missing \"none\"\n"
                    "viewtable set \"none\"\n"
                    "expect viewtable \"none\"\n"
                    "expect viewtable none\n"),
              1);
    EXPECT_EQ(s.out.str(), "t.scn:4: expect failed: expected data none, found \"none\\0\"\n"
                           "t.scn:6: expect failed: expected \"none\\0\", found none\n"
                           "t.scn:9: expect failed: expected viewtable none, found \"none\\0\"\n");
}

TEST(ScenarioRunner, CountsLinesAlikeWhateverEndsThem) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(end));
        Session s;
        const std::string text = "project new" + end + "place north=45" + end + end + "expect north 45" +
                                 end + "bogus" + end + "say not reached" + end;
        EXPECT_EQ(s.Run(text), 2);
        EXPECT_EQ(s.err.str(), "t.scn:5: unknown command 'bogus'\n");
        EXPECT_EQ(s.out.str(), "") << "the expectation held";
    }
}

// An unknown expectation is told every form `expect` takes, each as --help shows it.
TEST(ScenarioRunner, AnUnknownExpectationIsToldEveryForm) {
    // The expected forms are taken from the help text instead of being listed here, so a new
    // expectation is covered without a change to this test.
    Session s;
    EXPECT_EQ(s.Run("expect bogus\n"), 2);
    const std::string message = s.err.str();
    const std::string prefix = "t.scn:1: usage: expect ";
    ASSERT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
    const std::string help = ScenarioRunner::HelpText();
    std::size_t forms = 0;
    for (std::size_t at = help.find("\n  expect "); at != std::string::npos;
         at = help.find("\n  expect ", at + 1)) {
        const std::size_t from = at + std::string("\n  expect ").size();
        const std::string form = help.substr(from, help.find('\n', from) - from);
        EXPECT_NE(message.find(form), std::string::npos) << form;
        ++forms;
    }
    // Guards the loop: if the layout of the help changed and the search found nothing, the checks
    // inside would pass without having run.
    EXPECT_GE(forms, 2u);
}

// The usage a malformed line is told is the line --help shows for the command.
TEST(ScenarioRunner, UsageMessagesAreTheHelpLines) {
    // Each entry is a command cut short or given a word it does not take. Several concern the
    // palette, which is absent here, so the form of a line has to be checked before the palette is
    // looked for.
    const char* const lines[] = {
        "project",       "place",           "geo",
        "view3d",        "teamwork maybe",  "host dark maybe",
        "fail SADT",     "fail memory",     "idle",
        "menu",          "palette-message", "view add x",
        "view open",     "window open",     "window switch",
        "viewtable",     "data set x",      "print",
        "expect report", "expect north",    "expect data x",
        "expect menu",   "expect sun",      "expect viewtable",
        "click",         "type angleEdit",  "choose x",
        "closebox now",  "mouse down 1",    "mouse move",
        "mouse exit 1",  "render",          "expect palette",
        "expect alert",
    };
    const std::string help = ScenarioRunner::HelpText();
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Session s;
        EXPECT_EQ(s.Run(std::string(line) + "\n"), 2);
        const std::string message = s.err.str();
        const std::string prefix = "t.scn:1: usage: ";
        ASSERT_EQ(message.compare(0, prefix.size(), prefix), 0) << message;
        // Takes off the prefix and the final newline. The usage must then be followed in the help
        // by a line end or by the two spaces before a description; a plain search would also
        // accept a usage that was cut short.
        const std::string usage = message.substr(prefix.size(), message.size() - prefix.size() - 1);
        EXPECT_TRUE(help.find("\n  " + usage + "\n") != std::string::npos ||
                    help.find("\n  " + usage + "  ") != std::string::npos)
            << usage;
    }
}

// A transcript that notes, at each line it ends, whether the add-on could allocate just then:
// the heap as the add-on's code sees it (the runner writing the line is the host at work).
class HeapProbe : public std::streambuf {
public:
    std::vector<bool> allocated;

protected:
    // The buffer has no put area, so each character written arrives here and no line end is
    // missed. The text itself is dropped.
    int_type overflow(int_type c) override {
        if (c == '\n') {
            // Lives to the end of this block, so the allocation and its release both count as the
            // add-on's.
            GS::MemoryControl::AddOnScope asTheAddOn;
            void* block = GS::MemoryManager::Allocate(1);
            allocated.push_back(block != nullptr);
            GS::MemoryManager::Free(block);
        }
        // Returning end-of-file would tell the stream that the write failed, and it would pass on
        // no later lines.
        return traits_type::not_eof(c);
    }
};

// The probe's own allocations are the ones counted, one for each transcript line. With nth=2 and
// three say lines the first succeeds, the second is refused and the third succeeds again.
TEST(ScenarioRunner, FailMemoryRefusesTheAddOnsAllocationsUntilTheRunEnds) {
    struct Case {
        std::string lines;
        int status;
        std::vector<bool> allocated; // at each transcript line
    };
    // The unknown command reports to the error stream, so it adds no entry. The failed expectation
    // does write to the transcript, which is why the last case has two entries.
    const Case cases[] = {
        {"fail memory always\nsay\nsay\nfail memory off\nsay\n", 0, {false, false, true}},
        {"fail memory once\nsay\nsay\n", 0, {false, true}},
        {"fail memory nth=2\nsay\nsay\nsay\n", 0, {true, false, true}},
        // However the run ends, the fault is off afterwards.
        {"fail memory always\nsay\n", 0, {false}},
        {"fail memory always\nsay\nbogus\n", 2, {false}},
        {"project new\nfail memory always\nexpect north 1\nsay\n", 1, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        nordlint::testing::ScratchDir scratch{"nordlint-scenario-runner"};
        SimHost host(TestOptions(scratch));
        // Built by hand because a Session writes to string streams. The stream keeps only a
        // pointer to the probe, so the probe has to be declared first.
        HeapProbe probe;
        std::ostream out(&probe);
        std::ostringstream err;
        ScenarioRunner runner(host, nullptr, out, err);
        EXPECT_EQ(runner.RunText(c.lines, "t.scn"), c.status) << err.str();
        EXPECT_EQ(probe.allocated, c.allocated);
        void* block = GS::MemoryManager::Allocate(1);
        EXPECT_NE(block, nullptr) << "the fault outlived the run";
        GS::MemoryManager::Free(block);
    }
}

// Under a locale that writes 1,5 and groups thousands, scenario numbers read and print the same.
TEST(ScenarioRunner, NumbersDoNotDependOnTheLocale) {
    const char* const name = "cs_CZ.utf8";
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer leads to.
    std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, name) == nullptr)
        GTEST_SKIP() << name << " is not installed";
    // The C locale governs functions such as strtod and printf, the global C++ locale the streams
    // created from here on. Both are switched so that neither way of reading or writing a number
    // escapes the test.
    std::locale previousGlobal = std::locale::global(std::locale(name));
    int status = 0;
    std::string printed, errors;
    {
        Session s; // its streams take the Czech locale
        status = s.Run("project new\n"
                       "place lat=49.5 lon=16.25 north=92.1794\n"
                       "viewtable set \"x\" version=2147483647\n"
                       "expect north 92.1794\n"
                       "print place\nprint data\n");
        // Copied out so that the checks can wait until both locales are restored.
        printed = s.out.str();
        errors = s.err.str();
    }
    std::locale::global(previousGlobal);
    // Has to follow the line above, since setting a named global C++ locale sets the C locale as
    // well.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(status, 0) << errors << printed;
    // A number that followed the locale would show a decimal comma here, or separators between the
    // digits of the version below.
    EXPECT_NE(printed.find("lat=49.500000 lon=16.250000 north=92.1794"), std::string::npos) << printed;
    EXPECT_NE(printed.find("version=2147483647 "), std::string::npos) << printed;
}

// A memory fault is aimed at the add-on: whatever the host does for itself (its project model,
// files, views, the transcript) works the same under it, word for word.
struct HostWorkCase {
    const char* name;
    std::string lines;
};

// GoogleTest finds this by the argument's namespace and shows the name in its output instead of
// the raw bytes of the struct.
void PrintTo(const HostWorkCase& c, std::ostream* os) {
    *os << c.name;
}

class HostWorkUnderAMemoryFault : public ::testing::TestWithParam<HostWorkCase> {};

TEST_P(HostWorkUnderAMemoryFault, GoesAsWithoutIt) {
    // Each call gets a new session, so the runs share no project, clock or saved file. The file
    // folder is set because SaveAndOpen names its file without a folder.
    auto play = [](const std::string& lines, std::string& said) {
        Session s;
        s.runner.SetFileFolder(s.scratch.String());
        const int status = s.Run(lines);
        said = s.out.str() + s.err.str();
        return status;
    };
    std::string clean, faulted;
    const int cleanStatus = play(GetParam().lines, clean);
    // The clean run must succeed before it can serve as the measure. A failure would also carry a
    // line number, and the fault line put in front shifts the numbers by one.
    ASSERT_EQ(cleanStatus, 0) << clean;
    // With always, the first allocation wrongly taken from the add-on's heap is refused; the nth
    // modes let earlier ones through and refuse a single later one.
    for (const char* mode : {"always", "nth=1", "nth=2", "nth=3"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(play(std::string("fail memory ") + mode + "\n" + GetParam().lines, faulted), cleanStatus);
        EXPECT_EQ(faulted, clean);
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// The non-ASCII view name also takes text of several bytes per character through the host.
const HostWorkCase kHostWork[] = {
    {"NewProject", "project new\nprint place\nprint geo\n"},
    {"PlaceAndViews", "project new\nplace lat=49.1951 lon=16.6068 north=80\n"
                      "view add 5E0A1C00-0000-4000-8000-000000000002 \"Oslunění – 21. června\" "
                      "window=4:D0000000-0000-4000-8000-000000000002\n"
                      "view open 5E0A1C00-0000-4000-8000-000000000002\nprint place\nprint views\n"},
    {"StoredData",
     "project new\ndata set tolvo_Nordlint_Sever \"NLT2 1 7.8206000000 90.0000000000\"\n"
     "viewtable set \"NLTV1\\n\"\nprint data\nexpect data tolvo_Nordlint_Sever \"NLT2 1 7.8206000000 "
     "90.0000000000\"\n"},
    {"SaveAndOpen",
     "project new\nplace north=75\nproject save p.nlproj\nproject close\nproject open p.nlproj\n"
     "expect north 75\nprint place\n"},
    {"CloseAndNew", "project new\nproject close\nproject new\nprint place\n"},
};

INSTANTIATE_TEST_SUITE_P(Commands, HostWorkUnderAMemoryFault, ::testing::ValuesIn(kHostWork),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nordlint::host
