/*
 * Reads a verb's command line and writes its help, both from the option and verb tables, so that a
 * new table row shows up in parsing and in --help together. ReadGeodesyOptions looks each leading
 * argument up with FindOption, lets the row's `take` store it, and hands over what follows as the
 * point's operands. GeodesyHelpText and LinesOnlyOptions walk the same rows to put them into
 * words.
 */
#include "Host/Tools/GeodesyArguments.hpp"

#include "Host/System/HelpLines.hpp"
#include "Host/Tools/InputText.hpp"

#include <ostream>

namespace nordlint::host {
namespace {

// Where the notes start in --help, as in the rest of the program's --help.
constexpr std::size_t kVerbNoteColumn = 26;

// What the verbs do with lines, common to all of them.
constexpr char kLinesNote[] =
    "Without numbers each verb reads one point a line from standard input and prints one line per input "
    "line, with what follows the point's coordinates (a height, a code) after the answer ('error' for a "
    "malformed line; exit 2). Numbers take a decimal point or a decimal comma, the line's answer the same; "
    "latitudes and longitudes may also be degrees, minutes and seconds (50°04'31.8\"N); '#' lines pass "
    "through (docs/cli.md has the details)";

#if !NORDLINT_HAVE_GRIDS
// The grid reader needs libtiff, which this build (the Windows one) goes without.
constexpr char kNoGridsNote[] =
    "This build has no national grids: the national routes and heights (--grids, --heights, "
    "--grid-folder) are in the Linux build only";
#endif

// An option that exists but does not serve `verb` gives nullptr too, so the caller reports it as
// unknown for this verb.
const cli::OptionRow* FindOption(const std::string& name, GeodesyVerb verb) {
    for (const cli::OptionRow& row : cli::OptionRows{}) {
        if (name == row.name && (row.verbs & cli::VerbBit(verb)) != 0) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool ReadGeodesyOptions(const std::string& verbName, GeodesyVerb verb, const std::vector<std::string>& args,
                        GeodesyOptions& options, std::vector<std::string>& positional, std::ostream& err) {
    // Starts from the defaults, so nothing an earlier call left in `options` survives.
    options = GeodesyOptions{};
    options.verb = verb;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const cli::OptionRow* row = FindOption(arg, verb);
        if (row == nullptr) {
            // Two dashes and at least one more character make an unknown option an error. Anything
            // else, a bare "--" included, ends the options and stays in `positional`.
            if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
                err << verbName << ": unknown option " << cli::QuoteInput(arg) << '\n';
                return false;
            }
            break; // a number, "-50" among them
        }
        if (row->argument == nullptr) {
            row->take(options, {});
            continue;
        }
        if (i + 1 == args.size()) {
            err << verbName << ": " << row->name << " takes " << row->argument << ", got nothing\n";
            return false;
        }
        // `take` returns an empty string when it accepts the argument, otherwise the words for
        // what it takes. The increment moves `i` to the argument, which is why the message below
        // quotes args[i].
        const std::string takes = row->take(options, args[++i]);
        if (!takes.empty()) {
            err << verbName << ": " << row->name << " takes " << takes << ", got " << cli::QuoteInput(args[i])
                << '\n';
            return false;
        }
    }
    // `i` is at the first argument that is no option, or at the end, which leaves `positional`
    // empty.
    positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

const std::string& GeodesyHelpText() {
    // Built at the first call and kept for the whole run, so the returned reference stays valid.
    static const std::string text = [] {
        std::string t;
        for (const cli::VerbRow& verb : cli::VerbRows{}) {
            // The operand names are asked for with default options apart from the verb, so the
            // help shows the usual operand order.
            GeodesyOptions options;
            options.verb = verb.verb;
            const cli::OperandNames operands = cli::Operands(options);
            t += HelpLines(std::string("  ") + verb.name + " [OPTIONS] [" + operands.first + ' ' +
                               operands.second + ']',
                           verb.help, kVerbNoteColumn);
        }
        t += HelpLines("", kLinesNote, kVerbNoteColumn);
        t += HelpLines("", "Their options:", kVerbNoteColumn);
        for (const cli::OptionRow& option : cli::OptionRows{}) {
            // An option that serves all verbs gets no list of verbs before its help.
            const std::string verbs =
                option.verbs == cli::kAllVerbs ? "" : "(" + cli::VerbList(option.verbs) + ") ";
            t += HelpLines("    " + cli::OptionUsage(option), verbs + option.help, kVerbNoteColumn);
        }
#if !NORDLINT_HAVE_GRIDS
        t += HelpLines("", kNoGridsNote, kVerbNoteColumn);
#endif
        return t;
    }();
    return text;
}

namespace cli {

std::string LinesOnlyOptions() {
    std::vector<const char*> names;
    for (const OptionRow& row : OptionRows{}) {
        if (row.linesOnly) {
            names.push_back(row.name);
        }
    }
    std::string words;
    for (std::size_t k = 0; k < names.size(); ++k) {
        // The separator goes in front of each name but the first: three names read "a, b and c",
        // two read "a and b", and one stands alone.
        words += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + std::string(names[k]);
    }
    return words;
}

} // namespace cli
} // namespace nordlint::host
