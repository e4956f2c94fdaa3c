#include "Win/CurlLibrary.hpp"
#include "Control/HostNetwork.hpp"

#include <mutex>
#include <string>

#include <dlfcn.h>

namespace nlwin {
namespace {

// The name OpenCurl opens: the library's own (its soname, which the build reads off the libcurl it
// compiles against) unless the host named another first.
std::string& LibraryName() {
    static std::string* name = new std::string(NORDLINT_CURL_LIBRARY); // never destroyed, as the registry
    return *name;
}

std::once_flag& Opening() {
    static std::once_flag once;
    return once;
}

detail::CurlLibrary* opened = nullptr;

template <typename Call> bool Find(void* library, const char* name, Call& call) {
    call = reinterpret_cast<Call>(::dlsym(library, name));
    return call != nullptr;
}

} // namespace

void OpenCurlAs(const std::string& library) {
    LibraryName() = library;
}

namespace detail {

const CurlLibrary* OpenCurl() {
    std::call_once(Opening(), [] {
        // Kept open for the process: handles of its may outlive any owner of ours.
        void* library = ::dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return;
        }
        static CurlLibrary calls;
        CurlLibrary& c = calls;
        const bool found = Find(library, "curl_global_init", c.global_init) &&
                           Find(library, "curl_easy_init", c.easy_init) &&
                           Find(library, "curl_easy_setopt", c.easy_setopt) &&
                           Find(library, "curl_easy_getinfo", c.easy_getinfo) &&
                           Find(library, "curl_easy_pause", c.easy_pause) &&
                           Find(library, "curl_easy_cleanup", c.easy_cleanup) &&
                           Find(library, "curl_multi_init", c.multi_init) &&
                           Find(library, "curl_multi_add_handle", c.multi_add_handle) &&
                           Find(library, "curl_multi_remove_handle", c.multi_remove_handle) &&
                           Find(library, "curl_multi_perform", c.multi_perform) &&
                           Find(library, "curl_multi_poll", c.multi_poll) &&
                           Find(library, "curl_multi_wakeup", c.multi_wakeup) &&
                           Find(library, "curl_multi_info_read", c.multi_info_read) &&
                           Find(library, "curl_multi_cleanup", c.multi_cleanup) &&
                           Find(library, "curl_slist_append", c.slist_append) &&
                           Find(library, "curl_slist_free_all", c.slist_free_all);
        if (found && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
            opened = &c;
        }
    });
    return opened;
}

const CurlLibrary& Curl() {
    return *opened;
}

} // namespace detail
} // namespace nlwin
