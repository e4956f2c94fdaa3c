#include "Host/Core/Project.hpp"

#include "Control/MemoryControl.hpp"
#include "GS/UniString.hpp"
#include "Geodesy/Degrees.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/HexText.hpp"
#include "Host/System/NumberText.hpp"
#include "Host/System/SafeFile.hpp"
#include "Host/System/WholeFile.hpp"

#include <cstring>
#include <filesystem>
#include <locale>
#include <set>
#include <sstream>
#include <vector>

namespace nordlint::host {

// The host's own conversions: its memory, never refused by a fault aimed at the add-on.
std::u16string Utf8ToUtf16(const std::string& text) {
    GS::MemoryControl::HostScope hostMemory;
    GS::UniString u(text.data(), text.size(), GS::CC_UTF8);
    return std::u16string(u.ToUStr(), u.GetLength());
}

std::string Utf16ToUtf8(const std::u16string& text) {
    GS::MemoryControl::HostScope hostMemory;
    GS::ByteString b = GS::UniString(text.data(), text.size()).ToCStr(GS::CC_UTF8);
    return std::string(b.data(), b.size());
}

Project Project::Default() {
    Project p;
    p.place.latitude = 50.0755;
    p.place.longitude = 14.4378;
    p.place.altitude = 200.0;
    p.place.north = ToRadians(90.0);
    p.place.dateTime = NlDateTime{2026, 6, 21, 12, 0, 0};
    p.place.dateTimeFlag = 1; // summer time
    p.place.timeZoneMinutes = 60;
    // The same north in two forms: the angle of 90 degrees, and below it the direction (0, 1), its
    // cosine and sine.
    p.geo.north = p.place.north;
    p.geo.directionX = 0.0;
    p.geo.directionY = 1.0;
    const char* texts[NL_GEO_STRING_COUNT] = {"S-JTSK", "Křovák East North", "Bpv", "EPSG:5514", "", ""};
    for (int i = 0; i < NL_GEO_STRING_COUNT; ++i) {
        std::u16string s = Utf8ToUtf16(texts[i]);
        // At most NL_GEO_STRING_CHARS - 1 units are copied, so a longer text is cut and the last
        // element is never written here.
        for (std::size_t k = 0; k < s.size() && k + 1 < NL_GEO_STRING_CHARS; ++k)
            p.geo.strings[i][k] = s[k];
    }
    p.view3d.projectionKind = NL_PROJECTION_KIND_PERSPECTIVE;
    p.view3d.sunKind = NL_SUN_KIND_FOLLOWS_SITE;
    p.view3d.dateTime = p.place.dateTime;
    p.view3d.dateTimeFlag = p.place.dateTimeFlag;
    return p;
}

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr const char* kUnitsPrefix = "u16:";

// A name is written as itself when it is made of these only; they need no escaping and can
// never be taken for the prefix of the code-unit form.
bool PlainNameUnit(char16_t u) {
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '-' || u == '.';
}

// Names are UTF-16 code units in the host, and any sequence of them is a valid name, unpaired
// surrogates included: what is not plain text goes out unit by unit, so it comes back as it was.
std::string NameWord(const std::u16string& name) {
    // An empty name is not plain, since an empty word would vanish when the line is split; it goes
    // out as the bare prefix.
    bool plain = !name.empty();
    for (char16_t u : name)
        plain = plain && PlainNameUnit(u);
    if (plain)
        return std::string(name.begin(), name.end());
    // Four hex digits per unit, highest first: the name "A b" becomes u16:004100200062, so its
    // space cannot split the line.
    std::string out = kUnitsPrefix;
    for (char16_t u : name)
        for (int shift = 12; shift >= 0; shift -= 4)
            out.push_back(kHexDigits[(u >> shift) & 15]);
    return out;
}

bool ParseNameWord(const std::string& word, std::u16string& name) {
    name.clear();
    if (word.compare(0, 4, kUnitsPrefix) == 0) {
        // The bare prefix passes and gives the empty name; seven digits after it leave a remainder
        // of 3 and are refused.
        if ((word.size() - 4) % 4 != 0)
            return false;
        for (std::size_t i = 4; i < word.size(); i += 4) {
            unsigned unit = 0;
            for (std::size_t k = i; k < i + 4; ++k) {
                int v = HexValue(word[k]);
                if (v < 0)
                    return false;
                // Each digit moves the earlier ones up by four bits: 0159 runs through 0, 1, 21
                // and 345, which is 0x0159.
                unit = unit * 16 + static_cast<unsigned>(v);
            }
            name.push_back(static_cast<char16_t>(unit));
        }
        return true;
    }
    for (char c : word) {
        // Taken as unsigned char, a byte above 127 stays between 128 and 255 and fails the test,
        // so plain names are ASCII only.
        if (!PlainNameUnit(static_cast<unsigned char>(c)))
            return false;
        name.push_back(static_cast<char16_t>(c));
    }
    return !name.empty();
}

// Files of the first version carry the name as the hex of its UTF-8 bytes. Bytes that are not
// UTF-8 have no UTF-16 name to stand for, so such a line is refused rather than guessed at.
bool ParseUtf8HexName(const std::string& word, std::u16string& name) {
    std::string bytes;
    if (!BytesOfHex(word, bytes))
        return false;
    name = Utf8ToUtf16(bytes);
    // The conversion gives no verdict of its own here, so the name is encoded again and accepted
    // only when the same bytes come back.
    return Utf16ToUtf8(name) == bytes;
}

std::string GuidText(const GS::Guid& g) {
    GS::MemoryControl::HostScope hostMemory;
    GS::ByteString b = g.ToUniString().ToCStr(GS::CC_Bytes);
    return std::string(b.data(), b.size());
}

std::string RawHex(const void* data, std::size_t n) {
    return HexOf(std::string_view(static_cast<const char*>(data), n));
}

bool ParseInt32(const std::string& word, std::int32_t& value) {
    long long v = 0;
    // The limits go to the parser so that the cast below cannot lose bits.
    if (!ParseInteger(word, INT32_MIN, INT32_MAX, v))
        return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // A run of blanks is one separator and blanks at either end yield nothing, so no word is
        // ever empty and the word counts tested by the parser count filled fields only.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Only the writer uses this number. ReadProjectText compares the header with its own "1" and "2",
// so a new version has to be added there as well.
constexpr int kFileVersion = 2;

} // namespace

std::string ProjectFileText(const Project& p) {
    std::ostringstream out;
    {
        // The file is the same in every locale the host runs in: no grouping of thousands.
        out.imbue(std::locale::classic());
        out << "nordlint-project " << kFileVersion << "\n";
        // The three host records are kept whole, so fields the add-on never names survive too.
        out << "place " << RawHex(&p.place, sizeof p.place) << "\n";
        // The hex is the struct's memory as it lies, so its layout and byte order are part of the
        // file format. The reader can notice a changed size, but not fields that swapped places.
        out << "geo " << RawHex(&p.geo, sizeof p.geo) << "\n";
        out << "view3d " << RawHex(&p.view3d, sizeof p.view3d) << "\n";
        out << "locked " << (p.locationLocked ? 1 : 0) << "\n";
        for (const auto& [name, data] : p.addOnData)
            out << "data " << NameWord(name) << " " << data.dataVersion << " " << data.platformSign << " "
                << BytesWord(data.bytes) << "\n";
        for (const auto& v : p.viewMap)
            out << "view " << GuidText(v.guid) << " " << v.window.typeCode << " "
                << GuidText(v.window.database) << " " << BytesWord(v.nameUtf8) << "\n";
        out << "end\n";
    }
    return out.str();
}

bool SaveProjectFile(const Project& p, const std::filesystem::path& path, std::string& error) {
    // A failed save leaves the file that was there whole.
    return ReplaceFileAtomically(path, ProjectFileText(p), error);
}

bool LoadProjectFile(const std::filesystem::path& path, Project& project, std::string& error) {
    std::string text;
    FileProblem problem{};
    if (!ReadWholeFile(path, text, problem, error))
        return false;
    return ReadProjectText(text, TextOfPath(path), project, error);
}

bool ReadProjectText(const std::string& text, const std::string& name, Project& project, std::string& error) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    Project p;
    std::string line;
    int lineNo = 0;
    int version = 0;
    bool sawEnd = false;
    std::set<std::string> seen; // the host records and `locked`: one line each
    // Returns false so that a refusal is a single return statement; the message has the form
    // name:3: empty line.
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    auto rawInto = [](const std::string& hex, void* target, std::size_t n) {
        std::string bytes;
        // The size must match exactly before the copy, so a record can neither overrun its target
        // nor fill it in part.
        if (!BytesOfHex(hex, bytes) || bytes.size() != n)
            return false;
        std::memcpy(target, bytes.data(), n);
        return true;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // getline removes only the line feed; this also accepts files whose lines end in CR LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = SplitWords(line);
        // Zero means that no header has been read yet, so the first line is judged as one even
        // when it is blank.
        if (version == 0) {
            if (w.size() != 2 || w[0] != "nordlint-project" || (w[1] != "1" && w[1] != "2"))
                return fail("not a project file (the first line must be \"nordlint-project 2\")");
            version = w[1] == "1" ? 1 : 2;
            continue;
        }
        // Even a blank line is refused here, but the newline that closes the end line starts no
        // further line for getline.
        if (sawEnd)
            return fail("text after the end line");
        if (w.empty())
            return fail("empty line");
        const std::string& key = w[0];
        // insert reports false for a key already in the set. Data and view lines may repeat, so
        // they do not use this test.
        auto once = [&]() { return seen.insert(key).second; };
        if (key == "end") {
            if (w.size() != 1)
                return fail("bad end line");
            // A missing locked line is no error: the flag then keeps the value a new Project
            // starts with.
            for (const char* record : {"place", "geo", "view3d"})
                if (seen.count(record) == 0)
                    return fail(std::string("the file has no ") + record + " line");
            sawEnd = true;
        } else if (key == "place" || key == "geo" || key == "view3d") {
            void* target = key == "place" ? static_cast<void*>(&p.place)
                           : key == "geo" ? static_cast<void*>(&p.geo)
                                          : static_cast<void*>(&p.view3d);
            const std::size_t size = key == "place" ? sizeof p.place
                                     : key == "geo" ? sizeof p.geo
                                                    : sizeof p.view3d;
            if (w.size() != 2 || !rawInto(w[1], target, size))
                return fail("bad " + key + " record (" + std::to_string(size) + " bytes in hex expected)");
            // A repeated record has already overwritten the first one, which does not matter
            // because p is dropped on failure.
            if (!once())
                return fail("a second " + key + " line");
        } else if (key == "locked") {
            if (w.size() != 2 || (w[1] != "0" && w[1] != "1"))
                return fail("bad locked line (0 or 1 expected)");
            if (!once())
                return fail("a second locked line");
            p.locationLocked = w[1] == "1";
        } else if (key == "data") {
            StoredAddOnData data;
            std::u16string name;
            if (w.size() != 5 || !ParseInt32(w[2], data.dataVersion) ||
                !ParseInt32(w[3], data.platformSign) || !ParseBytesWord(w[4], data.bytes))
                return fail("bad add-on data line (name, version, platform sign, bytes expected)");
            // The header's version picks the spelling: the name A is written 41 in version 1 and A
            // in version 2.
            if (version == 1 ? !ParseUtf8HexName(w[1], name) : !ParseNameWord(w[1], name))
                return fail(version == 1 ? "bad add-on data name '" + w[1] + "' (hex of UTF-8 expected)"
                                         : "bad add-on data name '" + w[1] + "'");
            // Names are compared decoded, so A and u16:0041 in one file clash. The message quotes
            // the word from the file because `name` may have been moved from.
            if (!p.addOnData.emplace(std::move(name), std::move(data)).second)
                return fail("add-on data '" + w[1] + "' is named twice");
        } else if (key == "view") {
            ViewMapItem v;
            const bool nameOk = w.size() == 5 && (version == 1 ? BytesOfHex(w[4], v.nameUtf8)
                                                               : ParseBytesWord(w[4], v.nameUtf8));
            // nameOk is tested first because it includes the word count; without it w[1] to w[3]
            // might not exist.
            if (!nameOk || !GS::Guid::Parse(w[1].c_str(), v.guid) || !ParseInt32(w[2], v.window.typeCode) ||
                !GS::Guid::Parse(w[3].c_str(), v.window.database))
                return fail("bad view line (GUID, window type, database GUID, name expected)");
            // Views keep the order of the file, and a GUID that occurs twice is not refused.
            p.viewMap.push_back(v);
        } else {
            return fail("unknown line '" + key + "'");
        }
    }
    if (version == 0) {
        lineNo = 1;
        return fail("not a project file (it is empty)");
    }
    // A file cut at a line boundary holds only well-formed lines, so the missing end line is what
    // gives it away.
    if (!sawEnd)
        return fail("file is cut short");
    project = std::move(p);
    return true;
}

} // namespace nordlint::host
