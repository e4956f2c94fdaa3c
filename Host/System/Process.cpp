#include "Host/System/Process.hpp"

#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace nordlint::host {
namespace {

#if defined(_WIN32)
// By its wide value: a folder such as %APPDATA% may hold letters the narrow code page lacks.
std::filesystem::path EnvironmentPath(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}
#else
std::filesystem::path EnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}
#endif

} // namespace

#if defined(_WIN32)
std::filesystem::path ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::filesystem::path();
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
#else
std::filesystem::path ProgramPath() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::filesystem::path(std::string(self, static_cast<std::size_t>(n)))
                 : std::filesystem::path();
}
#endif

std::filesystem::path UserProfileFolder() {
#if defined(_WIN32)
    if (std::filesystem::path appData = EnvironmentPath(L"APPDATA"); !appData.empty())
        return appData / "nordlint-host";
    return ".nordlint-host";
#else
    if (std::filesystem::path config = EnvironmentPath("XDG_CONFIG_HOME"); !config.empty())
        return config / "nordlint-host";
    if (std::filesystem::path home = EnvironmentPath("HOME"); !home.empty())
        return home / ".config" / "nordlint-host";
    return ".nordlint-host";
#endif
}

void PrepareStandardStreams() {
#if defined(_WIN32)
    // Input is read as the bytes it is: the verbs handle CR LF themselves, and a text-mode read
    // would end at the first Ctrl-Z. Output stays text, CR LF as Windows programs write it.
    _setmode(_fileno(stdin), _O_BINARY);
#endif
}

} // namespace nordlint::host
