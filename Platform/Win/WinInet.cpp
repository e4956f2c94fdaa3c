#include "Win/WinInet.hpp"
#include "Control/HostNetwork.hpp"
#include "Control/InternetCalls.hpp"
#include "Win/CurlLibrary.hpp"
#include "Win/RawConnections.hpp"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// WinINet's own defaults are long; the add-on sets both.
constexpr DWORD kDefaultTimeoutMs = 60000;
// Body bytes held for the reader before the transfer is paused: a large body is never read
// further than the reader asks for.
constexpr std::size_t kHeldBytes = 64 * 1024;
constexpr long kMostRedirects = 10;
constexpr DWORD kKnownUrlFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_SECURE;

enum class Kind { Session, Request };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;
};

struct Request;

struct Session : Object {
    Session() : Object(Kind::Session) {}
    std::string agent;
    bool direct = false;
    DWORD connectMs = kDefaultTimeoutMs;
    DWORD receiveMs = kDefaultTimeoutMs;
    // Requests opened from it, one still being opened too: closing the session ends and closes
    // them, as WinINet closes a handle's children with it. Guarded by the registry's lock.
    std::vector<std::weak_ptr<Request>> children;
};

struct Request : Object {
    Request() : Object(Kind::Request) {}
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* connectTo = nullptr;
    std::string noProxy;
    std::vector<std::string> authorities; // PEM texts, as trusted when the request was opened
    DWORD receiveMs = kDefaultTimeoutMs;
    void* handle = nullptr; // the caller's name for it once opened; guarded by the registry
    // Set when the host answers every request itself (Control/RawTransport.hpp); its far ends
    // outlive curl's near ones, which ~Request closes first.
    std::unique_ptr<nlwin::detail::RawConnections> raw;

    // Set when its handle (or its session's) is closed, from whichever thread: the call under
    // way on it ends at its next look, which the wake-up brings at once.
    std::atomic<bool> cancelled{false};

    std::string held; // body bytes not yet read, from `taken` on
    std::size_t taken = 0;
    bool paused = false;
    bool progress = false; // bytes arrived since the last look
    bool locationSeen = false;
    bool headersDone = false;
    bool done = false;
    bool timedOut = false;
    CURLcode result = CURLE_OK;
    long status = 0;

    std::size_t Available() const { return held.size() - taken; }

    void Cancel() {
        cancelled = true;
        nlwin::detail::Curl().multi_wakeup(multi); // made thread-safe for just this by libcurl
    }

    ~Request() override {
        if (multi != nullptr && easy != nullptr)
            nlwin::detail::Curl().multi_remove_handle(multi, easy);
        if (easy != nullptr)
            nlwin::detail::Curl().easy_cleanup(easy);
        if (multi != nullptr)
            nlwin::detail::Curl().multi_cleanup(multi);
        nlwin::detail::Curl().slist_free_all(connectTo);
    }
};

// Handles are numbers that are never used twice, and the objects behind them are shared: a call
// under way keeps its object alive while another thread closes the handle, and a closed handle
// names nothing afterwards, not even a later request's.
struct Registry {
    std::mutex lock;
    std::map<void*, std::shared_ptr<Object>> live;
    std::uintptr_t lastHandle = 0;
    std::vector<std::string> authorities;
    std::map<std::string, std::uint16_t> hosts;
};

// Never destroyed: a worker may still close a handle while the process exits.
Registry& Shared() {
    static Registry* registry = new Registry;
    return *registry;
}

// What the add-on passed (Control/InternetCalls.hpp); a lock of its own, so that keeping it never
// waits on a call under way.
struct CallLog {
    std::mutex lock;
    std::deque<nlwin::InternetCall> calls;
};

CallLog& Calls() {
    static CallLog* log = new CallLog; // as the registry: never destroyed
    return *log;
}

nlwin::InternetCall CallOf(nlwin::InternetCall::Function function) {
    nlwin::InternetCall call;
    call.function = function;
    return call;
}

void Note(nlwin::InternetCall&& call) {
    try {
        CallLog& log = Calls();
        std::lock_guard<std::mutex> guard(log.lock);
        if (log.calls.size() >= nlwin::InternetCallsKept)
            log.calls.pop_front();
        log.calls.push_back(std::move(call));
    } catch (...) {
        // Without memory for the note the call is still made.
    }
}

template <typename T> std::shared_ptr<T> Find(HINTERNET handle, Kind kind) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> lock(r.lock);
    auto it = r.live.find(handle);
    if (it == r.live.end() || it->second->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(it->second);
}

// The registry's lock held.
void* RegisterLocked(Registry& r, std::shared_ptr<Object> object) {
    void* handle = reinterpret_cast<void*>(++r.lastHandle);
    r.live[handle] = std::move(object);
    return handle;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    Request& r = *static_cast<Request*>(user);
    if (r.Available() >= kHeldBytes) {
        r.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (r.taken == r.held.size()) {
        r.held.clear();
        r.taken = 0;
    }
    r.held.append(data, size * count);
    r.progress = true;
    return size * count;
}

// The headers of every response pass here, those of redirects that are followed too; the
// final response's headers are complete at its empty line.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    Request& r = *static_cast<Request*>(user);
    const std::string_view line(data, size * count);
    r.progress = true;
    if (StartsWithNoCase(line, "http/")) {
        r.locationSeen = false;
    } else if (StartsWithNoCase(line, "location:")) {
        r.locationSeen = true;
    } else if (line == "\r\n" || line == "\n") {
        long code = 0;
        nlwin::detail::Curl().easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &code);
        const bool followed =
            r.locationSeen && (code == 301 || code == 302 || code == 303 || code == 307 || code == 308);
        if (code >= 200 && !followed)
            r.headersDone = true;
    }
    return size * count;
}

// Adds the host's authorities to the store that curl filled from the system's.
CURLcode AddAuthorities(CURL*, void* sslContext, void* user) {
    Request& r = *static_cast<Request*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    for (const std::string& pem : r.authorities) {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        if (bio == nullptr)
            continue;
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            X509_STORE_add_cert(store, cert);
            X509_free(cert);
        }
        BIO_free(bio);
    }
    ERR_clear_error(); // the end of the PEM text leaves an error behind
    return CURLE_OK;
}

void CollectDone(Request& r) {
    int left = 0;
    while (CURLMsg* message = nlwin::detail::Curl().multi_info_read(r.multi, &left))
        if (message->msg == CURLMSG_DONE) {
            r.done = true;
            r.result = message->data.result;
        }
}

// Runs the transfer until `enough` holds or it is over; false when a wait for data after the
// handshake took longer than the receive time-out (the request is then dead) or the handle was
// closed meanwhile. Before the
// handshake is through, curl's connect time-out rules.
bool Drive(Request& r, const std::function<bool()>& enough) {
    if (r.timedOut)
        return false;
    Clock::time_point quietSince = Clock::now();
    for (;;) {
        if (r.cancelled)
            return false; // its handle was closed: nothing more is read for it
        int running = 0;
        nlwin::detail::Curl().multi_perform(r.multi, &running);
        CollectDone(r);
        if (enough() || r.done)
            return true;
        const Clock::time_point now = Clock::now();
        curl_off_t handshake = 0;
        nlwin::detail::Curl().easy_getinfo(r.easy, CURLINFO_APPCONNECT_TIME_T, &handshake);
        if (r.progress || handshake == 0) {
            r.progress = false;
            quietSince = now;
        }
        const auto quietMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - quietSince).count();
        if (quietMs >= static_cast<long long>(r.receiveMs)) {
            r.timedOut = true;
            return false;
        }
        const long long waitMs = std::min<long long>(static_cast<long long>(r.receiveMs) - quietMs, 100);
        nlwin::detail::Curl().multi_poll(r.multi, nullptr, 0, static_cast<int>(waitMs), nullptr);
    }
}

std::string NoProxyList(const std::map<std::string, std::uint16_t>& hosts) {
    std::string list;
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0') {
            list = v;
            break;
        }
    for (const auto& [host, port] : hosts)
        list += (list.empty() ? "" : ",") + host;
    return list;
}

bool Configure(Request& r, const Session& s, const char* url) {
    CURL* e = r.easy;
    bool ok = nlwin::detail::Curl().easy_setopt(e, CURLOPT_URL, url) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_MAXREDIRS, kMostRedirects) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                                                 static_cast<long>(s.connectMs)) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_USERAGENT, s.agent.c_str()) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &AddAuthorities) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, &r) == CURLE_OK;
#if LIBCURL_VERSION_NUM >= 0x075700
    // The store is built afresh for every request: an authority the host took back is gone.
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L) == CURLE_OK;
#endif
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_WRITEDATA, &r) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
    ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_HEADERDATA, &r) == CURLE_OK;
    if (r.connectTo != nullptr)
        ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_CONNECT_TO, r.connectTo) == CURLE_OK;
    if (!r.noProxy.empty())
        ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_NOPROXY, r.noProxy.c_str()) == CURLE_OK;
    if (s.direct)
        ok = ok && nlwin::detail::Curl().easy_setopt(e, CURLOPT_PROXY, "") == CURLE_OK;
    if (r.raw != nullptr)
        ok = ok && r.raw->Configure(e, url);
    return ok;
}

} // namespace

extern "C" {

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags) {
    {
        nlwin::InternetCall call = CallOf(nlwin::InternetCall::Function::Open);
        try {
            call.agent = agent != nullptr ? agent : "";
        } catch (...) {
        }
        call.accessType = accessType;
        call.proxyGiven = proxy != nullptr;
        call.proxyBypassGiven = proxyBypass != nullptr;
        call.flags = flags;
        Note(std::move(call));
    }
    if ((accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT) ||
        proxy != nullptr || proxyBypass != nullptr || flags != 0)
        return nullptr;
    if (nlwin::detail::OpenCurl() == nullptr)
        return nullptr;
    try {
        auto session = std::make_shared<Session>();
        session->agent = agent != nullptr ? agent : "";
        session->direct = accessType == INTERNET_OPEN_TYPE_DIRECT;
        Registry& r = Shared();
        std::lock_guard<std::mutex> lock(r.lock);
        return RegisterLocked(r, std::move(session));
    } catch (...) {
        return nullptr;
    }
}

BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength) {
    {
        nlwin::InternetCall call = CallOf(nlwin::InternetCall::Function::SetOption);
        call.option = option;
        call.optionLength = bufferLength;
        if (buffer != nullptr && bufferLength == sizeof call.optionValue)
            std::memcpy(&call.optionValue, buffer, sizeof call.optionValue);
        Note(std::move(call));
    }
    std::shared_ptr<Session> s = Find<Session>(internet, Kind::Session);
    if (s == nullptr || buffer == nullptr || bufferLength != sizeof(DWORD))
        return 0;
    DWORD value = 0;
    std::memcpy(&value, buffer, sizeof value);
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        s->connectMs = value;
    else if (option == INTERNET_OPTION_RECEIVE_TIMEOUT)
        s->receiveMs = value;
    else
        return 0;
    return 1;
}

HINTERNET InternetOpenUrlA(HINTERNET internet, LPCSTR url, LPCSTR headers, DWORD headersLength, DWORD flags,
                           DWORD_PTR context) {
    {
        nlwin::InternetCall call = CallOf(nlwin::InternetCall::Function::OpenUrl);
        try {
            call.url = url != nullptr ? url : "";
        } catch (...) {
        }
        call.headersGiven = headers != nullptr;
        call.headersLength = headersLength;
        call.flags = flags;
        call.context = static_cast<std::uintptr_t>(context);
        Note(std::move(call));
    }
    std::shared_ptr<Session> s = Find<Session>(internet, Kind::Session);
    if (s == nullptr || url == nullptr || !StartsWithNoCase(url, "https://") ||
        (headers != nullptr && headersLength != 0) || (flags & ~kKnownUrlFlags) != 0)
        return nullptr;
    try {
        auto r = std::make_shared<Request>();
        r->receiveMs = s->receiveMs;
        r->raw = nlwin::detail::RawConnectionsForRequest();
        r->easy = nlwin::detail::Curl().easy_init();
        r->multi = nlwin::detail::Curl().multi_init();
        if (r->easy == nullptr || r->multi == nullptr)
            return nullptr;
        {
            Registry& shared = Shared();
            std::lock_guard<std::mutex> lock(shared.lock);
            if (shared.live.count(internet) == 0)
                return nullptr; // the session was closed meanwhile
            r->authorities = shared.authorities;
            for (const auto& [host, port] : shared.hosts) {
                const std::string rule = host + "::127.0.0.1:" + std::to_string(port);
                curl_slist* next = nlwin::detail::Curl().slist_append(r->connectTo, rule.c_str());
                if (next == nullptr)
                    return nullptr;
                r->connectTo = next;
            }
            r->noProxy = NoProxyList(shared.hosts);
            // From here on closing the session ends this opening too.
            s->children.push_back(r);
        }
        Request& request = *r;
        if (!Configure(request, *s, url) ||
            nlwin::detail::Curl().multi_add_handle(request.multi, request.easy) != CURLM_OK)
            return nullptr;
        if (!Drive(request, [&request] { return request.headersDone; }) || !request.headersDone)
            return nullptr;
        nlwin::detail::Curl().easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &request.status);
        Registry& shared = Shared();
        std::lock_guard<std::mutex> lock(shared.lock);
        if (request.cancelled)
            return nullptr; // closed with its session while the answer came in
        request.handle = RegisterLocked(shared, r);
        return request.handle;
    } catch (...) {
        return nullptr;
    }
}

BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength, LPDWORD index) {
    {
        nlwin::InternetCall call = CallOf(nlwin::InternetCall::Function::QueryInfo);
        call.infoLevel = infoLevel;
        call.infoLength = bufferLength != nullptr ? *bufferLength : 0;
        call.indexGiven = index != nullptr;
        Note(std::move(call));
    }
    std::shared_ptr<Request> r = Find<Request>(request, Kind::Request);
    if (r == nullptr || infoLevel != (HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER) ||
        bufferLength == nullptr || (index != nullptr && *index != 0))
        return 0;
    if (buffer == nullptr || *bufferLength < sizeof(DWORD)) {
        *bufferLength = sizeof(DWORD);
        return 0;
    }
    const DWORD status = static_cast<DWORD>(r->status);
    std::memcpy(buffer, &status, sizeof status);
    *bufferLength = sizeof status;
    return 1;
}

BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead) {
    {
        nlwin::InternetCall call = CallOf(nlwin::InternetCall::Function::ReadFile);
        call.bytesToRead = bytesToRead;
        Note(std::move(call));
    }
    std::shared_ptr<Request> found = Find<Request>(request, Kind::Request);
    if (found == nullptr || bytesRead == nullptr || (buffer == nullptr && bytesToRead != 0))
        return 0;
    Request& r = *found;
    *bytesRead = 0;
    char* out = static_cast<char*>(buffer);
    DWORD filled = 0;
    while (filled < bytesToRead) {
        if (r.cancelled)
            return 0; // closed from another thread: what this call had gathered goes with it
        if (r.Available() > 0) {
            const std::size_t n = std::min<std::size_t>(r.Available(), bytesToRead - filled);
            std::memcpy(out + filled, r.held.data() + r.taken, n);
            r.taken += n;
            filled += static_cast<DWORD>(n);
            continue;
        }
        if (r.done) {
            if (r.result != CURLE_OK && filled == 0)
                return 0; // the transfer broke off: what came before it was read already
            break;
        }
        if (r.paused) {
            r.paused = false;
            nlwin::detail::Curl().easy_pause(r.easy, CURLPAUSE_CONT);
        }
        if (!Drive(r, [&r] { return r.Available() > 0; })) {
            if (filled == 0 || r.cancelled)
                return 0;
            break;
        }
    }
    *bytesRead = filled;
    return 1;
}

// Any thread may close a handle, also one that another thread is blocked on: that call then
// fails at once. Closing a session closes its requests with it, one still being opened too.
BOOL InternetCloseHandle(HINTERNET handle) {
    Note(CallOf(nlwin::InternetCall::Function::CloseHandle));
    Registry& shared = Shared();
    std::vector<std::shared_ptr<Request>> ended;
    std::vector<std::shared_ptr<Object>> released; // destroyed after the lock is let go
    {
        std::lock_guard<std::mutex> lock(shared.lock);
        auto it = shared.live.find(handle);
        if (it == shared.live.end())
            return 0;
        std::shared_ptr<Object> object = std::move(it->second);
        shared.live.erase(it);
        if (object->kind == Kind::Request) {
            ended.push_back(std::static_pointer_cast<Request>(object));
        } else {
            for (const std::weak_ptr<Request>& child : static_cast<Session&>(*object).children)
                if (std::shared_ptr<Request> r = child.lock()) {
                    if (r->handle != nullptr) {
                        auto open = shared.live.find(r->handle);
                        if (open != shared.live.end() && open->second == r) {
                            released.push_back(std::move(open->second));
                            shared.live.erase(open);
                        }
                    }
                    ended.push_back(std::move(r));
                }
        }
        released.push_back(std::move(object));
    }
    for (const std::shared_ptr<Request>& r : ended)
        r->Cancel();
    return 1;
}

} // extern "C"

namespace nlwin {

bool TrustAuthority(const std::string& pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr)
        return false;
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    const bool any = cert != nullptr;
    X509_free(cert);
    BIO_free(bio);
    ERR_clear_error();
    if (!any)
        return false;
    Registry& r = Shared();
    std::lock_guard<std::mutex> lock(r.lock);
    r.authorities.push_back(pem);
    return true;
}

void DistrustAuthority(const std::string& pem) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> lock(r.lock);
    r.authorities.erase(std::remove(r.authorities.begin(), r.authorities.end(), pem), r.authorities.end());
}

void MapHostName(const std::string& name, std::uint16_t port) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> lock(r.lock);
    r.hosts[name] = port;
}

void UnmapHostName(const std::string& name) {
    Registry& r = Shared();
    std::lock_guard<std::mutex> lock(r.lock);
    r.hosts.erase(name);
}

std::vector<InternetCall> InternetCalls() {
    CallLog& log = Calls();
    std::lock_guard<std::mutex> guard(log.lock);
    return std::vector<InternetCall>(log.calls.begin(), log.calls.end());
}

void ForgetInternetCalls() {
    CallLog& log = Calls();
    std::lock_guard<std::mutex> guard(log.lock);
    log.calls.clear();
}

std::size_t OpenInternetHandles() {
    Registry& r = Shared();
    std::lock_guard<std::mutex> lock(r.lock);
    return r.live.size();
}

} // namespace nlwin
