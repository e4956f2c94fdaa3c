// The version check worker in this process, against the local HTTPS server and the simulated
// host: what it announces (and posts) for each manifest and stored skipped version, how a stop
// ends it, and that its one host call is the post.
#include "Clock/Clock.hpp"
#include "GS/MemoryManager.hpp"
#include "Resources/ModuleId.hpp"
#include "Thread/Thread.hpp"
#include "Update/UpdateChecker.hpp"
#include "Win/HostNetwork.hpp"
#include "tests/support/HostFixture.hpp"
#include "tests/update/ManifestServerFixture.hpp"

#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace tolvo::update {
namespace {

using nordlint::host::FaultMode;
using nordlint::host::ManifestServer;
using nordlint::host::PreferenceStore;

constexpr std::int64_t kSecond = 1000LL * 1000 * 1000;

class Worker : public nordlint::testing::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        host->SetModuleId({NordlintDeveloperId, NordlintAddOnId});
        server = nordlint::testing::StartManifestServer();
        // A fresh load's checker, as StartUp leaves it just before the worker starts.
        UpdateChecker& checker = UpdateChecker::instance();
        {
            std::lock_guard<nlclock::Mutex> lock(checker.mutex);
            checker.stopRequested = false;
            checker.pendingVersion.clear();
        }
        checker.config = BuiltInUpdateConfig;
    }

    void TearDown() override {
        stopUpdateCheck();
        server.reset();
        HostFixture::TearDown();
    }

    void Skip(std::int32_t version, const std::string& text, std::size_t size) {
        std::string error;
        ASSERT_TRUE(host->Preferences().Store(
            PreferenceStore::Block{version, text + std::string(size - text.size(), '\0')}, error))
            << error;
    }

    // As the host's idle does: the worker reaches its wait, the clock moves, and the worker
    // finishes whatever became due.
    void Idle(std::int64_t ns) {
        nlclock::AwaitQuiet();
        host->Advance(ns);
        nlclock::AwaitQuiet();
    }

    std::string Pending() {
        UpdateChecker& checker = UpdateChecker::instance();
        std::lock_guard<nlclock::Mutex> lock(checker.mutex);
        return std::string(checker.pendingVersion.data(), checker.pendingVersion.size());
    }

    std::unique_ptr<ManifestServer> server;
};

struct AnnounceCase {
    const char* name;
    std::function<void(ManifestServer&)> serve;
    std::optional<PreferenceStore::Block> stored;
    std::string announced; // empty: nothing
};

void PrintTo(const AnnounceCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Block(const std::string& text, std::size_t size) {
    return text + std::string(size - text.size(), '\0');
}

std::function<void(ManifestServer&)> Serving(const std::string& version, int status = 200) {
    return
        [version, status](ManifestServer& s) { s.Serve(status, nordlint::testing::ManifestBody(version)); };
}

class Announce : public Worker, public ::testing::WithParamInterface<AnnounceCase> {};

TEST_P(Announce, OnlyANewerVersionNotSkippedIsPosted) {
    const AnnounceCase& c = GetParam();
    c.serve(*server);
    std::string error;
    if (c.stored) {
        ASSERT_TRUE(host->Preferences().Store(*c.stored, error)) << error;
    }

    startUpdateCheck();
    Idle(15 * kSecond - 1);
    EXPECT_TRUE(server->Seen().paths.empty() && server->Seen().connections == 0) << "too early";
    const std::uint64_t callsBefore = host->TotalCalls();
    Idle(1);
    EXPECT_EQ(nlthread::RunningThreads(), 0u) << "one attempt, then the worker ends";

    EXPECT_EQ(Pending(), c.announced);
    const std::uint64_t posts = c.announced.empty() ? 0 : 1;
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), posts);
    EXPECT_EQ(host->TotalCalls() - callsBefore, posts) << "the worker's only host call is the post";
    EXPECT_EQ(host->RefusedCalls(), 0u);
    EXPECT_EQ(host->PendingCommands(), posts);
    EXPECT_TRUE(host->Report().empty()) << "the worker never writes a report line";
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Manifests, Announce,
    ::testing::Values(AnnounceCase{"newer", Serving("0.2"), std::nullopt, "0.2"},
                      AnnounceCase{"same", Serving("0.1"), std::nullopt, ""},
                      AnnounceCase{"same_with_a_zero", Serving("0.1.0"), std::nullopt, ""},
                      AnnounceCase{"older", Serving("0.0.9"), std::nullopt, ""},
                      AnnounceCase{"not_a_version", Serving("v0.2"), std::nullopt, ""},
                      AnnounceCase{"status_404", Serving("0.2", 404), std::nullopt, ""},
                      AnnounceCase{"status_500", Serving("0.2", 500), std::nullopt, ""},
                      AnnounceCase{"untrusted", [](ManifestServer& s) { s.Untrusted(); }, std::nullopt, ""},
                      AnnounceCase{"wrong_host", [](ManifestServer& s) { s.WrongHost(); }, std::nullopt, ""},
                      AnnounceCase{"nothing_listens", [](ManifestServer& s) { s.Off(); }, std::nullopt, ""},
                      AnnounceCase{"skipped", Serving("0.2"), PreferenceStore::Block{1, Block("0.2", 24)},
                                   ""},
                      AnnounceCase{"newer_than_skipped", Serving("0.3"),
                                   PreferenceStore::Block{1, Block("0.2", 24)}, "0.3"},
                      // Byte for byte: numerically equal is not the skipped text.
                      AnnounceCase{"skipped_without_the_zero", Serving("0.2.0"),
                                   PreferenceStore::Block{1, Block("0.2", 24)}, "0.2.0"},
                      AnnounceCase{"skipped_in_a_block_of_20_bytes", Serving("0.2"),
                                   PreferenceStore::Block{1, Block("0.2", 20)}, "0.2"},
                      AnnounceCase{"skipped_in_a_block_of_version_2", Serving("0.2"),
                                   PreferenceStore::Block{2, Block("0.2", 24)}, "0.2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Worker, ARefusedPostLeavesTheVersionPendingAndSaysNothing) {
    server->Serve(200, nordlint::testing::ManifestBody("0.2"));
    host->SetFault(NL_SEL_POST_COMMAND, FaultMode::Always);
    startUpdateCheck();
    Idle(15 * kSecond);
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 1u) << "never retried";
    EXPECT_EQ(Pending(), "0.2");
    EXPECT_EQ(host->PendingCommands(), 0u);
    EXPECT_TRUE(host->Report().empty());
}

TEST_F(Worker, AStopDuringTheInitialWaitEndsItAtOnceWithoutTheNetwork) {
    server->Serve(200, nordlint::testing::ManifestBody("0.2"));
    startUpdateCheck();
    Idle(14 * kSecond);
    const std::int64_t before = host->NowNs();
    stopUpdateCheck(); // the clock stands still: only the stop can have ended the wait
    EXPECT_EQ(host->NowNs(), before);
    EXPECT_EQ(nlthread::RunningThreads(), 0u);
    EXPECT_EQ(server->Seen().connections, 0u);
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
    stopUpdateCheck(); // a second time only sets the flag
}

// The stop comes while the server holds its answer; the worker completes the fetch, finds a
// newer version, sees the stop and posts nothing. The release waits until the stop is asked
// for, and the stop returns only after the fetch is over.
TEST_F(Worker, AStopDuringAFetchWaitsForItAndPostsNothing) {
    server->Hold();
    server->Serve(200, nordlint::testing::ManifestBody("0.3"));
    startUpdateCheck();
    nlclock::AwaitQuiet();
    host->Advance(15 * kSecond);
    ASSERT_TRUE(server->AwaitRequests(1, 20000));

    UpdateChecker& checker = UpdateChecker::instance();
    std::thread shutDown([] { stopUpdateCheck(); });
    for (bool asked = false; !asked;) {
        std::this_thread::yield();
        std::lock_guard<nlclock::Mutex> lock(checker.mutex);
        asked = checker.stopRequested;
    }
    EXPECT_EQ(nlthread::RunningThreads(), 1u) << "the fetch is still under way";
    server->Release();
    shutDown.join();
    EXPECT_EQ(nlthread::RunningThreads(), 0u);
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

// Takes about five seconds of real time: the connect time-out is the network's, not the host's
// clock. The host's main thread goes on meanwhile; the release waits for the fetch to give up.
TEST_F(Worker, AStalledServerIsGivenUpSilentlyWithinTheTimeOuts) {
    server->Stall();
    startUpdateCheck();
    nlclock::AwaitQuiet();
    host->Advance(15 * kSecond);
    ASSERT_TRUE(server->AwaitConnections(1, 20000));
    EXPECT_EQ(host->RunPendingCommands(), 0u) << "the main thread is not held up by the fetch";
    EXPECT_EQ(nlclock::BusyThreads(), 1u) << "and the fetch is still waiting for an answer";
    stopUpdateCheck();
    EXPECT_EQ(server->Seen().paths.size(), 0u);
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
    EXPECT_TRUE(host->Report().empty());
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

TEST_F(Worker, OutOfMemoryOnTheWorkerEndsTheCheckQuietly) {
    server->Serve(200, nordlint::testing::ManifestBody("0.2"));
    startUpdateCheck();
    nlclock::AwaitQuiet();
    const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
    GS::MemoryManager::SetAllocationFault(GS::MemoryManager::Fault::Always);
    Idle(15 * kSecond);
    GS::MemoryManager::SetAllocationFault(GS::MemoryManager::Fault::Off);
    EXPECT_EQ(nlthread::RunningThreads(), 0u);
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
    EXPECT_EQ(Pending(), "");
    EXPECT_LE(GS::MemoryManager::OutstandingBlocks(), blocks) << "what the worker held came back";
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

} // namespace
} // namespace tolvo::update
