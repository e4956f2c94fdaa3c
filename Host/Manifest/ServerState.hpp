// What ManifestServer holds, shared by the files that make it up: Server.cpp (the modes as the
// host sets them, the traffic it reads) and ServerConnections.cpp (the server's thread and how
// each connection is answered).
#pragma once

#include "Host/Manifest/Server.hpp"
#include "Host/Manifest/TestAuthority.hpp"

#include <openssl/ssl.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nordlint::host {

struct ManifestServer::Impl {
    std::string hostName;
    bool trusted = false, mapped = false;
    TestAuthority certificates;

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

    void Set(Mode next, const std::string* nextResponse);
    void Wake();
    void ApplyLocked(); // server thread, `lock` held
    bool MakeKeys(std::string& error);
    void Run();
    void Handle(int fd, SSL_CTX* context, Mode current);
    void Trickle(SSL* ssl, Mode kind);
};

} // namespace nordlint::host
