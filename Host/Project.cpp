/*
 * Builds the default project of the simulated host and moves projects to and from a line-based
 * text file. SaveProjectFile writes a header, one line per record, add-on data block or view, and
 * a closing "end"; LoadProjectFile reads the same lines back by their first word. Binary records
 * and names travel as hex, so spaces or line breaks inside them can't upset the word splitting.
 * Loading fills a local Project and hands it over only after "end" was seen, so a failed load
 * leaves the caller's project as it was.
 */
#include "Project.hpp"

#include "GS/UniString.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace nordlint::host {

std::u16string Utf8ToUtf16(const std::string& text) {
    // The length is passed along, so zero characters inside the text don't end it early.
    GS::UniString u(text.data(), text.size(), GS::CC_UTF8);
    return std::u16string(u.ToUStr(), u.GetLength());
}

std::string Utf16ToUtf8(const std::u16string& text) {
    GS::ByteString b = GS::UniString(text.data(), text.size()).ToCStr(GS::CC_UTF8);
    return std::string(b.data(), b.size());
}

Project Project::Default() {
    Project p;
    p.place.latitude = 50.0755;
    p.place.longitude = 14.4378;
    p.place.altitude = 200.0;
    // North is held in radians, so 90 degrees becomes about 1.5708; latitude and longitude stay in
    // degrees.
    p.place.north = 90.0 * 0.017453292519943295;
    p.place.dateTime = NlDateTime{2026, 6, 21, 12, 0, 0};
    p.place.dateTimeFlag = 1; // summer time
    p.place.timeZoneMinutes = 60;
    p.geo.north = p.place.north;
    // The direction (0, 1) is the cosine and sine of the 90 degree north set above, so both
    // describe the same heading.
    p.geo.directionX = 0.0;
    p.geo.directionY = 1.0;
    const char* texts[NL_GEO_STRING_COUNT] = {"S-JTSK", "Křovák East North", "Bpv", "EPSG:5514", "", ""};
    for (int i = 0; i < NL_GEO_STRING_COUNT; ++i) {
        std::u16string s = Utf8ToUtf16(texts[i]);
        // Copies at most NL_GEO_STRING_CHARS - 1 units, so an overlong text is cut and the last
        // place in the array is not written.
        for (std::size_t k = 0; k < s.size() && k + 1 < NL_GEO_STRING_CHARS; ++k)
            p.geo.strings[i][k] = s[k];
    }
    p.view3d.projectionKind = 1;
    p.view3d.sunKind = 1;
    p.view3d.dateTime = p.place.dateTime;
    p.view3d.dateTimeFlag = p.place.dateTimeFlag;
    return p;
}

namespace {

std::string Hex(const std::string& bytes) {
    static const char d[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned char, because a negative char would give a negative index into the digit
    // table. Byte 0xC5 becomes "c5".
    for (unsigned char c : bytes) {
        out.push_back(d[c >> 4]);
        out.push_back(d[c & 15]);
    }
    return out;
}

// Reverses Hex and takes capital digits too: "4a" gives 4 * 16 + 10 = 74. An odd length or a
// foreign character returns false, and out may then hold the bytes decoded so far.
bool Unhex(const std::string& hex, std::string& out) {
    if (hex.size() % 2 != 0)
        return false;
    out.clear();
    auto v = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = v(hex[i]), lo = v(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

std::string GuidText(const GS::Guid& g) {
    GS::ByteString b = g.ToUniString().ToCStr(GS::CC_Bytes);
    return std::string(b.data(), b.size());
}

// Dumps the record's memory as it stands, padding and byte order included, so the text only fits a
// build with the same record layout.
std::string RawHex(const void* data, std::size_t n) { return Hex(std::string(static_cast<const char*>(data), n)); }

} // namespace

bool SaveProjectFile(const Project& p, const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    out << "nordlint-project 1\n";
    // The three host records are kept whole, so fields the add-on never names survive too.
    out << "place " << RawHex(&p.place, sizeof p.place) << "\n";
    out << "geo " << RawHex(&p.geo, sizeof p.geo) << "\n";
    out << "view3d " << RawHex(&p.view3d, sizeof p.view3d) << "\n";
    out << "locked " << (p.locationLocked ? 1 : 0) << "\n";
    // Empty data is written as "-", since an empty word would vanish when the loader splits the
    // line at spaces.
    for (const auto& [name, data] : p.addOnData)
        out << "data " << Hex(Utf16ToUtf8(name)) << " " << data.dataVersion << " " << data.platformSign << " "
            << (data.bytes.empty() ? "-" : Hex(data.bytes)) << "\n";
    for (const auto& v : p.viewMap)
        out << "view " << GuidText(v.guid) << " " << v.window.typeCode << " " << GuidText(v.window.database) << " "
            << Hex(v.nameUtf8) << "\n";
    out << "end\n";
    // Flushed before the check, so an error in writing buffered text, such as a full disk, is
    // still noticed.
    out.flush();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool LoadProjectFile(const std::string& path, Project& project, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    Project p;
    std::string line;
    int lineNo = 0;
    bool sawHeader = false, sawEnd = false;
    // Puts the path and current line number before the message and returns false, so a caller can
    // fail in one statement.
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // The decoded size must match the record exactly; a shorter or longer one is refused before
    // the copy, so target is never overrun or half filled.
    auto rawInto = [](const std::string& hex, void* target, std::size_t n) {
        std::string bytes;
        if (!Unhex(hex, bytes) || bytes.size() != n)
            return false;
        std::memcpy(target, bytes.data(), n);
        return true;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string key;
        words >> key;
        // The first line must be the header with version 1. An empty file never gets here and
        // fails at the sawEnd check instead.
        if (!sawHeader) {
            int version = 0;
            words >> version;
            if (key != "nordlint-project" || version != 1)
                return fail("not a project file");
            sawHeader = true;
            continue;
        }
        // Reading stops here, so text after "end" is ignored.
        if (key == "end") {
            sawEnd = true;
            break;
        }
        std::string a, b, c, d;
        words >> a;
        if (key == "place") {
            if (!rawInto(a, &p.place, sizeof p.place))
                return fail("bad place record");
        } else if (key == "geo") {
            if (!rawInto(a, &p.geo, sizeof p.geo))
                return fail("bad geo-location record");
        } else if (key == "view3d") {
            if (!rawInto(a, &p.view3d, sizeof p.view3d))
                return fail("bad 3D record");
        } else if (key == "locked") {
            p.locationLocked = a == "1";
        } else if (key == "data") {
            StoredAddOnData data;
            std::string name;
            words >> data.dataVersion >> data.platformSign >> b;
            // The stream state covers missing or non-numeric fields; the hex is checked
            // separately, with "-" standing for no bytes.
            if (!words || !Unhex(a, name) || (b != "-" && !Unhex(b, data.bytes)))
                return fail("bad add-on data");
            // A second line with the same name replaces the first, whereas repeated view lines are
            // appended.
            p.addOnData[Utf8ToUtf16(name)] = data;
        } else if (key == "view") {
            ViewMapItem v;
            words >> v.window.typeCode >> b >> c;
            if (!words || !GS::Guid::Parse(a.c_str(), v.guid) || !GS::Guid::Parse(b.c_str(), v.window.database) ||
                !Unhex(c, v.nameUtf8))
                return fail("bad view");
            p.viewMap.push_back(v);
        } else {
            return fail("unknown line '" + key + "'");
        }
    }
    // Without this check, a file cut off between two lines would load as a smaller but valid
    // project.
    if (!sawEnd)
        return fail("file is cut short");
    project = std::move(p);
    return true;
}

} // namespace nordlint::host
