// --help's part on scenario files: the language, the palette's item names, then every row of the
// registry in its place, with the usage the runner tells a line that does not fit.
#include "Host/Scenario/Registry.hpp"
#include "Host/Scenario/Runner.hpp"
#include "Host/Scenario/StandardCommands.hpp"
#include "Host/System/HelpLines.hpp"
#include "Host/Ui/ItemNames.hpp"

#include <algorithm>
#include <string>

namespace nordlint::host {

namespace {

// Where a command's note starts in --help.
constexpr std::size_t kCommandNoteColumn = 25;

} // namespace

const char* ScenarioRunner::HelpText() {
    static const std::string text = [] {
        std::string t =
            "Scenario files: UTF-8 text, one command per line (LF, CRLF or CR ends a line), '#' starts a\n"
            "comment, words are separated by spaces or tabs. A \"double-quoted word\" may hold spaces and\n"
            "\\n \\r \\t \\0 \\\\ \\\"; it is always text, never a keyword or a number:\n"
            "\"none\" is the text none. Numbers use '.' whatever the locale; DEG is in degrees. An unknown\n"
            "or malformed line stops the run with exit status 2, naming the file and line.\n"
            "ITEM names an item of the palette:";
        std::size_t lineStart = t.rfind('\n') + 1;
        for (const ItemName& n : PaletteItemNames()) {
            const std::string word = std::string(n.name) + (n.id == PaletteItemNames().back().id ? "." : ",");
            if (t.size() - lineStart + 1 + word.size() > 95) {
                t += "\n   ";
                lineStart = t.size() - 3;
            }
            t += " " + word;
        }
        t += "\n";
        for (const scenario::Command& c : scenario::StandardRegistry().Commands())
            for (const scenario::Form& f : c.forms)
                t += HelpLines("  " + scenario::WithUsage(c.name, f.usage), f.note, kCommandNoteColumn);
        return t;
    }();
    return text.c_str();
}

} // namespace nordlint::host
