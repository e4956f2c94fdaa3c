/*
 * Keeps three kinds of rows sorted by place as they are added, and reports places and names used
 * twice. Each Add method goes through one sorted insert, so the lists are in order at any time,
 * and the clash search relies on that to find equal places side by side. Adding a clashing row
 * succeeds; only Clashes() tells of it.
 */
#include "Host/Scenario/Registry.hpp"

#include <algorithm>
#include <set>
#include <string_view>

namespace nordlint::host::scenario {
namespace {

// Kept in place order as rows come: a row given a place already taken goes after the other.
template <class Row> void Insert(std::vector<Row>& rows, Row row) {
    auto at = std::upper_bound(rows.begin(), rows.end(), row.place,
                               [](int place, const Row& r) { return place < r.place; });
    rows.insert(at, std::move(row));
}

template <class Row, class Name>
void FindClashes(const std::vector<Row>& rows, const char* kind, Name name,
                 std::vector<std::string>& clashes) {
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Three rows at place 20 give two messages, one for each neighbouring pair.
        if (i > 0 && rows[i].place == rows[i - 1].place)
            clashes.push_back(std::string(kind) + " " + name(rows[i - 1]) + " and " + name(rows[i]) +
                              " both take place " + std::to_string(rows[i].place));
        // Equal names may lie anywhere in the list, so they need the set, not a look at the
        // neighbour.
        if (!names.insert(name(rows[i])).second)
            clashes.push_back(std::string(kind) + " " + name(rows[i]) + " is given twice");
    }
}

} // namespace

void Registry::AddCommand(Command command) {
    Insert(commands, std::move(command));
}

void Registry::AddExpectation(Expectation expectation) {
    Insert(expectations, std::move(expectation));
}

void Registry::AddPrintable(Printable printable) {
    Insert(printables, std::move(printable));
}

std::vector<std::string> Registry::Clashes() const {
    std::vector<std::string> clashes;
    FindClashes(
        commands, "command", [](const Command& c) { return c.name; }, clashes);
    FindClashes(
        expectations, "expect", [](const Expectation& e) { return e.what; }, clashes);
    FindClashes(
        printables, "print", [](const Printable& p) { return p.what; }, clashes);
    return clashes;
}

std::string WithUsage(const std::string& name, const std::string& usage) {
    return usage.empty() ? name : name + " " + usage;
}

// The separator goes in once text is not empty, so a single empty form gives an empty string and
// WithUsage then shows the bare name.
std::string Joined(const std::vector<std::string>& forms) {
    std::string text;
    for (const auto& f : forms)
        text += (text.empty() ? "" : " | ") + f;
    return text;
}

} // namespace nordlint::host::scenario
