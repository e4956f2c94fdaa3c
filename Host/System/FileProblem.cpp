#include "Host/System/FileProblem.hpp"

#include "Host/System/FilePath.hpp"

namespace nordlint::host {
namespace {

constexpr const char* kMissing = "does not exist";
constexpr const char* kDanglingLink = "is a link to something that does not exist";
constexpr const char* kFolder = "is a folder, not a file";
constexpr const char* kNotRegular = "is not a regular file (a device, a pipe or a socket)";
constexpr const char* kTooLarge = "is larger than the host reads of one file";
constexpr const char* kReadOnly = "is read-only: the host leaves a locked file as it is";
constexpr const char* kNotOpened = "cannot be opened";
constexpr const char* kNotRead = "cannot be read";
constexpr const char* kNotWritten = "cannot be written";
constexpr const char* kNoNewFile = "cannot be written: no new file can be made beside it";

} // namespace

std::string FileProblemText(FileProblem problem) {
    switch (problem) {
    case FileProblem::Missing:
        return kMissing;
    case FileProblem::DanglingLink:
        return kDanglingLink;
    case FileProblem::Folder:
        return kFolder;
    case FileProblem::NotRegular:
        return kNotRegular;
    case FileProblem::TooLarge:
        return std::string(kTooLarge) + " (" + std::to_string(kLargestFileRead >> 20) + " MiB)";
    case FileProblem::ReadOnly:
        return kReadOnly;
    case FileProblem::NotOpened:
        return kNotOpened;
    case FileProblem::NotRead:
        return kNotRead;
    case FileProblem::NotWritten:
        return kNotWritten;
    case FileProblem::NoNewFile:
        break;
    }
    return kNoNewFile;
}

std::string FileProblemMessage(const std::filesystem::path& path, FileProblem problem,
                               const std::string& reason) {
    return TextOfPath(path) + " " + FileProblemText(problem) + (reason.empty() ? "" : ": " + reason);
}

} // namespace nordlint::host
