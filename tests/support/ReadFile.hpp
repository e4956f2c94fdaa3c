// A whole file's bytes, for tests that compare what was written with what was expected.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace nordlint::testing {

inline bool ReadDisk(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

} // namespace nordlint::testing
