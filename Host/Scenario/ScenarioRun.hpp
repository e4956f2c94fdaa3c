// What a command's handler sees of the run that plays it: the host, the add-on, the person at the
// screen, the transcript, the ways a line fails or an expectation is told, the files a line names,
// the modal dialog that is open, and the state each domain keeps for itself.
#pragma once

#include "DG/DG.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Scenario/Registry.hpp"
#include "Host/Ui/UiDriver.hpp"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace nordlint::host {
class AddOnModule;
class ScenarioRunner;
} // namespace nordlint::host

namespace nordlint::host::scenario {

class ScenarioRun {
public:
    // Makes the state of every domain of `registry`.
    ScenarioRun(const Registry& registry, SimHost& host, AddOnModule* addOn, std::ostream& out,
                std::ostream& err);
    ~ScenarioRun();
    ScenarioRun(const ScenarioRun&) = delete;
    ScenarioRun& operator=(const ScenarioRun&) = delete;

    const Registry& registry; // the rows the run reads its lines with
    SimHost& host;
    AddOnModule* const addOn; // null: only host commands are available
    UiDriver ui;              // the person at the host's screen
    std::ostream& out;        // the transcript
    std::ostream& err;        // why a run stopped

    Step Fail(const std::string& message); // a malformed or impossible command: stops the run
    Step FailForm(std::size_t form);       // the usage of one form of the current command
    void Expect(bool held, const std::string& expected, const std::string& found);
    // Said in the transcript at this line and counted as a failed expectation: what went wrong
    // is the add-on's, not the scenario's, and the run goes on.
    void Unexpected(const std::string& message);
    bool NoProject();           // true after failing the line when no project is open
    DG::Palette* NeedPalette(); // null after failing the line when there is none
    // Relative to the scenario's folder; false when `file` is not UTF-8 text.
    bool Path(const std::string& file, std::filesystem::path& path) const;
    // A step of the line stopped the run (a click the open dialog refused).
    bool Halted() const { return halted; }

    // ---- the modal dialog -------------------------------------------------------------------
    // A click for the dialog that runs, which takes it when this line's turn ends.
    void QueueDialogClick(short item, const std::string& name);
    // After host time passed: what a dialog took is checked and its closing said.
    void AfterModal();
    // The open dialog's title and texts, top to bottom and left to right, as a person reads them.
    void PrintDialog();

    // The state a domain added with Registry::AddState<T>().
    template <class T> T& State() {
        for (auto& [type, state] : states)
            if (type == typeid(T))
                return static_cast<T&>(*state);
        throw std::logic_error("a scenario domain's state was never added to the registry");
    }

private:
    friend class host::ScenarioRunner;

    // False (and the run halted) when a click the dialog took was refused.
    bool CheckModalLog();
    void EndRun(); // every domain's RunEnded

    std::string source;
    std::filesystem::path fileFolder;
    int lineNo = 0;
    bool halted = false;
    bool expectFailed = false;
    const Command* current = nullptr;
    const DG::Dialog* shownDialog = nullptr; // the modal dialog whose texts were printed
    struct QueuedClick {
        int lineNo;
        std::string item;
    };
    std::vector<QueuedClick> queuedClicks;
    // After the driver, so that a domain's state goes first.
    std::vector<std::pair<std::type_index, std::unique_ptr<DomainState>>> states;
};

} // namespace nordlint::host::scenario
