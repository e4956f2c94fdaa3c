// Plays scenario files against the simulated host and prints a transcript.
#pragma once

#include "SimHost.hpp"

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace nordlint::host {

class AddOnModule;

class ScenarioRunner {
public:
    // `addOn` may be null: then only host commands are available.
    ScenarioRunner(SimHost& host, AddOnModule* addOn, std::ostream& out, std::ostream& err);
    ~ScenarioRunner();

    // 0: all expectations held; 1: an expectation failed; 2: the run stopped on a bad line.
    int RunFile(const std::string& path);
    int RunText(const std::string& text, const std::string& sourceName);

    static const char* HelpText();

private:
    using Words = std::vector<std::string>;
    using Command = bool (ScenarioRunner::*)(const Words&);

    bool Fail(const std::string& message); // a malformed or impossible command: stops the run
    void Expect(bool held, const std::string& expected, const std::string& found);
    bool NeedProject();

    bool DoSay(const Words& w);
    bool DoProject(const Words& w);
    bool DoPlace(const Words& w);
    bool DoTeamwork(const Words& w);
    bool DoFail(const Words& w);
    bool DoIdle(const Words& w);
    bool DoPrint(const Words& w);
    bool DoExpect(const Words& w);
    bool DoMenu(const Words& w);
    bool DoGeo(const Words& w);
    bool DoView3d(const Words& w);
    bool DoHost(const Words& w);
    bool DoPaletteMessage(const Words& w);
    bool DoView(const Words& w);
    bool DoWindow(const Words& w);
    bool DoViewTable(const Words& w);

    void PrintPlace();
    void PrintData();
    void PrintReport();
    void PrintMenus();
    void PrintGeo();
    void PrintView3d();
    void PrintViews();
    void PrintConvergence();

    SimHost& host;
    AddOnModule* addOn;
    std::ostream& out;
    std::ostream& err;
    std::map<std::string, Command> commands;
    std::string source;
    int lineNo = 0;
    bool expectFailed = false;
};

} // namespace nordlint::host
