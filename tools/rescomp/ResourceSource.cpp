/*
 * Turns the text of a resource source into blob resources, along with the version facts, module
 * icons, named dialogs and list of files read. ParseResourceSource hands each line to a Parser,
 * which keeps the resource being filled as an open block: numbered lines add items, and the next
 * header line or the end of the text closes the block, checks it as a whole and encodes it.
 * References that may point forward, from a dialog item to an ICON or from VERS to a STR#, wait
 * for Finish. The first failure stops the parse. ItemIdsHeader later turns the named dialogs into
 * a C++ header.
 */
#include "rescomp/ResourceSource.hpp"

#include "RS/ResourceFormat.hpp"
#include "rescomp/PngInfo.hpp"
#include "words/QuotedWords.hpp"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <utility>

namespace rescomp {
namespace {

using Word = nordlint::words::Word;

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no control
// characters (they have escapes).
bool IsCleanUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F)
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the number of bytes that follow, its own payload bits and the
        // smallest code point that needs this length. A continuation byte in lead position matches
        // no pattern and is refused.
        int extra;
        char32_t cp, min;
        if ((b & 0xE0) == 0xC0)
            extra = 1, cp = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, cp = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, cp = b & 0x07, min = 0x10000;
        else
            return false;
        // i is below the size here, so the subtraction cannot wrap. Stopping now keeps the loop
        // below from reading past the end.
        if (s.size() - i <= static_cast<std::size_t>(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits. E2 82 AC starts with cp 2, becomes 0x82 and ends
            // as 0x20AC, the euro sign.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Comparing with min catches overlong forms: C0 80 decodes to 0, which is below the 0x80
        // that two bytes are for.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

// The resource source's strings take fewer escapes than the scenario language: no CR and no NUL
// in a resource text.
constexpr nordlint::words::Dialect kSourceWords{"\"\\nt", "unterminated string",
                                                "a string must be followed by a space or the end of the line",
                                                false, false};

bool SplitWords(const std::string& line, std::vector<Word>& words, std::string& error) {
    return nordlint::words::SplitQuotedWords(line, kSourceWords, words, error);
}

bool ParseNumber(const std::string& s, long long low, long long high, long long& value) {
    // The length limit also rules out overflow, since twelve digits are far below the range of
    // long long. No check is needed while adding digits.
    if (s.empty() || s.size() > 12)
        return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    // A lone minus has no digits.
    if (i == s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    // value is written even when it lies outside the range, so callers must look at the result
    // before using it.
    value = s[0] == '-' ? -v : v;
    return value >= low && value <= high;
}

// A dialog's numbers: decimal as above, or 0x and up to eight hexadecimal digits.
bool ParseWord(const std::string& s, long long low, long long high, long long& value) {
    // Whatever lacks the prefix, or has no digits or more than eight after it, goes to
    // ParseNumber. That one stops at the x, so "0x" and "0x123456789" fail there.
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return ParseNumber(s, low, high, value);
    long long v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        char c = s[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return false;
        // 0x1F gives 1, then 1 * 16 + 15 = 31.
        v = v * 16 + digit;
    }
    value = v;
    return value >= low && value <= high;
}

// Tells item lines from header lines, and ends the number list of the words option. A minus does
// not count as a digit, and neither does a number in quotes.
bool StartsWithDigit(const Word& w) {
    return !w.quoted && !w.text.empty() && w.text[0] >= '0' && w.text[0] <= '9';
}

// A real edit's limit as the host's dialog text holds it: an optional minus, digits, and
// optionally a point and more digits.
bool IsDecimal(const std::string& s) {
    // A point is accepted once and only after a digit, and the final test refuses one at the end.
    // "-0.5" passes, while ".5", "5." and "1.2.3" fail.
    std::size_t i = !s.empty() && s[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !point && digits > 0)
            point = true;
        else
            return false;
    }
    // Testing digits first also guarantees that the string is not empty when back is called.
    return digits > 0 && s.back() != '.';
}

bool ParseType(const std::string& s, std::uint32_t& type) {
    if (s.size() != 4)
        return false;
    // The range is printable ASCII without the space.
    for (char c : s)
        if (c < 0x21 || c > 0x7E)
            return false;
    type = rsformat::TypeCode(s[0], s[1], s[2], s[3]);
    return true;
}

// Types whose payload RS reads, so the source must spell them out rather than name a file.
bool HasOwnForm(std::uint32_t type) {
    // A type whose payload is built by this parser belongs in this list. Otherwise a FILE line
    // could store bytes under it that none of the parser's checks have seen.
    return type == rsformat::StringListType || type == rsformat::ModuleIdType ||
           type == rsformat::DialogType || type == rsformat::DialogHelpType || type == rsformat::IconType ||
           type == rsformat::ModuleIconType;
}

struct ItemKindName {
    const char* name;
    rsformat::ItemKind kind;
};

// Read in both directions: DialogItem goes from name to kind, and KindName from kind to name for
// messages. The error text in DialogItem spells out the names by hand, so a new kind must be added
// there too.
const ItemKindName kItemKinds[] = {
    {"LeftText", rsformat::ItemKind::LeftText}, {"RealEdit", rsformat::ItemKind::RealEdit},
    {"CheckBox", rsformat::ItemKind::CheckBox}, {"UserItem", rsformat::ItemKind::UserItem},
    {"PopUp", rsformat::ItemKind::PopUp},       {"IconButton", rsformat::ItemKind::IconButton},
    {"Icon", rsformat::ItemKind::Icon},         {"Button", rsformat::ItemKind::Button},
};

// Decides which kinds may take a text option. Text is not demanded of them, unlike the icon of the
// kinds in ShowsIcon.
bool ShowsText(rsformat::ItemKind k) {
    return k == rsformat::ItemKind::LeftText || k == rsformat::ItemKind::CheckBox ||
           k == rsformat::ItemKind::Button;
}

// ItemOptions refuses an icon for other kinds, and FinishItem demands one for these.
bool ShowsIcon(rsformat::ItemKind k) {
    return k == rsformat::ItemKind::IconButton || k == rsformat::ItemKind::Icon;
}

// A name added here needs its own branch in ItemOptions, because the last branch there treats
// whatever is left as a tip.
const char* const kItemOptions[] = {"style", "words", "text", "icon", "range", "anchor", "tip", "name"};

// A name code uses: a letter, then letters and digits.
bool IsCodeName(const std::string& s) {
    // ItemIdsHeader builds C++ identifiers from these names, which is why spaces and punctuation
    // are refused. The casts matter because isalpha and isalnum are undefined for negative char
    // values.
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A quoted word is not an option even if its text matches, so the quotes decide between keyword
// and value.
bool IsItemOption(const Word& w) {
    for (const char* option : kItemOptions)
        if (!w.quoted && w.text == option)
            return true;
    return false;
}

// Called once per source line through Line, then once through Finish. A false result ends its use,
// since the line number may have been moved back to an earlier line for the message.
class Parser {
public:
    Parser(const std::string& name, const std::string& dir, const FileReader& r, const Settings& given,
           ParsedSource& o)
        : sourceName(name), baseDir(dir), read(r), settings(given), out(o) {}

    // The first word decides the route. A digit sends the line to the open block, an option word
    // continues a dialog item, and anything else closes the block and must be a new header.
    bool Line(const std::string& raw) {
        ++lineNo;
        std::string line = raw;
        // getline leaves the carriage return of a Windows line ending in place, where it would
        // become part of the last word.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and comments return before the block is touched, so they may stand between
        // the items of one resource.
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            return true;
        std::vector<Word> w;
        std::string why;
        if (!SplitWords(line, w, why))
            return Fail(why);
        if (StartsWithDigit(w[0]))
            return BlockItem(w);
        // Outside a dialog an option word gets no special treatment and ends up as an unknown
        // resource kind.
        if (block == Block::Dialog && IsItemOption(w[0]))
            return ItemOptions(w, 0);
        // The open block must be closed before a header method runs, because those methods reset
        // the items, dialog, pending and images that it still needs.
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

    // The order matters. The last block has no header after it to close it, and the two checks
    // that follow need the ICON or STR# it may add.
    bool Finish() { return FinishBlock() && CheckIconReferences() && FinishVersion(); }

    // Filled by Fail, so it has meaning only after Line or Finish has returned false.
    std::string error;

private:
    // Icon and ModuleIcon share their methods but differ in what the leading number of an image
    // line means: dpi for one, pixel size for the other.
    enum class Block { None, StringList, Dialog, Icon, ModuleIcon };

    // An item whose options may still arrive on later lines. Its line is kept because what it
    // lacks is known only when the next item or the end of the dialog comes.
    struct PendingItem {
        DialogItemSource item;
        int line = 0;
        std::vector<std::string> options; // given so far, each once
        // Set once the option's values have passed their checks, for FinishItem to test.
        bool hasIcon = false, hasRange = false;

        bool Has(const std::string& option) const {
            for (const auto& given : options)
                if (given == option)
                    return true;
            return false;
        }
    };

    // The line is kept so that a size mismatch can be reported at the image that causes it, not at
    // the ICON header.
    struct PendingImage {
        IconImageSource image;
        int line = 0;
    };

    // An ICON may stand after the dialog that shows it, so the reference is noted here and looked
    // up at the end. item counts from 1, as in the source.
    struct IconReference {
        int line;
        std::int16_t dialog;
        std::size_t item;
        std::int16_t icon;
    };

    // Returns false so that callers can report and leave in one statement.
    bool Fail(const std::string& what) {
        std::ostringstream s;
        s << sourceName << ":" << lineNo << ": " << what;
        error = s.str();
        return false;
    }

    // Fails as if on `line`: for what is only known once a resource or an item ends.
    bool FailAt(int line, const std::string& what) {
        // The line number is not put back. That is fine because a failure ends the parse.
        lineNo = line;
        return Fail(what);
    }

    bool Id(const Word& w, std::int16_t& id) {
        long long v = 0;
        // Ids go through ParseNumber, so they are decimal, while Number also takes hexadecimal.
        if (w.quoted || !ParseNumber(w.text, -32768, 32767, v))
            return Fail("'" + w.text + "' is not a resource id (-32768 to 32767)");
        id = static_cast<std::int16_t>(v);
        return true;
    }

    // Hexadecimal is read as a plain value, not as a bit pattern. 0xFFFF is 65535 and is therefore
    // refused as a position, where -1 would be accepted.
    bool Number(const Word& w, const char* what, long long low, long long high, long long& value) {
        if (w.quoted || !ParseWord(w.text, low, high, value))
            return Fail("'" + w.text + "' is not " + what + " (" + std::to_string(low) + " to " +
                        std::to_string(high) + ")");
        return true;
    }

    bool Text(const Word& w, const char* what, std::string& text) {
        if (!w.quoted)
            return Fail(std::string("expected ") + what + " in quotes, found '" + w.text + "'");
        // Escaped tabs and line breaks are fine; raw control characters are not.
        std::string check;
        // IsCleanUtf8 refuses every control character, so the two that escapes can produce are
        // replaced by spaces in a copy. The text passed on keeps them.
        for (char c : w.text)
            check.push_back(c == '\n' || c == '\t' ? ' ' : c);
        if (!IsCleanUtf8(check))
            return Fail("the text is not clean UTF-8");
        // Counted in bytes, not characters: a text of 30000 three-byte characters is too long.
        if (w.text.size() > 65535)
            return Fail("the text is longer than 65535 bytes");
        text = w.text;
        return true;
    }

    bool Add(std::uint32_t type, std::int16_t id, std::string bytes, const char* kind) {
        // emplace leaves an existing entry alone, so on a duplicate it->second is still the first
        // line. The type is part of the key, so STR# 1 and ICON 1 can exist side by side.
        auto [it, fresh] = firstLine.emplace(std::make_pair(type, id), lineNo);
        if (!fresh)
            return Fail(std::string(kind) + " " + std::to_string(id) + " is defined twice (first at line " +
                        std::to_string(it->second) + ")");
        out.resources.push_back(BlobResource{type, id, std::move(bytes)});
        return true;
    }

    // Paths in the source are relative to baseDir. With "res" as base, "a.png" becomes
    // "res/a.png", while "/tmp/a.png" stays as it is.
    std::string PathOf(const std::string& path) const {
        if (path.empty() || path[0] == '/' || baseDir.empty())
            return path;
        return baseDir + "/" + path;
    }

    bool ReadInput(const std::string& path, std::string& bytes) {
        std::string full = PathOf(path);
        if (!read(full, bytes))
            return Fail("cannot read '" + full + "'");
        // Recorded after a successful read, under the full path that was opened. A file named by
        // two lines appears twice.
        out.inputs.push_back(full);
        return true;
    }

    bool BlockItem(const std::vector<Word>& w) {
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
        // MDID, FILE and VERS open no block, so a numbered line directly after one of them ends
        // here.
        return Fail("an item outside a resource that has items (STR#, GSDG, ICON, GICN)");
    }

    // The resource whose items end here is checked and added as if on its header line.
    bool FinishBlock() {
        // The kind is saved because block is cleared before the finishing method runs. That is why
        // FinishIcon gets it as an argument and does not read block.
        Block ending = block;
        block = Block::None;
        int here = lineNo;
        lineNo = blockLine;
        bool ok = ending == Block::StringList                            ? FinishStringList()
                  : ending == Block::Dialog                              ? FinishDialog()
                  : ending == Block::Icon || ending == Block::ModuleIcon ? FinishIcon(ending)
                                                                         : true;
        // Going back to the current line lets the header that ended this block report its own
        // errors at the right place. After a failure the message is already written.
        if (ok)
            lineNo = here;
        return ok;
    }

    // Called once a header has passed its checks. The line and id stay in place after block is
    // cleared, and the finishing methods rely on both.
    void Open(Block kind, std::int16_t id) {
        block = kind;
        blockLine = lineNo;
        blockId = id;
    }

    // --- STR# ---

    bool StringList(const std::vector<Word>& w) {
        std::int16_t id = 0;
        if (w.size() != 2)
            return Fail("expected: STR# ID");
        if (!Id(w[1], id))
            return false;
        Open(Block::StringList, id);
        // FinishStringList leaves its items behind, so a new list has to start by dropping them.
        items.clear();
        return true;
    }

    bool StringItem(const std::vector<Word>& w) {
        long long n = 0;
        // Numbers must run 1, 2, 3 without gaps. The upper limit also caps the list at 65535
        // items, the most that EncodeStringList accepts.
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

    bool FinishStringList() {
        if (items.empty())
            return Fail("STR# " + std::to_string(blockId) + " has no items");
        return Add(rsformat::StringListType, blockId, EncodeStringList(items), "STR#");
    }

    // --- MDID and FILE ---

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
        // The parse error names neither file nor line. The header's path is put in front here, and
        // Fail adds the position in the resource source.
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
        // Checked before the file is read, so a refused type does not add an entry to the inputs.
        if (HasOwnForm(type))
            return Fail(w[1].text + " has a form of its own and cannot come from a file");
        if (!Id(w[2], id))
            return false;
        std::string bytes;
        if (!ReadInput(w[3].text, bytes))
            return false;
        // Keeps the size within a signed 32-bit number.
        if (bytes.size() > 0x7FFFFFFFu)
            return Fail("'" + w[3].text + "' is too large");
        // The type's own text doubles as the kind shown if this id is already taken.
        return Add(type, id, std::move(bytes), w[1].text.c_str());
    }

    // A text the build gives: `setting "NAME"`.
    bool Setting(const Word& name, std::string& text) {
        if (!name.quoted)
            return Fail("expected the setting's name in quotes, found '" + name.text + "'");
        auto it = settings.find(name.text);
        if (it == settings.end())
            return Fail("the build gives no value for the setting '" + name.text + "' (--setting " +
                        name.text + "=VALUE)");
        // The value is wrapped as a quoted word so that it meets the same UTF-8 and length rules
        // as a text written in the source. An empty value passes here, and VERS refuses it
        // separately.
        return Text(Word{it->second, true}, "the setting's value", text);
    }

    // --- VERS ---

    bool Version(const std::vector<Word>& w) {
        static const char* usage = "expected: VERS ID header \"PATH\" names STR#-ID company \"TEXT\" file "
                                   "\"NAME\" [internal \"NAME\"] "
                                   "[summary \"TEXT\"] [copyright \"TEXT\" | copyright setting \"NAME\"]";
        // The fields of out are filled while the words are read. present is set at the very end,
        // so it marks a VERS that passed all checks on its line.
        VersionInfo& info = out.versionInfo;
        if (info.present)
            return Fail("VERS is defined twice (first at line " + std::to_string(versionLine) + ")");
        // The size test comes first because the fixed keywords are looked up by position, up to
        // the file name at index 9.
        if (w.size() < 10 || w[2].quoted || w[2].text != "header" || w[4].quoted || w[4].text != "names" ||
            w[6].quoted || w[6].text != "company" || w[8].quoted || w[8].text != "file")
            return Fail(usage);
        if (!Id(w[1], info.id) || !Id(w[5], versionNames) || !Text(w[7], "the company", info.company) ||
            !Text(w[9], "the file name", info.fileName))
            return false;
        if (info.company.empty() || info.fileName.empty())
            return Fail("the company and the file name of VERS may not be empty");
        // The optional clauses, each once.
        for (std::size_t i = 10; i < w.size();) {
            const Word& key = w[i];
            // The keyword selects the string to fill, and the rest of the loop treats the three
            // clauses alike. A null target covers quoted and unknown words.
            std::string* target = key.quoted                ? nullptr
                                  : key.text == "internal"  ? &info.internalName
                                  : key.text == "summary"   ? &info.summary
                                  : key.text == "copyright" ? &info.copyright
                                                            : nullptr;
            if (target == nullptr || i + 1 == w.size())
                return Fail(usage);
            // An empty string can stand for "not given yet" because empty values are refused at
            // the end of each round.
            if (!target->empty())
                return Fail("VERS gives its " + key.text + " twice");
            if (!w[i + 1].quoted && w[i + 1].text == "setting") {
                // Setting has written its own message when it fails, so the usage text is used
                // just for a missing name.
                if (i + 2 == w.size() || !Setting(w[i + 2], *target))
                    return i + 2 == w.size() ? Fail(usage) : false;
                i += 3;
            } else {
                if (!Text(w[i + 1], ("the " + key.text).c_str(), *target))
                    return false;
                i += 2;
            }
            if (target->empty())
                return Fail("the " + key.text + " of VERS may not be empty");
        }
        std::string header, why;
        if (!ReadInput(w[3].text, header))
            return false;
        if (!ParseVersionHeader(header, info.version, info.numbers, why))
            return Fail(PathOf(w[3].text) + ": " + why);
        info.present = true;
        // FinishVersion runs after the last line and needs this to report at the VERS line.
        versionLine = lineNo;
        return true;
    }

    // The product name and description are the add-on's own name and description, wherever in
    // the source their string list stands.
    bool FinishVersion() {
        VersionInfo& info = out.versionInfo;
        if (!info.present)
            return true;
        // The string lists are no longer held as texts by now, so the one named by VERS is decoded
        // from its encoded bytes. Add keeps type and id unique, so the first match is the right
        // one.
        for (const auto& r : out.resources) {
            if (r.type != rsformat::StringListType || r.id != versionNames)
                continue;
            std::vector<std::string> texts = DecodeStringList(r.bytes);
            // Items 1 and 2 of the source are at index 0 and 1 here. Testing the size first keeps
            // both accesses in range.
            if (texts.size() < 2 || texts[0].empty() || texts[1].empty())
                return FailAt(versionLine, "STR# " + std::to_string(versionNames) +
                                               " has no name and description (items 1 and 2) for VERS");
            info.productName = texts[0];
            info.description = texts[1];
            return true;
        }
        return FailAt(versionLine,
                      "VERS names STR# " + std::to_string(versionNames) + ", which this source lacks");
    }

    // The reverse of EncodeStringList and bound to its layout: a 16-bit count, then for each text
    // a 16-bit length and its bytes, low byte first. Counts and lengths are taken as they stand,
    // so the input must come from that encoder.
    static std::vector<std::string> DecodeStringList(const std::string& bytes) {
        auto u16 = [&bytes](std::size_t at) {
            return std::size_t(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
        };
        std::vector<std::string> texts;
        const std::size_t count = u16(0);
        std::size_t at = 2;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t length = u16(at);
            texts.push_back(bytes.substr(at + 2, length));
            // For the bytes 02 00, 01 00 41, 02 00 42 43 the position goes from 2 to 5 to 9 and
            // yields "A" and "BC".
            at += 2 + length;
        }
        return texts;
    }

    // --- GSDG ---

    bool Dialog(const std::vector<Word>& w) {
        static const char* usage = "expected: GSDG ID palette|modal X Y WIDTH HEIGHT \"TITLE\" [words A B] "
                                   "[help \"NAME\"] [name \"NAME\"]";
        std::int16_t id = 0;
        if (w.size() < 8)
            return Fail(usage);
        if (!Id(w[1], id))
            return false;
        // Drops title, names, header words and items of the previous dialog, which FinishDialog
        // leaves here after encoding them.
        dialog = DialogSource{};
        if (!w[2].quoted && w[2].text == "palette")
            dialog.kind = rsformat::DialogKind::Palette;
        else if (!w[2].quoted && w[2].text == "modal")
            dialog.kind = rsformat::DialogKind::Modal;
        else
            return Fail("'" + w[2].text + "' is not a dialog kind (palette or modal)");
        long long x = 0, y = 0, width = 0, height = 0;
        // Positions may be negative, sizes start at 1. The 32767 limit means the casts below lose
        // nothing.
        if (!Number(w[3], "a position", -32768, 32767, x) || !Number(w[4], "a position", -32768, 32767, y) ||
            !Number(w[5], "a dialog width", 1, 32767, width) ||
            !Number(w[6], "a dialog height", 1, 32767, height) || !Text(w[7], "the title", dialog.title))
            return false;
        dialog.x = static_cast<std::int16_t>(x);
        dialog.y = static_cast<std::int16_t>(y);
        dialog.width = static_cast<std::uint16_t>(width);
        dialog.height = static_cast<std::uint16_t>(height);
        // With these flags a clause given a second time matches no branch and ends in the usage
        // message.
        bool sawWords = false, sawHelp = false, sawName = false;
        for (std::size_t i = 8; i < w.size();) {
            // Both numbers must be present, so the index test looks two words ahead. A lone "words
            // 1" falls through to the usage message.
            if (!w[i].quoted && w[i].text == "words" && !sawWords && i + 2 < w.size()) {
                long long a = 0, b = 0;
                if (!Number(w[i + 1], "a header word", 0, 65535, a) ||
                    !Number(w[i + 2], "a header word", 0, 65535, b))
                    return false;
                dialog.headerWords[0] = static_cast<std::uint16_t>(a);
                dialog.headerWords[1] = static_cast<std::uint16_t>(b);
                sawWords = true;
                i += 3;
            } else if (!w[i].quoted && w[i].text == "help" && !sawHelp && i + 1 < w.size()) {
                if (!Text(w[i + 1], "the help name", dialog.helpName))
                    return false;
                // An empty helpName means that the dialog has no help, so an explicit empty string
                // cannot be allowed to pass for a name.
                if (dialog.helpName.empty())
                    return Fail("the help name is empty");
                sawHelp = true;
                i += 2;
            } else if (!w[i].quoted && w[i].text == "name" && !sawName && i + 1 < w.size()) {
                if (!Text(w[i + 1], "the dialog's name", dialog.name))
                    return false;
                // This also refuses an empty name, which would otherwise read as a dialog that
                // code does not name.
                if (!IsCodeName(dialog.name))
                    return Fail("the dialog's name '" + dialog.name +
                                "' is not a letter followed by letters and digits");
                sawName = true;
                i += 2;
            } else {
                return Fail(usage);
            }
        }
        Open(Block::Dialog, id);
        pending.clear();
        return true;
    }

    bool DialogItem(const std::vector<Word>& w) {
        long long n = 0;
        // An item's number is its place in the list, and FinishDialog derives the ids given to
        // code from that place. A gap would make source and code disagree.
        if (!ParseNumber(w[0].text, 1, 65535, n) || n != static_cast<long long>(pending.size()) + 1)
            return Fail("expected item number " + std::to_string(pending.size() + 1));
        if (w.size() < 6)
            return Fail("expected: N KIND X Y WIDTH HEIGHT [OPTION VALUE...]");
        PendingItem p;
        p.line = lineNo;
        bool known = false;
        for (const auto& k : kItemKinds)
            if (!w[1].quoted && w[1].text == k.name) {
                p.item.kind = k.kind;
                known = true;
            }
        if (!known)
            return Fail("'" + w[1].text +
                        "' is not an item kind (LeftText, RealEdit, CheckBox, UserItem, PopUp, IconButton, "
                        "Icon, Button)");
        long long x = 0, y = 0, width = 0, height = 0;
        if (!Number(w[2], "an item position", 0, 32767, x) ||
            !Number(w[3], "an item position", 0, 32767, y) ||
            !Number(w[4], "an item width", 1, 32767, width) ||
            !Number(w[5], "an item height", 1, 32767, height))
            return false;
        // The sums are made in long long, before the values are narrowed. An item may touch the
        // edge: x 90 with width 10 fits a dialog 100 wide, and x 91 does not.
        if (x + width > dialog.width || y + height > dialog.height)
            return Fail("item " + std::to_string(n) + " (" + std::to_string(x) + ", " + std::to_string(y) +
                        ", " + std::to_string(width) + ", " + std::to_string(height) +
                        ") does not lie inside the " + std::to_string(dialog.width) + " x " +
                        std::to_string(dialog.height) + " dialog");
        p.item.x = static_cast<std::int16_t>(x);
        p.item.y = static_cast<std::int16_t>(y);
        p.item.width = static_cast<std::uint16_t>(width);
        p.item.height = static_cast<std::uint16_t>(height);
        // The previous item is complete only now that another one starts. This has to come before
        // push_back, because FinishItem looks at the last item in the list.
        if (!pending.empty() && !FinishItem())
            return false;
        pending.push_back(std::move(p));
        // The first six words are the number, kind, position and size. Whatever follows is read as
        // options.
        return ItemOptions(w, 6);
    }

    // Options of the dialog's last item, on its own line or on the lines that follow it.
    bool ItemOptions(const std::vector<Word>& w, std::size_t from) {
        if (pending.empty())
            return Fail("an item option before the dialog's first item");
        // The reference stays valid because nothing is added to pending while options are read.
        PendingItem& p = pending.back();
        DialogItemSource& item = p.item;
        for (std::size_t i = from; i < w.size();) {
            const Word& option = w[i++];
            if (!IsItemOption(option))
                return Fail("'" + option.text + "' is not an item option (" + OptionList() + ")");
            if (p.Has(option.text))
                return Fail("item " + std::to_string(pending.size()) + " has " + option.text + " twice");
            p.options.push_back(option.text);
            // Takes the next word as the option's value and moves i past it. A null result means
            // the error is already set, so the callers just return false.
            auto value = [&](const char* what) -> const Word* {
                if (i == w.size()) {
                    Fail(option.text + " needs " + what);
                    return nullptr;
                }
                return &w[i++];
            };
            long long v = 0;
            const Word* a = nullptr;
            const Word* b = nullptr;
            if (option.text == "style") {
                if ((a = value("a number")) == nullptr || !Number(*a, "a style word", 0, 65535, v))
                    return false;
                item.style = static_cast<std::uint16_t>(v);
            } else if (option.text == "words") {
                // The list ends at the first word that does not start with a digit, and the outer
                // loop reads that word as the next option. In "words 1 2 style 3" the item gets
                // the words 1 and 2.
                while (i < w.size() && StartsWithDigit(w[i])) {
                    if (!Number(w[i++], "a word", 0, 65535, v))
                        return false;
                    item.words.push_back(static_cast<std::uint16_t>(v));
                }
                if (item.words.empty())
                    return Fail("words needs at least one number");
                if (item.words.size() > 64)
                    return Fail("an item holds at most 64 words");
            } else if (option.text == "text") {
                if ((a = value("a text")) == nullptr)
                    return false;
                // Without quotes the word setting is a keyword and the setting's name follows. In
                // quotes it would be the text itself.
                if (!a->quoted && a->text == "setting") {
                    if ((b = value("a setting name")) == nullptr || !Setting(*b, item.text))
                        return false;
                } else if (!Text(*a, "the text", item.text)) {
                    return false;
                }
                if (!ShowsText(item.kind))
                    return Fail("item " + std::to_string(pending.size()) + " (" + KindName(item.kind) +
                                ") shows no text");
            } else if (option.text == "icon") {
                std::int16_t id = 0;
                if ((a = value("an icon id")) == nullptr || !Id(*a, id))
                    return false;
                if (!ShowsIcon(item.kind))
                    return Fail("item " + std::to_string(pending.size()) + " (" + KindName(item.kind) +
                                ") shows no icon");
                // An item starts with icon 0, so 0 has to keep meaning that no icon was given.
                if (id == 0)
                    return Fail("icon 0 names no icon");
                item.icon = id;
                p.hasIcon = true;
            } else if (option.text == "range") {
                if ((a = value("a minimum")) == nullptr || (b = value("a maximum")) == nullptr ||
                    !Text(*a, "the minimum", item.rangeMin) || !Text(*b, "the maximum", item.rangeMax))
                    return false;
                if (item.kind != rsformat::ItemKind::RealEdit)
                    return Fail("only a RealEdit has a range");
                // The format check comes first so that from_chars below meets nothing but plain
                // decimal text.
                if (!IsDecimal(item.rangeMin) || !IsDecimal(item.rangeMax))
                    return Fail("a range's limits are decimal numbers, like \"-360\" or \"0.5\"");
                double low = 0, high = 0;
                // The numbers serve just the comparison; the item keeps the limits as written.
                // from_chars ignores the locale, so the point is the decimal separator on every
                // host.
                std::from_chars(item.rangeMin.data(), item.rangeMin.data() + item.rangeMin.size(), low);
                std::from_chars(item.rangeMax.data(), item.rangeMax.data() + item.rangeMax.size(), high);
                // Equal limits are refused as well.
                if (!(low < high))
                    return Fail("the range's minimum " + item.rangeMin + " is not below its maximum " +
                                item.rangeMax);
                p.hasRange = true;
            } else if (option.text == "anchor") {
                if ((a = value("a name")) == nullptr || !Text(*a, "the anchor name", item.anchor))
                    return false;
                if (item.anchor.empty())
                    return Fail("the anchor name is empty");
            } else if (option.text == "name") {
                if ((a = value("a name")) == nullptr || !Text(*a, "the item's name", item.name))
                    return false;
                if (!IsCodeName(item.name))
                    return Fail("the item's name '" + item.name +
                                "' is not a letter followed by letters and digits");
            } else { // tip
                // An empty tooltip is accepted here and still counts as help in FinishItem.
                if ((a = value("a text")) == nullptr || !Text(*a, "the tooltip", item.tooltip))
                    return false;
            }
        }
        return true;
    }

    // Checks what an item needs as a whole, once all its options are in.
    bool FinishItem() {
        // Runs once per item, from DialogItem when the next item starts and from FinishDialog for
        // the last one. The item is still the last in pending, so the size is its number.
        const PendingItem& p = pending.back();
        const std::string which = "item " + std::to_string(pending.size());
        if (ShowsIcon(p.item.kind) && !p.hasIcon)
            return FailAt(p.line, which + " (" + KindName(p.item.kind) + ") needs an icon");
        if (p.item.kind == rsformat::ItemKind::RealEdit && !p.hasRange)
            return FailAt(p.line, which + " (RealEdit) needs a range");
        // A given anchor cannot be empty, so its text is enough to tell. A tip can be, so the list
        // of options is asked instead.
        bool helped = !p.item.anchor.empty() || p.Has("tip");
        if (dialog.helpName.empty() && helped)
            return FailAt(p.line, which + " has help but the dialog has no help name");
        // Together with the test above this makes help all or nothing: with a help name every item
        // has an anchor, without one no item has an anchor or a tip.
        if (!dialog.helpName.empty() && p.item.anchor.empty())
            return FailAt(p.line, which + " needs an anchor name for the dialog's help");
        // Comparing with the earlier items is enough, since the later ones make the same
        // comparison when their turn comes.
        for (std::size_t i = 0; i + 1 < pending.size(); ++i)
            if (!p.item.anchor.empty() && pending[i].item.anchor == p.item.anchor)
                return FailAt(p.line, which + " has the anchor name of item " + std::to_string(i + 1));
        if (!p.item.name.empty() && dialog.name.empty())
            return FailAt(p.line, which + " has a name but the dialog has none");
        for (std::size_t i = 0; i + 1 < pending.size(); ++i)
            if (!p.item.name.empty() && pending[i].item.name == p.item.name)
                return FailAt(p.line, which + " has the name of item " + std::to_string(i + 1));
        // blockId is still this dialog's id, because no other block opens before the last item is
        // finished.
        if (p.hasIcon)
            iconReferences.push_back(IconReference{p.line, blockId, pending.size(), p.item.icon});
        return true;
    }

    bool FinishDialog() {
        if (pending.empty())
            return Fail("GSDG " + std::to_string(blockId) + " has no items");
        // The last item has no successor to trigger its checks.
        if (!FinishItem())
            return false;
        lineNo = blockLine;
        if (!dialog.name.empty()) {
            // Dialog names are compared over the whole source, item names just within their
            // dialog.
            for (const NamedDialog& other : out.namedDialogs)
                if (other.name == dialog.name)
                    return Fail("GSDG " + std::to_string(blockId) + " has the name of GSDG " +
                                std::to_string(other.id));
            NamedDialog n;
            n.id = blockId;
            n.name = dialog.name;
            // This must happen before the items are moved out of pending below. Unnamed items are
            // skipped but still counted, so names on items 1 and 3 give the ids 1 and 3.
            for (std::size_t i = 0; i < pending.size(); ++i)
                if (!pending[i].item.name.empty())
                    n.items.emplace_back(pending[i].item.name, static_cast<std::int16_t>(i + 1));
            out.namedDialogs.push_back(std::move(n));
        }
        for (auto& p : pending)
            dialog.items.push_back(std::move(p.item));
        pending.clear();
        if (!Add(rsformat::DialogType, blockId, EncodeDialog(dialog), "GSDG"))
            return false;
        // The help resource shares the dialog's id. Its different type keeps the two apart in Add.
        return dialog.helpName.empty() ||
               Add(rsformat::DialogHelpType, blockId, EncodeDialogHelp(dialog), "DLGH");
    }

    static std::string KindName(rsformat::ItemKind kind) {
        for (const auto& k : kItemKinds)
            if (k.kind == kind)
                return k.name;
        // Reached for a kind that is missing from kItemKinds.
        return "?";
    }

    static std::string OptionList() {
        std::string list;
        for (const char* option : kItemOptions)
            list += (list.empty() ? "" : ", ") + std::string(option);
        return list;
    }

    // --- ICON and GICN ---

    bool Icon(const std::vector<Word>& w) {
        std::int16_t id = 0;
        if (w.size() != 2)
            return Fail("expected: " + w[0].text + " ID");
        if (!Id(w[1], id))
            return false;
        Open(w[0].text == "ICON" ? Block::Icon : Block::ModuleIcon, id);
        // The images of the previous icon are gone after a successful FinishIcon, and this keeps
        // the start of a block independent of that.
        images.clear();
        return true;
    }

    bool IconImage(const std::vector<Word>& w) {
        // The kind of the open block decides how the leading number is read, checked and reported
        // in the rest of the method.
        const bool byDpi = block == Block::Icon;
        long long n = 0;
        if (w.size() != 2 || !w[1].quoted)
            return Fail(byDpi ? "expected: DPI \"PATH\"" : "expected: SIZE \"PATH\"");
        // The range lets through any number from 96 to 192, so the two allowed values are tested
        // separately.
        if (byDpi ? !ParseNumber(w[0].text, 96, 192, n) || (n != 96 && n != 192)
                  : !ParseNumber(w[0].text, 1, 256, n))
            return Fail(byDpi ? "'" + w[0].text + "' is not 96 or 192 dpi"
                              : "'" + w[0].text + "' is not an icon size (1 to 256)");
        // An ICON may list its two images in either order but not one dpi twice. A GICN must grow
        // strictly: 16, 32, 48 is fine, and 32 after 32 is refused.
        for (const auto& earlier : images)
            if (byDpi ? earlier.image.dpi == n : earlier.image.width >= n)
                return Fail(byDpi ? "a second " + w[0].text + " dpi image"
                                  : "the sizes must grow from line to line");
        std::string bytes;
        if (!ReadInput(w[1].text, bytes))
            return false;
        PngInfo png;
        std::string why;
        if (!ReadPngInfo(bytes, png, why))
            return Fail("'" + PathOf(w[1].text) + "' is not a PNG image: " + why);
        // The limit also guarantees that width and height fit the 16-bit fields filled below.
        if (png.width > 1024 || png.height > 1024)
            return Fail("'" + PathOf(w[1].text) + "' is larger than 1024 pixels");
        // For a GICN the number on the line is a promise about the file: a line with 32 needs a 32
        // x 32 image. An ICON image may have any shape at this point.
        if (!byDpi && (png.width != n || png.height != n || png.bitDepth != 8 || png.colourType != 6))
            return Fail("'" + PathOf(w[1].text) + "' is not a " + w[0].text + " x " + w[0].text +
                        " image of 8-bit RGBA");
        PendingImage p;
        p.line = lineNo;
        p.image.dpi = static_cast<std::uint16_t>(byDpi ? n : 0);
        p.image.width = static_cast<std::uint16_t>(png.width);
        p.image.height = static_cast<std::uint16_t>(png.height);
        p.image.png = std::move(bytes);
        images.push_back(std::move(p));
        return true;
    }

    bool FinishIcon(Block kind) {
        const std::string name = (kind == Block::Icon ? "ICON " : "GICN ") + std::to_string(blockId);
        std::vector<IconImageSource> list;
        if (kind == Block::Icon) {
            // IconImage admits just 96 and 192 and no repeats, so two images are certain to be one
            // of each.
            if (images.size() != 2)
                return Fail(name + " needs a 96 and a 192 dpi image");
            // Puts the 96 dpi image first whatever the order in the source, so the encoded icon
            // does not depend on it.
            if (images[0].image.dpi == 192)
                std::swap(images[0], images[1]);
            const IconImageSource &low = images[0].image, &high = images[1].image;
            // An 18 x 20 image at 96 dpi needs 36 x 40 at 192 dpi.
            if (high.width != 2 * low.width || high.height != 2 * low.height)
                return FailAt(images[1].line,
                              "the 192 dpi image of " + name + " is " + std::to_string(high.width) + " x " +
                                  std::to_string(high.height) + ", not twice " + std::to_string(low.width) +
                                  " x " + std::to_string(low.height));
        } else if (images.empty()) {
            return Fail(name + " has no images");
        }
        for (auto& p : images)
            list.push_back(std::move(p.image));
        images.clear();
        // The list is encoded before it is moved into moduleIcons below, since the move leaves it
        // without its images.
        if (!Add(kind == Block::Icon ? rsformat::IconType : rsformat::ModuleIconType, blockId,
                 EncodeIcon(list), kind == Block::Icon ? "ICON" : "GICN"))
            return false;
        // GICN ids stay out of iconIds, so a dialog item that refers to one is reported as showing
        // no ICON of this source.
        if (kind == Block::ModuleIcon)
            out.moduleIcons.push_back(ModuleIcon{blockId, std::move(list)});
        else
            iconIds.push_back(blockId);
        return true;
    }

    bool CheckIconReferences() {
        // References are checked in the order they were noted, so the first bad one in the source
        // is the one reported.
        for (const auto& r : iconReferences) {
            bool defined = false;
            for (std::int16_t id : iconIds)
                defined = defined || id == r.icon;
            if (!defined)
                return FailAt(r.line, "item " + std::to_string(r.item) + " of GSDG " +
                                          std::to_string(r.dialog) + " shows icon " + std::to_string(r.icon) +
                                          ", which is no ICON of this source");
        }
        return true;
    }

    // The parser borrows all five of these, so the objects passed in must outlive it.
    const std::string& sourceName;
    const std::string& baseDir;
    const FileReader& read;
    const Settings& settings;
    ParsedSource& out;
    // Counts from 1, because Line adds one before it does anything else.
    int lineNo = 0;
    int versionLine = 0;
    std::int16_t versionNames = 0; // the STR# whose items 1 and 2 are the product name and description
    // The line that first defined each type and id, for the message about a duplicate.
    std::map<std::pair<std::uint32_t, std::int16_t>, int> firstLine;
    Block block = Block::None;
    int blockLine = 0;
    std::int16_t blockId = 0;
    std::vector<std::string> items; // of a STR#
    // Filled from the GSDG header. Its own items list stays empty until FinishDialog moves the
    // checked items over.
    DialogSource dialog;
    std::vector<PendingItem> pending; // items of a GSDG
    std::vector<PendingImage> images; // of an ICON or a GICN
    // This list and iconIds grow over the whole source, unlike the three above, which are reused
    // from block to block.
    std::vector<IconReference> iconReferences;
    std::vector<std::int16_t> iconIds;
};

bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One definition `constexpr std::uint32_t NAME = NUMBER;` (hexadecimal or decimal, optional
// u suffix) among whatever else the header holds.
bool FindConstant(const std::string& text, const char* name, std::uint32_t& value, std::string& error) {
    // The name is matched together with its type, so a comment or expression that uses just the
    // name is ignored.
    const std::string declaration = std::string("std::uint32_t ") + name;
    int found = 0;
    for (std::size_t at = text.find(declaration); at != std::string::npos;
         at = text.find(declaration, at + declaration.size())) {
        std::size_t i = at + declaration.size();
        if (i < text.size() && IsIdentifierChar(text[i]))
            continue; // a longer name
        auto skipSpace = [&text, &i] {
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
        };
        skipSpace();
        // No value follows, so this is no definition. It is skipped and not counted.
        if (i >= text.size() || text[i] != '=')
            continue;
        ++i;
        skipSpace();
        std::size_t begin = i;
        int base = 10;
        if (text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0) {
            base = 16;
            i += 2;
            // Moving begin past the prefix makes the digit limit and the empty test below count
            // digits alone, so "0x;" is not taken for zero.
            begin = i;
        }
        unsigned long long v = 0;
        // The limit keeps v from overflowing. With a twelfth digit the loop stops early, the
        // semicolon test fails and the text is not counted as a definition.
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
        // Requiring the semicolon rules out expressions: "= 5 + 1;" stops at the plus sign and is
        // skipped.
        if (i >= text.size() || text[i] != ';')
            continue;
        // Too large a value is an error at once, with its own message, and the search does not go
        // on.
        if (v > 0xFFFFFFFFull) {
            error = std::string(name) + " does not fit 32 bits";
            return false;
        }
        value = static_cast<std::uint32_t>(v);
        ++found;
    }
    // Every match overwrites value, so a second definition has to fail here or the last one would
    // silently win.
    if (found != 1) {
        error = std::string("expected one 'constexpr std::uint32_t ") + name + " = NUMBER;'";
        return false;
    }
    return true;
}

} // namespace

bool ParseResourceSource(const std::string& text, const std::string& sourceName, const std::string& baseDir,
                         const FileReader& read, ParsedSource& out, std::string& error,
                         const Settings& settings) {
    // Results of an earlier call are dropped first. After a failure out may hold the resources
    // finished up to then, so it is usable only when the result is true.
    out = ParsedSource{};
    Parser parser(sourceName, baseDir, read, settings, out);
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    // ok is tested before the next line is read, so the first error is the one kept.
    while (ok && std::getline(in, line))
        ok = parser.Line(line);
    if (ok)
        ok = parser.Finish();
    // On success the caller's error string is left untouched.
    if (!ok)
        error = parser.error;
    return ok;
}

std::string ItemIdsHeader(const std::vector<NamedDialog>& dialogs, const std::string& sourceName) {
    std::ostringstream s;
    s << "// Generated by nordlint-rescomp from " << sourceName << "; edit that file instead.\n"
      << "// Each named dialog's resource id and the ids of the items code names, under those names.\n"
      << "#pragma once\n\n"
      << "namespace nordlint::res {\n\n"
      << "struct ItemName {\n"
      << "    const char* name;\n"
      << "    short id;\n"
      << "};\n";
    for (const NamedDialog& d : dialogs) {
        std::string title = d.name;
        // IsCodeName has made sure that there is a first character and that it is a letter. A
        // dialog named "settings" becomes the struct SettingsDialog.
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        s << "\n// GSDG " << d.id << "\n"
          << "struct " << title << "Dialog {\n"
          << "    static constexpr short ResourceId = " << d.id << ";\n";
        // A dialog may have a name while none of its items do. Both the enum and the array are
        // then left out, since C++ does not allow an array of unknown size with an empty
        // initializer.
        if (!d.items.empty()) {
            s << "    enum Item : short {\n";
            for (const auto& [name, id] : d.items) {
                std::string constant = name;
                constant[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(constant[0])));
                // An item "okButton" with id 3 gives OkButtonId = 3 here, while the ItemNames
                // table below keeps the spelling of the source.
                s << "        " << constant << "Id = " << id << ",\n";
            }
            s << "    };\n"
              << "    static constexpr ItemName ItemNames[] = {\n";
            for (const auto& [name, id] : d.items)
                s << "        {\"" << name << "\", " << id << "},\n";
            s << "    };\n";
        }
        s << "};\n";
    }
    s << "\n} // namespace nordlint::res\n";
    return s.str();
}

bool ParseModuleIdHeader(const std::string& text, std::uint32_t& developerId, std::uint32_t& addOnId,
                         std::string& error) {
    // The second search does not run if the first fails, so error describes the first missing
    // constant. developerId may be set even when the result is false.
    return FindConstant(text, "NordlintDeveloperId", developerId, error) &&
           FindConstant(text, "NordlintAddOnId", addOnId, error);
}

bool ParseVersionHeader(const std::string& text, std::string& version, std::uint16_t (&numbers)[4],
                        std::string& error) {
    static const std::string declaration = "const char* AddOnVersion = \"";
    const std::size_t at = text.find(declaration);
    if (at == std::string::npos || text.find(declaration, at + 1) != std::string::npos) {
        error = "expected one 'constexpr const char* AddOnVersion = \"N.N\";'";
        return false;
    }
    const std::size_t begin = at + declaration.size();
    const std::size_t end = text.find('"', begin);
    // Text without a closing quote is treated like an empty version and refused below.
    const std::string found = end == std::string::npos ? std::string() : text.substr(begin, end - begin);
    std::uint16_t parsed[4] = {};
    std::size_t part = 0, digits = 0;
    unsigned long value = 0;
    bool ok = !found.empty();
    for (char c : found) {
        // Five digits are enough for 65535 and keep value small. 70000 passes this test and is
        // caught by the range checks.
        if (c >= '0' && c <= '9' && digits < 5) {
            value = value * 10 + static_cast<unsigned long>(c - '0');
            // A dot is taken after at least one digit and at most three times, so "1..2" and
            // "1.2.3.4.5" fall to the last branch.
            ++digits;
        } else if (c == '.' && digits > 0 && part < 3 && value <= 0xFFFF) {
            parsed[part++] = static_cast<std::uint16_t>(value);
            value = 0;
            digits = 0;
        } else {
            ok = false;
            break;
        }
    }
    // No dot follows the last number, so its digits and range are checked here.
    if (!ok || digits == 0 || value > 0xFFFF) {
        error = "AddOnVersion '" + found + "' is not one to four numbers of 0 to 65535 joined by dots";
        return false;
    }
    parsed[part] = static_cast<std::uint16_t>(value);
    // The outputs are written after all checks, so a failed call leaves the caller's version and
    // numbers as they were. "1.12" gives 1, 12, 0, 0.
    version = found;
    for (int i = 0; i < 4; ++i)
        numbers[i] = parsed[i];
    return true;
}

} // namespace rescomp
