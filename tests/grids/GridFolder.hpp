// Where the tests find the grid files: the copies the build puts beside its programs.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace nordlint::testing {

inline std::filesystem::path GridFolder() {
    const char* bin = std::getenv("NORDLINT_BIN");
    return std::filesystem::path(bin != nullptr ? bin : "build/release/bin") / ".." / "share" / "nordlint" /
           "grids";
}

} // namespace nordlint::testing
