// Plays scenario files against the simulated host and prints a transcript.
#pragma once

#include "DG/Dialogs.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Ui/UiDriver.hpp"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace nordlint::host {

class AddOnModule;
namespace scenario {
class ScenarioRun;
class Registry;
} // namespace scenario

class ScenarioRunner {
public:
    // `addOn` may be null: then only host commands are available.
    ScenarioRunner(SimHost& host, AddOnModule* addOn, std::ostream& out, std::ostream& err);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // 0: all expectations held; 1: an expectation failed; 2: the run stopped on a bad line.
    // A memory fault the run set is off again when it returns.
    int RunFile(const std::filesystem::path& path);
    int RunText(const std::string& text, const std::string& sourceName);
    // Files a run names by a relative path (pictures, project files) are taken from this folder
    // instead of the scenario file's; the built-in demo has no file of its own.
    void SetFileFolder(const std::filesystem::path& folder);

    // Every command with its usage, from the same rows the runner reads lines with.
    static const char* HelpText();

    // The person at the host's screen, whom the palette commands move.
    UiDriver& Ui();

private:
    int RunLines(const std::string& text);
    // Runs the next line; a line that stops the run halts it.
    void RunNextLine();
    // A modal dialog's turn: the lines that follow the one that opened it run while it is open,
    // until one of them acts on it.
    void ModalTurn(DG::ModalDialog& dialog);

    const scenario::Registry& registry;
    std::unique_ptr<scenario::ScenarioRun> run;
    std::vector<std::string> lines;
    std::size_t nextLine = 0;
};

} // namespace nordlint::host
