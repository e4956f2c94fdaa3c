#include "Host/Manifest/Server.hpp"

#include "Control/HostNetwork.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace nordlint::host {

// OpenSSL's objects as owners. In a named namespace: ManifestServer::Impl holds them, and a type
// with linkage should not hold one from an anonymous namespace (gcc says so when this file is
// compiled as part of its folder's one unit).
namespace tls {
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct ContextFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Context = std::unique_ptr<SSL_CTX, ContextFree>;
} // namespace tls

using tls::Cert;
using tls::Context;
using tls::Key;

namespace {

constexpr const char* kOtherHostName = "elsewhere.example";
constexpr std::size_t kLongestRequest = 16 * 1024;
constexpr int kSocketTimeoutSeconds = 10; // a client that stops talking cannot hold the server

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (ext == nullptr)
        return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// An authority when `issuer` is null (self-signed), else a server certificate for `dnsName`.
Cert MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                     const std::string& dnsName) {
    Cert cert(X509_new());
    if (!cert)
        return nullptr;
    X509* c = cert.get();
    unsigned char serial[8];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return nullptr;
    serial[0] &= 0x7F;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet =
        number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c)) != nullptr;
    BN_free(number);
    X509_NAME* name = X509_get_subject_name(c);
    bool ok = serialSet && X509_set_version(c, 2) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(c), -3600) != nullptr &&
              X509_gmtime_adj(X509_getm_notAfter(c), 7L * 24 * 3600) != nullptr &&
              X509_set_pubkey(c, key) == 1 &&
              X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>("nordlint-host test"), -1, -1,
                                         0) == 1 &&
              X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                         0) == 1 &&
              X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name) == 1;
    X509* signer = issuer != nullptr ? issuer : c;
    if (ok && issuer == nullptr) {
        ok = AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             AddExtension(c, signer, NID_subject_key_identifier, "hash");
    } else if (ok) {
        const std::string san = "DNS:" + dnsName;
        ok = AddExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(c, signer, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
             AddExtension(c, signer, NID_subject_alt_name, san.c_str()) &&
             AddExtension(c, signer, NID_subject_key_identifier, "hash") &&
             AddExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    }
    if (!ok || X509_sign(c, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) == 0)
        return nullptr;
    return cert;
}

Context MakeContext(X509* cert, EVP_PKEY* key) {
    Context ctx(SSL_CTX_new(TLS_server_method()));
    if (!ctx || SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(ctx.get(), cert) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1)
        return nullptr;
    return ctx;
}

std::string PemOf(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr)
        return {};
    std::string pem;
    if (PEM_write_bio_X509(bio, cert) == 1) {
        char* data = nullptr;
        long n = BIO_get_mem_data(bio, &data);
        if (n > 0)
            pem.assign(data, static_cast<std::size_t>(n));
    }
    BIO_free(bio);
    return pem;
}

std::string OpenSslError(const char* what) {
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    ERR_clear_error();
    return std::string(what) + (text[0] != '\0' ? std::string(": ") + text : std::string());
}

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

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
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = std::string("bind 127.0.0.1: ") + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

struct ManifestServer::Impl {
    std::string hostName;
    std::string authorityPem;
    bool trusted = false, mapped = false;
    Key authorityKey, strangerKey, serverKey;
    Cert authority, stranger, serverCert, strangerCert, otherCert;
    Context trustedContext, untrustedContext, wrongHostContext;

    // Touched by the server thread only, and by Start before it runs.
    int listenFd = -1;
    std::uint16_t port = 0;
    int wakeRead = -1, wakeWrite = -1;
    std::vector<int> stalled;
    std::thread thread;
    std::vector<std::thread> tricklers; // one per trickled connection; joined after `thread`

    std::mutex keysLock; // MakeKeys may come from any thread that sets a mode
    bool keysMade = false;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    Mode mode = Mode::Off;
    std::string response;                      // what a served request gets
    std::map<std::string, std::string> routes; // by path, before `response`
    bool hold = false;
    std::uint64_t releases = 0;
    std::uint64_t generation = 0, applied = 0;
    bool stopping = false;
    Traffic traffic;

    bool MakeCertificates(std::string& error);
    void Set(Mode next, const std::string* nextResponse);
    void Wake();
    void ApplyLocked(); // server thread, `lock` held
    bool MakeKeys(std::string& error);
    void Run();
    void Handle(int fd, SSL_CTX* context, Mode current);
    void Trickle(SSL* ssl, Mode kind);
};

namespace {

bool SpeaksTls(ManifestServer::Mode mode) {
    return mode != ManifestServer::Mode::Stall && mode != ManifestServer::Mode::Off;
}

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

} // namespace

bool ManifestServer::Impl::MakeCertificates(std::string& error) {
    // An authority given by IssueFrom is kept; otherwise the server makes its own.
    if (!authority) {
        authorityKey.reset(EVP_EC_gen("P-256"));
        if (authorityKey)
            authority =
                MakeCertificate(authorityKey.get(), "nordlint-host test authority", nullptr, nullptr, "");
    }
    strangerKey.reset(EVP_EC_gen("P-256"));
    serverKey.reset(EVP_EC_gen("P-256"));
    if (!authorityKey || !strangerKey || !serverKey) {
        error = OpenSslError("cannot make test keys");
        return false;
    }
    stranger = MakeCertificate(strangerKey.get(), "an authority nobody trusts", nullptr, nullptr, "");
    if (!authority || !stranger) {
        error = OpenSslError("cannot make test authorities");
        return false;
    }
    serverCert = MakeCertificate(serverKey.get(), hostName, authority.get(), authorityKey.get(), hostName);
    strangerCert = MakeCertificate(serverKey.get(), hostName, stranger.get(), strangerKey.get(), hostName);
    otherCert =
        MakeCertificate(serverKey.get(), kOtherHostName, authority.get(), authorityKey.get(), kOtherHostName);
    if (!serverCert || !strangerCert || !otherCert) {
        error = OpenSslError("cannot make test certificates");
        return false;
    }
    trustedContext = MakeContext(serverCert.get(), serverKey.get());
    untrustedContext = MakeContext(strangerCert.get(), serverKey.get());
    wrongHostContext = MakeContext(otherCert.get(), serverKey.get());
    if (!trustedContext || !untrustedContext || !wrongHostContext) {
        error = OpenSslError("cannot set up TLS");
        return false;
    }
    authorityPem = PemOf(authority.get());
    if (authorityPem.empty()) {
        error = OpenSslError("cannot write the test authority");
        return false;
    }
    return true;
}

void ManifestServer::Impl::Wake() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakeWrite, &byte, 1);
}

bool ManifestServer::Impl::MakeKeys(std::string& error) {
    std::lock_guard<std::mutex> guard(keysLock);
    if (keysMade)
        return true;
    if (!MakeCertificates(error))
        return false;
    if (!nlwin::TrustAuthority(authorityPem)) {
        error = "the WinINet stand-in refused the test authority";
        return false;
    }
    trusted = true;
    keysMade = true;
    return true;
}

void ManifestServer::Impl::Set(Mode next, const std::string* nextResponse) {
    // The keys come before the mode that needs them reaches the server's thread.
    std::string error;
    if (SpeaksTls(next) && !MakeKeys(error))
        next = Mode::Off;
    std::unique_lock<std::mutex> guard(lock);
    mode = next;
    if (nextResponse != nullptr)
        response = *nextResponse;
    const std::uint64_t wanted = ++generation;
    changed.notify_all();
    Wake();
    if (thread.joinable())
        changed.wait(guard, [this, wanted] { return applied >= wanted || stopping; });
}

void ManifestServer::Impl::ApplyLocked() {
    if (mode != Mode::Stall) {
        for (int fd : stalled)
            close(fd);
        stalled.clear();
    }
    applied = generation;
    changed.notify_all();
}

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
                            [this, client, current] { Handle(client, trustedContext.get(), current); });
                    } catch (const std::exception&) {
                        close(client);
                    }
                } else
                    Handle(client,
                           current == Mode::Untrusted   ? untrustedContext.get()
                           : current == Mode::WrongHost ? wrongHostContext.get()
                                                        : trustedContext.get(),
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

namespace {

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

ManifestServer::ManifestServer(std::string hostName) : impl(std::make_unique<Impl>()) {
    impl->hostName = std::move(hostName);
}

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
        nlwin::DistrustAuthority(impl->authorityPem);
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

bool ManifestServer::IssueFrom(const std::string& keyPem, const std::string& certificatePem,
                               std::string& error) {
    if (impl->thread.joinable() || impl->keysMade) {
        error = "the manifest server is running already";
        return false;
    }
    auto read = [](const std::string& pem) {
        return BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    };
    BIO* keyText = read(keyPem);
    BIO* certText = read(certificatePem);
    Key key(keyText != nullptr ? PEM_read_bio_PrivateKey(keyText, nullptr, nullptr, nullptr) : nullptr);
    Cert cert(certText != nullptr ? PEM_read_bio_X509(certText, nullptr, nullptr, nullptr) : nullptr);
    BIO_free(keyText);
    BIO_free(certText);
    if (!key || !cert || X509_check_private_key(cert.get(), key.get()) != 1 ||
        X509_check_ca(cert.get()) == 0) {
        error = OpenSslError("not an authority with its key");
        return false;
    }
    impl->authorityKey = std::move(key);
    impl->authority = std::move(cert);
    return true;
}

namespace {

std::string Response(int status, const std::string& body, const std::vector<std::string>& headers) {
    std::string r = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" +
                    "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n";
    for (const std::string& h : headers)
        r += h + "\r\n";
    return r + "Connection: close\r\n\r\n" + body;
}

} // namespace

void ManifestServer::Serve(int status, std::string body, std::vector<std::string> headers) {
    const std::string r = Response(status, body, headers);
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->routes.clear();
    }
    impl->Set(Mode::Serve, &r);
}

void ManifestServer::ServeAt(const std::string& path, int status, std::string body,
                             std::vector<std::string> headers) {
    {
        std::lock_guard<std::mutex> guard(impl->lock);
        impl->routes[path] = Response(status, body, headers);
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

void ManifestServer::Hold() {
    std::lock_guard<std::mutex> guard(impl->lock);
    impl->hold = true;
}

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
    return impl->authorityPem;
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

bool ManifestServer::AwaitRequests(std::size_t n, int timeoutMs) const {
    std::unique_lock<std::mutex> guard(impl->lock);
    return impl->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                  [this, n] { return impl->traffic.paths.size() >= n; });
}

} // namespace nordlint::host
