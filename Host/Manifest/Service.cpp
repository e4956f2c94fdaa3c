/*
 * Runs a ManifestServer as a process that others steer over a loopback control port.
 * RunManifestService starts the server, makes its keys, hands out the authority, prints a ready
 * line with both ports and then serves one control connection after another until its standard
 * input ends. Each connection is a Session: Run cuts the bytes into lines, Answer turns each line
 * into a call on the shared server and gives one line back, starting with "ok" or "error". Bodies,
 * headers and paths travel as hex, so their spaces and line breaks cannot split a request.
 */
#include "Host/Manifest/Service.hpp"

#include "Host/Manifest/Server.hpp"
#include "Host/Manifest/Wire.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/NumberText.hpp"
#include "Host/System/SafeFile.hpp"
#include "Host/System/WholeFile.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nordlint::host {
namespace {

// One control connection. Its traffic counts from the moment it began, and whatever it set is
// taken back when it ends, so each session finds the server as the first one did.
class Session {
public:
    // The server's traffic counts are never reset, so the state at this moment is kept and
    // subtracted from later answers.
    Session(ManifestServer& server, int fd) : server(server), fd(fd), base(server.Seen()) {}
    // Release lets a request go that is still held. Serve then clears the routes and puts a plain
    // 404 in place of the last response, which Off by itself would keep for the next session.
    ~Session() {
        server.Release();
        server.Serve(404, "");
        server.Off();
    }

    // Requests are answered in order, however the bytes arrive. After "mode\npo" the first line is
    // answered and "po" stays in `pending` until "rt\n" completes it. An unfinished line is
    // dropped when the client goes.
    void Run() {
        std::string pending;
        char buffer[64 * 1024];
        for (;;) {
            const std::size_t end = pending.find('\n');
            if (end != std::string::npos) {
                const std::string answer = Answer(pending.substr(0, end)) + "\n";
                pending.erase(0, end + 1);
                if (!SendAll(answer))
                    return;
                continue;
            }
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    bool SendAll(const std::string& text) {
        for (std::size_t sent = 0; sent < text.size();) {
            // With MSG_NOSIGNAL a client that has gone shows as an error here; a SIGPIPE would end
            // the whole service.
            const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // STATUS BODY HEADER... from word `first` on.
    bool Response(const std::vector<std::string>& w, std::size_t first, int& status, std::string& body,
                  std::vector<std::string>& headers) {
        // Status and body are required, headers are not: "serve 200 BODY" has three words, just
        // enough for `first` = 1. On false the outputs may be partly filled, so the caller must
        // not use them.
        long long s = 0;
        if (w.size() < first + 2 || !ParseInteger(w[first], 100, 599, s) ||
            !wire::FromHex(w[first + 1], body))
            return false;
        status = static_cast<int>(s);
        for (std::size_t i = first + 2; i < w.size(); ++i) {
            std::string header;
            if (!wire::FromHex(w[i], header))
                return false;
            headers.push_back(header);
        }
        return true;
    }

    std::string Answer(const std::string& line) {
        const std::vector<std::string> w = wire::Words(line);
        const std::string& verb = w[0];
        const bool alone = w.size() == 1;
        if (verb == "serve" || verb == "serve-at") {
            const bool at = verb == "serve-at";
            std::string path, body;
            std::vector<std::string> headers;
            int status = 0;
            // For serve-at the path is word 1, which moves the status to word 2 and the body to
            // word 3.
            if ((at && (w.size() < 2 || !wire::FromHex(w[1], path))) ||
                !Response(w, at ? 2 : 1, status, body, headers))
                return "error usage: serve STATUS BODY HEADER... | serve-at PATH STATUS BODY HEADER...";
            if (at)
                server.ServeAt(path, status, body, headers);
            else
                server.Serve(status, body, headers);
            return "ok";
        }
        if (verb == "raw") {
            std::string bytes;
            if (w.size() != 2 || !wire::FromHex(w[1], bytes))
                return "error usage: raw BYTES";
            server.ServeRaw(bytes);
            return "ok";
        }
        // The requests of one word that only set the server.
        static const struct {
            // A new request without arguments needs only a row here, provided its method takes
            // nothing and returns nothing.
            const char* word;
            void (ManifestServer::*set)();
        } kSetters[] = {{"stall", &ManifestServer::Stall},
                        {"untrusted", &ManifestServer::Untrusted},
                        {"wrong-host", &ManifestServer::WrongHost},
                        {"trickle", &ManifestServer::Trickle},
                        {"trickle-headers", &ManifestServer::TrickleHeaders},
                        {"off", &ManifestServer::Off},
                        {"hold", &ManifestServer::Hold},
                        {"release", &ManifestServer::Release}};
        for (const auto& setter : kSetters) {
            // A word too many is not ignored: "stall 5" matches nothing and ends as an unknown
            // request.
            if (alone && verb == setter.word) {
                (server.*setter.set)();
                return "ok";
            }
        }
        if (alone && verb == "mode")
            return std::string("ok ") + ManifestServer::ModeName(server.CurrentMode());
        if (alone && verb == "port")
            return "ok " + std::to_string(server.Port());
        if (alone && verb == "seen") {
            const ManifestServer::Traffic seen = server.Seen();
            // With 5 connections at the start of the session and 7 now, the answer is 2, followed
            // by the paths recorded since then.
            std::string answer = "ok " + std::to_string(seen.connections - base.connections);
            for (std::size_t i = base.paths.size(); i < seen.paths.size(); ++i)
                answer += " " + wire::Hex(seen.paths[i]);
            return answer;
        }
        if (verb == "await-connections" || verb == "await-requests") {
            long long n = 0, ms = 0;
            if (w.size() != 3 || !ParseInteger(w[1], 0, 1'000'000, n) || !ParseInteger(w[2], 0, 600'000, ms))
                return "error usage: " + verb + " COUNT MILLISECONDS";
            // The count is relative to the session while the server waits for totals: with 5
            // connections in `base`, a COUNT of 2 waits for 7. A COUNT of 0 is met at once. Only
            // this control connection is held up meanwhile; the server's thread goes on answering.
            const bool seen = verb == "await-connections"
                                  ? server.AwaitConnections(base.connections + static_cast<std::size_t>(n),
                                                            static_cast<int>(ms))
                                  : server.AwaitRequests(base.paths.size() + static_cast<std::size_t>(n),
                                                         static_cast<int>(ms));
            return seen ? "ok yes" : "ok no";
        }
        return "error unknown request '" + verb + "'";
    }

    ManifestServer& server;
    int fd;
    const ManifestServer::Traffic base;
};

} // namespace

int RunManifestService(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool issuer = args.size() == 3 && args[0] == "--issuer";
    // A single argument beginning with "--" is refused, so a mistyped option does not become the
    // name of the authority file.
    if (!issuer && (args.size() != 1 || args[0].empty() || args[0].rfind("--", 0) == 0)) {
        err << "nordlint-host: usage: manifest-service AUTHORITY_FILE | manifest-service --issuer KEY CERT\n";
        return 2;
    }
    ManifestServer server(settings::ManifestHost);
    std::string error;
    if (issuer) {
        std::string key, certificate;
        FileProblem problem{};
        if (!ReadWholeFile(PathOfText(args[1]), key, problem, error) ||
            !ReadWholeFile(PathOfText(args[2]), certificate, problem, error)) {
            err << "nordlint-host: cannot read the authority: " << error << "\n";
            return 1;
        }
        // Has to happen before Start, after which IssueFrom refuses.
        if (!server.IssueFrom(key, certificate, error)) {
            err << "nordlint-host: " << args[1] << " and " << args[2] << ": " << error << "\n";
            return 1;
        }
    }
    // The other side trusts the authority before its first fetch: the keys are made now.
    if (!server.Start(error) || !server.MakeKeys(error)) {
        err << "nordlint-host: the manifest server did not start: " << error << "\n";
        return 1;
    }
    // With --issuer the caller already has the certificate, so no file is written. Otherwise it is
    // in place before the ready line is printed.
    if (!issuer) {
        // Beside the file and moved over it, never written through whatever has its name.
        if (!ReplaceFileAtomically(PathOfText(args[0]), server.AuthorityPem(), error)) {
            err << "nordlint-host: cannot write the test authority: " << error << "\n";
            return 1;
        }
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address goes in with port zero, and getsockname fills in the port the kernel chose,
    // which the ready line reports.
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        err << "nordlint-host: no control port: " << std::strerror(errno) << "\n";
        if (listener >= 0)
            close(listener);
        return 1;
    }
    // Printed once both ports are listening; std::endl flushes it, so a parent reading through a
    // pipe gets it at once. The proxy port is the server's own, as it also grants CONNECT tunnels.
    out << "ready control=" << ntohs(address.sin_port) << " proxy=" << server.Port() << std::endl;
    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Input is read only to notice its end; the bytes themselves are thrown away.
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            char scratch[256];
            if (read(STDIN_FILENO, scratch, sizeof scratch) <= 0)
                break; // whoever started the service has gone
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // Sessions run on this thread, one at a time, so two clients cannot change the
                // server's mode against each other. The temporary Session is destroyed at the end
                // of this statement, so the server is set back before the client sees its
                // connection close.
                Session(server, client).Run();
                close(client);
            }
        }
    }
    close(listener);
    return 0;
}

} // namespace nordlint::host
