// The built module in the simulated host: loaded, started in the host's order, stopped, and
// unloaded with every host memory block and handle given back.
#include "tests/module/ModulePaths.hpp"

#include "GS/MemoryHandle.hpp"
#include "GS/MemoryManager.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/Core/SimHost.hpp"
#include "Resources/ModuleId.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace nordlint::testing {
namespace {

using host::AddOnModule;

// Loads the built module and various wrong files through AddOnModule and checks that nothing is
// left behind. The shared fixture makes a host with a project and takes the memory counts as a
// baseline; a test then loads, starts and stops an add-on and compares the counts with that
// baseline. Derived fixtures add a table of cases, and one of them also changes the current
// folder. The last group runs the host program as a separate process and looks at its exit status
// and error output.
struct Counters {
    std::size_t blocks, bytes, handles;
    static Counters Now() {
        return {GS::MemoryManager::OutstandingBlocks(), GS::MemoryManager::OutstandingBytes(),
                GS::OutstandingHandles()};
    }
    bool operator==(const Counters& o) const {
        return blocks == o.blocks && bytes == o.bytes && handles == o.handles;
    }
};

// Lets a failed comparison print the counts in words, where GoogleTest would otherwise dump the
// bytes of the structure.
std::ostream& operator<<(std::ostream& os, const Counters& c) {
    return os << c.blocks << " blocks, " << c.bytes << " bytes, " << c.handles << " handles";
}

// RTLD_NOLOAD gives a handle only if the library is already in memory. That handle counts as one
// more reference, so it must be closed again or the question itself would keep the module loaded.
bool StillMapped(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// Text without a line feed comes back whole, since find then gives npos and substr takes
// everything.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class ModuleLoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(BinDir().empty()) << "NORDLINT_BIN is not set; run the tests through ctest";
        profile = scratch / "profile";
        host::SimHost::Options options;
        options.profileDir = profile.string();
        host = std::make_unique<host::SimHost>(options);
        host->NewProject();
        // Taken after the host and its project exist, so that what they hold belongs to the
        // baseline. Tests must compare while the host is still alive.
        before = Counters::Now();
    }

    void TearDown() override {
        // The host goes before its profile folder is deleted from under it.
        host.reset();
        std::error_code ec;
        std::filesystem::remove_all(profile, ec);
    }

    ScratchDir scratch{"nordlint-module"};
    std::filesystem::path profile;
    std::unique_ptr<host::SimHost> host;
    Counters before{};
};

// Twice in a row, as `nordlint-host run a.scn b.scn` does: a second load must find nothing
// left over from the first.
TEST_F(ModuleLoad, StartsInTheHostsOrderAndUnloadsClean) {
    const std::string path = ModulePath();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Declared inside the loop, so that the second round starts with a fresh object and not
        // with state kept from the first.
        AddOnModule addOn;
        std::string error;
        ASSERT_TRUE(addOn.Load(path, *host, error)) << error;
        EXPECT_EQ(addOn.ModuleId().developerId, NordlintDeveloperId);
        EXPECT_EQ(addOn.ModuleId().localId, NordlintAddOnId);

        std::ostringstream transcript;
        ASSERT_TRUE(addOn.Start(transcript)) << transcript.str();
        EXPECT_EQ(FirstLine(transcript.str()),
                  "addon: tolvo. Nordlint — Přepíná sever projektu mezi kartografickým (svislá osa S-JTSK) a "
                  "skutečným (pro slunce) podle meridiánové konvergence v místě projektu.");

        auto& menus = host->Menus();
        // The counts are asserted before the entries are read, because indexing a map with a
        // missing key would add an empty entry.
        ASSERT_EQ(menus.count(32500), 1u);
        ASSERT_EQ(menus.count(32501), 1u);
        EXPECT_EQ(menus[32500].text, "Použít skutečný sever^ES^EE^EI^E3^ED^EW^EL");
        EXPECT_EQ(menus[32501].text, "Nastavení severu (tolvo.)^ES^EE^EI^E3^ED^EW^EL^10001");
        EXPECT_EQ(menus[32500].groupCode, 5);
        EXPECT_EQ(menus[32501].groupCode, 12);

        ASSERT_TRUE(addOn.Stop(error)) << error;
        // Asked only after Stop, which has to drop the last reference to the library for this to
        // be false.
        EXPECT_FALSE(StillMapped(path)) << "the module stayed in memory after it was unloaded";
        EXPECT_TRUE(host->Menus().empty());
        EXPECT_EQ(Counters::Now(), before);
    }
}

// One host call to refuse during the start, and the words the transcript must then contain.
struct FailingStep {
    const char* name;
    std::uint32_t selector;
    const char* said;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailingStep& c, std::ostream* os) {
    *os << c.name;
}

class ModuleStartFailure : public ModuleLoad, public ::testing::WithParamInterface<FailingStep> {};

// A host refusal is handed back by the entry point; the host says which step failed and with
// which code, and still releases and unloads the add-on without a leak.
TEST_P(ModuleStartFailure, IsReportedAndTheModuleStillUnloadsClean) {
    const FailingStep& step = GetParam();
    // The fault is set before the load, so it is in place whenever the add-on makes the call. The
    // code 0x12345 is expected in the transcript padded to eight digits, as 0x00012345.
    host->SetFault(step.selector, host::FaultMode::Always, 0x12345);
    AddOnModule addOn;
    std::string error;
    ASSERT_TRUE(addOn.Load(ModulePath(), *host, error)) << error;

    std::ostringstream transcript;
    EXPECT_FALSE(addOn.Start(transcript));
    EXPECT_NE(transcript.str().find(step.said), std::string::npos) << transcript.str();
    EXPECT_NE(transcript.str().find("0x00012345"), std::string::npos) << transcript.str();
    EXPECT_FALSE(addOn.IsStarted());

    // Stop is still called after a failed Start and must succeed; the counts then show that the
    // steps done before the refusal were undone.
    EXPECT_TRUE(addOn.Stop(error)) << error;
    EXPECT_EQ(Counters::Now(), before);
}

// The lambda turns the case's name into part of the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, ModuleStartFailure,
    ::testing::Values(FailingStep{"MenuRegistration", NL_SEL_REGISTER_MENU, "interface registration failed"},
                      FailingStep{"PaletteRegistration", NL_SEL_REGISTER_PALETTE, "initialisation failed"}),
    [](const auto& info) { return std::string(info.param.name); });

// The test plays the leaking add-on itself: it allocates between Start and Stop, so that Stop
// finds one handle and two blocks too many.
TEST_F(ModuleLoad, StopNamesWhatIsStillOutstanding) {
    AddOnModule addOn;
    std::string error;
    ASSERT_TRUE(addOn.Load(ModulePath(), *host, error)) << error;
    std::ostringstream transcript;
    ASSERT_TRUE(addOn.Start(transcript)) << transcript.str();

    GSHandle stray = BMAllocateHandle(16, 0, 0); // one handle: its record and its data block
    EXPECT_FALSE(addOn.Stop(error));
    EXPECT_NE(error.find("2 block(s) of"), std::string::npos) << error;
    EXPECT_NE(error.find("1 handle(s) outstanding"), std::string::npos) << error;
    EXPECT_FALSE(addOn.IsLoaded()) << "a leak must not keep the module loaded";
    // Stop only reports the stray handle, so the test frees it; the counts then match again, which
    // shows that nothing else was left.
    BMKillHandle(&stray);
    EXPECT_EQ(Counters::Now(), before);
}

// A file that must be refused, and the words the error must contain besides its path.
struct Foreign {
    const char* name;
    std::string path;
    const char* said;
};

void PrintTo(const Foreign& c, std::ostream* os) {
    *os << c.name;
}

class ForeignModule : public ModuleLoad, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignModule, IsRefusedAndNothingStays) {
    const Foreign& foreign = GetParam();
    AddOnModule addOn;
    std::string error;
    EXPECT_FALSE(addOn.Load(foreign.path, *host, error));
    EXPECT_NE(error.find(foreign.path), std::string::npos) << error;
    EXPECT_NE(error.find(foreign.said), std::string::npos) << error;
    EXPECT_FALSE(addOn.IsLoaded());
    EXPECT_EQ(addOn.Resources(), InvalidResModule);
    EXPECT_TRUE(host->Menus().empty());
    // Stopping an add-on that never loaded is expected to succeed and to change nothing.
    EXPECT_TRUE(addOn.Stop(error)) << error;
    EXPECT_EQ(Counters::Now(), before);
}

// The cases fail at successive stages: no file, a file that is no library, a library without the
// table functions, and one that has them but carries broken resources. The paths are put together
// when the tests are registered, before SetUp checks BinDir, so an empty folder name must do no
// harm here.
INSTANTIATE_TEST_SUITE_P(
    Files, ForeignModule,
    ::testing::Values(Foreign{"Missing", BinDir() + "/NoSuchModule.apx", "cannot be loaded"},
                      Foreign{"NotAnImage", SourceDir() + "/Resources/Nordlint.res.txt", "cannot be loaded"},
                      Foreign{"NoTableFunctions", BinDir() + "/libnordlint_platform.so", "does not export"},
                      Foreign{"BrokenResources", NORDLINT_FOREIGN_MODULE, "no usable resources"}),
    [](const auto& info) { return std::string(info.param.name); });

// A module is a file: a relative path or a bare name is taken from the current folder, never
// looked up among the system's libraries (or the program's own folder), and an empty path is
// refused before the loader can take it for the host program itself. The current folder here
// is one of the test's own, with a copy of the module in it.
struct PathCase {
    const char* name;
    const char* given;
    bool loads;
    const char* said; // in the error when it does not load
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs each test from a folder inside the profile that holds a copy of the module, so that the
// copy and the built file can be told apart by path.
class ModulePathFromHere : public ModuleLoad, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override {
        ModuleLoad::SetUp();
        // A fatal assertion leaves only the function it stands in, so the base SetUp can fail and
        // still return here. Without this check the copying would go on regardless.
        if (HasFatalFailure())
            return;
        here = profile / "here";
        std::filesystem::create_directories(here);
        std::filesystem::copy_file(ModulePath(), here / "Nordlint.apx");
        // Noted just before the change of folder. If anything earlier fails it stays empty, which
        // tells TearDown that there is nothing to go back to.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(here);
    }
    void TearDown() override {
        // The current folder belongs to the whole process and lies inside the profile, so it is
        // restored before the base class deletes the profile.
        if (!previous.empty())
            std::filesystem::current_path(previous);
        ModuleLoad::TearDown();
    }
    std::filesystem::path previous, here;
};

TEST_P(ModulePathFromHere, IsResolvedAgainstTheCurrentFolder) {
    const PathCase& c = GetParam();
    AddOnModule addOn;
    std::string error;
    const bool loaded = addOn.Load(c.given, *host, error);
    ASSERT_EQ(loaded, c.loads) << error;
    if (loaded) {
        // Both sides are normalised because the given forms differ: "../here/Nordlint.apx" and
        // "./Nordlint.apx" name the same file.
        EXPECT_EQ(std::filesystem::weakly_canonical(addOn.Path()),
                  std::filesystem::weakly_canonical(here / "Nordlint.apx"));
        // The full path is used because dlopen searches the library folders for a name without a
        // slash.
        EXPECT_TRUE(StillMapped((here / "Nordlint.apx").string()))
            << "the copy in the current folder is loaded";
        EXPECT_FALSE(StillMapped(ModulePath())) << "not the one next to the program";
        EXPECT_TRUE(addOn.Stop(error)) << error;
    } else {
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_FALSE(addOn.IsLoaded());
    }
    EXPECT_EQ(Counters::Now(), before);
}

// The expected "/here/libm.so.6" proves that the bare name was turned into a path in the current
// folder; a lookup among the system's libraries would have found a library to open.
INSTANTIATE_TEST_SUITE_P(
    Paths, ModulePathFromHere,
    ::testing::Values(PathCase{"BareName", "Nordlint.apx", true, ""},
                      PathCase{"DotSlash", "./Nordlint.apx", true, ""},
                      PathCase{"UpAndDown", "../here/Nordlint.apx", true, ""},
                      PathCase{"SystemLibraryName", "libm.so.6", false, "/here/libm.so.6: cannot be loaded"},
                      PathCase{"HostLibraryName", "libnordlint_platform.so", false, "cannot be loaded"},
                      PathCase{"Empty", "", false, "the module path is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a person sees from nordlint-host itself.
struct CliCase {
    const char* name;
    std::vector<std::string> args; // "SCENARIO" stands for a one-line scenario file
    int status;
    const char* said; // on standard error; empty: nothing needs saying
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

// Here the program runs in a process of its own with its own host; the fixture serves for the
// profile folder and the check of BinDir.
class HostModuleOption : public ModuleLoad, public ::testing::WithParamInterface<CliCase> {};

// Wraps an argument for the shell. A single quote inside closes the quoting, adds an escaped quote
// and opens it again, so it's becomes 'it'\''s'. An empty argument becomes '', which the shell
// still passes on; the EmptyPath case depends on that.
std::string Quoted(const std::string& arg) {
    std::string q = "'";
    for (char ch : arg)
        q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return q + "'";
}

TEST_P(HostModuleOption, ExitsWithAClearMessage) {
    const CliCase& c = GetParam();
    std::filesystem::create_directories(profile);
    const std::string scenario = (profile / "one.scn").string(), err = (profile / "err.txt").string();
    // The unnamed stream closes at the end of the statement, so the line is on disk before the
    // program reads it.
    std::ofstream(scenario) << "project new\n";
    const std::filesystem::path here = profile / "here";
    std::filesystem::create_directories(here);
    std::filesystem::copy_file(ModulePath(), here / "Nordlint.apx");
    // The change of folder happens in the shell's own process, so the test's current folder stays
    // as it is.
    std::string command = "cd " + Quoted(here.string()) + " && " + Quoted(BinDir() + "/nordlint-host") +
                          " --profile " + Quoted(profile.string());
    for (const auto& a : c.args)
        command += " " + Quoted(a == "SCENARIO" ? scenario : a);
    // Standard output is dropped and only the error output is kept, in a file that is read back
    // once the program has ended.
    command += " >/dev/null 2>" + Quoted(err);
    // The result is a wait status, not the exit code, so it is first checked for a normal exit and
    // then unpacked with WEXITSTATUS.
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << command;
    std::ifstream in(err);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << said;
    // An empty expected text is found at position 0 in any output, so such a case checks only the
    // exit status.
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Options, HostModuleOption,
    ::testing::Values(
        CliCase{"ModuleInTheCurrentFolder", {"--module", "Nordlint.apx", "run", "SCENARIO"}, 0, ""},
        CliCase{"SystemLibraryName",
                {"--module", "libm.so.6", "run", "SCENARIO"},
                2,
                "/here/libm.so.6: cannot be loaded"},
        CliCase{"EmptyPath", {"--module", "", "run", "SCENARIO"}, 2, "not an empty one"},
        CliCase{"NoPath", {"--module"}, 2, "--module needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both paths are normalised, so a different spelling of the same place does not count as a
// difference.
TEST(ModuleDefaultPath, IsTheModuleNextToTheProgram) {
    // The tests run from the folder the host program is built into.
    EXPECT_EQ(std::filesystem::weakly_canonical(AddOnModule::DefaultModulePath()),
              std::filesystem::weakly_canonical(ModulePath()));
}

} // namespace
} // namespace nordlint::testing
