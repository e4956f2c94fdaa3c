#include "Host/System/WholeFile.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nordlint::host {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool Refuse(const std::filesystem::path& path, FileProblem what, const std::string& reason,
            std::string& bytes, FileProblem& problem, std::string& error) {
    bytes.clear();
    problem = what;
    error = FileProblemMessage(path, what, reason);
    return false;
}

#if !defined(_WIN32)

// What keeps a file with this status from being read whole; false when nothing does.
bool Unfit(const struct stat& st, FileProblem& what) {
    if (S_ISDIR(st.st_mode))
        what = FileProblem::Folder;
    else if (!S_ISREG(st.st_mode))
        what = FileProblem::NotRegular;
    else if (static_cast<std::uintmax_t>(st.st_size) > kLargestFileRead)
        what = FileProblem::TooLarge;
    else
        return false;
    return true;
}

#endif

} // namespace

bool IsRegularFile(const std::filesystem::path& path, FileProblem& problem, std::string& error) {
    std::string none;
#if defined(_WIN32)
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        std::error_code ignored;
        const bool link = std::filesystem::is_symlink(std::filesystem::symlink_status(path, ignored));
        return Refuse(path, link ? FileProblem::DanglingLink : FileProblem::Missing, {}, none, problem,
                      error);
    }
    if (ec)
        return Refuse(path, FileProblem::NotOpened, ec.message(), none, problem, error);
    if (std::filesystem::is_directory(status))
        return Refuse(path, FileProblem::Folder, {}, none, problem, error);
    if (!std::filesystem::is_regular_file(status))
        return Refuse(path, FileProblem::NotRegular, {}, none, problem, error);
#else
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        const int failure = errno;
        struct stat link {};
        if (failure == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return Refuse(path, FileProblem::DanglingLink, {}, none, problem, error);
        if (failure == ENOENT)
            return Refuse(path, FileProblem::Missing, {}, none, problem, error);
        return Refuse(path, FileProblem::NotOpened, std::strerror(failure), none, problem, error);
    }
    if (S_ISDIR(st.st_mode))
        return Refuse(path, FileProblem::Folder, {}, none, problem, error);
    if (!S_ISREG(st.st_mode))
        return Refuse(path, FileProblem::NotRegular, {}, none, problem, error);
#endif
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, FileProblem& problem,
                   std::string& error) {
    bytes.clear();
#if defined(_WIN32)
    if (!IsRegularFile(path, problem, error))
        return false;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kLargestFileRead && !ec)
        return Refuse(path, FileProblem::TooLarge, {}, bytes, problem, error);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Refuse(path, FileProblem::NotOpened, {}, bytes, problem, error);
    std::string chunk(kChunk, '\0');
    // istream::read turns a failing read into badbit; it never throws past here.
    while (in && bytes.size() <= kLargestFileRead) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        return Refuse(path, FileProblem::NotRead, {}, bytes, problem, error);
#else
    if (!IsRegularFile(path, problem, error))
        return false;
    struct stat st {};
    // Without waiting, should a pipe have taken the name since; what was opened is what counts.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Refuse(path, FileProblem::NotOpened, std::strerror(errno), bytes, problem, error);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Refuse(path, FileProblem::NotRead, std::strerror(errno), bytes, problem, error);
    FileProblem what = FileProblem::NotRead;
    if (Unfit(st, what))
        return Refuse(path, what, {}, bytes, problem, error);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[kChunk];
    // One byte past the limit tells a file that grew meanwhile from one that is just the limit.
    while (bytes.size() <= kLargestFileRead) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Refuse(path, FileProblem::NotRead, std::strerror(errno), bytes, problem, error);
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
#endif
    if (bytes.size() > kLargestFileRead)
        return Refuse(path, FileProblem::TooLarge, {}, bytes, problem, error);
    return true;
}

} // namespace nordlint::host
