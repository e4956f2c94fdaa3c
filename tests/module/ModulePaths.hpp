// Where the tests find the built module and the sources.
#pragma once

#include <cstdlib>
#include <string>

namespace nordlint::testing {

// ctest sets NORDLINT_BIN; empty when the program runs on its own.
inline std::string BinDir() {
    const char* value = std::getenv("NORDLINT_BIN");
    return value != nullptr ? value : "";
}

inline std::string SourceDir() {
    return NORDLINT_SOURCE_DIR;
}
inline std::string ModulePath() {
    return BinDir() + "/Nordlint.apx";
}

} // namespace nordlint::testing
