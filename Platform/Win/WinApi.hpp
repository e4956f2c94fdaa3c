// WinINet and the shell as the add-on calls them. The Windows build takes the system's own
// headers; every other build takes our stand-ins, which have the same names and meaning. This is
// the only place that tells the two apart.
#pragma once

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// windows.h first: the other two build on its types.
#include <shellapi.h>
#include <wininet.h>
#else
#include "Win/Shell.hpp"
#include "Win/WinInet.hpp"
#endif
