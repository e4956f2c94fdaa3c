/*
 * Sends each source line to the resource it opens or continues. Line either adds an item to the
 * open block, or closes that block through FinishBlock and reads a new header. STR#, GSDG, ICON
 * and GICN gather items until the next header or Finish closes them, while MDID and FILE are
 * complete on one line. Checked payloads pass through Add, which refuses duplicates. Each step
 * returns false on failure with `error` set, and `lineNo` decides which line that error names.
 */
#include "rescomp/SourceParser.hpp"
#include "rescomp/SourceItems.hpp"

#include <sstream>

namespace rescomp::source {

// Blank and comment lines are counted but do not end a block, so they may stand between items. A
// '#' starts a comment only as the first character after the indent.
bool Parser::Line(const std::string& raw) {
    ++lineNo;
    std::string line = raw;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
        return true;
    std::vector<Word> w;
    std::string why;
    if (!SplitWords(line, w, why))
        return Fail(why);
    // Item and option lines must be caught before FinishBlock, which would close the block they
    // belong to.
    if (StartsWithDigit(w[0]))
        return BlockItem(w);
    if (block == Block::Dialog && IsItemOption(w[0]))
        return ItemOptions(w, 0);
    // The previous resource is checked before this line's own header, so its errors are reported
    // first.
    if (!FinishBlock())
        return false;
    if (w[0].quoted)
        return Fail("a line starts with a string");
    if (w[0].text == "STR#")
        return StringList(w);
    if (w[0].text == "MDID")
        return ModuleId(w);
    if (w[0].text == "FILE")
        return File(w);
    if (w[0].text == "GSDG")
        return Dialog(w);
    if (w[0].text == "ICON" || w[0].text == "GICN")
        return Icon(w);
    if (w[0].text == "VERS")
        return Version(w);
    return Fail("unknown resource kind '" + w[0].text + "'");
}

// Returns false in every case, so a caller can report and leave with `return Fail(...)`.
bool Parser::Fail(const std::string& what) {
    std::ostringstream s;
    s << sourceName << ":" << lineNo << ": " << what;
    error = s.str();
    return false;
}

bool Parser::FailAt(int line, const std::string& what) {
    lineNo = line;
    return Fail(what);
}

// A quoted number is refused even if its digits are in range. The range check makes the cast to 16
// bits lossless.
bool Parser::Id(const Word& w, std::int16_t& id) {
    long long v = 0;
    if (w.quoted || !ParseNumber(w.text, -32768, 32767, v))
        return Fail("'" + w.text + "' is not a resource id (-32768 to 32767)");
    id = static_cast<std::int16_t>(v);
    return true;
}

// Unlike Id, this also takes hexadecimal, through ParseWord. `value` may be overwritten even when
// the number is refused, so use it only on success.
bool Parser::Number(const Word& w, const char* what, long long low, long long high, long long& value) {
    if (w.quoted || !ParseWord(w.text, low, high, value))
        return Fail("'" + w.text + "' is not " + what + " (" + std::to_string(low) + " to " +
                    std::to_string(high) + ")");
    return true;
}

// `text` is assigned only once all checks pass. An empty string passes, so callers that need
// content must test for it.
bool Parser::Text(const Word& w, const char* what, std::string& text) {
    if (!w.quoted)
        return Fail(std::string("expected ") + what + " in quotes, found '" + w.text + "'");
    // Escaped tabs and line breaks are fine; raw control characters are not.
    std::string check;
    for (char c : w.text)
        check.push_back(c == '\n' || c == '\t' ? ' ' : c);
    if (!IsCleanUtf8(check))
        return Fail("the text is not clean UTF-8");
    // Counts bytes, not characters: "é" takes two. 65535 is the most that the two-byte length read
    // by DecodeStringList can hold.
    if (w.text.size() > 65535)
        return Fail("the text is longer than 65535 bytes");
    text = w.text;
    return true;
}

// The key is type and id together, so STR# 128 and ICON 128 can coexist. For a block, `lineNo` is
// its header line here, and that is the line a later duplicate error quotes.
bool Parser::Add(std::uint32_t type, std::int16_t id, std::string bytes, const char* kind) {
    auto [it, fresh] = firstLine.emplace(std::make_pair(type, id), lineNo);
    if (!fresh)
        return Fail(std::string(kind) + " " + std::to_string(id) + " is defined twice (first at line " +
                    std::to_string(it->second) + ")");
    out.resources.push_back(BlobResource{type, id, std::move(bytes)});
    return true;
}

// Relative paths are taken from `baseDir`: "a.png" under "res" becomes "res/a.png". Absolute and
// empty paths stay as they are.
std::string Parser::PathOf(const std::string& path) const {
    if (path.empty() || path[0] == '/' || baseDir.empty())
        return path;
    return baseDir + "/" + path;
}

// Only files that were read enter `out.inputs`, by full path, and one that is named twice is
// listed twice.
bool Parser::ReadInput(const std::string& path, std::string& bytes) {
    std::string full = PathOf(path);
    if (!read(full, bytes))
        return Fail("cannot read '" + full + "'");
    out.inputs.push_back(full);
    return true;
}

bool Parser::BlockItem(const std::vector<Word>& w) {
    switch (block) {
    case Block::StringList:
        return StringItem(w);
    case Block::Dialog:
        return DialogItem(w);
    case Block::Icon:
    case Block::ModuleIcon:
        return IconImage(w);
    case Block::None:
        break;
    }
    return Fail("an item outside a resource that has items (STR#, GSDG, ICON, GICN)");
}

bool Parser::FinishBlock() {
    Block ending = block;
    block = Block::None;
    int here = lineNo;
    lineNo = blockLine;
    bool ok = ending == Block::StringList                            ? FinishStringList()
              : ending == Block::Dialog                              ? FinishDialog()
              : ending == Block::Icon || ending == Block::ModuleIcon ? FinishIcon(ending)
                                                                     : true;
    if (ok)
        lineNo = here;
    return ok;
}

// Overwrites the block's line and id, so the previous block must be finished first, as Line sees
// to.
void Parser::Open(Block kind, std::int16_t id) {
    block = kind;
    blockLine = lineNo;
    blockId = id;
}

bool Parser::StringList(const std::vector<Word>& w) {
    std::int16_t id = 0;
    if (w.size() != 2)
        return Fail("expected: STR# ID");
    if (!Id(w[1], id))
        return false;
    Open(Block::StringList, id);
    items.clear();
    return true;
}

bool Parser::StringItem(const std::vector<Word>& w) {
    long long n = 0;
    // Numbers run from 1 without gaps: with two items held, only 3 is accepted. The limit of 65535
    // fits the two-byte count that DecodeStringList reads.
    if (!ParseNumber(w[0].text, 1, 65535, n) || n != static_cast<long long>(items.size()) + 1)
        return Fail("expected item number " + std::to_string(items.size() + 1));
    if (w.size() != 2 || !w[1].quoted)
        return Fail("expected: N \"TEXT\"");
    std::string text;
    if (!Text(w[1], "the text", text))
        return false;
    items.push_back(std::move(text));
    return true;
}

bool Parser::FinishStringList() {
    if (items.empty())
        return Fail("STR# " + std::to_string(blockId) + " has no items");
    return Add(rsformat::StringListType, blockId, EncodeStringList(items), "STR#");
}

// Opens no block: the resource is added at once, under this line's number.
bool Parser::ModuleId(const std::vector<Word>& w) {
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
    if (!ParseModuleIdHeader(header, developerId, addOnId, why))
        return Fail(PathOf(w[3].text) + ": " + why);
    return Add(rsformat::ModuleIdType, id, EncodeModuleId(developerId, addOnId), "MDID");
}

bool Parser::File(const std::vector<Word>& w) {
    std::uint32_t type = 0;
    std::int16_t id = 0;
    if (w.size() != 4 || w[1].quoted || !w[3].quoted)
        return Fail("expected: FILE TYPE ID \"PATH\"");
    if (!ParseType(w[1].text, type))
        return Fail("'" + w[1].text + "' is not a four-character type");
    // Keeps raw bytes out of the types with a checked form. DecodeStringList relies on this, as it
    // reads STR# payloads without bounds checks.
    if (HasOwnForm(type))
        return Fail(w[1].text + " has a form of its own and cannot come from a file");
    if (!Id(w[2], id))
        return false;
    std::string bytes;
    if (!ReadInput(w[3].text, bytes))
        return false;
    // The limit is 2147483647 bytes, the largest signed 32-bit value.
    if (bytes.size() > 0x7FFFFFFFu)
        return Fail("'" + w[3].text + "' is too large");
    return Add(type, id, std::move(bytes), w[1].text.c_str());
}

bool Parser::Setting(const Word& name, std::string& text) {
    if (!name.quoted)
        return Fail("expected the setting's name in quotes, found '" + name.text + "'");
    auto it = settings.find(name.text);
    if (it == settings.end())
        return Fail("the build gives no value for the setting '" + name.text + "' (--setting " + name.text +
                    "=VALUE)");
    // The value is wrapped as a quoted word so that it meets the same UTF-8 and length checks as a
    // text written in the source.
    return Text(Word{it->second, true}, "the setting's value", text);
}

} // namespace rescomp::source
