// The manifest's version scan over arbitrary downloaded bytes: it must never crash, and what it
// returns must be a version of at most 23 bytes that stands in quotes after the "verze" member,
// and that the same scan finds again in a manifest of its own.
#include "Update/VersionText.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const GS::ByteString body(reinterpret_cast<const char*>(data), size);
    const GS::ByteString version = tolvo::update::extractManifestVersion(body);
    if (version.empty())
        return 0;
    if (version.size() > 23 || tolvo::update::parseVersion(version).empty())
        std::abort();
    if (version.find_first_not_of("0123456789.") != GS::ByteString::npos)
        std::abort();
    const std::size_t member = body.find("\"verze\"");
    if (member == GS::ByteString::npos ||
        body.find(GS::ByteString("\"") + version + "\"", member + 7) == GS::ByteString::npos)
        std::abort();
    if (tolvo::update::extractManifestVersion(GS::ByteString("{\"verze\": \"") + version + "\"}") != version)
        std::abort();
    return 0;
}
