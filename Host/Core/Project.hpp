// The simulated host's project: everything the host keeps and the add-on may read or change.
#pragma once

#include "Abi/HostAbi.h"
#include "GS/Guid.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace nordlint::host {

struct StoredAddOnData {
    std::int32_t dataVersion = 0;
    std::int32_t platformSign = 0;
    std::string bytes;
};

struct WindowRef {
    std::int32_t typeCode = 0;
    GS::Guid database;
    bool operator==(const WindowRef& o) const { return typeCode == o.typeCode && database == o.database; }
    bool operator!=(const WindowRef& o) const { return !(*this == o); }
};

struct ViewMapItem {
    GS::Guid guid;
    std::string nameUtf8;
    WindowRef window; // the window the view opens into
};

struct Project {
    NlPlaceRecord place{};
    NlGeoLocation geo{};
    NlProjection3D view3d{};
    std::map<std::u16string, StoredAddOnData> addOnData; // keyed by the UTF-16 name
    std::vector<ViewMapItem> viewMap;
    std::vector<WindowRef> openWindows; // in opening order
    bool hasActiveWindow = false;
    WindowRef activeWindow;
    bool locationLocked = false; // Teamwork: the location is not reserved

    // A fresh project: Prague, north up, the sun following the site.
    static Project Default();
};

// Plain-text project file. False with a message when the file cannot be written or read; a
// file with any malformed line is refused whole, the message naming the line.
bool SaveProjectFile(const Project& project, const std::filesystem::path& path, std::string& error);
bool LoadProjectFile(const std::filesystem::path& path, Project& project, std::string& error);
// The same file as text: what a save writes, and the reading of one (`name` names it in messages).
std::string ProjectFileText(const Project& project);
bool ReadProjectText(const std::string& text, const std::string& name, Project& project, std::string& error);

std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

} // namespace nordlint::host
