/*
 * Parses the line-based resource source into typed byte records and lists the other files it read.
 * ParseResourceSource feeds each line to a Parser, which splits it into words and dispatches on
 * the first one. FILE and MDID lines yield a resource at once, while a STR# line opens a list that
 * collects numbered items until another kind of line or the end of the text closes it. Parsing
 * stops at the first error, which carries the source name and line number.
 */
#include "Resources/Compiler/ResourceSource.hpp"

#include "RS/ResourceFormat.hpp"

#include <map>
#include <sstream>
#include <utility>

namespace rescomp {
namespace {

// The quoted flag outlives the quotes because the parser treats "12" and 12 differently, and
// because an empty string still counts as a word.
struct Word {
    std::string text;
    bool quoted = false;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no control
// characters (they have escapes).
bool IsCleanUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            // Newline and tab are refused here too, so a caller that allows them has to replace
            // them first.
            if (b < 0x20 || b == 0x7F)
                return false;
            ++i;
            continue;
        }
        int extra;
        char32_t cp, min;
        // The lead byte gives the number of continuation bytes, its own payload bits and the
        // smallest code point that needs this length. A stray continuation byte such as 0x80
        // matches no pattern and is refused.
        if ((b & 0xE0) == 0xC0)
            extra = 1, cp = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, cp = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, cp = b & 0x07, min = 0x10000;
        else
            return false;
        // The lead byte and its continuation bytes must all be left in the string, or the loop
        // below would read past its end.
        if (s.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // The minimum catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 a two-byte
        // form must reach.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// Splits at spaces and tabs, resolving escapes inside quotes only. A # after the first word starts
// no comment here; it becomes part of a word.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Word w;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    w.text.push_back(c);
                    continue;
                }
                // A backslash as the last character leaves the string unclosed, so it is reported
                // as unterminated below.
                if (i == line.size())
                    break;
                char e = line[i++];
                switch (e) {
                case '"':
                    w.text.push_back('"');
                    break;
                case '\\':
                    w.text.push_back('\\');
                    break;
                case 'n':
                    w.text.push_back('\n');
                    break;
                case 't':
                    w.text.push_back('\t');
                    break;
                default:
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return false;
            }
            // Without this check "a""b" would silently become two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                error = "a string must be followed by a space or the end of the line";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                w.text.push_back(line[i++]);
        }
        words.push_back(std::move(w));
    }
    return true;
}

// Accepts plain decimal with an optional minus, and the whole string must be used. The
// 12-character cap keeps the sum far inside long long, so the range test at the end sees the true
// value. The output may be written even when the result is false.
bool ParseNumber(const std::string& s, long long low, long long high, long long& value) {
    if (s.empty() || s.size() > 12)
        return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    value = s[0] == '-' ? -v : v;
    return value >= low && value <= high;
}

bool ParseType(const std::string& s, std::uint32_t& type) {
    if (s.size() != 4)
        return false;
    // Bytes above 0x7F fail whether char is signed or not: as negative values they are below 0x21,
    // otherwise above 0x7E.
    for (char c : s)
        if (c < 0x21 || c > 0x7E)
            return false;
    type = rsformat::TypeCode(s[0], s[1], s[2], s[3]);
    return true;
}

// Holds the state that lasts between lines: the open string list and the first line of each
// resource. Call Line for each line in order until one fails, then Finish if none did; the error
// text is only meaningful after a false result.
class Parser {
public:
    Parser(const std::string& name, const std::string& dir, const FileReader& r, ParsedSource& o)
        : sourceName(name), baseDir(dir), read(r), out(o) {}

    bool Line(const std::string& raw) {
        ++lineNo;
        std::string line = raw;
        // Text with CRLF line ends reaches here with the CR still attached, since only the LF was
        // removed.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            return true;
        std::vector<Word> w;
        std::string why;
        if (!SplitWords(line, w, why))
            return Fail(why);
        // Items are recognised before the open list is closed, because any other line with content
        // ends it. Blank and comment lines return earlier, so they may stand between items.
        if (!w[0].quoted && !w[0].text.empty() && (w[0].text[0] >= '0' && w[0].text[0] <= '9'))
            return Item(w);
        if (!FinishStringList())
            return false;
        if (w[0].quoted)
            return Fail("a line starts with a string");
        if (w[0].text == "STR#")
            return StringList(w);
        if (w[0].text == "MDID")
            return ModuleId(w);
        if (w[0].text == "FILE")
            return File(w);
        return Fail("unknown resource kind '" + w[0].text + "'");
    }

    bool Finish() { return FinishStringList(); }

    std::string error;

private:
    bool Fail(const std::string& what) {
        std::ostringstream s;
        s << sourceName << ":" << lineNo << ": " << what;
        error = s.str();
        return false;
    }

    bool Id(const Word& w, std::int16_t& id) {
        long long v = 0;
        if (w.quoted || !ParseNumber(w.text, -32768, 32767, v))
            return Fail("'" + w.text + "' is not a resource id (-32768 to 32767)");
        id = static_cast<std::int16_t>(v);
        return true;
    }

    // Every resource enters the output through here, which keeps type and id pairs unique as
    // WriteResourceBlob expects. The same id under two types is allowed.
    bool Add(std::uint32_t type, std::int16_t id, std::string bytes, const char* kind) {
        // When the key exists, emplace changes nothing and returns the earlier entry, whose line
        // number goes into the message.
        auto [it, fresh] = firstLine.emplace(std::make_pair(type, id), lineNo);
        if (!fresh)
            return Fail(std::string(kind) + " " + std::to_string(id) + " is defined twice (first at line " +
                        std::to_string(it->second) + ")");
        out.resources.push_back(BlobResource{type, id, std::move(bytes)});
        return true;
    }

    // Absolute and empty paths stay as they are. With base directory "res", "a/b.bin" becomes
    // "res/a/b.bin".
    std::string PathOf(const std::string& path) const {
        if (path.empty() || path[0] == '/' || baseDir.empty())
            return path;
        return baseDir + "/" + path;
    }

    bool ReadInput(const std::string& path, std::string& bytes) {
        std::string full = PathOf(path);
        if (!read(full, bytes))
            return Fail("cannot read '" + full + "'");
        // Recorded as soon as the read succeeds, with the base directory applied, so an input is
        // listed even if its content is rejected later.
        out.inputs.push_back(full);
        return true;
    }

    bool StringList(const std::vector<Word>& w) {
        if (w.size() != 2)
            return Fail("expected: STR# ID");
        if (!Id(w[1], listId))
            return false;
        inList = true;
        listLine = lineNo;
        items.clear();
        return true;
    }

    bool Item(const std::vector<Word>& w) {
        if (!inList)
            return Fail("a string item outside a STR# resource");
        long long n = 0;
        // Numbers must run from 1 without gaps: after two items only 3 is accepted. The upper
        // limit keeps the count within the 16-bit field that EncodeStringList writes.
        if (!ParseNumber(w[0].text, 1, 65535, n) || n != static_cast<long long>(items.size()) + 1)
            return Fail("expected item number " + std::to_string(items.size() + 1));
        if (w.size() != 2 || !w[1].quoted)
            return Fail("expected: N \"TEXT\"");
        // Escaped tabs and line breaks are fine; raw control characters are not.
        std::string check;
        for (char c : w[1].text)
            check.push_back(c == '\n' || c == '\t' ? ' ' : c);
        if (!IsCleanUtf8(check))
            return Fail("the text is not clean UTF-8");
        // The limit counts bytes after escapes are resolved, not characters, because the encoded
        // length field is 16 bits wide.
        if (w[1].text.size() > 65535)
            return Fail("the text is longer than 65535 bytes");
        items.push_back(w[1].text);
        return true;
    }

    // Adds the collected list as one resource; without an open list it does nothing and succeeds,
    // so it can be called before every new resource.
    bool FinishStringList() {
        if (!inList)
            return true;
        inList = false;
        int here = lineNo;
        // The line number is moved back to the STR# line for a moment, so that an empty or
        // duplicate list is reported there, and Add remembers that line as the place of
        // definition.
        lineNo = listLine;
        bool ok = items.empty() ? Fail("STR# " + std::to_string(listId) + " has no items")
                                : Add(rsformat::StringListType, listId, EncodeStringList(items), "STR#");
        lineNo = here;
        return ok;
    }

    bool ModuleId(const std::vector<Word>& w) {
        std::int16_t id = 0;
        if (w.size() != 4 || w[2].quoted || w[2].text != "header" || !w[3].quoted)
            return Fail("expected: MDID ID header \"PATH\"");
        if (!Id(w[1], id))
            return false;
        std::string header;
        if (!ReadInput(w[3].text, header))
            return false;
        std::uint32_t developerId = 0, addOnId = 0;
        std::string why;
        // The message names the header as well, because the line number in front of it belongs to
        // the resource source.
        if (!ParseModuleIdHeader(header, developerId, addOnId, why))
            return Fail(PathOf(w[3].text) + ": " + why);
        return Add(rsformat::ModuleIdType, id, EncodeModuleId(developerId, addOnId), "MDID");
    }

    bool File(const std::vector<Word>& w) {
        std::uint32_t type = 0;
        std::int16_t id = 0;
        if (w.size() != 4 || w[1].quoted || !w[3].quoted)
            return Fail("expected: FILE TYPE ID \"PATH\"");
        if (!ParseType(w[1].text, type))
            return Fail("'" + w[1].text + "' is not a four-character type");
        // Both types are encoded by this tool, so raw file bytes are not accepted under their
        // codes.
        if (type == rsformat::StringListType || type == rsformat::ModuleIdType)
            return Fail(w[1].text + " has a form of its own and cannot come from a file");
        if (!Id(w[2], id))
            return false;
        std::string bytes;
        if (!ReadInput(w[3].text, bytes))
            return false;
        if (bytes.size() > 0x7FFFFFFFu)
            return Fail("'" + w[3].text + "' is too large");
        return Add(type, id, std::move(bytes), w[1].text.c_str());
    }

    // The parser only borrows these four objects, so they must outlive it.
    const std::string& sourceName;
    const std::string& baseDir;
    const FileReader& read;
    ParsedSource& out;
    int lineNo = 0;
    std::map<std::pair<std::uint32_t, std::int16_t>, int> firstLine;
    bool inList = false;
    int listLine = 0;
    std::int16_t listId = 0;
    std::vector<std::string> items;
};

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One definition `constexpr std::uint32_t NAME = NUMBER;` (hexadecimal or decimal, optional
// u suffix) among whatever else the header holds.
bool FindConstant(const std::string& text, const char* name, std::uint32_t& value, std::string& error) {
    const std::string declaration = std::string("std::uint32_t ") + name;
    int found = 0;
    for (std::size_t at = text.find(declaration); at != std::string::npos;
         at = text.find(declaration, at + declaration.size())) {
        std::size_t i = at + declaration.size();
        // The search matches prefixes, so the character after the name decides whether it really
        // ended there.
        if (i < text.size() && IsIdentifierChar(text[i]))
            continue; // a longer name
        auto skipSpace = [&text, &i] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
        };
        skipSpace();
        if (i >= text.size() || text[i] != '=')
            continue;
        ++i;
        skipSpace();
        std::size_t begin = i;
        int base = 10;
        if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
            base = 16;
            i += 2;
            begin = i;
        }
        unsigned long long v = 0;
        // Eleven digits fit easily in 64 bits even in hexadecimal, so the value cannot wrap. In a
        // longer number the next digit stands where the semicolon is expected, and the match is
        // skipped.
        while (i < text.size() && i - begin < 11) {
            char c = text[i];
            int digit = c >= '0' && c <= '9'                 ? c - '0'
                        : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                             : -1;
            if (digit < 0)
                break;
            v = v * base + digit;
            ++i;
        }
        if (i == begin)
            continue;
        if (i < text.size() && (text[i] == 'u' || text[i] == 'U'))
            ++i;
        skipSpace();
        if (i >= text.size() || text[i] != ';')
            continue;
        // A well-formed but too large number, such as 0x100000000, is an error at once instead of
        // a skipped match.
        if (v > 0xFFFFFFFFull) {
            error = std::string(name) + " does not fit 32 bits";
            return false;
        }
        value = static_cast<std::uint32_t>(v);
        ++found;
    }
    // Zero matches and duplicates both fail, so an ambiguous header never picks a value silently.
    if (found != 1) {
        error = std::string("expected one 'constexpr std::uint32_t ") + name + " = NUMBER;'";
        return false;
    }
    return true;
}

} // namespace

bool ParseResourceSource(const std::string& text, const std::string& sourceName, const std::string& baseDir,
                         const FileReader& read, ParsedSource& out, std::string& error) {
    // Clears results of an earlier call. After a failure it keeps whatever was gathered before the
    // bad line.
    out = ParsedSource{};
    Parser parser(sourceName, baseDir, read, out);
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    while (ok && std::getline(in, line))
        ok = parser.Line(line);
    // A list at the end of the text has no following line to close it, so Finish adds it.
    if (ok)
        ok = parser.Finish();
    if (!ok)
        error = parser.error;
    return ok;
}

bool ParseModuleIdHeader(const std::string& text, std::uint32_t& developerId, std::uint32_t& addOnId,
                         std::string& error) {
    // The second constant is looked up only if the first was found, so the error describes the
    // first problem.
    return FindConstant(text, "NordlintDeveloperId", developerId, error) &&
           FindConstant(text, "NordlintAddOnId", addOnId, error);
}

} // namespace rescomp
