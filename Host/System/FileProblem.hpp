// What can be wrong with a file the host reads or writes. The words for each are the host's
// messages (Messages.cpp), in the language the host speaks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace nordlint::host {

// The most the host reads of one file it is handed: a project, a scenario, a preference block, a
// key. Its own files are a few kilobytes; a file larger than this is not one of them.
constexpr std::uintmax_t kLargestFileRead = std::uintmax_t{64} << 20;

enum class FileProblem {
    Missing,      // nothing has the name
    DanglingLink, // a link to nothing
    Folder,
    NotRegular, // a device, a pipe, a socket
    TooLarge,   // more than kLargestFileRead
    ReadOnly,   // a file the person locked against writing: a save leaves it as it is
    NotOpened,  // there, but the system refused to open it
    NotRead,    // opened, but reading it failed
    NotWritten, // writing or replacing it failed
    NoNewFile,  // no new file could be made beside it to replace it with
};

// The words for `problem` after the file's name: "is a folder, not a file".
std::string FileProblemText(FileProblem problem);

// "NAME is a folder, not a file", with the system's own reason after a colon when it gave one.
std::string FileProblemMessage(const std::filesystem::path& path, FileProblem problem,
                               const std::string& reason = {});

} // namespace nordlint::host
