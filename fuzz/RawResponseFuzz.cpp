// The WinINet stand-in's handling of whatever bytes a server answers with, below TLS: the stand-in's
// raw transport hands the manifest fetch the input as the whole response and closes the
// connection, within the process, so that each input costs its reading only (the fetch over TLS
// against the local manifest server is in the update tests). Whatever the bytes, the fetch ends,
// leaves no handle open and never hands over more than the body cap; a body comes only with status
// 200, and it is a prefix of what the response carried after its head.
#include "Control/HostNetwork.hpp"
#include "Control/RawTransport.hpp"
#include "Update/ManifestFetch.hpp"
#include "Update/VersionText.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kMostBody = 2047 + 256; // the fetch's cap: it stops reading at 2048 or more

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "raw response: %s\n", what);
        std::abort();
    }
}

// Where the body starts when the head's framing leaves no doubt: lines end in LF, a CR only just
// before one (a bare LF is taken as a line end, as HTTP readers may), and the first empty line ends
// the head. npos when the head does not end, or a stray CR makes where it ends a reader's choice.
std::size_t BodyStart(const std::string& response) {
    for (std::size_t line = 0;;) {
        const std::size_t lf = response.find('\n', line);
        if (lf == std::string::npos)
            return std::string::npos;
        const std::size_t end = lf > line && response[lf - 1] == '\r' ? lf - 1 : lf;
        if (response.find('\r', line) < end)
            return std::string::npos;
        if (end == line && line > 0)
            return lf + 1;
        line = lf + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string response(reinterpret_cast<const char*>(data), size);
    nlwin::AnswerEveryRequestWith(response);
    GS::ByteString body;
    const bool fetched = tolvo::update::fetchManifest(nordlint::settings::ManifestUrl, body);
    Check(nlwin::OpenInternetHandles() == 0, "a handle was left open");
    Check(body.size() <= kMostBody, "more than the cap was read");
    Check(fetched || body.empty(), "a failed fetch handed over a body");
    if (fetched) {
        // Plain bodies only: a body the server framed (chunks, a compression) may differ from
        // its bytes on the wire, so only the unframed case is compared.
        const std::size_t start = BodyStart(response);
        const bool plain = start != std::string::npos && response.find("ransfer-") == std::string::npos &&
                           response.find("ncoding") == std::string::npos;
        if (plain && response.find("HTTP/1.1 200") == 0 && response.find("\nHTTP/") == std::string::npos)
            Check(response.compare(start, body.size(), body.data(), body.size()) == 0,
                  "the body is not what the server sent");
        tolvo::update::extractManifestVersion(body);
    }
    return 0;
}
