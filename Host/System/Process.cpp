#include "Host/System/Process.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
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

#if defined(_WIN32)
// A console shows what it is given in its code page (852 on a Czech system), where our UTF-8
// bytes would be garbled; its wide interface takes every letter as it is. Whole lines are handed
// over at a time, and a letter split between two writes waits for its last byte.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console(console) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return sync() == 0 ? traits_type::not_eof(c) : traits_type::eof();
        pending.push_back(traits_type::to_char_type(c));
        if (c == '\n' && sync() != 0)
            return traits_type::eof();
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending.append(s, static_cast<std::size_t>(n));
        if (std::memchr(s, '\n', static_cast<std::size_t>(n)) != nullptr && sync() != 0)
            return 0;
        return n;
    }

    int sync() override {
        // The bytes up to the last whole letter: a UTF-8 sequence's lead byte says its length.
        std::size_t whole = pending.size();
        for (std::size_t back = 1; back <= 4 && back <= pending.size(); ++back) {
            const auto byte = static_cast<unsigned char>(pending[pending.size() - back]);
            if ((byte & 0xC0) == 0x80)
                continue; // a continuation byte
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            if (length > back)
                whole = pending.size() - back;
            break;
        }
        if (whole == 0)
            return 0;
        const int n = static_cast<int>(whole);
        std::wstring wide(
            static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, pending.data(), n, nullptr, 0)), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, pending.data(), n, wide.data(), static_cast<int>(wide.size()));
        pending.erase(0, whole);
        for (std::size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!WriteConsoleW(console, wide.data() + at, chunk, &written, nullptr) || written == 0)
                return -1;
            at += written;
        }
        return 0;
    }

private:
    HANDLE console;
    std::string pending;
};

// The stream writes to the console's wide interface when its handle is a console; to a pipe or
// a file it stays UTF-8 bytes, as every transcript is.
void WriteWideToConsole(std::ostream& stream, DWORD which) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return;
    stream.flush();
    // For the program's whole life, past the standard streams' last flush at exit.
    stream.rdbuf(new ConsoleBuffer(handle));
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
    WriteWideToConsole(std::cout, STD_OUTPUT_HANDLE);
    WriteWideToConsole(std::cerr, STD_ERROR_HANDLE);
#endif
}

} // namespace nordlint::host
