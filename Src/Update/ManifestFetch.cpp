#include "Update/ManifestFetch.hpp"

#include "Win/WinApi.hpp"

namespace tolvo::update {
namespace {

constexpr DWORD kTimeoutMs = 5000;
constexpr std::size_t kEnoughBody = 2048;
constexpr DWORD kPiece = 256;

// Closes its handle however the fetch ends; declared in the order of opening, so the request
// is closed before its session.
struct OpenHandle {
    HINTERNET handle;
    ~OpenHandle() {
        if (handle != nullptr)
            InternetCloseHandle(handle);
    }
};

} // namespace

bool fetchManifest(const char* url, GS::ByteString& body) {
    OpenHandle internet{InternetOpenA("tolvo-addon", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0)};
    if (internet.handle == nullptr)
        return false;
    DWORD timeout = kTimeoutMs;
    InternetSetOptionA(internet.handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(internet.handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);

    // Always from the server, never cached, over TLS; nothing relaxes the certificate checks or
    // the redirect rules.
    OpenHandle request{
        InternetOpenUrlA(internet.handle, url, nullptr, 0,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE, 0)};
    if (request.handle == nullptr)
        return false;

    DWORD status = 0;
    DWORD length = sizeof status;
    if (!HttpQueryInfoA(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length,
                        nullptr) ||
        status != 200)
        return false;

    char piece[kPiece];
    while (body.size() < kEnoughBody) {
        DWORD read = 0;
        if (!InternetReadFile(request.handle, piece, kPiece, &read) || read == 0)
            break;
        body.append(piece, read);
    }
    return true;
}

} // namespace tolvo::update
