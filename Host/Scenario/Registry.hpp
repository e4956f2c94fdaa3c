// The rows of the scenario language: the commands, the forms of `expect` and the names `print`
// takes, each with its usage. Each domain of commands adds its rows to a registry; the runner
// reads lines with it and --help lists it, so the usage a line is told is the line --help shows.
#pragma once

#include "Host/Scenario/Words.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace nordlint::host::scenario {

class ScenarioRun;

using Words = std::vector<ScenarioWord>;

// What a line did. Usage: the line does not fit its command; the runner says the usage.
enum class Step { Next, Stop, Usage };

using Handler = Step (*)(ScenarioRun& run, const Words& w);

// Each row has its place in --help: the domains interleave there (the expectations of one domain
// among another's), and a newcomer's row goes where it reads best, not where its file was added.
// Places are unique within each kind of row; Registry::Clashes() says which are not.

struct Form {
    std::string usage; // what may follow the command's name
    std::string note;  // shown beside it in --help
};

struct Command {
    int place;
    const char* name;
    std::vector<Form> forms;
    Handler run;
};

// expect WHAT ...: the check gets the whole line, "expect" and WHAT included.
struct Expectation {
    int place;
    const char* what;
    std::string usage;
    Handler check;
};

// print WHAT
struct Printable {
    int place;
    const char* what;
    void (*print)(ScenarioRun& run);
    bool needsPalette; // without an open palette the line fails instead
};

// What a domain keeps through a runner's runs (a server it started, a fault it set), made when
// the runner is and gone with it.
class DomainState {
public:
    virtual ~DomainState() = default;
    // The run returns, however it ended: a bad line, a failed expectation or its last line.
    virtual void RunEnded() {}
};

class Registry {
public:
    using MakeState = std::function<std::unique_ptr<DomainState>(ScenarioRun&)>;
    struct StateRow {
        std::type_index type;
        MakeState make;
    };

    void AddCommand(Command command);
    void AddExpectation(Expectation expectation);
    void AddPrintable(Printable printable);
    // The state of type T a domain's handlers find with run.State<T>(), made by T(ScenarioRun&).
    template <class T> void AddState() {
        states.push_back({typeid(T), [](ScenarioRun& run) -> std::unique_ptr<DomainState> {
                              return std::make_unique<T>(run);
                          }});
    }

    // In their places' order.
    const std::vector<Command>& Commands() const { return commands; }
    const std::vector<Expectation>& Expectations() const { return expectations; }
    const std::vector<Printable>& Printables() const { return printables; }
    const std::vector<StateRow>& States() const { return states; }

    // One line for each place or name given twice within a kind of row; empty when none is.
    std::vector<std::string> Clashes() const;

private:
    std::vector<Command> commands;
    std::vector<Expectation> expectations;
    std::vector<Printable> printables;
    std::vector<StateRow> states;
};

// "name usage", or the bare name of a command that takes nothing.
std::string WithUsage(const std::string& name, const std::string& usage);
// Alternatives as --help writes them: "a | b | c".
std::string Joined(const std::vector<std::string>& forms);

} // namespace nordlint::host::scenario
