/*
 * Wraps write(2) and read(2) so that a call interrupted by a signal is repeated instead of
 * reported as a failure.
 */
#include "Host/Tools/DescriptorIo.hpp"

#include <cerrno>
#include <unistd.h>

namespace nordlint::host::cli {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take fewer bytes than asked, so the next round starts behind those already
        // out.
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

long ReadSome(int fd, char* data, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd, data, size);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

} // namespace nordlint::host::cli
