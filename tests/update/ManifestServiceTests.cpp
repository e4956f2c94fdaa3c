// The manifest service a Windows host drives from under wine, run here as that host meets it: a
// native nordlint-host started with pipes, its control port spoken to line by line, and fetches
// made as a client with a proxy setting makes them (a CONNECT tunnel, then TLS against the
// authority the service wrote).
#include "Host/Manifest/Wire.hpp"
#include "tests/support/ScratchDir.hpp"
#include "tests/update/ManifestServerFixture.hpp"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace nordlint::testing {
namespace {

using host::wire::Hex;

class Service : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bin = std::getenv("NORDLINT_BIN");
        ASSERT_NE(bin, nullptr) << "NORDLINT_BIN is not set; run the tests through ctest";
        authority = scratch / "authority.pem";
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(bin) + "/nordlint-host";
        const std::string file = authority.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("manifest-service"),
                        const_cast<char*>(file.c_str()), nullptr};
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toService = in[1];
        fromService = out[0];
        std::string ready;
        char c;
        while (read(fromService, &c, 1) == 1 && c != '\n')
            ready += c;
        ASSERT_EQ(std::sscanf(ready.c_str(), "ready control=%d proxy=%d", &control, &proxy), 2) << ready;
    }

    void TearDown() override {
        if (session >= 0)
            close(session);
        if (toService >= 0)
            close(toService);
        if (pid > 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (fromService >= 0)
            close(fromService);
        std::filesystem::remove(authority);
    }

    void Begin() {
        if (session >= 0)
            close(session);
        session = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(control));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(session, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        pending.clear();
    }

    std::string Ask(const std::string& request) {
        const std::string line = request + "\n";
        if (send(session, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            return "(not sent)";
        std::size_t end;
        while ((end = pending.find('\n')) == std::string::npos) {
            char buffer[4096];
            const ssize_t n = recv(session, buffer, sizeof buffer, 0);
            if (n <= 0)
                return "(no answer)";
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string answer = pending.substr(0, end);
        pending.erase(0, end + 1);
        return answer;
    }

    // Through the service as a proxy, trusting its authority; the body, or "error N".
    std::string Fetch(const std::string& url) {
        CURL* curl = curl_easy_init();
        std::string body;
        const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(proxy);
        const std::string ca = authority.string();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXY, proxyUrl.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t n, void* to) {
                static_cast<std::string*>(to)->append(data, n);
                return n;
            });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        const CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        return code == CURLE_OK ? body : "error " + std::to_string(code);
    }

    ScratchDir scratch{"nordlint-service"};
    std::filesystem::path authority;
    pid_t pid = -1;
    int toService = -1, fromService = -1, session = -1;
    int control = 0, proxy = 0;
    std::string pending;
};

TEST_F(Service, TunnelsToTheManifestHostAloneAndCountsWhatItSaw) {
    Begin();
    EXPECT_EQ(Ask("serve 200 " + Hex("{\"verze\": \"0.2\"}")), "ok");
    EXPECT_EQ(Fetch(settings::ManifestUrl), "{\"verze\": \"0.2\"}");
    // Refused at the CONNECT (a proxy's answer), not at the certificate, which is not for it.
    EXPECT_EQ(Fetch("https://elsewhere.example/nordlint/verze.json"),
              "error " + std::to_string(CURLE_RECV_ERROR))
        << "no tunnel to another host";
    EXPECT_EQ(Ask("await-requests 1 0"), "ok yes");
    EXPECT_EQ(Ask("await-requests 2 0"), "ok no");
    EXPECT_EQ(Ask("seen"), "ok 2 " + Hex(ManifestPath()));
    EXPECT_EQ(Ask("untrusted"), "ok");
    EXPECT_EQ(Fetch(settings::ManifestUrl), "error " + std::to_string(CURLE_PEER_FAILED_VERIFICATION))
        << "an authority nobody trusts";
    EXPECT_EQ(Ask("mode"), "ok untrusted");
}

TEST_F(Service, EachSessionFindsTheServerAsTheFirstDid) {
    Begin();
    EXPECT_EQ(Ask("serve-at " + Hex("/nordlint/verze.json") + " 200 " + Hex("stale")), "ok");
    EXPECT_EQ(Ask("hold"), "ok");
    Begin(); // the first session ends with its connection
    EXPECT_EQ(Ask("mode"), "ok off");
    EXPECT_EQ(Ask("seen"), "ok 0");
    EXPECT_EQ(Ask("serve 200 " + Hex("fresh") + " " + Hex("X-Extra: 1")), "ok");
    EXPECT_EQ(Fetch(settings::ManifestUrl), "fresh") << "neither the route nor the hold is left over";
    EXPECT_EQ(Ask("seen").rfind("ok 1 ", 0), 0u);
}

TEST_F(Service, RefusesMalformedRequestsAndGoesOn) {
    Begin();
    for (const char* bad :
         {"", "bogus", "serve", "serve 99 -", "serve 600 -", "serve 200 zz", "serve 200 abc", "serve 200 - 4",
          "serve-at", "raw", "raw - -", "stall now", "await-requests x 1", "await-requests 1",
          "await-connections 1 9999999", "seen 1"}) {
        const std::string answer = Ask(bad);
        EXPECT_EQ(answer.rfind("error ", 0), 0u) << "'" << bad << "' got " << answer;
    }
    EXPECT_EQ(Ask("mode"), "ok off");
}

// The service of a whole test run issues from the authority it is given; anything but an
// authority with its own key is refused before the service is ready.
TEST_F(Service, IssuesOnlyFromAnAuthorityWithItsKey) {
    const std::string dir = authority.string() + ".issuer";
    std::filesystem::create_directories(dir);
    EVP_PKEY* stranger = EVP_EC_gen("P-256");
    ASSERT_NE(stranger, nullptr);
    std::FILE* keyFile = std::fopen((dir + "/other.key").c_str(), "wb");
    ASSERT_NE(keyFile, nullptr);
    PEM_write_PrivateKey(keyFile, stranger, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyFile);
    EVP_PKEY_free(stranger);
    const std::string host = std::string(std::getenv("NORDLINT_BIN")) + "/nordlint-host manifest-service ";
    struct Case {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--issuer " + dir + "/other.key " + authority.string(), 1, "not an authority with its key"},
        {"--issuer " + dir + "/missing.key " + authority.string(), 1, "cannot read the authority"},
        {"--issuer " + authority.string(), 2, "usage"},
    };
    for (const Case& c : cases) {
        const std::string said = dir + "/said.txt";
        const int status = std::system((host + c.args + " </dev/null >/dev/null 2>" + said).c_str());
        std::ifstream in(said);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.args << ": " << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << c.args << ": " << text;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Service, EndsWhenItsInputDoes) {
    close(toService);
    toService = -1;
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace nordlint::testing
