// Reading and writing file descriptors whole, as the program's verbs do, across interrupted calls.
#pragma once

#include <cstddef>

namespace nordlint::host::cli {

// write(2) until everything is out; false with errno set on failure.
bool WriteAll(int fd, const char* data, std::size_t size);

// read(2) of up to `size` bytes, again after an interruption: the bytes read, 0 at the end, -1 with
// errno set on failure.
long ReadSome(int fd, char* data, std::size_t size);

} // namespace nordlint::host::cli
