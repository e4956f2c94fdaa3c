// A local HTTPS server in the role of the add-on's version manifest host, for scenarios and
// tests. It listens on 127.0.0.1 on a free port with a certificate for the manifest's host name,
// issued by a test authority made when a mode first needs TLS (no key material is kept
// anywhere; a run that never serves makes none). The
// authority is trusted, and the host name mapped to the port, for the add-on's fetches only,
// through the WinINet stand-in's host side. A client that comes through a proxy setting naming
// this port (the Windows host's, under wine) asks for a tunnel to the manifest host first and
// gets it. It runs on a thread of its own; nothing here waits for a client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nordlint::host {

class ManifestServer {
public:
    enum class Mode {
        Serve,          // every request gets the response set last
        Stall,          // connections are accepted and never answered, not even the handshake
        Untrusted,      // a certificate for the host name from an authority nobody trusts
        WrongHost,      // a certificate from the trusted authority for another host name
        Off,            // nothing answers: each connection is reset at once, as if refused
        Trickle,        // status line and headers, then one body byte a second, without end
        TrickleHeaders, // the status line, then one header line every 4 seconds, without end
    };

    // Every mode in the order of its word, for the readers of those words.
    static constexpr Mode AllModes[] = {Mode::Serve, Mode::Stall,   Mode::Untrusted,     Mode::WrongHost,
                                        Mode::Off,   Mode::Trickle, Mode::TrickleHeaders};

    // The word scenarios and the manifest service use for each mode.
    static const char* ModeName(Mode mode) {
        switch (mode) {
        case Mode::Serve:
            return "serve";
        case Mode::Stall:
            return "stall";
        case Mode::Untrusted:
            return "untrusted";
        case Mode::WrongHost:
            return "wrong-host";
        case Mode::Trickle:
            return "trickle";
        case Mode::TrickleHeaders:
            return "trickle-headers";
        case Mode::Off:
            break;
        }
        return "off";
    }

    struct Traffic {
        std::size_t connections = 0;    // accepted while listening
        std::vector<std::string> paths; // of each request read, in order
    };

    explicit ManifestServer(std::string hostName);
    ~ManifestServer(); // stops serving, takes the trust and the mapping back
    ManifestServer(const ManifestServer&) = delete;
    ManifestServer& operator=(const ManifestServer&) = delete;

    // Whether this build can run a server at all: the native host always; the Windows host only
    // beside a native manifest service that NORDLINT_MANIFEST_SERVICE names (RemoteServer.cpp).
    static bool AtHand();

    // Binds the port and maps the host name to it; the server then runs, starting Off. False
    // with `error` saying why.
    bool Start(std::string& error);
    // Makes the authorities and certificates and trusts the test authority, once; every mode
    // that speaks TLS does it first (and stays Off when it fails). False with `error` saying why.
    bool MakeKeys(std::string& error);
    // Before Start: its certificates are issued by this authority (PEM key and certificate)
    // instead of one it makes, as when many servers of one test run share what a test machine
    // trusts. False with `error` when the two are not a matching authority.
    bool IssueFrom(const std::string& keyPem, const std::string& certificatePem, std::string& error);

    // Each of these is in force when it returns.
    // Every request from now on gets `status`, the extra header lines and `body`.
    void Serve(int status, std::string body, std::vector<std::string> headers = {});
    // Requests for `path` get this answer instead, while serving.
    void ServeAt(const std::string& path, int status, std::string body,
                 std::vector<std::string> headers = {});
    // Every request from now on gets these bytes as they are (a response that lies about its
    // length, say), and then the connection is closed.
    void ServeRaw(std::string response);
    void Stall();
    void Trickle();
    void TrickleHeaders();
    void Untrusted();
    void WrongHost();
    void Off();
    // While held, each request is read and then waits for Release before it is answered.
    void Hold();
    void Release();

    Mode CurrentMode() const;
    const std::string& HostName() const;
    std::uint16_t Port() const;
    const std::string& AuthorityPem() const; // the trusted one, once MakeKeys made it
    Traffic Seen() const;
    // Waits in real time, at most `timeoutMs`, until that many connections or requests were
    // seen; true when they were.
    bool AwaitConnections(std::size_t n, int timeoutMs) const;
    bool AwaitRequests(std::size_t n, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace nordlint::host
