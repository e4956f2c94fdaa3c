// What the add-on passed to the WinINet stand-in, call by call, for the host's tests to check.
// Only the stand-in keeps it: on Windows the add-on calls the system's WinINet, which tells
// nothing. The add-on never uses this.
#pragma once

#include "GS/PlatformExport.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace nlwin {

struct InternetCall {
    enum class Function { Open, SetOption, OpenUrl, QueryInfo, ReadFile, CloseHandle };
    Function function = Function::Open;
    // Open
    std::string agent;
    std::uint32_t accessType = 0;
    bool proxyGiven = false;
    bool proxyBypassGiven = false;
    // Open and OpenUrl
    std::uint32_t flags = 0;
    // SetOption
    std::uint32_t option = 0;
    std::uint32_t optionLength = 0;
    std::uint32_t optionValue = 0; // the first four bytes, when there are four
    // OpenUrl
    std::string url;
    bool headersGiven = false;
    std::uint32_t headersLength = 0;
    std::uintptr_t context = 0;
    // QueryInfo
    std::uint32_t infoLevel = 0;
    std::uint32_t infoLength = 0; // what *bufferLength held on the way in
    bool indexGiven = false;
    // ReadFile
    std::uint32_t bytesToRead = 0;
};

// The last calls, oldest first, at most InternetCallsKept of them (a fuzzer's long run must not
// grow without end).
constexpr std::size_t InternetCallsKept = 256;
NL_PLATFORM_API std::vector<InternetCall> InternetCalls();
NL_PLATFORM_API void ForgetInternetCalls();

} // namespace nlwin
