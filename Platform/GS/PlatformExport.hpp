// Symbol visibility of the platform's shared library.
#pragma once

#if defined(_WIN32)
#if defined(NORDLINT_PLATFORM_BUILD)
#define NL_PLATFORM_API __declspec(dllexport)
#else
#define NL_PLATFORM_API __declspec(dllimport)
#endif
#else
#define NL_PLATFORM_API __attribute__((visibility("default")))
#endif
