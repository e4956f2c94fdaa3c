// Paths in the host are std::filesystem::path; text that names a file (a scenario's words, the
// command line, messages and transcripts) is UTF-8. These two are the only crossings between
// them, so a name never passes through the system's narrow code page, which on Windows holds
// few of the letters a Czech name has.
#pragma once

#include <filesystem>
#include <string>

namespace nordlint::host {

inline std::filesystem::path PathOfText(const std::string& utf8) {
    return std::filesystem::u8path(utf8);
}

inline std::string TextOfPath(const std::filesystem::path& path) {
    return path.u8string();
}

} // namespace nordlint::host
