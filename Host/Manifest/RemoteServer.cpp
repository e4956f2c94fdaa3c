// The manifest server of the Windows host: Debian's mingw-w64 has no TLS library for it, so it
// drives the server of a native nordlint-host (its manifest-service verb) over a loopback
// control connection, named by NORDLINT_MANIFEST_SERVICE=127.0.0.1:PORT. What that server saw
// and when it saw it is asked of it, so everything here means what it means in the native host.
// Without the variable the server does not start and says why.
#include "Host/Manifest/Server.hpp"
#include "Host/Manifest/Wire.hpp"
#include "Host/System/NumberText.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>

namespace nordlint::host {
namespace {

constexpr const char* kVariable = "NORDLINT_MANIFEST_SERVICE";

// Compares with the names ModeName gives, the same ones Stall and Trickle send. A word that
// matches none counts as Off.
ManifestServer::Mode ModeOf(const std::string& word) {
    for (ManifestServer::Mode mode : ManifestServer::AllModes)
        if (word == ManifestServer::ModeName(mode))
            return mode;
    return ManifestServer::Mode::Off;
}

// The control port NORDLINT_MANIFEST_SERVICE names, 0 when it names none.
long long ControlPort(const std::string& address) {
    const std::string loopback = "127.0.0.1:";
    long long port = 0;
    if (address.compare(0, loopback.size(), loopback) != 0 ||
        !ParseInteger(std::string_view(address).substr(loopback.size()), 1, 65535, port))
        return 0;
    return port;
}

std::string NamedService() {
    const char* named = std::getenv(kVariable);
    // An unset variable reads as an empty one, and ControlPort gives 0 for both.
    return named != nullptr ? named : "";
}

// Each text brings its own leading space, so the result can be appended to a request as it is, and
// an empty list adds nothing. The encoding keeps spaces and line breaks in a text from splitting
// the request.
std::string Joined(const std::vector<std::string>& texts) {
    std::string line;
    for (const std::string& t : texts)
        line += " " + wire::Hex(t);
    return line;
}

} // namespace

// One control connection carrying one request and its one-line answer at a time. Everything but
// the host name and the two ports' bookkeeping goes through Ask.
struct ManifestServer::Impl {
    std::string hostName;
    std::string authorityPem; // the system's trust store holds it, not this process
    std::uint16_t port = 0;
    SOCKET control = INVALID_SOCKET;
    bool winsock = false;
    // Set when a send or receive fails and never cleared: from then on each Ask returns false at
    // once.
    bool broken = false;
    // Bytes received but not yet used, kept from one Ask to the next.
    std::string pending;
    // Held from sending a request until its answer is read, so two threads cannot take each
    // other's answers. A waiting call such as AwaitRequests therefore holds up the other requests
    // until it is answered.
    std::mutex lock;

    // Sends one request and gives the words of its answer after "ok"; false (said once on the
    // standard error) when the service refused it or has gone.
    bool Ask(const std::string& request, std::vector<std::string>& answer);
    bool Ask(const std::string& request) {
        std::vector<std::string> ignored;
        return Ask(request, ignored);
    }
    void Broken(const std::string& why);
};

void ManifestServer::Impl::Broken(const std::string& why) {
    if (!broken)
        std::cerr << "nordlint-host: the manifest service " << why << "\n";
    broken = true;
}

bool ManifestServer::Impl::Ask(const std::string& request, std::vector<std::string>& answer) {
    std::lock_guard<std::mutex> guard(lock);
    // Before Start has connected, requests fail here without a message.
    if (control == INVALID_SOCKET || broken)
        return false;
    const std::string line = request + "\n";
    // send may take only part of the line, so the rest is offered again until all of it has gone.
    for (std::size_t sent = 0; sent < line.size();) {
        const int n = send(control, line.data() + sent, static_cast<int>(line.size() - sent), 0);
        if (n <= 0) {
            Broken("stopped taking requests");
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    std::size_t end;
    // TCP keeps no message boundaries: an answer may come as "ok 80" and then "80\n", and only the
    // line break shows that it is whole.
    while ((end = pending.find('\n')) == std::string::npos) {
        char buffer[4096];
        const int n = recv(control, buffer, sizeof buffer, 0);
        if (n <= 0) {
            Broken("stopped answering");
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string reply = pending.substr(0, end);
    pending.erase(0, end + 1);
    std::vector<std::string> words = wire::Words(reply);
    // A refusal does not set `broken`: its line has been read in full, so the next request can
    // still be answered. Only the request's first word is printed, not its encoded contents.
    if (words[0] != "ok") {
        std::cerr << "nordlint-host: the manifest service refused '" << request.substr(0, request.find(' '))
                  << "': " << reply << "\n";
        return false;
    }
    // "ok 8080" leaves the single word "8080".
    answer.assign(words.begin() + 1, words.end());
    return true;
}

ManifestServer::ManifestServer(std::string hostName) : impl(std::make_unique<Impl>()) {
    impl->hostName = std::move(hostName);
}

// The socket has to be closed before WSACleanup, which ends the use of Windows sockets.
ManifestServer::~ManifestServer() {
    if (impl->control != INVALID_SOCKET)
        closesocket(impl->control); // the service takes back whatever this session set
    if (impl->winsock)
        WSACleanup();
}

bool ManifestServer::AtHand() {
    // Tells only that the variable is well formed; whether a service answers there is found out by
    // Start.
    return ControlPort(NamedService()) != 0;
}

bool ManifestServer::Start(std::string& error) {
    if (impl->control != INVALID_SOCKET) {
        error = "the manifest server is running already";
        return false;
    }
    const std::string address = NamedService();
    const long long controlPort = ControlPort(address);
    if (controlPort == 0) {
        error = "not available in this build by itself: set " + std::string(kVariable) +
                "=127.0.0.1:PORT to the control port of a native 'nordlint-host manifest-service'" +
                (address.empty() ? "" : " (it is '" + address + "')");
        return false;
    }
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        error = "no Windows sockets";
        return false;
    }
    // Set at once, so the destructor calls WSACleanup even when a step below fails.
    impl->winsock = true;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in service{};
    service.sin_family = AF_INET;
    service.sin_port = htons(static_cast<u_short>(controlPort));
    service.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET || connect(s, reinterpret_cast<sockaddr*>(&service), sizeof service) != 0) {
        // The error code is read before closesocket, which could replace it.
        error = "no manifest service answers at " + address + " (error " + std::to_string(WSAGetLastError()) +
                ")";
        if (s != INVALID_SOCKET)
            closesocket(s);
        return false;
    }
    // Ask works on this member, so it must be set before the port is asked for.
    impl->control = s;
    std::vector<std::string> answer;
    long long port = 0;
    if (!impl->Ask("port", answer) || answer.size() != 1 || !ParseInteger(answer[0], 1, 65535, port)) {
        error = "the manifest service at " + address + " did not say its port";
        return false;
    }
    // The port that Port() reports, as the service names it; the control port is not kept.
    impl->port = static_cast<std::uint16_t>(port);
    return true;
}

void ManifestServer::Serve(int status, std::string body, std::vector<std::string> headers) {
    // Nothing is returned to the caller: a refused or lost request shows only on the standard
    // error.
    impl->Ask("serve " + std::to_string(status) + " " + wire::Hex(body) + Joined(headers));
}

void ManifestServer::ServeAt(const std::string& path, int status, std::string body,
                             std::vector<std::string> headers) {
    impl->Ask("serve-at " + wire::Hex(path) + " " + std::to_string(status) + " " + wire::Hex(body) +
              Joined(headers));
}

void ManifestServer::ServeRaw(std::string response) {
    impl->Ask("raw " + wire::Hex(response));
}

// The service made its keys when it started.
bool ManifestServer::MakeKeys(std::string&) {
    // True once Start has connected; the error text is left as it was.
    return impl->control != INVALID_SOCKET;
}

void ManifestServer::Stall() {
    impl->Ask(ModeName(Mode::Stall));
}
void ManifestServer::Trickle() {
    impl->Ask(ModeName(Mode::Trickle));
}
void ManifestServer::TrickleHeaders() {
    impl->Ask(ModeName(Mode::TrickleHeaders));
}
void ManifestServer::Untrusted() {
    impl->Ask("untrusted");
}
void ManifestServer::WrongHost() {
    impl->Ask("wrong-host");
}
void ManifestServer::Off() {
    impl->Ask("off");
}
void ManifestServer::Hold() {
    impl->Ask("hold");
}
void ManifestServer::Release() {
    impl->Ask("release");
}

ManifestServer::Mode ManifestServer::CurrentMode() const {
    std::vector<std::string> answer;
    // Off is also the answer when the request fails, so it does not prove that the service is in
    // that mode.
    return impl->Ask("mode", answer) && answer.size() == 1 ? ModeOf(answer[0]) : Mode::Off;
}

const std::string& ManifestServer::HostName() const {
    return impl->hostName;
}

std::uint16_t ManifestServer::Port() const {
    return impl->port;
}

const std::string& ManifestServer::AuthorityPem() const {
    // Stays empty in this implementation, as nothing assigns it.
    return impl->authorityPem;
}

ManifestServer::Traffic ManifestServer::Seen() const {
    Traffic seen;
    std::vector<std::string> answer;
    long long connections = 0;
    // The answer is the number of connections followed by one encoded word for each path. If it
    // cannot be had or read, the caller gets a default Traffic.
    if (!impl->Ask("seen", answer) || answer.empty() || !ParseInteger(answer[0], 0, INT32_MAX, connections))
        return seen;
    seen.connections = static_cast<std::size_t>(connections);
    for (std::size_t i = 1; i < answer.size(); ++i) {
        std::string path;
        wire::FromHex(answer[i], path);
        seen.paths.push_back(path);
    }
    return seen;
}

bool ManifestServer::AwaitConnections(std::size_t n, int timeoutMs) const {
    std::vector<std::string> answer;
    // The service does the waiting, and this side blocks in recv until its answer comes. False can
    // mean that the time ran out, but also that the request failed.
    return impl->Ask("await-connections " + std::to_string(n) + " " + std::to_string(timeoutMs), answer) &&
           answer.size() == 1 && answer[0] == "yes";
}

bool ManifestServer::AwaitRequests(std::size_t n, int timeoutMs) const {
    std::vector<std::string> answer;
    return impl->Ask("await-requests " + std::to_string(n) + " " + std::to_string(timeoutMs), answer) &&
           answer.size() == 1 && answer[0] == "yes";
}

} // namespace nordlint::host
