// The manifest server of a build without OpenSSL (the Windows one): it never starts, so the
// scenario commands that need it say why and fail, and everything else plays as usual.
#include "Host/ManifestServer.hpp"

namespace nordlint::host {

struct ManifestServer::Impl {
    std::string hostName;
};

ManifestServer::ManifestServer(std::string hostName) : impl(std::make_unique<Impl>()) {
    impl->hostName = std::move(hostName);
}

ManifestServer::~ManifestServer() = default;

bool ManifestServer::Start(std::string& error) {
    error = "not available in this build (the host has no TLS library here)";
    return false;
}

void ManifestServer::Serve(int, std::string, std::vector<std::string>) {}
void ManifestServer::ServeAt(const std::string&, int, std::string, std::vector<std::string>) {}
void ManifestServer::ServeRaw(std::string) {}
void ManifestServer::Stall() {}
void ManifestServer::Untrusted() {}
void ManifestServer::WrongHost() {}
void ManifestServer::Off() {}
void ManifestServer::Hold() {}
void ManifestServer::Release() {}

ManifestServer::Mode ManifestServer::CurrentMode() const {
    return Mode::Off;
}

const std::string& ManifestServer::HostName() const {
    return impl->hostName;
}

std::uint16_t ManifestServer::Port() const {
    return 0;
}

ManifestServer::Traffic ManifestServer::Seen() const {
    return {};
}

bool ManifestServer::AwaitConnections(std::size_t n, int) const {
    return n == 0;
}

bool ManifestServer::AwaitRequests(std::size_t n, int) const {
    return n == 0;
}

} // namespace nordlint::host
