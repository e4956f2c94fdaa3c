// The session nordlint-host plays when it is started without arguments.
#pragma once

#include "Host/System/Messages.hpp"

#include <filesystem>
#include <string>

namespace nordlint::host {

// The demo's own profile, so that it plays the same every time: what an earlier run remembered
// (a skipped version) is not in it. A new folder, removed with its contents when this goes.
class DemoProfile {
public:
    DemoProfile();
    ~DemoProfile();
    DemoProfile(const DemoProfile&) = delete;
    DemoProfile& operator=(const DemoProfile&) = delete;

    // Empty, with Error() saying why, when no folder could be made.
    const std::filesystem::path& Path() const { return path; }
    const std::string& Error() const { return error; }

private:
    std::string error; // made before `path`, whose making may set it
    std::filesystem::path path;
};

// The demo's script, its narration in `language`.
std::string DemoScenario(Language language);
// Its last part, the version check against the host's manifest server; a host without that
// server leaves it out.
std::string DemoUpdateSection(Language language);

} // namespace nordlint::host
