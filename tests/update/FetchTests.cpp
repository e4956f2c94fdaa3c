// The manifest fetch through the WinINet stand-in against the local HTTPS server: what comes
// back for each kind of answer, where the body is cut, which certificates and redirects are
// refused, and that no handle stays open.
#include "Control/HostNetwork.hpp"
#if !defined(_WIN32)
#include "Control/InternetCalls.hpp"
#endif
#include "Update/ManifestFetch.hpp"
#include "Update/VersionText.hpp"
#include "Win/WinApi.hpp"
#include "tests/update/ManifestServerFixture.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace nordlint::testing {
namespace {

using host::ManifestServer;
using tolvo::update::extractManifestVersion;
using tolvo::update::fetchManifest;

const std::string kMember = R"("verze": "0.2")";

std::string Manifest() {
    return ManifestBody("0.2");
}

// A body whose version member ends `end` bytes into it, followed by `tail` more bytes.
std::string MemberEndingAt(std::size_t end, std::size_t tail) {
    return std::string(end - kMember.size(), ' ') + kMember + std::string(tail, ' ');
}

std::string ManifestUrlOn(const std::string& scheme, const std::string& path) {
    return scheme + "://" + settings::ManifestHost + path;
}

struct FetchCase {
    const char* name;
    std::function<void(ManifestServer&)> serve;
    bool fetched;
    std::string body;     // what the fetch appended
    std::string version;  // what the body announces
    std::size_t requests; // that reached the server
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FetchCase& c, std::ostream* os) {
    *os << c.name;
}

class Fetch : public ::testing::TestWithParam<FetchCase> {
protected:
    void SetUp() override { server = StartManifestServer(); }
    std::unique_ptr<ManifestServer> server;
};

TEST_P(Fetch, GivesTheBodyOfA200AndNothingElse) {
    const FetchCase& c = GetParam();
    c.serve(*server);
    GS::ByteString body;
    EXPECT_EQ(fetchManifest(settings::ManifestUrl, body), c.fetched);
    const std::string got(body.data(), body.size());
    EXPECT_EQ(got.size(), c.body.size());
    EXPECT_TRUE(got == c.body) << "the body differs";
    const GS::ByteString version = extractManifestVersion(body);
    EXPECT_EQ(std::string(version.data(), version.size()), c.version);
    const ManifestServer::Traffic seen = server->Seen();
    EXPECT_EQ(seen.paths.size(), c.requests);
    if (!seen.paths.empty()) {
        EXPECT_EQ(seen.paths.front(), ManifestPath());
    }
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u) << "a handle was left open";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Fetch,
    ::testing::Values(
        FetchCase{"status_200", [](ManifestServer& s) { s.Serve(200, Manifest()); }, true, Manifest(), "0.2",
                  1},
        FetchCase{"empty_200", [](ManifestServer& s) { s.Serve(200, ""); }, true, "", "", 1},
        FetchCase{"status_404", [](ManifestServer& s) { s.Serve(404, Manifest()); }, false, "", "", 1},
        FetchCase{"status_500", [](ManifestServer& s) { s.Serve(500, Manifest()); }, false, "", "", 1},
        // Read in pieces of 256 until 2048 bytes are in: what lies beyond is never seen.
        FetchCase{"member_ends_at_2048", [](ManifestServer& s) { s.Serve(200, MemberEndingAt(2048, 1000)); },
                  true, MemberEndingAt(2048, 0), "0.2", 1},
        FetchCase{"member_ends_past_2048",
                  [](ManifestServer& s) { s.Serve(200, MemberEndingAt(2049, 1000)); }, true,
                  MemberEndingAt(2049, 0).substr(0, 2048), "", 1},
        FetchCase{"ten_megabytes", [](ManifestServer& s) { s.Serve(200, MemberEndingAt(4000, 10u << 20)); },
                  true, std::string(2048, ' '), "", 1},
        // A read that breaks off part-way keeps what came before it.
        FetchCase{"shorter_than_its_length",
                  [](ManifestServer& s) {
                      s.ServeRaw("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n" +
                                 Manifest());
                  },
                  true, Manifest(), "0.2", 1},
        FetchCase{"untrusted_certificate", [](ManifestServer& s) { s.Untrusted(); }, false, "", "", 0},
        FetchCase{"certificate_for_another_host", [](ManifestServer& s) { s.WrongHost(); }, false, "", "", 0},
        FetchCase{"nothing_listens", [](ManifestServer& s) { s.Off(); }, false, "", "", 0},
        FetchCase{"redirect_within_https",
                  [](ManifestServer& s) {
                      s.Serve(302, "", {"Location: " + ManifestUrlOn("https", "/jinde.json")});
                      s.ServeAt("/jinde.json", 200, Manifest());
                  },
                  true, Manifest(), "0.2", 2},
        FetchCase{"redirect_to_plain_http",
                  [](ManifestServer& s) {
                      s.Serve(302, "", {"Location: " + ManifestUrlOn("http", ManifestPath())});
                      s.ServeAt("/jinde.json", 200, Manifest());
                  },
                  false, "", "", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The server makes its keys when a mode first speaks TLS, not when it starts: a short run that
// never serves (most scenarios) spends nothing on them, and a server that only stalls or is off
// needs none.
TEST(ManifestServerKeys, AreMadeWhenAModeFirstNeedsThem) {
    std::unique_ptr<ManifestServer> server = StartManifestServer();
    EXPECT_TRUE(server->AuthorityPem().empty()) << "made at the start";
    server->Stall();
    server->Off();
    EXPECT_TRUE(server->AuthorityPem().empty()) << "made for a mode without TLS";
    server->Serve(200, Manifest());
    EXPECT_FALSE(server->AuthorityPem().empty());
    GS::ByteString body;
    EXPECT_TRUE(fetchManifest(settings::ManifestUrl, body)) << "the authority made late is trusted";
    EXPECT_EQ(extractManifestVersion(body), GS::ByteString("0.2"));
}

// As in WinINet, another thread ends a blocked call by closing the handle it works on: the
// session while the request is being opened, the request (or its session) while its body is
// read. The call fails at once, and closing a session closes its requests with it.
struct CloseCase {
    const char* name;
    std::function<void(ManifestServer&)> hang;
    bool whileReading; // else while opening
    bool closeSession; // else the request
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockedCall : public ::testing::TestWithParam<CloseCase> {
protected:
    void SetUp() override { server = StartManifestServer(); }
    std::unique_ptr<ManifestServer> server;
};

TEST_P(BlockedCall, EndsWhenAnotherThreadClosesItsHandle) {
    const CloseCase& c = GetParam();
    c.hang(*server);
    HINTERNET internet = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(internet, nullptr);
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE;
    HINTERNET request = nullptr;
    if (c.whileReading) {
        request = InternetOpenUrlA(internet, settings::ManifestUrl, nullptr, 0, flags, 0);
        ASSERT_NE(request, nullptr);
    }
    auto call = std::async(std::launch::async, [&] {
        if (!c.whileReading)
            return InternetOpenUrlA(internet, settings::ManifestUrl, nullptr, 0, flags, 0) != nullptr;
        char piece[256];
        DWORD read = 0;
        while (InternetReadFile(request, piece, sizeof piece, &read) && read > 0) {
        }
        return read > 0;
    });
    ASSERT_TRUE(server->AwaitRequests(1, 20000));
    EXPECT_TRUE(InternetCloseHandle(c.closeSession ? internet : request));
    const bool ended = call.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the blocked call went on";
    if (!ended)
        server->Off();
    EXPECT_FALSE(call.get()) << "a cut call succeeded";
    if (c.closeSession) {
        EXPECT_FALSE(request != nullptr && InternetCloseHandle(request))
            << "the request outlived its session";
    } else {
        EXPECT_TRUE(InternetCloseHandle(internet));
    }
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hangs, BlockedCall,
                         ::testing::Values(CloseCase{"opening_under_trickled_headers",
                                                     [](ManifestServer& s) { s.TrickleHeaders(); }, false,
                                                     true},
                                           CloseCase{"reading_a_trickled_body_closing_the_request",
                                                     [](ManifestServer& s) { s.Trickle(); }, true, false},
                                           CloseCase{"reading_a_trickled_body_closing_the_session",
                                                     [](ManifestServer& s) { s.Trickle(); }, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

#if !defined(_WIN32)
// What the fetch hands WinINet, field by field, in WinINet's documented values: a session with
// the system's proxy settings and both time-outs at 5 s, one GET that is always fetched from the
// server, never cached and over TLS (RELOAD 0x80000000, NO_CACHE_WRITE 0x04000000, SECURE
// 0x00800000), its status as a number (STATUS_CODE 19 with FLAG_NUMBER 0x20000000), the body in
// 256-byte pieces, and both handles closed.
TEST(WinInetStandIn, IsGivenExactlyWhatTheFetchMeans) {
    using F = nlwin::InternetCall::Function;
    auto server = StartManifestServer();
    server->Serve(200, Manifest());
    nlwin::ForgetInternetCalls();
    GS::ByteString body;
    ASSERT_TRUE(fetchManifest(settings::ManifestUrl, body));
    const std::vector<nlwin::InternetCall> calls = nlwin::InternetCalls();
    ASSERT_GE(calls.size(), 7u);

    EXPECT_EQ(calls[0].function, F::Open);
    EXPECT_EQ(calls[0].agent, "tolvo-addon");
    EXPECT_EQ(calls[0].accessType, 0u) << "INTERNET_OPEN_TYPE_PRECONFIG";
    EXPECT_FALSE(calls[0].proxyGiven);
    EXPECT_FALSE(calls[0].proxyBypassGiven);
    EXPECT_EQ(calls[0].flags, 0u);
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(calls[i].function, F::SetOption);
        EXPECT_EQ(calls[i].optionLength, 4u);
        EXPECT_EQ(calls[i].optionValue, 5000u);
    }
    EXPECT_EQ(calls[1].option, 2u) << "INTERNET_OPTION_CONNECT_TIMEOUT";
    EXPECT_EQ(calls[2].option, 6u) << "INTERNET_OPTION_RECEIVE_TIMEOUT";
    EXPECT_EQ(calls[3].function, F::OpenUrl);
    EXPECT_EQ(calls[3].url, settings::ManifestUrl);
    EXPECT_FALSE(calls[3].headersGiven);
    EXPECT_EQ(calls[3].headersLength, 0u);
    EXPECT_EQ(calls[3].flags, 0x84800000u);
    EXPECT_EQ(calls[3].context, 0u);
    EXPECT_EQ(calls[4].function, F::QueryInfo);
    EXPECT_EQ(calls[4].infoLevel, 0x20000013u);
    EXPECT_EQ(calls[4].infoLength, 4u);
    EXPECT_FALSE(calls[4].indexGiven);
    std::size_t i = 5;
    for (; i < calls.size() && calls[i].function == F::ReadFile; ++i)
        EXPECT_EQ(calls[i].bytesToRead, 256u);
    EXPECT_GT(i, 5u) << "the body is read";
    ASSERT_EQ(calls.size(), i + 2);
    EXPECT_EQ(calls[i].function, F::CloseHandle);
    EXPECT_EQ(calls[i + 1].function, F::CloseHandle);
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}
#endif

#if !defined(_WIN32)
// The stand-in opens libcurl at its first session. Where it cannot, every session is refused and
// the fetch fails as without a network: nothing reaches the server, and no handle is left open.
// (Its own process: the library is opened once, for good.)
TEST(WinInetStandIn, WithoutLibcurlFailsAsWithoutANetwork) {
    nlwin::OpenCurlAs("libnordlint-no-such-curl.so.4");
    auto server = StartManifestServer();
    server->Serve(200, Manifest());
    EXPECT_EQ(InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0), nullptr);
    GS::ByteString body;
    EXPECT_FALSE(fetchManifest(settings::ManifestUrl, body));
    EXPECT_EQ(body.size(), 0u);
    EXPECT_TRUE(server->Seen().paths.empty());
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}
#endif

// The stand-in takes only what the add-on passes: anything that would loosen TLS or the
// redirect rules is refused, as is a plain address; no refusal leaves a handle behind.
TEST(WinInetStandIn, RefusesWhatWouldLoosenItsChecks) {
    HINTERNET internet = InternetOpenA("test", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(internet, nullptr);
    EXPECT_EQ(nlwin::OpenInternetHandles(), 1u);
    const DWORD secure = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE;
    const DWORD ignoreCertificateName = 0x00001000;
    const DWORD noAutoRedirect = 0x00200000;
    EXPECT_EQ(InternetOpenUrlA(internet, ManifestUrlOn("http", "/").c_str(), nullptr, 0, secure, 0), nullptr);
    EXPECT_EQ(
        InternetOpenUrlA(internet, settings::ManifestUrl, nullptr, 0, secure | ignoreCertificateName, 0),
        nullptr);
    EXPECT_EQ(InternetOpenUrlA(internet, settings::ManifestUrl, nullptr, 0, secure | noAutoRedirect, 0),
              nullptr);
    DWORD value = 5000;
    EXPECT_FALSE(InternetSetOptionA(internet, INTERNET_OPTION_CONNECT_TIMEOUT, &value, 2));
    EXPECT_TRUE(InternetSetOptionA(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, &value, sizeof value));
    EXPECT_EQ(nlwin::OpenInternetHandles(), 1u);
    EXPECT_TRUE(InternetCloseHandle(internet));
    EXPECT_FALSE(InternetCloseHandle(internet)) << "a handle closes once";
    EXPECT_EQ(nlwin::OpenInternetHandles(), 0u);
}

} // namespace
} // namespace nordlint::testing
