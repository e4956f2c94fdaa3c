// libcurl for the WinINet stand-in, opened at the first InternetOpenA rather than when the platform
// library loads: most runs of the host (the geodesy verbs, scenarios that fetch nothing) make no
// request, and libcurl with the libraries it loads in turn was most of every run's start-up.
#pragma once

#include <curl/curl.h>

namespace nlwin::detail {

// The calls the stand-in makes, each libcurl's function of the same name without "curl_".
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_pause) easy_pause;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_wakeup) multi_wakeup;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// Opens libcurl and initialises it, once for the process; later calls give the same answer. Null
// when it cannot be opened or lacks a call: every request then fails as one without a network.
// Safe from any thread.
const CurlLibrary* OpenCurl();

// The library OpenCurl opened. Only once it succeeded: every session and request comes after.
const CurlLibrary& Curl();

} // namespace nlwin::detail
