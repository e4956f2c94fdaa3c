// Reading the resource source (Nordlint.res.txt; its format is described at its top), and what the
// build makes of it and takes into it. The reading is SourceParser.hpp's, one file per kind of
// resource; ItemIdsHeader.cpp writes the ids header, HeaderConstants.cpp reads the C++ headers'
// facts.
#pragma once

#include "rescomp/BlobWriter.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rescomp {

// Reads a whole file; false when it cannot be read.
using FileReader = std::function<bool(const std::string& path, std::string& bytes)>;

struct ModuleIcon {
    std::int16_t id = 0;
    std::vector<IconImageSource> images; // sizes ascending
};

// The module file's papers (a Windows version resource; other images have no such thing).
struct VersionInfo {
    bool present = false;
    std::int16_t id = 0;
    std::string version;           // as the add-on shows it, "0.1"
    std::uint16_t numbers[4] = {}; // the same as the four numbers of a Windows version
    std::string productName, description, company, fileName; // UTF-8
    // Optional (empty when not given): the file's internal name (else the product name), its
    // short description (else the long one), its copyright.
    std::string internalName, summary, copyright;
};

// Values the build gives the source for `setting "NAME"`, so a text written once in the build
// (the update dialog's link) is not written again here.
using Settings = std::map<std::string, std::string>;

// A dialog code names, with the items it names, for the ids header.
struct NamedDialog {
    std::int16_t id = 0;
    std::string name;
    std::vector<std::pair<std::string, std::int16_t>> items; // name, item number
};

struct ParsedSource {
    std::vector<BlobResource> resources; // in source order
    std::vector<std::string> inputs;     // files read besides the source, for the build's dependencies
    std::vector<ModuleIcon> moduleIcons; // the GICN resources again, for a Windows icon resource
    VersionInfo versionInfo;
    std::vector<NamedDialog> namedDialogs; // the dialogs with a name, for the generated ids header
};

// `baseDir` is prepended to relative paths. On failure `error` reads "SOURCE:LINE: what".
bool ParseResourceSource(const std::string& text, const std::string& sourceName, const std::string& baseDir,
                         const FileReader& read, ParsedSource& out, std::string& error,
                         const Settings& settings = {});

// A C++ header that names each named dialog's resource id and items, so code and the simulated
// host take the numbers from the resource source instead of writing them again.
std::string ItemIdsHeader(const std::vector<NamedDialog>& dialogs, const std::string& sourceName);

// The two module id numbers from the C++ header that defines them.
bool ParseModuleIdHeader(const std::string& text, std::uint32_t& developerId, std::uint32_t& addOnId,
                         std::string& error);

// The add-on's version text `AddOnVersion = "..."` from the C++ header that defines it: one to
// four decimal numbers of at most 65535, joined by dots.
bool ParseVersionHeader(const std::string& text, std::string& version, std::uint16_t (&numbers)[4],
                        std::string& error);

} // namespace rescomp
