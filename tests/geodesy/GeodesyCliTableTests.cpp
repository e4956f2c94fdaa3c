// The verbs and options are declared once, in the tables of Host/Tools/GeodesyVerbs.cpp: what the
// parser takes, what --help says and what docs/cli.md lists must follow them, and an answer must
// fit the room its format is given, however long the line and whatever the options.
#include "Host/System/NumberText.hpp"
#include "Host/Tools/AnswerText.hpp"
#include "Host/Tools/GeodesyArguments.hpp"
#include "Host/Tools/GeodesyBatch.hpp"
#include "Host/Tools/GeodesyCli.hpp"
#include "tests/support/ReadFile.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nordlint::host {
namespace {

std::vector<const cli::VerbRow*> Verbs() {
    std::vector<const cli::VerbRow*> rows;
    for (const cli::VerbRow& row : cli::VerbRows{}) {
        rows.push_back(&row);
    }
    return rows;
}

std::vector<const cli::OptionRow*> Options() {
    std::vector<const cli::OptionRow*> rows;
    for (const cli::OptionRow& row : cli::OptionRows{}) {
        rows.push_back(&row);
    }
    return rows;
}

// An argument each option takes: its own word where it takes that one ("etrs89"), otherwise one
// given here. A new option with a placeholder argument needs its line.
const std::pair<const char*, const char*> kExampleArguments[] = {
    {"--axes", "EPSG:5513"},
    {"--via", "4829"},
};

std::string ExampleArgument(const cli::OptionRow& row) {
    for (const auto& [name, argument] : kExampleArguments) {
        if (std::string(name) == row.name) {
            return argument;
        }
    }
    GeodesyOptions options;
    EXPECT_EQ(row.take(options, row.argument), "") << row.name << " needs its line in kExampleArguments";
    return row.argument;
}

std::string Docs() {
    std::string text;
    EXPECT_TRUE(nordlint::testing::ReadDisk("docs/cli.md", text)) << "run from the source folder";
    return text;
}

TEST(GeodesyCliTable, EveryVerbHasItsRowAndItsHelp) {
    const std::string& help = GeodesyHelpText();
    const std::string docs = Docs();
    for (std::size_t k = 0; k < Verbs().size(); ++k) {
        const cli::VerbRow& row = *Verbs()[k];
        EXPECT_EQ(static_cast<std::size_t>(row.verb), k)
            << row.name << ": rows go in the order of GeodesyVerb";
        GeodesyVerb found;
        ASSERT_TRUE(FindGeodesyVerb(row.name, found)) << row.name;
        EXPECT_EQ(found, row.verb);
        EXPECT_NE(std::string(row.help), "") << row.name;
        EXPECT_NE(help.find(std::string("  ") + row.name + " [OPTIONS]"), std::string::npos) << row.name;
        EXPECT_NE(docs.find(std::string("nordlint-host ") + row.name + " "), std::string::npos)
            << row.name << " is missing from docs/cli.md's synopsis";
        EXPECT_TRUE(row.answerNumbers == 1 || row.answerNumbers == 2) << row.name;
    }
}

// --help lists each option with its argument and its help, and the verbs it serves when not all.
TEST(GeodesyCliTable, EveryOptionHasItsHelpLine) {
    const std::string& help = GeodesyHelpText();
    std::set<std::string> names;
    for (const cli::OptionRow* row : Options()) {
        EXPECT_TRUE(names.insert(row->name).second) << row->name << " is declared twice";
        EXPECT_NE(row->verbs, 0u) << row->name;
        EXPECT_EQ(row->verbs & ~cli::kAllVerbs, 0u) << row->name;
        ASSERT_NE(row->help, nullptr) << row->name;
        EXPECT_NE(std::string(row->help), "") << row->name;
        const std::string head = "    " + cli::OptionUsage(*row) + " ";
        const std::size_t at = help.find(head);
        ASSERT_NE(at, std::string::npos) << row->name << " has no line in --help:\n" << help;
        const std::string note = row->verbs == cli::kAllVerbs ? "" : "(" + cli::VerbList(row->verbs) + ") ";
        const std::string firstWords = std::string(row->help).substr(0, 20);
        EXPECT_NE(help.find(note + firstWords, at), std::string::npos) << row->name;
    }
}

// docs/cli.md has a row for each option, naming its verbs, and names no option that is not one.
TEST(GeodesyCliTable, DocsListExactlyTheOptions) {
    const std::string docs = Docs();
    std::set<std::string> names;
    for (const cli::OptionRow* row : Options()) {
        names.insert(row->name);
        std::string verbs;
        if (row->verbs == cli::kAllVerbs) {
            verbs = "all";
        } else {
            for (const cli::VerbRow* verb : Verbs()) {
                if ((row->verbs & cli::VerbBit(verb->verb)) != 0) {
                    verbs += (verbs.empty() ? "`" : ", `") + std::string(verb->name) + "`";
                }
            }
        }
        if (row->linesOnly) {
            verbs += ", lines only";
        }
        const std::string docsRow = "\n| `" + cli::OptionUsage(*row) + "` | " + verbs + " | ";
        EXPECT_NE(docs.find(docsRow), std::string::npos)
            << row->name << ": docs/cli.md's option table needs the row starting" << docsRow;
    }
    const std::regex option("(^|[^-A-Za-z0-9])(--[a-z][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(docs.begin(), docs.end(), option); it != std::sregex_iterator();
         ++it) {
        EXPECT_EQ(names.count((*it)[2].str()), 1u) << "docs/cli.md names " << (*it)[2] << ", no option";
    }
}

// Each option is taken by the verbs of its row and by no other.
TEST(GeodesyCliTable, OptionsServeTheVerbsOfTheirRow) {
    for (const cli::OptionRow* option : Options()) {
        for (const cli::VerbRow* verb : Verbs()) {
            std::vector<std::string> args = {option->name};
            if (option->argument != nullptr) {
                args.push_back(ExampleArgument(*option));
            }
            GeodesyOptions read;
            std::vector<std::string> rest;
            std::ostringstream err;
            const bool serves = (option->verbs & cli::VerbBit(verb->verb)) != 0;
            EXPECT_EQ(ReadGeodesyOptions(verb->name, verb->verb, args, read, rest, err), serves)
                << verb->name << " " << option->name << ": " << err.str();
            EXPECT_TRUE(rest.empty());
            if (!serves) {
                EXPECT_NE(err.str().find("unknown option \"" + std::string(option->name) + "\""),
                          std::string::npos)
                    << err.str();
            }
        }
    }
}

// The national grids' options go together and need their files and a point on the grids; their
// longest line has its own test (tests/grids/GridsCliTests.cpp).
bool IsGridOption(const cli::OptionRow& row) {
    const std::string name = row.name;
    return name == "--grids" || name == "--heights" || name == "--grid-folder";
}

// Every combination of a verb's options, as the table has them (the grids' aside).
std::vector<std::vector<const cli::OptionRow*>> OptionSets(const cli::VerbRow& verb) {
    std::vector<const cli::OptionRow*> mine;
    for (const cli::OptionRow* row : Options()) {
        if ((row->verbs & cli::VerbBit(verb.verb)) != 0 && !IsGridOption(*row)) {
            mine.push_back(row);
        }
    }
    std::vector<std::vector<const cli::OptionRow*>> sets;
    for (unsigned mask = 0; mask < (1u << mine.size()); ++mask) {
        sets.emplace_back();
        for (std::size_t k = 0; k < mine.size(); ++k) {
            if ((mask >> k & 1u) != 0) {
                sets.back().push_back(mine[k]);
            }
        }
    }
    return sets;
}

std::vector<std::string> Arguments(const std::vector<const cli::OptionRow*>& set, bool linesOnlyToo) {
    std::vector<std::string> args;
    for (const cli::OptionRow* row : set) {
        if (row->linesOnly && !linesOnlyToo) {
            continue;
        }
        args.push_back(row->name);
        if (row->argument != nullptr) {
            args.push_back(ExampleArgument(*row));
        }
    }
    return args;
}

// The widest numbers a format can meet fit the room it is given, written exactly.
TEST(GeodesyCliAnswerRoom, TheWidestNumbersFit) {
    const double kWidest[] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), -0.0};
    for (const cli::VerbRow* verb : Verbs()) {
        for (const auto& set : OptionSets(*verb)) {
            GeodesyOptions options;
            std::vector<std::string> rest;
            std::ostringstream err;
            ASSERT_TRUE(ReadGeodesyOptions(verb->name, verb->verb, Arguments(set, true), options, rest, err));
            for (double value : kWidest) {
                for (const char* form : {";.", ",.", ";,", ",,"}) { // separator and decimal mark
                    const std::size_t room = cli::AnswerRoom(options);
                    std::vector<char> buffer(room); // exactly: the sanitizers see a byte beyond it
                    char* end = cli::PutNumbers(buffer.data(), options, form[0], form[1], value, value);
                    EXPECT_LE(static_cast<std::size_t>(end - buffer.data()) + 2, room) << verb->name;
                    if (options.dms || form[1] != '.') {
                        continue;
                    }
                    std::string expected = FormatFixed(value, verb->decimals);
                    if (verb->answerNumbers == 2) {
                        expected += form[0] + expected;
                    }
                    EXPECT_EQ(std::string(buffer.data(), end), expected) << verb->name;
                }
            }
        }
    }
}

// The longest line a verb reads, a point number and a passed-through text around the point that
// gives its widest answer, comes out whole with every combination of options.
TEST(GeodesyCliAnswerRoom, TheLongestLineComesOutWhole) {
    for (const cli::VerbRow* verb : Verbs()) {
        // The poles' far side and the grid's far corner give the widest answers the verbs compute.
        const std::string first = verb->input == cli::InputKind::Geographic ? "-90" : "-1e308";
        const std::string second = verb->input == cli::InputKind::Geographic ? "-180" : "1e308";
        for (const auto& set : OptionSets(*verb)) {
            const std::vector<std::string> args = Arguments(set, true);
            GeodesyOptions options;
            std::vector<std::string> unused;
            std::ostringstream optionErr;
            ASSERT_TRUE(ReadGeodesyOptions(verb->name, verb->verb, args, options, unused, optionErr));
            if (!cli::OptionConflict(options).empty()) {
                continue; // refused before any line is read
            }
            std::vector<std::string> pointArgs = Arguments(set, false);
            pointArgs.push_back(first);
            pointArgs.push_back(second);
            const std::string height = "305.2";
            if (ReadsHeight(options)) {
                pointArgs.push_back(height);
            }
            std::istringstream none;
            std::ostringstream pointOut, pointErr;
            ASSERT_EQ(RunGeodesyVerb(verb->name, pointArgs, none, pointOut, pointErr), 0) << pointErr.str();
            std::string answer = pointOut.str();
            answer.pop_back();

            const char sep = options.csv ? ';' : ' ';
            for (char& ch : answer) {
                ch = ch == ' ' ? sep : ch;
            }
            const std::string head = options.numbered ? std::string(1000, 'P') + sep : "";
            const std::string point = head + first + sep + second;
            const std::string heightField = ReadsHeight(options) ? sep + height : "";
            const std::string rest =
                heightField + sep +
                std::string(GeodesyBatch::kMaxLineBytes - point.size() - heightField.size() - 1, 'h');
            ASSERT_EQ(point.size() + rest.size(), GeodesyBatch::kMaxLineBytes);
            std::istringstream in(point + rest + "\n");
            std::ostringstream out, err;
            EXPECT_EQ(RunGeodesyVerb(verb->name, args, in, out, err), 0) << err.str();
            const std::string expected = head + answer + rest + "\n";
            EXPECT_TRUE(out.str() == expected) << verb->name << " with " << args.size() << " option words";
        }
    }
}

} // namespace
} // namespace nordlint::host
