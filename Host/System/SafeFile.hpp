// Files the host keeps (projects, preferences) are replaced whole or not at all, and folders of
// its own get names nobody can guess or take first.
#pragma once

#include <filesystem>
#include <string>

namespace nordlint::host {

// Writes `bytes` to a new file beside `target` under an unpredictable name, created exclusively
// (a file or link already there under that name is never opened), then moves it over `target` in
// one step. What has the name is replaced, never written through: a link there is replaced by
// the file and what it points at is left alone; the other names of a hard-linked file keep the old
// bytes. The new file takes over the mode of the file it replaces. A folder, a device, a pipe or a
// read-only file at `target` is refused. On failure `target` is as it was, the new file is gone,
// and `error` says why (FileProblemMessage).
bool ReplaceFileAtomically(const std::filesystem::path& target, const std::string& bytes, std::string& error);

// Creates a new, empty folder named PREFIX-XXXXXXXXXXXXXXXX (random hex) in the system's
// temporary folder and returns its path; empty with `error` set when none could be made.
std::filesystem::path MakeFreshFolder(const std::string& prefix, std::string& error);

// Sixteen hex digits from the system's random source.
std::string RandomTag();

} // namespace nordlint::host
