#include "Host/System/SafeFile.hpp"

#include "Host/System/FilePath.hpp"
#include "Host/System/FileProblem.hpp"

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
int CreateExclusively(const std::filesystem::path& path, bool replacing) {
#if defined(_WIN32)
    (void)replacing;
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _SH_DENYRW,
                  _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
#else
    // A file that replaces another is the owner's alone until it has that file's mode.
    return ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC,
                  replacing ? 0600 : 0644);
#endif
}

// What is at the target's name now, and what its replacement takes over from it.
struct Target {
    bool replacing = false; // a regular file is there (not a link: a link is replaced, never followed)
#if !defined(_WIN32)
    struct stat status {};
#endif
};

// False with `error` when the name holds what a save must not replace: a folder, a device or a
// pipe, or a file its owner made read-only.
bool LookAtTarget(const std::filesystem::path& path, Target& target, std::string& error) {
#if defined(_WIN32)
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found || std::filesystem::is_symlink(status))
        return true;
    if (ec) {
        error = FileProblemMessage(path, FileProblem::NotWritten, ec.message());
        return false;
    }
    FileProblem problem = FileProblem::NotWritten;
    if (std::filesystem::is_directory(status))
        problem = FileProblem::Folder;
    else if (!std::filesystem::is_regular_file(status))
        problem = FileProblem::NotRegular;
    else if ((status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none)
        problem = FileProblem::ReadOnly;
    else {
        target.replacing = true;
        return true;
    }
    error = FileProblemMessage(path, problem);
    return false;
#else
    struct stat& st = target.status;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        error = FileProblemMessage(path, FileProblem::NotWritten, std::strerror(errno));
        return false;
    }
    if (S_ISLNK(st.st_mode))
        return true;
    FileProblem problem = FileProblem::NotWritten;
    if (S_ISDIR(st.st_mode))
        problem = FileProblem::Folder;
    else if (!S_ISREG(st.st_mode))
        problem = FileProblem::NotRegular;
    // The mode bits first: the system lets its administrator write anything, yet a file its
    // owner locked stays locked for the host too.
    else if ((st.st_mode & S_IWUSR) == 0 || (::access(path.c_str(), W_OK) != 0 && errno == EACCES))
        problem = FileProblem::ReadOnly;
    else {
        target.replacing = true;
        return true;
    }
    error = FileProblemMessage(path, problem);
    return false;
#endif
}

// The new file gets the mode (and, where the system lets it, the owner) of the one it replaces.
bool TakeOver(int fd, const Target& target) {
#if defined(_WIN32)
    (void)fd;
    (void)target;
    return true;
#else
    if (!target.replacing)
        return true;
    // Only the administrator may give a file away; anyone else keeps the owner the file had.
    [[maybe_unused]] const int owned = ::fchown(fd, target.status.st_uid, target.status.st_gid);
    return ::fchmod(fd, target.status.st_mode & 07777) == 0;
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
    Target target;
    if (!LookAtTarget(path, target, error))
        return false;
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
        // Built as a path, not as narrow text: the name may hold letters no code page has.
        std::filesystem::path name(".");
        name += path.filename();
        name += "." + RandomTag() + ".tmp";
        temp = folder / name;
        fd = CreateExclusively(temp, target.replacing);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = FileProblemMessage(path, FileProblem::NoNewFile, std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, bytes) && TakeOver(fd, target) && Flush(fd);
    const int failure = errno;
    const bool closed = Close(fd) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(temp, ec);
        error = FileProblemMessage(path, FileProblem::NotWritten, std::strerror(written ? errno : failure));
        return false;
    }
    // Replaces the name in one step: a link there is replaced, and what it points at is untouched.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        error = FileProblemMessage(path, FileProblem::NotWritten, ec.message());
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
