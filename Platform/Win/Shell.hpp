// Our stand-in for the shell's ShellExecuteA: "open" with an address hands the address to the
// host (Win/HostNetwork.hpp), as the system would hand it to the default browser. Like the real
// one it answers a value above 32 when the address was taken, and 32 or less when not.
#pragma once

#include "GS/PlatformExport.hpp"
#include "Win/WinTypes.hpp"

constexpr INT SW_SHOWNORMAL = 1;

extern "C" {

NL_PLATFORM_API HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                                        LPCSTR directory, INT showCommand);

} // extern "C"
