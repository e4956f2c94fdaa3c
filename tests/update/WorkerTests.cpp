// The version check worker in this process, against the local HTTPS server and the simulated
// host: what it announces (and posts) for each manifest and stored skipped version, how a stop
// ends it, and that its one host call is the post.
#include "Control/ClockSimulation.hpp"
#include "Control/HostNetwork.hpp"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryManager.hpp"
#include "Resources/ModuleId.hpp"
#include "Thread/Thread.hpp"
#include "Update/UpdateChecker.hpp"
#include "tests/support/HostFixture.hpp"
#include "tests/update/ManifestServerFixture.hpp"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
        UpdateChecker::instance().fetchLimitNs = FetchLimitNs;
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
    const std::vector<NlPostCommand> sent = host->Posts();
    ASSERT_EQ(sent.size(), posts);
    for (const NlPostCommand& post : sent) {
        // The add-on's own command, silent, with nothing to carry and nothing to call back.
        EXPECT_EQ(post.target.developerId, NordlintDeveloperId);
        EXPECT_EQ(post.target.localId, NordlintAddOnId);
        EXPECT_EQ(post.commandCode, BuiltInUpdateConfig.commandCode);
        EXPECT_EQ(post.commandVersion, 1);
        EXPECT_EQ(post.parameters, nullptr);
        EXPECT_EQ(post.silent, 1);
        EXPECT_EQ(post.completion, nullptr);
    }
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

// How long a test waits for a worker that should end at once before it calls that a hang; not a
// speed target (bench_update has those), only a bound on a failing run.
constexpr auto kHangGuard = std::chrono::seconds(20);

// Waits for the worker (and its fetch) to end, at most kHangGuard in real time.
bool EndsWithoutHanging() {
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (nlthread::RunningThreads() != 0)
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// The stop's flag is up by the time a good answer is in, too late to cut the fetch: the version
// it found is not announced, the add-on is going.
TEST_F(Worker, AStopThatLandsAfterAGoodFetchAnnouncesNothing) {
    server->Hold();
    server->Serve(200, nordlint::testing::ManifestBody("0.2"));
    startUpdateCheck();
    nlclock::AwaitQuiet();
    host->Advance(15 * kSecond);
    ASSERT_TRUE(server->AwaitRequests(1, 20000));
    UpdateChecker& checker = UpdateChecker::instance();
    {
        // What the stop does first; its closing of the fetch's handles comes after the answer.
        std::lock_guard<nlclock::Mutex> lock(checker.mutex);
        checker.stopRequested = true;
    }
    server->Release();
    EXPECT_TRUE(EndsWithoutHanging());
    EXPECT_EQ(Pending(), "");
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
    EXPECT_EQ(server->Seen().paths.size(), 1u) << "the fetch was made and answered";
}

struct HangCase {
    const char* name;
    std::function<void(ManifestServer&)> hang; // a server that never finishes its answer
    bool requested;                            // the request reaches it before it hangs
};

void PrintTo(const HangCase& c, std::ostream* os) {
    *os << c.name;
}

const HangCase kHangs[] = {
    {"stalled_before_the_handshake", [](ManifestServer& s) { s.Stall(); }, false},
    {"holding_its_answer",
     [](ManifestServer& s) {
         s.Hold();
         s.Serve(200, nordlint::testing::ManifestBody("0.3"));
     },
     true},
    {"trickling_the_body", [](ManifestServer& s) { s.Trickle(); }, true},
    {"trickling_header_lines", [](ManifestServer& s) { s.TrickleHeaders(); }, true},
};

class Hang : public Worker, public ::testing::WithParamInterface<HangCase> {
protected:
    // The worker fetches from the hanging server and watches the fetch; with `reached`, the
    // fetch has got as far as the server lets it.
    void StartFetching(bool reached = true) {
        GetParam().hang(*server);
        startUpdateCheck();
        nlclock::AwaitQuiet();
        host->Advance(15 * kSecond);
        if (reached) {
            ASSERT_TRUE(GetParam().requested ? server->AwaitRequests(1, 20000)
                                             : server->AwaitConnections(1, 20000));
        }
    }

    // A test that failed leaves no thread behind: the server lets the fetch go.
    void Unhang() {
        server->Release();
        server->Off();
    }

    void ExpectNothingAnnounced() {
        EXPECT_EQ(Pending(), "");
        EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
        EXPECT_TRUE(host->Report().empty());
        EXPECT_EQ(nlwin::OpenInternetHandles(), 0u) << "the cut fetch left a handle open";
    }
};

// The release (the host's quit or unload) closes the fetch's handles from its own thread, which
// ends the blocked call: it does not wait for the server, however it hangs.
TEST_P(Hang, AStopCutsTheFetchShortAndPostsNothing) {
    StartFetching();
    EXPECT_EQ(nlthread::RunningThreads(), 2u) << "the worker watches the fetch";
    auto stopped = std::async(std::launch::async, [] { stopUpdateCheck(); });
    const bool ended = stopped.wait_for(kHangGuard) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the stop waited for the server";
    if (!ended)
        Unhang();
    stopped.get();
    EXPECT_EQ(nlthread::RunningThreads(), 0u);
    ExpectNothingAnnounced();
}

// The whole fetch has a deadline from its start (10 s), whatever the server sends meanwhile;
// then the worker cuts it and ends without announcing. It is the network's time, so it runs in
// real time also here: this test shortens it.
TEST_P(Hang, AFetchIsCutAtItsDeadline) {
    // Short enough for a test; a slow (sanitized) run may cut the fetch before the server sees
    // it, which asks the same of the worker.
    UpdateChecker::instance().fetchLimitNs = 500LL * 1000 * 1000;
    StartFetching(false);
    const bool ended = EndsWithoutHanging();
    EXPECT_TRUE(ended) << "the fetch outlived its deadline";
    if (!ended)
        Unhang();
    stopUpdateCheck();
    ExpectNothingAnnounced();
}

INSTANTIATE_TEST_SUITE_P(Servers, Hang, ::testing::ValuesIn(kHangs),
                         [](const auto& info) { return std::string(info.param.name); });

// Offices that want no contact with the network set NORDLINT_UPDATE_CHECK=0 before the host
// starts: then no worker starts and nothing is requested. Any other value keeps the check.
struct SwitchCase {
    const char* name;
    const char* value; // null: not set
    bool checks;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

// On Windows an empty value takes the variable away, which the check reads the same way.
void SetVariable(const char* name, const char* value) {
#if defined(_WIN32)
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

class Switch : public Worker, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void SetUp() override {
        Worker::SetUp();
        const char* before = std::getenv(UpdateCheckVariable);
        if (before != nullptr)
            saved = before;
        SetVariable(UpdateCheckVariable, GetParam().value);
    }
    void TearDown() override {
        SetVariable(UpdateCheckVariable, saved ? saved->c_str() : nullptr);
        Worker::TearDown();
    }
    std::optional<std::string> saved;
};

TEST_P(Switch, OnlyZeroTurnsTheCheckOff) {
    const SwitchCase& c = GetParam();
    server->Serve(200, nordlint::testing::ManifestBody("0.2"));
    const std::uint64_t callsBefore = host->TotalCalls();
    startUpdateCheck();
    EXPECT_EQ(nlthread::RunningThreads(), c.checks ? 1u : 0u);
    Idle(15 * kSecond);
    Idle(60 * kSecond);
    EXPECT_EQ(server->Seen().connections, c.checks ? 1u : 0u);
    EXPECT_EQ(Pending(), c.checks ? "0.2" : "");
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), c.checks ? 1u : 0u);
    if (!c.checks) {
        EXPECT_EQ(host->TotalCalls(), callsBefore) << "not even the skipped version is read";
    }
    stopUpdateCheck(); // with no worker, only sets the flag
}

INSTANTIATE_TEST_SUITE_P(Values, Switch,
                         ::testing::Values(SwitchCase{"zero", "0", false}, SwitchCase{"unset", nullptr, true},
                                           SwitchCase{"one", "1", true}, SwitchCase{"empty", "", true},
                                           SwitchCase{"zero_with_a_space", "0 ", true},
                                           SwitchCase{"off_in_words", "off", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's main thread goes on while the fetch waits for a stalled server, and the release
// then ends the fetch at once.
TEST_F(Worker, AStalledServerDoesNotHoldTheMainThread) {
    server->Stall();
    startUpdateCheck();
    nlclock::AwaitQuiet();
    host->Advance(15 * kSecond);
    ASSERT_TRUE(server->AwaitConnections(1, 20000));
    EXPECT_EQ(host->RunPendingCommands(), 0u) << "the main thread is not held up by the fetch";
    EXPECT_EQ(nlclock::BusyThreads(), 2u) << "and the fetch is still waiting for an answer, watched";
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
    GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Always);
    Idle(15 * kSecond);
    GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
    EXPECT_EQ(nlthread::RunningThreads(), 0u);
    EXPECT_EQ(host->CallCount(NL_SEL_POST_COMMAND), 0u);
    EXPECT_EQ(Pending(), "");
    EXPECT_LE(GS::MemoryManager::OutstandingBlocks(), blocks) << "what the worker held came back";
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

} // namespace
} // namespace tolvo::update
