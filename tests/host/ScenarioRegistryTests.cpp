// The scenario language's rows come from several domains that interleave in --help: each row's
// place puts it there, whatever order the domains add their rows in.
#include "Host/Scenario/Registry.hpp"
#include "Host/Scenario/Runner.hpp"
#include "Host/Scenario/StandardCommands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace nordlint::host::scenario {
namespace {

// Fills the handler slot of the rows below; these tests look only at places and names and never
// run a step.
Step NoStep(ScenarioRun&, const Words&) {
    return Step::Next;
}

// The member pointer lets one helper serve all row types, whose label is called name in Command
// and what in Expectation and Printable.
template <class Row> std::vector<std::string> NamesOf(const std::vector<Row>& rows, const char* Row::*name) {
    std::vector<std::string> names;
    for (const Row& row : rows)
        names.push_back(row.*name);
    return names;
}

TEST(ScenarioRegistry, EachStandardRowHasAPlaceAndANameOfItsOwn) {
    // Clashes returns one sentence for each conflict, so comparing with an empty list makes a
    // failure print the rows at fault.
    EXPECT_EQ(StandardRegistry().Clashes(), std::vector<std::string>());
}

// The scenario page (docs/scenarios.md) documents every row in --help's order: its table of
// commands, each with the file of Host/Scenario/ that holds it, and its lists of what `print` and
// `expect` take. A row added, dropped, moved or renamed without the page fails here.
std::string ScenarioPage() {
    std::ifstream in("docs/scenarios.md", std::ios::binary); // tests run from the source root
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadSource(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The `quoted` words of a piece of the page, in order, each once; parenthesised remarks left out.
std::vector<std::string> CodeWords(std::string text) {
    for (std::size_t open; (open = text.find('(')) != std::string::npos;) {
        const std::size_t close = text.find(')', open);
        text.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    std::vector<std::string> words;
    for (std::size_t at = 0; (at = text.find('`', at)) != std::string::npos;) {
        const std::size_t end = text.find('`', at + 1);
        if (end == std::string::npos)
            break;
        const std::string word = text.substr(at + 1, end - at - 1);
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
        at = end + 1;
    }
    return words;
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find(to, start + from.size());
    return text.substr(start + from.size(),
                       end == std::string::npos ? std::string::npos : end - start - from.size());
}

TEST(ScenarioRegistry, ThePageDocumentsEveryCommandInHelpsOrderWithItsFile) {
    const std::string page = ScenarioPage();
    const std::string table = Between(page, "| commands | what they do | file |\n|---|---|---|\n", "\n\n");
    ASSERT_FALSE(table.empty()) << "docs/scenarios.md has no table of commands";
    std::vector<std::string> documented;
    std::istringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        SCOPED_TRACE(row);
        const std::size_t first = row.find(" | "), last = row.rfind(" | ");
        ASSERT_TRUE(first != std::string::npos && last > first);
        const std::vector<std::string> files = CodeWords(row.substr(last));
        ASSERT_EQ(files.size(), 1u);
        const std::string source = ReadSource("Host/Scenario/" + files[0]);
        for (const std::string& form : CodeWords(row.substr(1, first))) {
            const std::string name = form.substr(0, form.find(' '));
            EXPECT_NE(source.find('"' + name + '"'), std::string::npos) << name << " is not in " << files[0];
            if (std::find(documented.begin(), documented.end(), name) == documented.end())
                documented.push_back(name);
        }
    }
    EXPECT_EQ(documented, NamesOf(StandardRegistry().Commands(), &Command::name));
}

TEST(ScenarioRegistry, ThePageListsWhatPrintAndExpectTakeInHelpsOrder) {
    const std::string page = ScenarioPage();
    const Registry& r = StandardRegistry();
    EXPECT_EQ(CodeWords(Between(page, "`print` takes ", ". `expect` takes")),
              NamesOf(r.Printables(), &Printable::what));
    EXPECT_EQ(CodeWords(Between(page, "`expect` takes ", "; `--help`")),
              NamesOf(r.Expectations(), &Expectation::what));
}

// --help is made from the same rows: each command, printable and expectation has its line there.
TEST(ScenarioRegistry, HelpListsEveryRow) {
    const std::string help = ScenarioRunner::HelpText();
    const Registry& r = StandardRegistry();
    for (const Command& c : r.Commands())
        EXPECT_NE(help.find("\n  " + std::string(c.name) +
                            (c.forms.empty() || c.forms[0].usage.empty() ? "" : " ")),
                  std::string::npos)
            << c.name;
    for (const Expectation& e : r.Expectations())
        EXPECT_NE(help.find("\n  expect " + std::string(e.what)), std::string::npos) << e.what;
    std::vector<std::string> printables;
    std::istringstream line(Between(help, "\n  print ", "\n"));
    for (std::string what; line >> what;)
        if (what != "|")
            printables.push_back(what);
    EXPECT_EQ(printables, NamesOf(r.Printables(), &Printable::what));
}

TEST(ScenarioRegistry, RowsTakeTheirPlacesWhateverOrderTheyComeIn) {
    // Added as 30, 10, 20 and listed as 10, 20, 30: the place decides, not the order of the calls.
    Registry r;
    r.AddExpectation({30, "c", "", &NoStep});
    r.AddExpectation({10, "a", "", &NoStep});
    r.AddExpectation({20, "b", "", &NoStep});
    EXPECT_EQ(NamesOf(r.Expectations(), &Expectation::what), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.Clashes(), std::vector<std::string>());
}

TEST(ScenarioRegistry, APlaceOrANameGivenTwiceIsAClash) {
    Registry r;
    // The second row repeats the place of the first, and the third repeats its name at a free
    // place, so each kind of clash appears once. The printable and the expectation share both
    // place 10 and the name "place" with each other, yet add nothing to the list.
    r.AddCommand({10, "first", {}, &NoStep});
    r.AddCommand({10, "second", {}, &NoStep});
    r.AddCommand({20, "first", {}, &NoStep});
    r.AddPrintable({10, "place", nullptr, false});
    r.AddExpectation({10, "place", "", &NoStep}); // each kind of row has places and names of its own
    EXPECT_EQ(r.Clashes(), (std::vector<std::string>{"command first and second both take place 10",
                                                     "command first is given twice"}));
}

} // namespace
} // namespace nordlint::host::scenario
