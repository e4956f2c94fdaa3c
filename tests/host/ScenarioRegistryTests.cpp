// The scenario language's rows come from several domains that interleave in --help: each row's
// place puts it there, whatever order the domains add their rows in.
#include "Host/Scenario/Registry.hpp"
#include "Host/Scenario/StandardCommands.hpp"

#include <gtest/gtest.h>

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

// The order --help has always listed them in, one domain's rows among another's.
TEST(ScenarioRegistry, HelpListsTheStandardRowsInTheirOrder) {
    const Registry& r = StandardRegistry();
    // The whole list is compared, so a new standard command must also be entered here, at the
    // position its place gives it.
    EXPECT_EQ(NamesOf(r.Commands(), &Command::name),
              (std::vector<std::string>{"project",  "place",  "geo",    "view3d",    "teamwork",
                                        "host",     "fail",   "idle",   "menu",      "palette-message",
                                        "click",    "type",   "choose", "closebox",  "mouse",
                                        "render",   "view",   "window", "viewtable", "data",
                                        "manifest", "dialog", "prefs",  "restart",   "say",
                                        "print",    "expect"}));
    EXPECT_EQ(NamesOf(r.Expectations(), &Expectation::what),
              (std::vector<std::string>{"report", "north", "data", "menu", "sun", "viewtable", "palette",
                                        "alert", "manifest", "dialog", "opened", "skipped"}));
    EXPECT_EQ(NamesOf(r.Printables(), &Printable::what),
              (std::vector<std::string>{"place", "data", "report", "menus", "geo", "view3d", "views",
                                        "convergence", "palette", "compass", "manifest", "dialog", "prefs"}));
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
