// The files a person points the host at, and those it writes, when the name holds something else
// than the file expected: a folder, a pipe nobody writes to, a link to an endless device or to
// nothing, a huge file, a link or a hard link planted at the name, a locked file. Every reader
// ends at once with the words for what is wrong; every writer replaces the name, never writes
// through it, and refuses what it must not replace.
#include "tests/host/PaletteHost.hpp"

#include "Host/Core/AddOnModule.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Scenario/Runner.hpp"
#include "Host/System/FileProblem.hpp"
#include "tests/module/ModulePaths.hpp"
#include "tests/support/ReadFile.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace nordlint::host::testing {
namespace {

namespace fs = std::filesystem;
using nordlint::testing::ReadDisk;
using nordlint::testing::ScratchDir;

// A path as a scenario word or a shell word: forward slashes, which Windows takes too, since a
// backslash starts an escape in both.
std::string Quoted(const fs::path& path) {
    return "\"" + path.generic_string() + "\"";
}

#if !defined(_WIN32)
// `nordlint-host ARGS` with no input: its status, and what it said on standard error.
int RunHostProgram(const std::string& args, const fs::path& folder, std::string& said) {
    const fs::path saidFile = folder / "said.txt";
    const std::string command = Quoted(nordlint::testing::BinDir() + "/nordlint-host") + " " + args +
                                " </dev/null >/dev/null 2>" + Quoted(saidFile);
    const int status = std::system(command.c_str());
    ReadDisk(saidFile.string(), said);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// ---- reading ----------------------------------------------------------------------------------

// What is at the name instead of a file the host can read.
struct ReadHazard {
    const char* name;
    FileProblem problem;
    void (*plant)(const fs::path& at);
    bool posixOnly; // pipes and devices, and links nobody needs privileges for
};

void PrintTo(const ReadHazard& h, std::ostream* os) {
    *os << h.name;
}

const ReadHazard kReadHazards[] = {
    {"Folder", FileProblem::Folder, [](const fs::path& at) { fs::create_directory(at); }, false},
#if !defined(_WIN32)
    {"Fifo", FileProblem::NotRegular, [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     true},
#endif
    {"LinkToDevice", FileProblem::NotRegular, [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
     true},
    {"DanglingLink", FileProblem::DanglingLink,
     [](const fs::path& at) { fs::create_symlink(at.parent_path() / "nothing-here", at); }, true},
    // Sparse: the size is there without the blocks.
    {"Oversize", FileProblem::TooLarge,
     [](const fs::path& at) {
         std::ofstream(at) << "nordlint-project 2\n";
         fs::resize_file(at, kLargestFileRead + 1);
     },
     false},
};

// The host without the add-on, a runner writing into strings, and a folder of the test's own.
struct BareHost {
    ScratchDir scratch{"nordlint-named-file"};
    SimHost host{[this] {
        SimHost::Options options;
        options.profileDir = (scratch / "profile").string();
        return options;
    }()};
    AddOnModule addOn;
    std::ostringstream out, err;
    ScenarioRunner runner{host, nullptr, out, err};

    int Run(const std::string& lines) { return runner.RunText(lines, (scratch / "t.scn").string()); }
};

// One of the host's readers of a named file: where the file it reads is, and the read, which
// answers the exit status of what read it and fills `said` with what it said.
struct Reader {
    const char* name;
    std::function<fs::path(BareHost&)> file;
    std::function<int(BareHost&, const fs::path& file, std::string& said)> read;
    int refusedStatus;
    bool readWhole = true; // and so refused when larger than the host reads
};

void PrintTo(const Reader& r, std::ostream* os) {
    *os << r.name;
}

const Reader kReaders[] = {
    {"Project", [](BareHost& b) { return b.scratch / "p.nlproj"; },
     [](BareHost& b, const fs::path& file, std::string& said) {
         const int status = b.Run("project open " + Quoted(file) + "\n");
         said = b.err.str();
         return status;
     },
     2},
    {"Scenario", [](BareHost& b) { return b.scratch / "s.scn"; },
     [](BareHost& b, const fs::path& file, std::string& said) {
         const int status = b.runner.RunFile(file);
         said = b.err.str();
         return status;
     },
     2},
    // The add-on reads its block while it starts: the start must end, with no block. Its file's
    // name comes from the module's id.
    {"Preferences",
     [](BareHost& b) {
         std::string error;
         EXPECT_TRUE(b.addOn.Load(nordlint::testing::ModulePath(), b.host, error)) << error;
         return b.host.Preferences().Path();
     },
     [](BareHost& b, const fs::path&, std::string& said) {
         ScenarioRunner runner(b.host, &b.addOn, b.out, b.err);
         const bool started = b.addOn.Start(b.out);
         runner.RunText("print prefs\n", (b.scratch / "t.scn").string());
         said = b.out.str();
         std::string error;
         const bool stopped = b.addOn.Stop(error);
         return started && stopped && said.find("prefs: none (") != std::string::npos ? 1 : 0;
     },
     1},
    // Looked at, not read whole: a module of any size is the loader's to judge.
    {"Module", [](BareHost& b) { return b.scratch / "Nordlint.apx"; },
     [](BareHost& b, const fs::path& file, std::string& said) {
         const bool loaded = b.addOn.Load(file, b.host, said);
         return loaded ? 0 : 2;
     },
     2, false},
#if !defined(_WIN32)
    {"ManifestServiceKey", [](BareHost& b) { return b.scratch / "authority.key"; },
     [](BareHost& b, const fs::path& file, std::string& said) {
         return RunHostProgram("manifest-service --issuer " + Quoted(file) + " " + Quoted(file),
                               b.scratch.Path(), said);
     },
     1},
#endif
};

class NamedFileRead : public ::testing::TestWithParam<std::tuple<Reader, ReadHazard>> {};

TEST_P(NamedFileRead, EndsAtOnceSayingWhatIsWrong) {
    const auto& [reader, hazard] = GetParam();
#if defined(_WIN32)
    if (hazard.posixOnly)
        GTEST_SKIP() << "no such file here";
#endif
    if (hazard.problem == FileProblem::TooLarge && !reader.readWhole)
        GTEST_SKIP() << "not read whole";
    ASSERT_FALSE(nordlint::testing::BinDir().empty())
        << "NORDLINT_BIN is not set; run the tests through ctest";
    BareHost bare;
    const fs::path file = reader.file(bare);
    fs::create_directories(file.parent_path());
    hazard.plant(file);
    std::string said;
    EXPECT_EQ(reader.read(bare, file, said), reader.refusedStatus) << said;
    EXPECT_NE(said.find(file.filename().string() + " " + FileProblemText(hazard.problem)), std::string::npos)
        << said;
}

INSTANTIATE_TEST_SUITE_P(Files, NamedFileRead,
                         ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kReadHazards)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The limit docs/scenarios.md gives is the one the host keeps.
TEST(NamedFileLimit, IsTheOneTheScenarioPageGives) {
    std::string page;
    ASSERT_TRUE(ReadDisk(nordlint::testing::SourceDir() + "/docs/scenarios.md", page));
    const std::string said = "of at most " + std::to_string(kLargestFileRead >> 20) + " MiB";
    EXPECT_NE(page.find(said), std::string::npos) << "docs/scenarios.md should say \"" << said << "\"";
    EXPECT_EQ(kLargestFileRead % (1u << 20), 0u);
}

// ---- writing ----------------------------------------------------------------------------------

// What is at the name before the host writes there, and what must hold after.
struct WriteHazard {
    const char* name;
    void (*plant)(const fs::path& at);
    // `written` and `said` come from the write.
    void (*check)(const fs::path& at, bool written, const std::string& said);
    bool posixOnly;
};

void PrintTo(const WriteHazard& h, std::ostream* os) {
    *os << h.name;
}

constexpr const char* kOld = "what was there";
constexpr const char* kOthers = "another person's file";

fs::path Victim(const fs::path& at) {
    return at.parent_path() / "victim.txt";
}

std::string Bytes(const fs::path& at) {
    std::string bytes;
    ReadDisk(at.string(), bytes);
    return bytes;
}

void PlantOld(const fs::path& at, fs::perms perms) {
    std::ofstream(at, std::ios::binary) << kOld;
    fs::permissions(at, perms);
}

void ExpectRefused(bool written, const std::string& said, FileProblem problem, const fs::path& at) {
    EXPECT_FALSE(written);
    EXPECT_NE(said.find(at.filename().string() + " " + FileProblemText(problem)), std::string::npos) << said;
}

const WriteHazard kWriteHazards[] = {
    // Someone who may write into the folder links the name to a file of another person's.
    {"PlantedLink",
     [](const fs::path& at) {
         std::ofstream(Victim(at)) << kOthers;
         fs::create_symlink(Victim(at), at);
     },
     [](const fs::path& at, bool written, const std::string& said) {
         EXPECT_TRUE(written) << said;
         EXPECT_EQ(Bytes(Victim(at)), kOthers);
         EXPECT_FALSE(fs::is_symlink(at));
         EXPECT_NE(Bytes(at), kOthers);
     },
     true},
#if !defined(_WIN32)
    {"Fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     [](const fs::path& at, bool written, const std::string& said) {
         ExpectRefused(written, said, FileProblem::NotRegular, at);
         EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::fifo);
     },
     true},
#endif
    {"Folder", [](const fs::path& at) { fs::create_directory(at); },
     [](const fs::path& at, bool written, const std::string& said) {
         ExpectRefused(written, said, FileProblem::Folder, at);
         EXPECT_TRUE(fs::is_directory(at));
     },
     false},
    // Locked by its owner; the mode decides, whoever the host runs as.
    {"ReadOnly",
     [](const fs::path& at) {
         PlantOld(at, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     [](const fs::path& at, bool written, const std::string& said) {
         ExpectRefused(written, said, FileProblem::ReadOnly, at);
         EXPECT_EQ(Bytes(at), kOld);
         EXPECT_EQ(fs::status(at).permissions() & fs::perms::owner_write, fs::perms::none);
     },
     false},
    {"PrivateFile", [](const fs::path& at) { PlantOld(at, fs::perms::owner_read | fs::perms::owner_write); },
     [](const fs::path& at, bool written, const std::string& said) {
         EXPECT_TRUE(written) << said;
         EXPECT_NE(Bytes(at), kOld);
         EXPECT_EQ(fs::status(at).permissions(), fs::perms::owner_read | fs::perms::owner_write);
     },
     true},
    // The save replaces the name, as docs/scenarios.md says: the file's other name keeps the old bytes.
    {"HardLink",
     [](const fs::path& at) {
         PlantOld(at, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         fs::create_hard_link(at, Victim(at));
     },
     [](const fs::path& at, bool written, const std::string& said) {
         EXPECT_TRUE(written) << said;
         EXPECT_NE(Bytes(at), kOld);
         EXPECT_EQ(Bytes(Victim(at)), kOld);
         EXPECT_EQ(fs::hard_link_count(at), 1u);
     },
     true},
};

#if !defined(_WIN32)
// The administrator saving another person's project leaves it theirs (anyone else cannot give a
// file away, and keeps the owner it had by being it).
TEST(NamedFileOwner, ASaveByTheAdministratorKeepsTheFilesOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the administrator can make a file another person's";
    BareHost bare;
    const fs::path file = bare.scratch / "p.nlproj";
    PlantOld(file, fs::perms::owner_read | fs::perms::owner_write);
    constexpr uid_t kOther = 4242;
    ASSERT_EQ(::chown(file.c_str(), kOther, kOther), 0);
    ASSERT_EQ(bare.Run("project new\nproject save " + Quoted(file) + "\n"), 0) << bare.err.str();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_gid, static_cast<gid_t>(kOther));
    EXPECT_NE(Bytes(file), kOld);
}
#endif

// One of the host's writers: where it writes in the test's folder, and the write, which answers
// whether it wrote and fills `said` with what it said.
struct Writer {
    const char* name;
    std::function<fs::path(PaletteHostTest&)> file;
    std::function<bool(PaletteHostTest&, const fs::path& file, std::string& said)> write;
    bool posixOnly;
};

void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

bool Played(PaletteHostTest& t, const std::string& lines, std::string& said) {
    const int status = t.Run(lines);
    said = t.err.str();
    return status == 0;
}

const Writer kWriters[] = {
    {"Project", [](PaletteHostTest& t) { return t.folder / "p.nlproj"; },
     [](PaletteHostTest& t, const fs::path& file, std::string& said) {
         return Played(t, "project new\nproject save " + Quoted(file) + "\n", said);
     },
     false},
    {"Preferences", [](PaletteHostTest& t) { return t.host->Preferences().Path(); },
     [](PaletteHostTest& t, const fs::path&, std::string& said) {
         return Played(t, "prefs set 1 3 \"abc\"\n", said);
     },
     false},
    {"Picture", [](PaletteHostTest& t) { return t.folder / "palette.svg"; },
     [](PaletteHostTest& t, const fs::path& file, std::string& said) {
         t.OpenPalette();
         return Played(t, "render " + Quoted(file) + "\n", said);
     },
     false},
#if !defined(_WIN32)
    {"ManifestServiceAuthority", [](PaletteHostTest& t) { return t.folder / "authority.pem"; },
     [](PaletteHostTest& t, const fs::path& file, std::string& said) {
         return RunHostProgram("manifest-service " + Quoted(file), t.folder, said) == 0;
     },
     true},
#endif
};

class NamedFileWrite : public PaletteHostTest,
                       public ::testing::WithParamInterface<std::tuple<Writer, WriteHazard>> {};

TEST_P(NamedFileWrite, ReplacesTheNameOrRefusesWithoutTouchingIt) {
    const auto& [writer, hazard] = GetParam();
#if defined(_WIN32)
    if (writer.posixOnly || hazard.posixOnly)
        GTEST_SKIP() << "not here";
#endif
    const fs::path file = writer.file(*this);
    fs::create_directories(file.parent_path());
    hazard.plant(file);
    std::string said;
    const bool written = writer.write(*this, file, said);
    hazard.check(file, written, said);
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Files, NamedFileWrite,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(kWriteHazards)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

} // namespace
} // namespace nordlint::host::testing
