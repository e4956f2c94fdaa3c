#include "Update/ManifestFetch.hpp"

#include "Win/WinApi.hpp"

namespace tolvo::update {
namespace {

constexpr DWORD kTimeoutMs = 5000;
constexpr std::size_t kEnoughBody = 2048;
constexpr DWORD kPiece = 256;

// Closes its handle however the fetch ends, unless a cancel took it first; declared in the
// order of opening, so the request is closed before its session.
struct OpenHandle {
    HINTERNET handle;
    FetchCancel* cancel;
    ~OpenHandle() {
        if (handle != nullptr && (cancel == nullptr || cancel->Release(handle)))
            InternetCloseHandle(handle);
    }
};

// False (the handle closed) when the fetch was cancelled before it could keep the handle.
bool Kept(OpenHandle& h) {
    if (h.handle == nullptr || h.cancel == nullptr || h.cancel->Keep(h.handle))
        return true;
    InternetCloseHandle(h.handle);
    h.handle = nullptr;
    return false;
}

} // namespace

void FetchCancel::ArmLocked() {
    cancelled = false;
    open[0] = open[1] = nullptr;
}

void FetchCancel::Cancel() {
    void* taken[2];
    {
        std::lock_guard<nlclock::Mutex> guard(lock);
        cancelled = true;
        taken[0] = open[1];
        taken[1] = open[0];
        open[0] = open[1] = nullptr;
    }
    for (void* handle : taken)
        if (handle != nullptr)
            InternetCloseHandle(static_cast<HINTERNET>(handle));
}

bool FetchCancel::Cancelled() {
    std::lock_guard<nlclock::Mutex> guard(lock);
    return cancelled;
}

bool FetchCancel::Keep(void* handle) {
    std::lock_guard<nlclock::Mutex> guard(lock);
    if (cancelled)
        return false;
    open[open[0] == nullptr ? 0 : 1] = handle;
    return true;
}

bool FetchCancel::Release(void* handle) {
    std::lock_guard<nlclock::Mutex> guard(lock);
    for (void*& slot : open)
        if (slot == handle) {
            slot = nullptr;
            return true;
        }
    return false;
}

bool fetchManifest(const char* url, GS::ByteString& body, FetchCancel* cancel) {
    OpenHandle internet{InternetOpenA("tolvo-addon", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0),
                        cancel};
    if (internet.handle == nullptr || !Kept(internet))
        return false;
    DWORD timeout = kTimeoutMs;
    InternetSetOptionA(internet.handle, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
    InternetSetOptionA(internet.handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);

    // Always from the server, never cached, over TLS; nothing relaxes the certificate checks or
    // the redirect rules.
    OpenHandle request{
        InternetOpenUrlA(internet.handle, url, nullptr, 0,
                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE, 0),
        cancel};
    if (request.handle == nullptr || !Kept(request))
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
    // A body cut short by a cancel is not this fetch's answer.
    return cancel == nullptr || !cancel->Cancelled();
}

} // namespace tolvo::update
