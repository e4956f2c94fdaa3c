#include "Win/RawConnections.hpp"
#include "Control/RawTransport.hpp"
#include "Win/CurlLibrary.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace nlwin {
namespace {

struct Transport {
    std::mutex lock;
    std::shared_ptr<const std::string> response; // null: the network
};

// Never destroyed: a worker may still open a request while the process exits.
Transport& Shared() {
    static Transport* transport = new Transport;
    return *transport;
}

} // namespace

void AnswerEveryRequestWith(std::string response) {
    auto bytes = std::make_shared<const std::string>(std::move(response));
    Transport& t = Shared();
    std::lock_guard<std::mutex> guard(t.lock);
    t.response = std::move(bytes);
}

void UseNetwork() {
    Transport& t = Shared();
    std::lock_guard<std::mutex> guard(t.lock);
    t.response.reset();
}

namespace detail {

std::unique_ptr<RawConnections> RawConnectionsForRequest() {
    Transport& t = Shared();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.response ? std::make_unique<RawConnections>(t.response) : nullptr;
}

RawConnections::RawConnections(std::shared_ptr<const std::string> bytes) : response(std::move(bytes)) {}

RawConnections::~RawConnections() {
    // Curl has closed its ends: a writer still sending ends at once. The far ends stay open until
    // now, since a local socket closed with the request's bytes unread resets the connection.
    for (int peer : peers)
        ::shutdown(peer, SHUT_RDWR);
    for (std::thread& writer : writers)
        writer.join();
    for (int peer : peers)
        ::close(peer);
    if (listener >= 0)
        ::close(listener);
}

void RawConnections::Answer(int peer) {
    std::size_t sent = 0;
    while (sent < response->size()) {
        const ssize_t n = ::send(peer, response->data() + sent, response->size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
    if (sent == response->size()) {
        ::shutdown(peer, SHUT_WR);
        return;
    }
    // The rest as a server would send it: as the request reads on.
    const int flags = ::fcntl(peer, F_GETFL);
    ::fcntl(peer, F_SETFL, flags & ~O_NONBLOCK);
    std::shared_ptr<const std::string> bytes = response;
    writers.emplace_back([peer, bytes, sent] {
        for (std::size_t at = sent; at < bytes->size();) {
            const ssize_t n = ::send(peer, bytes->data() + at, bytes->size() - at, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            at += static_cast<std::size_t>(n);
        }
        ::shutdown(peer, SHUT_WR);
    });
}

int RawConnections::Connected(void* self, char*, char*, int, int) {
    auto& raw = *static_cast<RawConnections*>(self);
    try {
        for (;;) {
            const int peer = ::accept4(raw.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (peer < 0)
                break; // none left; a connection used again has been answered already
            raw.peers.push_back(peer);
            raw.Answer(peer);
        }
    } catch (...) {
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

bool RawConnections::Configure(CURL* easy, const std::string& url) {
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    // Bound with no name, the system gives it one of its abstract names that nobody else holds
    // (a zero byte, then five hex digits).
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    socklen_t length = sizeof(sa_family_t);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&at), length) != 0 || ::listen(listener, 16) != 0)
        return false;
    length = sizeof at;
    constexpr std::size_t kNameStart = offsetof(sockaddr_un, sun_path) + 1;
    if (::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) != 0 || length <= kNameStart ||
        at.sun_path[0] != '\0')
        return false;
    name.assign(at.sun_path + 1, length - kNameStart);
    // The same address in plain HTTP ("https://" is checked by the caller), over the listener's
    // socket: no name is looked up, no proxy asked.
    plainUrl = "http://" + url.substr(8);
    bool ok = Curl().easy_setopt(easy, CURLOPT_URL, plainUrl.c_str()) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http") == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_CONNECT_TO, nullptr) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_ABSTRACT_UNIX_SOCKET, name.c_str()) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, &RawConnections::Connected) == CURLE_OK;
    ok = ok && Curl().easy_setopt(easy, CURLOPT_PREREQDATA, this) == CURLE_OK;
    return ok;
}

} // namespace detail
} // namespace nlwin
