// The host's two saved files, a project and the preference block, under the hazards a save meets
// on a shared machine: a link planted where a predictable temporary name would be, and a write
// that fails half-way. The old file stays whole, nothing the link points at is touched, and no
// temporary file is left behind.
#include "Host/Core/PreferenceStore.hpp"
#include "Host/Core/Project.hpp"
#include "Host/System/FileProblem.hpp"
#include "tests/support/ReadFile.hpp"
#include "tests/support/ScratchDir.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace nordlint::host {
namespace {

using nordlint::testing::ReadDisk;
using nordlint::testing::ScratchDir;

// One kind of saved file: where it lives in `folder`, and a save of a first or a second state.
struct Saver {
    const char* name;
    std::function<std::string(const std::filesystem::path& folder)> target;
    std::function<bool(const std::filesystem::path& folder, int state, std::string& error)> save;
};

void PrintTo(const Saver& saver, std::ostream* os) {
    *os << saver.name;
}

bool SaveProject(const std::filesystem::path& folder, int state, std::string& error) {
    Project p = Project::Default();
    p.place.latitude = state == 1 ? 50.0755 : 49.1951;
    // A second state large enough that a small file size limit cuts it.
    if (state == 2)
        p.addOnData[u"tolvo_Nordlint_Zobrazeni"] = StoredAddOnData{1, 0x5757, std::string(64 * 1024, 'v')};
    return SaveProjectFile(p, (folder / "p.nlproj").string(), error);
}

bool SavePreferences(const std::filesystem::path& folder, int state, std::string& error) {
    PreferenceStore store(folder.string(), "Nordlint");
    return store.Store(
        PreferenceStore::Block{1, state == 1 ? std::string(24, '1') : std::string(64 * 1024, '2')}, error);
}

const Saver kSavers[] = {
    {"project", [](const std::filesystem::path& f) { return (f / "p.nlproj").string(); }, SaveProject},
    {"preferences",
     [](const std::filesystem::path& f) { return PreferenceStore(f, "Nordlint").Path().string(); },
     SavePreferences},
};

std::set<std::string> Names(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class SafeSave : public ::testing::TestWithParam<Saver> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GetParam().save(folder(), 1, error)) << error;
        target = GetParam().target(folder());
        ASSERT_TRUE(ReadDisk(target, first));
    }
    const std::filesystem::path& folder() const { return scratch.Path(); }

    ScratchDir scratch{"nordlint-safe-save"};
    std::string target, first;
};

// Someone who can write into the folder links TARGET.tmp to a file of the user's: the save
// must neither write through the link nor remove what it points at.
TEST_P(SafeSave, NeverFollowsALinkPlantedBesideTheTarget) {
    const std::filesystem::path victim = folder() / "victim.txt";
    std::ofstream(victim) << "the user's own file";
    std::error_code ec;
    std::filesystem::create_symlink(victim, target + ".tmp", ec);
    if (ec)
        GTEST_SKIP() << "no links here: " << ec.message();
    std::string error;
    ASSERT_TRUE(GetParam().save(folder(), 2, error)) << error;
    std::string bytes;
    ASSERT_TRUE(ReadDisk(victim.string(), bytes));
    EXPECT_EQ(bytes, "the user's own file");
    EXPECT_TRUE(std::filesystem::is_symlink(target + ".tmp"));
    ASSERT_TRUE(ReadDisk(target, bytes));
    EXPECT_NE(bytes, first) << "the save did not happen";
    EXPECT_EQ(
        Names(folder()),
        (std::set<std::string>{std::filesystem::path(target).filename().string(),
                               std::filesystem::path(target).filename().string() + ".tmp", "victim.txt"}));
}

#if !defined(_WIN32)
// A write that fails half-way (here: the process may write no file larger than 4 KiB) is
// reported, and leaves the old file whole and no temporary file behind.
TEST_P(SafeSave, AFailedWriteLeavesTheOldFileWhole) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    const bool saved = GetParam().save(folder(), 2, error);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find(FileProblemText(FileProblem::NotWritten)), std::string::npos) << error;
    std::string bytes;
    ASSERT_TRUE(ReadDisk(target, bytes));
    EXPECT_EQ(bytes, first);
    EXPECT_EQ(Names(folder()), (std::set<std::string>{std::filesystem::path(target).filename().string()}));
}

#endif

// Two saves one after the other: the second replaces the first whole, nothing else remains.
TEST_P(SafeSave, ASecondSaveReplacesTheFirst) {
    std::string error;
    ASSERT_TRUE(GetParam().save(folder(), 2, error)) << error;
    std::string bytes;
    ASSERT_TRUE(ReadDisk(target, bytes));
    EXPECT_NE(bytes, first);
    EXPECT_GT(bytes.size(), 64u * 1024);
    EXPECT_EQ(Names(folder()), (std::set<std::string>{std::filesystem::path(target).filename().string()}));
}

INSTANTIATE_TEST_SUITE_P(Files, SafeSave, ::testing::ValuesIn(kSavers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nordlint::host
