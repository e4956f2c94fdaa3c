// The scenario commands of the update check without an add-on: a malformed line stops the run
// with its message and leaves the host as it was; the preference block is read by the record's
// rules.
#include "Host/Scenario/Runner.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace nordlint::host {
namespace {

struct Session {
    Session() : host(Options(scratch / "profile")), runner(host, nullptr, out, err) {}

    static SimHost::Options Options(const std::filesystem::path& dir) {
        SimHost::Options options;
        options.profileDir = dir.string();
        return options;
    }
    int Run(const std::string& text) {
        out.str("");
        err.str("");
        return runner.RunText(text, "t.scn");
    }

    nordlint::testing::ScratchDir scratch{"nordlint-update-scenario"};
    SimHost host;
    std::ostringstream out, err;
    ScenarioRunner runner;
};

struct MalformedCase {
    const char* line;
    const char* message;
};

TEST(UpdateScenarioCommands, AMalformedLineStopsTheRunWithItsMessage) {
    const MalformedCase cases[] = {
        {"manifest serve 99 \"x\"", "bad status '99' (expected an integer 100..599)"},
        {"manifest serve 200", "usage: manifest serve STATUS \"BODY\" | stall | trickle | trickle-headers | "
                               "untrusted | wrong-host | "
                               "off"},
        {"manifest sometimes", "usage: manifest serve STATUS \"BODY\" | stall | trickle | trickle-headers | "
                               "untrusted | wrong-host | "
                               "off"},
        {"dialog click pageLink", "no dialog is open"},
        {"dialog press pageLink", "usage: dialog click ITEM"},
        {"prefs set 1 2 \"abc\"", "the bytes \"abc\" do not fit into 2 bytes"},
        {"prefs set 1 5000 \"\"", "bad block size '5000' (expected an integer 0..4096)"},
        {"restart", "no add-on is loaded"},
        {"expect manifest requests -1", "bad request count '-1' (expected an integer 0..2147483647)"},
        {"expect skipped", "usage: expect skipped \"VERSION\"|none"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.line);
        Session s;
        EXPECT_EQ(s.Run(std::string(c.line) + "\nsay not reached\n"), 2);
        EXPECT_EQ(s.err.str(), std::string("t.scn:1: ") + c.message + "\n");
        EXPECT_EQ(s.out.str(), "");
        EXPECT_FALSE(s.host.Preferences().Current().has_value()) << "nothing stored";
    }
}

TEST(UpdateScenarioCommands, OnlyABlockOfVersionOneAndTwentyFourBytesHoldsASkippedVersion) {
    Session s;
    EXPECT_EQ(s.Run("prefs set 1 24 \"0.3\"\nexpect skipped \"0.3\"\nprint prefs\n"), 0);
    EXPECT_EQ(s.out.str(), "prefs: version=1 size=24 \"0.3\" + 21 zero bytes\n");
    EXPECT_EQ(
        s.Run("prefs set 2 24 \"0.3\"\nexpect skipped none\nprefs set 1 20 \"0.3\"\nexpect skipped none\n"),
        0);
    EXPECT_EQ(s.Run("expect skipped \"0.3\"\n"), 1);
    EXPECT_EQ(s.out.str(),
              "t.scn:1: expect failed: expected skipped \"0.3\", found a block of version 1 and 20 "
              "bytes\n");
}

// Each mode word sets the server so, and the word it reports back is the same.
TEST(UpdateScenarioCommands, EachManifestModeIsSetAndReportedByItsWord) {
    Session s;
    EXPECT_EQ(s.Run("print manifest\n"), 0);
    EXPECT_EQ(s.out.str(), "manifest: off connections=0 requests=0\n");
    for (const char* word : {"stall", "trickle", "trickle-headers", "untrusted", "wrong-host", "off"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(s.Run(std::string("manifest ") + word + "\nprint manifest\n"), 0) << s.err.str();
        EXPECT_EQ(s.out.str(), std::string("manifest: ") + word + " connections=0 requests=0\n");
    }
}

} // namespace
} // namespace nordlint::host
