#include "Host/Manifest/ServerState.hpp"

#include <openssl/err.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace nordlint::host {
namespace {

constexpr std::size_t kLongestRequest = 16 * 1024;
constexpr int kSocketTimeoutSeconds = 10; // a client that stops talking cannot hold the server

bool WriteAll(SSL* ssl, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const int piece = static_cast<int>(std::min<std::size_t>(bytes.size() - sent, 16 * 1024));
        const int n = SSL_write(ssl, bytes.data() + sent, piece);
        if (n <= 0)
            return false; // the client has gone, as a fetch that read enough does
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// A client whose proxy setting names this server asks for a tunnel before it speaks TLS, as it
// would of any HTTPS proxy. The tunnel is granted to the manifest host's HTTPS port only; a
// client that speaks TLS at once needs none. False when the connection is to be dropped.
bool GrantTunnel(int fd, const std::string& hostName) {
    static const std::string kConnect = "CONNECT ";
    char first[8];
    ssize_t peeked = 0;
    do
        peeked = recv(fd, first, sizeof first, MSG_PEEK | MSG_WAITALL);
    while (peeked < 0 && errno == EINTR);
    if (peeked <= 0)
        return false;
    if (std::string(first, static_cast<std::size_t>(peeked)) != kConnect)
        return true;
    // The client says nothing more until it is answered, so reading the whole head takes no
    // byte of its TLS.
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (head.size() > kLongestRequest)
            return false;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::string target = kConnect + hostName + ":443 ";
    const std::string answer =
        head.compare(0, target.size(), target) == 0
            ? "HTTP/1.1 200 Connection established\r\n\r\n"
            : "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const bool granted = answer[9] == '2';
    if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size()))
        return false;
    return granted;
}

} // namespace

void ManifestServer::Impl::Run() {
    // A client that goes away while the answer is written must not end the host.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        Mode current;
        {
            std::lock_guard<std::mutex> guard(lock);
            ApplyLocked();
            if (stopping)
                break;
            current = mode;
        }
        std::vector<pollfd> fds;
        fds.push_back({wakeRead, POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0});
        for (int fd : stalled)
            fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if ((fds[0].revents & POLLIN) != 0) {
            char drain[64];
            [[maybe_unused]] ssize_t n = read(wakeRead, drain, sizeof drain);
            continue; // the mode may have changed: look again before accepting
        }
        const std::size_t next = 2;
        if ((fds[1].revents & POLLIN) != 0) {
            int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && current == Mode::Off) {
                // Off: reset at once, as a port where nothing listens would refuse it. The port
                // is never given up, so it cannot pass to another server meanwhile.
                linger reset{1, 0};
                setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                close(client);
            } else if (client >= 0) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    ++traffic.connections;
                    changed.notify_all();
                }
                if (current == Mode::Stall)
                    stalled.push_back(client);
                else if (current == Mode::Trickle || current == Mode::TrickleHeaders) {
                    // A trickle never ends by itself: it must not hold the server's thread.
                    try {
                        tricklers.emplace_back(
                            [this, client, current] { Handle(client, certificates.Trusted(), current); });
                    } catch (const std::exception&) {
                        close(client);
                    }
                } else
                    Handle(client,
                           current == Mode::Untrusted   ? certificates.Untrusted()
                           : current == Mode::WrongHost ? certificates.WrongHost()
                                                        : certificates.Trusted(),
                           current);
            }
        }
        // A stalled client that gives up is let go; what it sends is never answered.
        std::vector<int> keep;
        for (std::size_t i = next; i < fds.size(); ++i) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char scratch[4096];
                ssize_t n = recv(fds[i].fd, scratch, sizeof scratch, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    close(fds[i].fd);
                    continue;
                }
            }
            keep.push_back(fds[i].fd);
        }
        // Accepting may have added one at the end.
        for (std::size_t i = fds.size() - next; i < stalled.size(); ++i)
            keep.push_back(stalled[i]);
        stalled.swap(keep);
    }
    for (int fd : stalled)
        close(fd);
    stalled.clear();
}

// Sends the start of a response that never ends, a piece at a time, until the client goes, the
// mode changes or the server stops.
void ManifestServer::Impl::Trickle(SSL* ssl, Mode kind) {
    const bool body = kind == Mode::Trickle;
    if (!WriteAll(ssl, body ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n"
                            : "HTTP/1.1 200 OK\r\n"))
        return;
    const auto every = std::chrono::seconds(body ? 1 : 4);
    for (unsigned long n = 1;; ++n) {
        {
            std::unique_lock<std::mutex> guard(lock);
            if (changed.wait_for(guard, every, [this, kind] { return stopping || mode != kind; }))
                return;
        }
        if (!WriteAll(ssl, body ? std::string(" ") : "X-Trickle: " + std::to_string(n) + "\r\n"))
            return;
    }
}

void ManifestServer::Impl::Handle(int fd, SSL_CTX* context, Mode current) {
    timeval limit{kSocketTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (!GrantTunnel(fd, hostName)) {
        close(fd);
        return;
    }
    SSL* ssl = SSL_new(context);
    if (ssl != nullptr && SSL_set_fd(ssl, fd) == 1 && SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < kLongestRequest) {
            int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        if (request.find("\r\n\r\n") != std::string::npos) {
            // "GET /path HTTP/1.1": the path is the second word.
            std::size_t start = request.find(' ');
            std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
            std::string path =
                end == std::string::npos ? std::string() : request.substr(start + 1, end - start - 1);
            std::string answer;
            {
                std::unique_lock<std::mutex> guard(lock);
                traffic.paths.push_back(path);
                changed.notify_all();
            }
            if (current == Mode::Trickle || current == Mode::TrickleHeaders) {
                Trickle(ssl, current);
                SSL_free(ssl);
                close(fd);
                ERR_clear_error();
                return;
            }
            {
                std::unique_lock<std::mutex> guard(lock);
                if (hold) {
                    const std::uint64_t seen = releases;
                    changed.wait(guard, [this, seen] {
                        if (applied != generation)
                            ApplyLocked(); // modes change while a request waits
                        return releases != seen || stopping;
                    });
                }
                auto route = routes.find(path);
                answer = route != routes.end() ? route->second : response;
            }
            WriteAll(ssl, answer);
            SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
    close(fd);
    ERR_clear_error();
}

} // namespace nordlint::host
