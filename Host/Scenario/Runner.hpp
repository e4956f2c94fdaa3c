// Plays scenario files against the simulated host and prints a transcript.
#pragma once

#include "DG/Dialogs.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Manifest/Server.hpp"
#include "Host/Scenario/Words.hpp"
#include "Host/Ui/UiDriver.hpp"

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace nordlint::host {

class AddOnModule;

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
    void SetFileFolder(const std::filesystem::path& folder) { fileFolder = folder; }

    // Every command with its usage, from the same tables the runner reads lines with.
    static const char* HelpText();

    // The person at the host's screen, whom the palette commands move.
    UiDriver& Ui() { return ui; }

private:
    using Words = std::vector<ScenarioWord>;
    // Usage: the line does not fit the command; its usage text from the table says so.
    enum class Step { Next, Stop, Usage };
    using Handler = Step (ScenarioRunner::*)(const Words&);

    struct Form {
        std::string usage; // what may follow the command's name
        std::string note;  // shown beside it in --help
    };
    struct Command {
        const char* name;
        std::vector<Form> forms;
        Handler run;
    };
    struct Expectation {
        const char* what;
        std::string usage;
        Handler check;
    };
    struct Printable {
        const char* what;
        void (ScenarioRunner::*print)();
        bool needsPalette;
    };
    static const std::vector<Command>& Commands();
    static const std::vector<Expectation>& Expectations();
    static const Printable printables[];

    int RunLines(const std::string& text);
    // Runs the next line; a line that stops the run halts it.
    void RunNextLine();
    // A modal dialog's turn: the lines that follow the one that opened it run while it is open,
    // until one of them acts on it.
    void ModalTurn(DG::ModalDialog& dialog);
    // False (and the run halted) when a click the dialog took was refused.
    bool CheckModalLog();
    void AfterModal();
    ManifestServer* Manifest();            // null when it could not start (said on `err`)
    Step Fail(const std::string& message); // a malformed or impossible command: stops the run
    Step FailForm(std::size_t form);       // the usage of one form of the current command
    void Expect(bool held, const std::string& expected, const std::string& found);
    bool NoProject();
    DG::Palette* NeedPalette(); // null after failing the line when there is none
    Step ReadItem(const ScenarioWord& word, short& id);
    // Done goes on silently, a person's action the palette refuses goes into the transcript, an
    // action the item cannot take stops the run.
    Step Acted(const Words& w, short item, DG::Driver::Result result);
    // Relative to the scenario's folder; false when `file` is not UTF-8 text.
    bool Path(const std::string& file, std::filesystem::path& path) const;

    Step DoSay(const Words& w);
    Step DoProject(const Words& w);
    Step DoPlace(const Words& w);
    Step DoGeo(const Words& w);
    Step DoView3d(const Words& w);
    Step DoTeamwork(const Words& w);
    Step DoHost(const Words& w);
    Step DoFail(const Words& w);
    Step DoIdle(const Words& w);
    Step DoMenu(const Words& w);
    Step DoPaletteMessage(const Words& w);
    Step DoView(const Words& w);
    Step DoWindow(const Words& w);
    Step DoViewTable(const Words& w);
    Step DoData(const Words& w);
    Step DoClick(const Words& w);
    Step DoType(const Words& w);
    Step DoChoose(const Words& w);
    Step DoCloseBox(const Words& w);
    Step DoMouse(const Words& w);
    Step DoRender(const Words& w);
    Step DoPrint(const Words& w);
    Step DoExpect(const Words& w);
    Step DoManifest(const Words& w);
    Step DoDialog(const Words& w);
    Step DoPrefs(const Words& w);
    Step DoRestart(const Words& w);

    Step StoreData(const std::string& name, const Words& w, std::size_t textAt);
    Step ExpectStored(const std::string& name, const std::string& what, const ScenarioWord& text);

    Step ExpectReport(const Words& w);
    Step ExpectNorth(const Words& w);
    Step ExpectData(const Words& w);
    Step ExpectMenu(const Words& w);
    Step ExpectSun(const Words& w);
    Step ExpectViewTable(const Words& w);
    Step ExpectPalette(const Words& w);
    Step ExpectAlert(const Words& w);
    Step ExpectManifest(const Words& w);
    Step ExpectDialog(const Words& w);
    Step ExpectOpened(const Words& w);
    Step ExpectSkipped(const Words& w);

    void PrintPlace();
    void PrintData();
    void PrintReport();
    void PrintMenus();
    void PrintGeo();
    void PrintView3d();
    void PrintViews();
    void PrintConvergence();
    void PrintPalette();
    void PrintCompass();
    void PrintManifest();
    void PrintDialog();
    void PrintPrefs();

    SimHost& host;
    AddOnModule* addOn;
    std::ostream& out;
    std::ostream& err;
    std::string source;
    std::filesystem::path fileFolder;
    std::vector<std::string> lines;
    std::size_t nextLine = 0;
    bool halted = false;
    int lineNo = 0;
    std::unique_ptr<ManifestServer> manifest;
    bool manifestFailed = false;
    const DG::Dialog* shownDialog = nullptr; // the modal dialog whose texts were printed
    struct QueuedClick {
        int lineNo;
        std::string item;
    };
    std::vector<QueuedClick> queuedClicks;
    const Command* current = nullptr;
    bool expectFailed = false;
    bool memoryFaultSet = false;
    UiDriver ui;
};

} // namespace nordlint::host
