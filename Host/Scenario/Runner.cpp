/*
 * Plays scenario text line by line: a line is split into words, matched by its first word to a
 * registry row and passed to that row's handler, whose Step decides whether the run goes on. The
 * ScenarioRun and the cursor (lines, nextLine) are shared state, because the runner is re-entered:
 * when a command opens a modal dialog, ModalTurn plays further lines from the same cursor while
 * that command's handler has not yet returned. The constructor hooks the transcript's sinks into
 * the host and the dialog driver.
 */
#include "Host/Scenario/Runner.hpp"

#include "Control/Driver.hpp"
#include "Control/HostNetwork.hpp"
#include "Control/MemoryControl.hpp"
#include "Host/Scenario/ScenarioRun.hpp"
#include "Host/Scenario/StandardCommands.hpp"
#include "Host/Scenario/Values.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/Messages.hpp"
#include "Host/System/WholeFile.hpp"

#include <ostream>

namespace nordlint::host {

using scenario::Command;
using scenario::Form;
using scenario::ScenarioRun;
using scenario::Step;
using scenario::Words;

// ---- the runner's own commands: say, print, expect ------------------------------------------

namespace scenario {
namespace {

// Word 0 is the command itself. The words are rejoined with single spaces, so "say a   b" prints
// "# a b".
Step DoSay(ScenarioRun& run, const Words& w) {
    run.out << "#";
    for (std::size_t i = 1; i < w.size(); ++i)
        run.out << " " << w[i].text;
    run.out << "\n";
    return Step::Next;
}

Step DoPrint(ScenarioRun& run, const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    for (const Printable& p : run.registry.Printables())
        if (Is(w[1], p.what)) {
            // Checked before printing, so a printer marked needsPalette can count on an open
            // palette.
            if (p.needsPalette && run.NeedPalette() == nullptr)
                return Step::Stop;
            p.print(run);
            return Step::Next;
        }
    std::vector<std::string> names;
    for (const Printable& p : run.registry.Printables())
        names.push_back(p.what);
    return run.Fail("cannot print " + Shown(w[1]) + " (" + Joined(names) + ")");
}

Step DoExpect(ScenarioRun& run, const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    for (const Expectation& e : run.registry.Expectations())
        if (Is(w[1], e.what)) {
            Step step = e.check(run, w);
            // A misfit is reported here with the usage of this one expectation. Passed on as
            // Usage, it would make the runner list the forms of them all, which is what an unknown
            // WHAT gets below.
            return step == Step::Usage ? run.Fail("usage: expect " + std::string(e.what) + " " + e.usage)
                                       : step;
        }
    return Step::Usage;
}

} // namespace

// Call this after the domains have added their expectations and printables: the usages are copied
// from the registry now, and rows added later would be missing from them, though the handlers
// would still find those rows.
void AddRunnerCommands(Registry& registry) {
    std::vector<Form> expectForms;
    std::vector<std::string> printNames;
    for (const Expectation& e : registry.Expectations())
        expectForms.push_back({std::string(e.what) + " " + e.usage, ""});
    for (const Printable& p : registry.Printables())
        printNames.push_back(p.what);
    registry.AddCommand({250, "say", {{"TEXT...", "(prints a narration line into the transcript)"}}, &DoSay});
    registry.AddCommand({260, "print", {{Joined(printNames), ""}}, &DoPrint});
    registry.AddCommand({270, "expect", expectForms, &DoExpect});
}

} // namespace scenario

// ---- running ---------------------------------------------------------------------------------

ScenarioRunner::ScenarioRunner(SimHost& host, AddOnModule* addOn, std::ostream& out, std::ostream& err)
    : registry(scenario::StandardRegistry()),
      run(std::make_unique<ScenarioRun>(registry, host, addOn, out, err)) {
    // The sinks write the transcript: the host's work, even when the add-on's code calls them.
    host.SetReportSink([&out](const ReportLine& line) {
        GS::MemoryControl::HostScope hostMemory;
        out << (line.alert ? "report (alert): " : "report: ") << line.text << "\n";
    });
    // An alert may hold several texts; each gets a transcript line of its own.
    run->ui.SetAlertSink([&out](const DG::Driver::AlertRecord& alert) {
        GS::MemoryControl::HostScope hostMemory;
        for (const std::string& text : alert.texts)
            out << "alert: " << QuoteBytes(text) << "\n";
    });
    run->ui.SetNoteSink([&out](const std::string& note) {
        GS::MemoryControl::HostScope hostMemory;
        out << "ui: " << note << "\n";
    });
    host.SetOpenedSink([&out](const std::string& address) {
        GS::MemoryControl::HostScope hostMemory;
        out << "opened: " << address << "\n";
    });
    // The handler is global and captures this runner, so the destructor has to take it back.
    DG::Driver::SetModalTurnHandler([this](DG::ModalDialog& dialog) { ModalTurn(dialog); });
}

// The host outlives the runner, and its sinks refer to the runner's output stream; left in place,
// they could write to a stream that is gone.
ScenarioRunner::~ScenarioRunner() {
    DG::Driver::SetModalTurnHandler(nullptr);
    run->host.SetOpenedSink(nullptr);
    run->host.SetReportSink(nullptr);
}

void ScenarioRunner::SetFileFolder(const std::filesystem::path& folder) {
    run->fileFolder = folder;
}

UiDriver& ScenarioRunner::Ui() {
    return run->ui;
}

int ScenarioRunner::RunFile(const std::filesystem::path& path) {
    std::string text, error;
    FileProblem problem{};
    if (!ReadWholeFile(path, text, problem, error)) {
        run->err << error << "\n";
        // The same status as a bad line; nothing has been played.
        return 2;
    }
    return RunText(text, TextOfPath(path));
}

int ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
    // The runner is the host at work: only what the add-on's code allocates meets a memory fault.
    GS::MemoryControl::HostScope hostMemory;
    run->source = sourceName;
    run->expectFailed = false;
    // The status is settled before the domains clean up, so EndRun cannot change it.
    int status = RunLines(text);
    // Whatever ended the run, each domain takes back what it set for it (a memory fault): the
    // add-on is then stopped and checked for leaks with its memory back.
    run->EndRun();
    run->current = nullptr;
    return status;
}

int ScenarioRunner::RunLines(const std::string& text) {
    lines = SplitScenarioLines(text);
    nextLine = 0;
    run->lineNo = 0;
    run->halted = false;
    run->queuedClicks.clear();
    // One call may consume several lines, since a dialog opened by the command plays its own
    // through ModalTurn; the cursor is therefore read afresh each time.
    while (!run->halted && nextLine < lines.size())
        RunNextLine();
    lines.clear();
    nextLine = 0;
    return run->halted ? 2 : run->expectFailed ? 1 : 0;
}

void ScenarioRunner::RunNextLine() {
    const std::string& line = lines[nextLine++];
    run->lineNo = static_cast<int>(nextLine);
    // Cleared first, so an error in splitting this line is not put down to the previous command.
    run->current = nullptr;
    Words words;
    std::string error;
    if (!SplitScenarioLine(line, words, error)) {
        run->Fail(error);
        run->halted = true;
        return;
    }
    if (words.empty())
        return;
    for (const Command& c : registry.Commands())
        if (scenario::Is(words[0], c.name))
            run->current = &c;
    if (run->current == nullptr) {
        run->Fail("unknown command " + scenario::Shown(words[0]));
        run->halted = true;
        return;
    }
    // Kept in a local because lines played inside a dialog change run->current, and a halt there
    // leaves it changed; the usage message below must name this line's command.
    const Command* command = run->current;
    Step step = command->run(*run, words);
    if (step == Step::Usage) {
        std::vector<std::string> forms;
        for (const Form& f : command->forms)
            forms.push_back(f.usage);
        run->Fail("usage: " + scenario::WithUsage(command->name, scenario::Joined(forms)));
    }
    if (step != Step::Next)
        run->halted = true;
}

void ScenarioRunner::ModalTurn(DG::ModalDialog& dialog) {
    // Called from inside the add-on's dialog loop, but the lines it plays are the host's work.
    GS::MemoryControl::HostScope hostMemory;
    nlwin::CollectShellOpenings(); // what the last click opened comes before what follows it
    // The dialog is printed on its first turn only; later turns find it already shown.
    if (&dialog != run->shownDialog) {
        run->shownDialog = &dialog;
        run->PrintDialog();
    }
    if (!run->CheckModalLog())
        return;
    // With nothing left to do, the person closes the dialog with its close box.
    const int opener = run->lineNo;
    const Command* openerCommand = run->current;
    while (!run->halted && nextLine < lines.size() && DG::Driver::QueuedModalActions() == 0)
        RunNextLine();
    // After a halt, line and command stay those of the line that stopped the run, not of the
    // opener.
    if (!run->halted) {
        run->lineNo = opener; // what follows the dialog belongs to the line that opened it
        run->current = openerCommand;
    }
}

} // namespace nordlint::host
