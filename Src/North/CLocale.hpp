// Stored records and some messages use '.' as the decimal separator whatever locale the host
// process runs in, so their printf/scanf calls run under the "C" numeric locale.
#pragma once

#include <cstddef>

namespace nordlint {

// snprintf / sscanf under the "C" locale; same results and return values as the C functions.
int FormatC(char* buffer, std::size_t size, const char* format, ...);
int ScanC(const char* text, const char* format, ...);

} // namespace nordlint
