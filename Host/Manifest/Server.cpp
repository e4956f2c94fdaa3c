/*
 * Lets callers change what a local HTTPS server answers while a thread of its own deals with the
 * clients. Start binds the loopback port, maps the host name to it and launches that thread. The
 * mode calls go through Impl::Set, which makes the keys if the mode needs them, stores the mode
 * under `lock`, wakes the thread through a pipe and waits until ApplyLocked has confirmed the
 * change. Applied modes, releases, traffic and stopping are all announced on the one condition
 * variable `changed`. IssueFrom has to come before Start and MakeKeys.
 */
#include "Host/Manifest/ServerState.hpp"

#include "Control/HostNetwork.hpp"
#include "Host/Manifest/HttpAnswer.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nordlint::host {
namespace {

// Bound to a free port of 127.0.0.1.
int BoundSocket(std::string& error) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // No SO_REUSEADDR: the port is this server's alone for its whole life, so no other server
    // started meanwhile (another test's) can come to share it.
    sockaddr_in address{};
    // The port stays zero, so the kernel picks a free one; Start reads the choice back with
    // getsockname.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // The text is made before close, which may overwrite errno.
        error = std::string("bind 127.0.0.1: ") + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool SpeaksTls(ManifestServer::Mode mode) {
    return mode != ManifestServer::Mode::Stall && mode != ManifestServer::Mode::Off;
}

} // namespace

// Ends the poll in Run, which watches the other end of the pipe. The result can be ignored: the
// pipe does not block, and when it is full the bytes already in it wake the thread just as well.
void ManifestServer::Impl::Wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite, &byte, 1);
}

// Uses a lock of its own, so making certificates does not hold up the server's thread, which needs
// `lock`. `keysMade` is set last: after a failure the next call tries again.
bool ManifestServer::Impl::MakeKeys(std::string& error) {
    std::lock_guard<std::mutex> guard(keysLock);
    if (keysMade)
        return true;
    if (!certificates.Make(hostName, error))
        return false;
    if (!nlwin::TrustAuthority(certificates.AuthorityPem())) {
        error = "the WinINet stand-in refused the test authority";
        return false;
    }
    trusted = true;
    keysMade = true;
    return true;
}

// Without keys the mode becomes Off and the error text is dropped, so a caller learns of it from
// CurrentMode. A null `nextResponse` keeps the response set before.
void ManifestServer::Impl::Set(Mode next, const std::string* nextResponse) {
    // The keys come before the mode that needs them reaches the server's thread.
    std::string error;
    if (SpeaksTls(next) && !MakeKeys(error))
        next = Mode::Off;
    std::unique_lock<std::mutex> guard(lock);
    mode = next;
    if (nextResponse != nullptr)
        response = *nextResponse;
    // Each call waits for its own number. If this one is 5 and another call makes it 6 before the
    // thread looks, `applied` goes straight to 6 and both waits end, hence the >= below. Before
    // Start there is no thread to wait for.
    const std::uint64_t wanted = ++generation;
    changed.notify_all();
    Wake();
    if (thread.joinable())
        changed.wait(guard, [this, wanted] { return applied >= wanted || stopping; });
}

// Confirms every Set made so far. Besides Run, a held request calls this from its wait; otherwise
// a Set made during a hold would wait until the Release.
void ManifestServer::Impl::ApplyLocked() {
    if (mode != Mode::Stall) {
        for (int fd : stalled)
            close(fd);
        stalled.clear();
    }
    applied = generation;
    changed.notify_all();
}

ManifestServer::ManifestServer(std::string hostName) : impl(std::make_unique<Impl>()) {
    impl->hostName = std::move(hostName);
}

// The order matters. The server's thread is joined first because it alone adds to `tricklers`;
// those threads end on `stopping` too. The descriptors are closed last, since Run polls them until
// it ends.
ManifestServer::~ManifestServer() {
    if (impl->thread.joinable()) {
        {
            std::lock_guard<std::mutex> guard(impl->lock);
            impl->stopping = true;
            impl->changed.notify_all();
        }
        impl->Wake();
        impl->thread.join();
    }
    for (std::thread& trickler : impl->tricklers)
        trickler.join();
    if (impl->mapped)
        nlwin::UnmapHostName(impl->hostName);
    if (impl->trusted)
        nlwin::DistrustAuthority(impl->certificates.AuthorityPem());
    for (int fd : {impl->listenFd, impl->wakeRead, impl->wakeWrite})
        if (fd >= 0)
            close(fd);
}

bool ManifestServer::AtHand() {
    return true;
}

bool ManifestServer::Start(std::string& error) {
    if (impl->thread.joinable()) {
        error = "the manifest server is running already";
        return false;
    }
    impl->listenFd = BoundSocket(error);
    if (impl->listenFd < 0)
        return false;
    if (listen(impl->listenFd, 16) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(impl->listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = std::string("getsockname: ") + std::strerror(errno);
        return false;
    }
    impl->port = ntohs(address.sin_port);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    impl->wakeRead = wake[0];
    impl->wakeWrite = wake[1];
    // ServeAt leaves this as it is, so without a Serve the paths that have no route get this 404.
    impl->response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    nlwin::MapHostName(impl->hostName, impl->port);
    impl->mapped = true;
    try {
        impl->thread = std::thread([this] { impl->Run(); });
    } catch (const std::exception& e) {
        error = std::string("cannot start the manifest server's thread: ") + e.what();
        return false;
    }
    return true;
}

// Refused once the keys are made, because MakeKeys then returns early and would issue nothing from
// the new authority.
bool ManifestServer::IssueFrom(const std::string& keyPem, const std::string& certificatePem,
                               std::string& error) {
    if (impl->thread.joinable() || impl->keysMade) {
        error = "the manifest server is running already";
        return false;
    }
    return impl->certificates.Adopt(keyPem, certificatePem, error);
}

void ManifestServer::Serve(int status, std::string body, std::vector<std::string> headers) {
    const std::string r = HttpAnswer(status, body, headers);
    {
        // Released again before Set, which locks the same mutex; a std::mutex must not be locked
        // twice by one thread.
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->routes.clear();
    }
    impl->Set(Mode::Serve, &r);
}

// After Serve(404, "") and ServeAt("/a", 200, ...), "/a" gets the 200 and "/b" the 404. The other
// order loses the route, as Serve clears them all.
void ManifestServer::ServeAt(const std::string& path, int status, std::string body,
                             std::vector<std::string> headers) {
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->routes[path] = HttpAnswer(status, body, headers);
    }
    impl->Set(Mode::Serve, nullptr);
}

void ManifestServer::ServeRaw(std::string response) {
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->routes.clear();
    }
    impl->Set(Mode::Serve, &response);
}

bool ManifestServer::MakeKeys(std::string& error) {
    return impl->MakeKeys(error);
}

void ManifestServer::Stall() {
    impl->Set(Mode::Stall, nullptr);
}
void ManifestServer::Trickle() {
    impl->Set(Mode::Trickle, nullptr);
}
void ManifestServer::TrickleHeaders() {
    impl->Set(Mode::TrickleHeaders, nullptr);
}
void ManifestServer::Untrusted() {
    impl->Set(Mode::Untrusted, nullptr);
}
void ManifestServer::WrongHost() {
    impl->Set(Mode::WrongHost, nullptr);
}
void ManifestServer::Off() {
    impl->Set(Mode::Off, nullptr);
}

// The held request waits on the server's own thread, so no further connection is accepted until
// Release.
void ManifestServer::Hold() {
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->hold = true;
}

// Waiting requests compare the counter, not `hold`. One that saw 3 goes on at 4, even if Hold is
// called again before it wakes.
void ManifestServer::Release() {
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->hold = false;
    ++impl->releases;
    impl->changed.notify_all();
}

ManifestServer::Mode ManifestServer::CurrentMode() const {
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->mode;
}

const std::string& ManifestServer::HostName() const {
    return impl->hostName;
}

std::uint16_t ManifestServer::Port() const {
    return impl->port;
}

const std::string& ManifestServer::AuthorityPem() const {
    return impl->certificates.AuthorityPem();
}

ManifestServer::Traffic ManifestServer::Seen() const {
    std::lock_guard<std::mutex> guard(impl->lock);
    return impl->traffic;
}

bool ManifestServer::AwaitConnections(std::size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl->lock);
    return impl->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                  [this, n] { return impl->traffic.connections >= n; });
}

// A path is recorded before the hold is looked at, so this also returns true for a request that is
// still held.
bool ManifestServer::AwaitRequests(std::size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl->lock);
    return impl->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                  [this, n] { return impl->traffic.paths.size() >= n; });
}

} // namespace nordlint::host
