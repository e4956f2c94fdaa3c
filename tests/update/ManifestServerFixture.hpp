// The local HTTPS manifest server for the compiled-in manifest address, started for one test.
#pragma once

#include "Host/Manifest/Server.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nordlint::testing {

inline std::unique_ptr<host::ManifestServer> StartManifestServer() {
    auto server = std::make_unique<host::ManifestServer>(settings::ManifestHost);
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
    return server;
}

// The manifest's path on its host, as a request names it.
inline std::string ManifestPath() {
    const std::string url = settings::ManifestUrl;
    const std::size_t host = url.find("://") + 3;
    const std::size_t path = url.find('/', host);
    return path == std::string::npos ? "/" : url.substr(path);
}

inline std::string ManifestBody(const std::string& version) {
    return "{\"nazev\": \"tolvo. Nordlint\", \"verze\": \"" + version + "\"}";
}

} // namespace nordlint::testing
