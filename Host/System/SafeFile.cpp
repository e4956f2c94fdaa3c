#include "Host/System/SafeFile.hpp"

#include "Host/System/FilePath.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

namespace nordlint::host {
namespace {

// Enough tries that only a full or unwritable folder ends them; a clash of 64 random bits is
// not what stops a save.
constexpr int kAttempts = 16;

// Creates the file only if no file, folder or link has the name; never follows a link.
int CreateExclusively(const std::filesystem::path& path) {
#if defined(_WIN32)
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
#else
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
#endif
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
#if defined(_WIN32)
        const unsigned chunk = left > (1u << 30) ? (1u << 30) : static_cast<unsigned>(left);
        const int n = _write(fd, p, chunk);
#else
        const ssize_t n = ::write(fd, p, left);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Data on disk before the name points at it, so a crash right after the move cannot leave an
// empty file where the old one was.
bool Flush(int fd) {
#if defined(_WIN32)
    return _commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

int Close(int fd) {
#if defined(_WIN32)
    return _close(fd);
#else
    return ::close(fd);
#endif
}

} // namespace

std::string RandomTag() {
    static thread_local std::mt19937_64 pick = [] {
        std::random_device entropy;
        return std::mt19937_64((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    }();
    const std::uint64_t n = pick();
    std::string tag(16, '0');
    for (int i = 0; i < 16; ++i)
        tag[static_cast<std::size_t>(i)] = "0123456789abcdef"[(n >> (4 * i)) & 0xF];
    return tag;
}

bool ReplaceFileAtomically(const std::filesystem::path& path, const std::string& bytes, std::string& error) {
    const std::string target = TextOfPath(path);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
        // Built as a path, not as narrow text: the name may hold letters no code page has.
        std::filesystem::path name(".");
        name += path.filename();
        name += "." + RandomTag() + ".tmp";
        temp = folder / name;
        fd = CreateExclusively(temp);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = "cannot write " + target + ": cannot create a file beside it (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = WriteAll(fd, bytes) && Flush(fd);
    const bool closed = Close(fd) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + target;
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        error = "cannot write " + target + ": " + ec.message();
        return false;
    }
    return true;
}

std::filesystem::path MakeFreshFolder(const std::string& prefix, std::string& error) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return {};
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::filesystem::path candidate = base / (prefix + "-" + RandomTag());
        // False when the name is taken (by anything, a link included): that one is not ours.
        if (std::filesystem::create_directory(candidate, ec))
            return candidate;
        if (ec)
            break;
    }
    error = "cannot make a folder in " + TextOfPath(base) + (ec ? ": " + ec.message() : "");
    return {};
}

} // namespace nordlint::host
