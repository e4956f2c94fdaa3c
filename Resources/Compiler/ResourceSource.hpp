// Reading the resource source (Nordlint.res.txt; its format is described at its top).
#pragma once

#include "Resources/Compiler/BlobWriter.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rescomp {

// Reads a whole file; false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& bytes)>;

struct ModuleIcon {
    std::int16_t id = 0;
    std::vector<IconImageSource> images; // sizes ascending
};

struct ParsedSource {
    std::vector<BlobResource> resources; // in source order
    std::vector<std::string> inputs;     // files read besides the source, for the build's dependencies
    std::vector<ModuleIcon> moduleIcons; // the GICN resources again, for a Windows icon resource
};

// `baseDir` is prepended to relative paths. On failure `error` reads "SOURCE:LINE: what".
bool ParseResourceSource(const std::string& text, const std::string& sourceName, const std::string& baseDir,
                         const FileReader& read, ParsedSource& out, std::string& error);

// The two module id numbers from the C++ header that defines them.
bool ParseModuleIdHeader(const std::string& text, std::uint32_t& developerId, std::uint32_t& addOnId,
                         std::string& error);

} // namespace rescomp
