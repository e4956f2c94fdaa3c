/*
 * Puts a file problem into words in the spoken language and joins them to the file's name and the
 * system's reason. The wording comes from Say at the time of the call, so a later change of
 * language does not reach a text already made.
 */
#include "Host/System/FileProblem.hpp"

#include "Host/System/FilePath.hpp"
#include "Host/System/Messages.hpp"

namespace nordlint::host {
std::string FileProblemText(FileProblem problem) {
    switch (problem) {
    case FileProblem::Missing:
        return Say(Message::FileMissing);
    case FileProblem::DanglingLink:
        return Say(Message::FileDanglingLink);
    case FileProblem::Folder:
        return Say(Message::FileFolder);
    case FileProblem::NotRegular:
        return Say(Message::FileNotRegular);
    case FileProblem::TooLarge:
        // Shifting the byte limit right by 20 gives MiB: 64 << 20 bytes fills {1} with 64.
        return Say(Message::FileTooLarge, {std::to_string(kLargestFileRead >> 20)});
    case FileProblem::ReadOnly:
        return Say(Message::FileReadOnly);
    case FileProblem::NotOpened:
        return Say(Message::FileNotOpened);
    case FileProblem::NotRead:
        return Say(Message::FileNotRead);
    case FileProblem::NotWritten:
        return Say(Message::FileNotWritten);
    // Leaves the switch for the return below it, which also answers a value outside the enum.
    case FileProblem::NoNewFile:
        break;
    }
    return Say(Message::FileNoNewFile);
}

std::string FileProblemMessage(const std::filesystem::path& path, FileProblem problem,
                               const std::string& reason) {
    return TextOfPath(path) + " " + FileProblemText(problem) + (reason.empty() ? "" : ": " + reason);
}

} // namespace nordlint::host
