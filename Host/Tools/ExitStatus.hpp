// The geodesy verbs' exit statuses besides 0.
#pragma once

namespace nordlint::host::cli {

// The input could not be read or the answers not written.
constexpr int kIoError = 1;
// Bad arguments or options, or a line that was not a point.
constexpr int kUsageError = 2;

} // namespace nordlint::host::cli
