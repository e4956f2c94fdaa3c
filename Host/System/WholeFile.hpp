// A file's bytes read whole: the project files, scenarios, preference blocks and key files the
// host is handed (and the look at a module file before it is loaded). Whatever the name points at (a folder,
// a pipe nobody writes to, an endless device, a huge file), the read ends at once with the words for what is
// wrong.
#pragma once

#include "Host/System/FileProblem.hpp"

#include <filesystem>
#include <string>

namespace nordlint::host {

// True with every byte of the file at `path` (a link to one is followed) when it is a regular
// file of at most kLargestFileRead bytes; opening it never waits, not on a pipe or a device
// either. False with `bytes` empty, `problem` set and `error` saying, with the file's name, what
// is wrong (FileProblemMessage).
// Whether `path` names a regular file (a link to one is followed), looked at without opening it,
// so that a device or a pipe is never opened; false with `problem` set and `error` saying what
// it is instead (FileProblemMessage). Its size is not looked at.
bool IsRegularFile(const std::filesystem::path& path, FileProblem& problem, std::string& error);

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, FileProblem& problem,
                   std::string& error);

} // namespace nordlint::host
