// The few Windows types the WinINet and shell stand-ins use, with the widths Windows gives them.
#pragma once

#include <cstdint>

using BOOL = int;
using INT = int;
using DWORD = std::uint32_t;
using DWORD_PTR = std::uintptr_t;
using LPDWORD = DWORD*;
using LPVOID = void*;
using LPCSTR = const char*;
using HWND = void*;
using HINSTANCE = void*;
