// A PROJ data folder of one's own: links to PROJ's own data files (its database among them) and
// to extra grid files, for running PROJ's programs with grids that the system's PROJ lacks
// (PROJ_DATA=<folder>). For the tests and benchmarks that compare with PROJ.
#pragma once

#include "tests/support/FindInPath.hpp"
#include "tests/support/RunPeer.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace nordlint::testing {

// Makes `folder` (which must not exist) with the links; false when PROJ's data folder is not found
// (projinfo missing, or none of its search paths holds proj.db) or a link cannot be made.
inline bool MakeProjDataFolder(const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& grids,
                               const std::filesystem::path& scratch) {
    const std::string projinfo = FindInPath("projinfo");
    std::string out;
    if (projinfo.empty() || !RunPeer({projinfo, "--searchpaths"}, "", {}, scratch, out))
        return false;
    std::filesystem::path proj;
    std::istringstream lines(out);
    std::string line;
    std::error_code ec;
    while (proj.empty() && std::getline(lines, line)) {
        if (std::filesystem::exists(std::filesystem::path(line) / "proj.db", ec))
            proj = line;
    }
    if (proj.empty() || !std::filesystem::create_directory(folder, ec))
        return false;
    for (const auto& entry : std::filesystem::directory_iterator(proj, ec)) {
        std::filesystem::create_symlink(entry.path(), folder / entry.path().filename(), ec);
        if (ec)
            return false;
    }
    for (const std::filesystem::path& grid : grids) {
        std::filesystem::remove(folder / grid.filename(), ec);
        std::filesystem::create_symlink(std::filesystem::absolute(grid), folder / grid.filename(), ec);
        if (ec)
            return false;
    }
    return true;
}

} // namespace nordlint::testing
