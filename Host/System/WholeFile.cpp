/*
 * Copies a file's bytes unchanged into a string and tells a failed open from a failed read.
 */
#include "Host/System/WholeFile.hpp"

#include <fstream>
#include <iterator>

namespace nordlint::host {

WholeFile ReadWholeFile(const std::filesystem::path& path, std::string& bytes) {
    // Cleared first, so NotOpened leaves it empty.
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return WholeFile::NotOpened;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? WholeFile::NotRead : WholeFile::Read;
}

} // namespace nordlint::host
