/*
 * Reads the one-line VERS resource into `out.versionInfo` and later completes it from a string
 * list. Version stores the line's own texts, the numbers from the header file and the id of the
 * list in `versionNames`. FinishVersion runs last in Finish, when every STR# has been added, so
 * the list may stand before or after VERS. It decodes the list from its encoded bytes, since
 * `items` holds only the latest one.
 */
#include "rescomp/SourceParser.hpp"

namespace rescomp::source {

bool Parser::Version(const std::vector<Word>& w) {
    static const char* usage = "expected: VERS ID header \"PATH\" names STR#-ID company \"TEXT\" file "
                               "\"NAME\" [internal \"NAME\"] "
                               "[summary \"TEXT\"] [copyright \"TEXT\" | copyright setting \"NAME\"]";
    VersionInfo& info = out.versionInfo;
    if (info.present)
        return Fail("VERS is defined twice (first at line " + std::to_string(versionLine) + ")");
    // The fixed part is ten words: keywords at 2, 4, 6 and 8, their values at 3, 5, 7 and 9, and
    // the id at 1.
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
        std::string* target = key.quoted                ? nullptr
                              : key.text == "internal"  ? &info.internalName
                              : key.text == "summary"   ? &info.summary
                              : key.text == "copyright" ? &info.copyright
                                                        : nullptr;
        // Stops on an unknown or quoted key, and on a key that ends the line without a value.
        if (target == nullptr || i + 1 == w.size())
            return Fail(usage);
        // A filled target means the key came before. This works only because an empty value is
        // refused at the end of each round.
        if (!target->empty())
            return Fail("VERS gives its " + key.text + " twice");
        if (!w[i + 1].quoted && w[i + 1].text == "setting") {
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
    // Set last, so `present` implies that the whole line and its header file were accepted.
    info.present = true;
    versionLine = lineNo;
    return true;
}

bool Parser::FinishVersion() {
    VersionInfo& info = out.versionInfo;
    if (!info.present)
        return true;
    // Add refuses a second STR# with the same id, so the first match is the only one.
    for (const auto& r : out.resources) {
        if (r.type != rsformat::StringListType || r.id != versionNames)
            continue;
        std::vector<std::string> texts = DecodeStringList(r.bytes);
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

// Expects a two-byte count, then for each text a two-byte length and its bytes. 02 00, 01 00 41,
// 02 00 42 43 gives "A" and "BC", with `at` going 2, 5, 9. Nothing is checked against the end of
// `bytes`, so pass only what EncodeStringList made.
std::vector<std::string> Parser::DecodeStringList(const std::string& bytes) {
    auto u16 = [&bytes](std::size_t at) {
        // Low byte first: E8 03 is 1000. The casts stop a signed char from spreading its sign bit
        // into the result.
        return std::size_t(static_cast<unsigned char>(bytes[at]) |
                           (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    std::vector<std::string> texts;
    const std::size_t count = u16(0);
    std::size_t at = 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = u16(at);
        texts.push_back(bytes.substr(at + 2, length));
        at += 2 + length;
    }
    return texts;
}

} // namespace rescomp::source
