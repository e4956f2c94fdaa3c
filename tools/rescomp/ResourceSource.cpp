#include "rescomp/ResourceSource.hpp"

#include "rescomp/SourceParser.hpp"

#include <sstream>

namespace rescomp {

bool ParseResourceSource(const std::string& text, const std::string& sourceName, const std::string& baseDir,
                         const FileReader& read, ParsedSource& out, std::string& error,
                         const Settings& settings) {
    out = ParsedSource{};
    source::Parser parser(sourceName, baseDir, read, settings, out);
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    while (ok && std::getline(in, line))
        ok = parser.Line(line);
    if (ok)
        ok = parser.Finish();
    if (!ok)
        error = parser.error;
    return ok;
}

} // namespace rescomp
