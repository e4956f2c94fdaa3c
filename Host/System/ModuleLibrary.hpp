// A module file as the operating system loads it: dlopen on POSIX, LoadLibrary on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace nordlint::host {

// Null with `why` saying what the system said. On Windows the module's own folder is searched
// for what it imports, not the host's.
void* OpenLibrary(const std::filesystem::path& path, std::string& why);
// The exported function's address, or null.
void* LibraryFunction(void* library, const char* name);
void CloseLibrary(void* library);
// The module's instance handle as its own load hook finds it; `symbol` is one of its exports.
void* InstanceHandleOf(void* library, void* symbol);

} // namespace nordlint::host
