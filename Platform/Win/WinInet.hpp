// Our stand-in for the part of WinINet that fetches one document over HTTPS: a session handle,
// its two time-outs, one request for an address, its numeric status and its body read in the
// caller's pieces. Built over libcurl. Only what the add-on uses is there:
// - only https addresses are fetched; the peer's certificate and host name are always checked
//   against the system's trust store (and any authority the host added, Win/HostNetwork.hpp);
// - redirects are followed, but never from HTTPS to plain HTTP: such a request fails;
// - the connect time-out bounds reaching the server and the TLS handshake, the receive time-out
//   every wait for data after it;
// - InternetReadFile fills the caller's buffer unless the body ends (or a wait for data timed
//   out) first; a read of 0 bytes that succeeds means the body is over;
// - every handle must be closed with InternetCloseHandle; the host counts the open ones. Closing a
//   session closes the requests opened from it;
// - like WinINet, the calls block the calling thread and answer FALSE or null on failure, and
//   another thread aborts a blocked call by closing the handle it works on (for an opening under
//   way, its session's): the call then fails at once.
#pragma once

#include "GS/PlatformExport.hpp"
#include "Win/WinTypes.hpp"

using HINTERNET = void*;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0; // the system's proxy configuration
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;    // no proxy

constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2; // milliseconds, a 4-byte value
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;         // never from a cache: there is none
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u; // nothing is cached anyway
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;         // TLS

constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;

extern "C" {

// A session. accessType PRECONFIG or DIRECT; no proxy name or bypass list; flags 0.
NL_PLATFORM_API HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass,
                                        DWORD flags);
// The session's CONNECT_TIMEOUT or RECEIVE_TIMEOUT, from a 4-byte value.
NL_PLATFORM_API BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);
// Sends a GET for `url` and returns once the final response's status and headers are in. No
// extra headers; flags only RELOAD, NO_CACHE_WRITE and SECURE.
NL_PLATFORM_API HINTERNET InternetOpenUrlA(HINTERNET internet, LPCSTR url, LPCSTR headers,
                                           DWORD headersLength, DWORD flags, DWORD_PTR context);
// Only STATUS_CODE | FLAG_NUMBER, into a 4-byte number; no index.
NL_PLATFORM_API BOOL HttpQueryInfoA(HINTERNET request, DWORD infoLevel, LPVOID buffer, LPDWORD bufferLength,
                                    LPDWORD index);
NL_PLATFORM_API BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead);
NL_PLATFORM_API BOOL InternetCloseHandle(HINTERNET handle);

} // extern "C"
