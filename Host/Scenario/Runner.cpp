#include "Host/Scenario/Runner.hpp"

#include "Abi/HostAbi.h"
#include "Clock/Clock.hpp"
#include "Control/Driver.hpp"
#include "Control/HostNetwork.hpp"
#include "Control/MemoryControl.hpp"
#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/NumberText.hpp"
#include "Host/Ui/DialogSvg.hpp"
#include "ResourceIds/DialogItems.hpp"
#include "Resources/StoredData.hpp"
#include "UpdateSettings/UpdateAddresses.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

namespace nordlint::host {
namespace {

using Words = std::vector<ScenarioWord>;

// Keywords and numbers are bare words; a quoted word is always text.
bool Is(const ScenarioWord& word, std::string_view keyword) {
    return !word.quoted && word.text == keyword;
}

std::string Shown(const ScenarioWord& word) {
    return word.quoted ? QuoteBytes(word.text) : "'" + word.text + "'";
}

std::string Decimal(long long value) {
    char b[24];
    std::to_chars_result r = std::to_chars(b, b + sizeof b, value);
    return std::string(b, r.ptr);
}

std::string ZeroPadded(unsigned value, std::size_t width) {
    std::string digits = Decimal(value);
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

std::string Hex(unsigned long long value, std::size_t width) {
    char b[24];
    std::to_chars_result r = std::to_chars(b, b + sizeof b, value, 16);
    std::string digits(b, r.ptr);
    for (char& c : digits)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return "0x" + (digits.size() < width ? std::string(width - digits.size(), '0') : std::string()) + digits;
}

std::string IntegerRange(long long min, long long max) {
    return "an integer " + Decimal(min) + ".." + Decimal(max);
}

bool ReadInteger(const ScenarioWord& word, long long min, long long max, long long& value,
                 bool allowHex = false) {
    return !word.quoted && ParseInteger(word.text, min, max, value, allowHex);
}

template <class T> bool ReadInteger(std::string_view text, T& field) {
    long long v = 0;
    if (!ParseInteger(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v))
        return false;
    field = static_cast<T>(v);
    return true;
}

bool ReadReal(std::string_view text, double min, double max, double& value) {
    double v = 0;
    if (!ParseReal(text, v) || v < min || v > max)
        return false;
    value = v;
    return true;
}

bool ReadReal(std::string_view text, double& value) {
    return ReadReal(text, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), value);
}

bool ReadAngle(std::string_view text, double& radians) {
    double degrees = 0;
    if (!ReadReal(text, degrees))
        return false;
    radians = ToRadians(degrees);
    return true;
}

bool ReadFlag(std::string_view text, std::uint8_t& flag) {
    if (text != "0" && text != "1")
        return false;
    flag = text == "1" ? 1 : 0;
    return true;
}

// A degree value an expectation compares with: plain decimals, as many as the comparison keeps.
constexpr int kMostDecimals = 12;
const char* const kExpectedDegrees = "a number of degrees with at most 12 decimals, no exponent";

bool ReadExpectedDegrees(std::string_view text, double& degrees, int& decimals) {
    if (text.find_first_of("eE") != std::string_view::npos || !ReadReal(text, degrees))
        return false;
    std::size_t dot = text.find('.');
    decimals = dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return decimals <= kMostDecimals;
}

// One part of a date or time: digits only, no sign.
bool ReadDigits(std::string_view text, std::size_t maxDigits, long long min, long long max,
                long long& value) {
    if (text.empty() || text.size() > maxDigits ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return ParseInteger(text, min, max, value);
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

long long DaysInMonth(long long year, long long month) {
    static const long long days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

const char* const kDateExpected = "YYYY-MM-DD, a day of the years 1..9999";
const char* const kTimeExpected = "HH:MM or HH:MM:SS from 00:00 to 23:59:59";

bool ReadDate(std::string_view text, NlDateTime& dt) {
    std::vector<std::string_view> parts = SplitAt(text, '-');
    long long y = 0, m = 0, d = 0;
    if (parts.size() != 3 || !ReadDigits(parts[0], 4, 1, 9999, y) || !ReadDigits(parts[1], 2, 1, 12, m) ||
        !ReadDigits(parts[2], 2, 1, 31, d) || d > DaysInMonth(y, m))
        return false;
    dt.year = static_cast<std::uint16_t>(y);
    dt.month = static_cast<std::uint16_t>(m);
    dt.day = static_cast<std::uint16_t>(d);
    return true;
}

bool ReadTime(std::string_view text, NlDateTime& dt) {
    std::vector<std::string_view> parts = SplitAt(text, ':');
    long long h = 0, mi = 0, s = 0;
    if ((parts.size() != 2 && parts.size() != 3) || !ReadDigits(parts[0], 2, 0, 23, h) ||
        !ReadDigits(parts[1], 2, 0, 59, mi) || (parts.size() == 3 && !ReadDigits(parts[2], 2, 0, 59, s)))
        return false;
    dt.hour = static_cast<std::uint16_t>(h);
    dt.minute = static_cast<std::uint16_t>(mi);
    dt.second = static_cast<std::uint16_t>(s);
    return true;
}

std::string DateTimeText(const NlDateTime& dt, std::uint8_t flag) {
    return ZeroPadded(dt.year, 4) + "-" + ZeroPadded(dt.month, 2) + "-" + ZeroPadded(dt.day, 2) + " " +
           ZeroPadded(dt.hour, 2) + ":" + ZeroPadded(dt.minute, 2) + ":" + ZeroPadded(dt.second, 2) +
           " summer=" + Decimal(flag);
}

std::string GuidText(const GS::Guid& g) {
    GS::ByteString b = g.ToUniString().ToCStr(GS::CC_Bytes);
    return std::string(b.data(), b.size());
}

bool ReadGuid(const ScenarioWord& word, GS::Guid& guid) {
    return !word.quoted && GS::Guid::Parse(word.text.c_str(), guid);
}

// "TYPE:GUID" as scenario files name a window.
bool ReadWindow(std::string_view text, WindowRef& window) {
    std::size_t colon = text.find(':');
    return colon != std::string_view::npos && ReadInteger(text.substr(0, colon), window.typeCode) &&
           GS::Guid::Parse(std::string(text.substr(colon + 1)).c_str(), window.database);
}

bool ReadSelector(const ScenarioWord& word, std::uint32_t& selector) {
    if (word.quoted || word.text.size() != 4)
        return false;
    selector = 0;
    for (char c : word.text) {
        if (c < 0x21 || c > 0x7E)
            return false;
        selector = (selector << 8) | static_cast<std::uint8_t>(c);
    }
    return true;
}

// always | once | nth=N | off. False for another word; `badCount` when N is not a call number.
bool ReadFaultMode(const ScenarioWord& word, FaultMode& mode, std::uint64_t& nth, bool& badCount) {
    badCount = false;
    if (Is(word, "always"))
        mode = FaultMode::Always;
    else if (Is(word, "once"))
        mode = FaultMode::Once;
    else if (Is(word, "off"))
        mode = FaultMode::Off;
    else if (!word.quoted && word.text.rfind("nth=", 0) == 0) {
        long long n = 0;
        badCount =
            !ParseInteger(std::string_view(word.text).substr(4), 1, std::numeric_limits<long long>::max(), n);
        mode = FaultMode::Nth;
        nth = static_cast<std::uint64_t>(n);
        return !badCount;
    } else
        return false;
    return true;
}

// ---- key=value settings: one reader for every command that takes them -------------------------

template <class Target> struct Setting {
    const char* key;
    const char* value;    // how --help writes the value
    const char* expected; // what a bad value is told it should be
    bool (*apply)(Target&, std::string_view);
};

template <class Target, std::size_t N> std::string SettingsUsage(const Setting<Target> (&table)[N]) {
    std::string usage;
    for (const auto& s : table)
        usage += std::string(usage.empty() ? "" : " ") + "[" + s.key + "=" + s.value + "]";
    return usage;
}

// Reads the "key=value" words from `from` on into `target`: every key known and given once. The
// values are applied in the table's order, so "view3d sun=site date=…" computes the sun for the
// new date. The caller passes a copy, so that a bad word changes nothing. "" or what is wrong.
template <class Target, std::size_t N>
std::string ApplySettings(const Words& w, std::size_t from, const char* what,
                          const Setting<Target> (&table)[N], Target& target) {
    std::array<std::optional<std::string>, N> values;
    for (std::size_t i = from; i < w.size(); ++i) {
        const std::string& word = w[i].text;
        std::size_t eq = word.find('=');
        if (w[i].quoted || eq == std::string::npos || eq == 0)
            return "expected key=value, got " + Shown(w[i]);
        std::string key = word.substr(0, eq);
        std::size_t k = 0;
        while (k < N && key != table[k].key)
            ++k;
        if (k == N) {
            std::string known;
            for (const auto& s : table)
                known += std::string(known.empty() ? "" : ", ") + s.key;
            return "unknown " + std::string(what) + " setting '" + key + "' (known: " + known + ")";
        }
        if (values[k])
            return "'" + key + "' is given twice";
        values[k] = word.substr(eq + 1);
    }
    for (std::size_t k = 0; k < N; ++k)
        if (values[k] && !table[k].apply(target, *values[k]))
            return "bad " + std::string(table[k].key) + " '" + *values[k] + "' (expected " +
                   table[k].expected + ")";
    return {};
}

const char* const kAnyDegrees = "a number of degrees";
const char* const kAnyNumber = "a number";
const char* const kFlag = "0 or 1";

const Setting<NlPlaceRecord> kPlaceSettings[] = {
    {"lat", "DEG", "degrees -90..90",
     [](NlPlaceRecord& p, std::string_view t) { return ReadReal(t, -90, 90, p.latitude); }},
    {"lon", "DEG", "degrees -180..180",
     [](NlPlaceRecord& p, std::string_view t) { return ReadReal(t, -180, 180, p.longitude); }},
    {"north", "DEG", kAnyDegrees, [](NlPlaceRecord& p, std::string_view t) { return ReadAngle(t, p.north); }},
    {"date", "YYYY-MM-DD", kDateExpected,
     [](NlPlaceRecord& p, std::string_view t) { return ReadDate(t, p.dateTime); }},
    {"time", "HH:MM[:SS]", kTimeExpected,
     [](NlPlaceRecord& p, std::string_view t) { return ReadTime(t, p.dateTime); }},
    {"summer", "0|1", kFlag,
     [](NlPlaceRecord& p, std::string_view t) { return ReadFlag(t, p.dateTimeFlag); }},
};

const Setting<NlGeoLocation> kGeoSettings[] = {
    {"north", "DEG", kAnyDegrees, [](NlGeoLocation& g, std::string_view t) { return ReadAngle(t, g.north); }},
    {"dirx", "X", kAnyNumber, [](NlGeoLocation& g, std::string_view t) { return ReadReal(t, g.directionX); }},
    {"diry", "Y", kAnyNumber, [](NlGeoLocation& g, std::string_view t) { return ReadReal(t, g.directionY); }},
};

struct View3dEdit {
    NlProjection3D view;
    bool anglesGiven = false;
    bool sunAtSite = false;
};

const Setting<View3dEdit> kView3dSettings[] = {
    {"kind", "N", "an integer 0..255",
     [](View3dEdit& e, std::string_view t) { return ReadInteger(t, e.view.projectionKind); }},
    {"sunkind", "N", "an integer -2147483648..2147483647",
     [](View3dEdit& e, std::string_view t) { return ReadInteger(t, e.view.sunKind); }},
    {"a", "DEG", kAnyDegrees,
     [](View3dEdit& e, std::string_view t) { return e.anglesGiven = ReadAngle(t, e.view.sunAngleA); }},
    {"b", "DEG", kAnyDegrees,
     [](View3dEdit& e, std::string_view t) { return e.anglesGiven = ReadAngle(t, e.view.sunAngleB); }},
    {"date", "YYYY-MM-DD", kDateExpected,
     [](View3dEdit& e, std::string_view t) { return ReadDate(t, e.view.dateTime); }},
    {"time", "HH:MM[:SS]", kTimeExpected,
     [](View3dEdit& e, std::string_view t) { return ReadTime(t, e.view.dateTime); }},
    {"summer", "0|1", kFlag,
     [](View3dEdit& e, std::string_view t) { return ReadFlag(t, e.view.dateTimeFlag); }},
    // Last, so that the sun is computed for the date and time of the same line.
    {"sun", "site", "site: the host's sun for the place at the view's date and time",
     [](View3dEdit& e, std::string_view t) { return e.sunAtSite = t == "site"; }},
};

struct SunWanted {
    std::optional<std::string> a, b; // as written: the comparison keeps their decimals
    std::optional<std::int32_t> kind;
};

bool ReadWantedDegrees(std::optional<std::string>& wanted, std::string_view text) {
    double degrees = 0;
    int decimals = 0;
    if (!ReadExpectedDegrees(text, degrees, decimals))
        return false;
    wanted = std::string(text);
    return true;
}

const Setting<SunWanted> kSunExpectations[] = {
    {"a", "DEG", kExpectedDegrees,
     [](SunWanted& s, std::string_view t) { return ReadWantedDegrees(s.a, t); }},
    {"b", "DEG", kExpectedDegrees,
     [](SunWanted& s, std::string_view t) { return ReadWantedDegrees(s.b, t); }},
    {"kind", "N", "an integer -2147483648..2147483647",
     [](SunWanted& s, std::string_view t) {
         std::int32_t kind = 0;
         if (!ReadInteger(t, kind))
             return false;
         s.kind = kind;
         return true;
     }},
};

const Setting<StoredAddOnData> kDataSettings[] = {
    {"version", "N", "an integer -2147483648..2147483647",
     [](StoredAddOnData& d, std::string_view t) { return ReadInteger(t, d.dataVersion); }},
};

struct SwitchName {
    const char* name;
    bool HostSwitches::*flag;
};

const SwitchName kSwitches[] = {
    {"geo-moves-north", &HostSwitches::geoWriteMovesPlaceNorth},
    {"sun-kind-reset", &HostSwitches::northChangeResetsSunKind},
    {"projection-flips", &HostSwitches::projectionKindFlips},
    {"sun-turns", &HostSwitches::sunTurnsWithNorth},
    {"remove-missing-fails", &HostSwitches::removeMissingFails},
    {"dark", &HostSwitches::darkTheme},
    {"docked", &HostSwitches::dockedPalettes},
};

std::string SwitchNames() {
    std::string names;
    for (const auto& s : kSwitches)
        names += std::string(names.empty() ? "" : ", ") + s.name;
    return names;
}

// "name usage", or the bare name of a command that takes nothing.
std::string WithUsage(const std::string& name, const std::string& usage) {
    return usage.empty() ? name : name + " " + usage;
}

std::string Joined(const std::vector<std::string>& forms) {
    std::string text;
    for (const auto& f : forms)
        text += (text.empty() ? "" : " | ") + f;
    return text;
}

// "900ms", "15s", "2min" in nanoseconds; refused when the host's clock, 64 bits of nanoseconds
// from `now`, could not take it.
bool DurationNs(const std::string& text, std::int64_t now, std::int64_t& ns, std::string& error) {
    std::size_t unitAt = text.find_first_not_of("0123456789.");
    double amount = 0;
    if (unitAt == 0 || unitAt == std::string::npos ||
        !ParseReal(std::string_view(text).substr(0, unitAt), amount)) {
        error = "bad duration '" + text + "' (for example 900ms, 15s, 2min)";
        return false;
    }
    std::string unit = text.substr(unitAt);
    double scale = unit == "ms" ? 1e6 : unit == "s" ? 1e9 : unit == "min" ? 60e9 : 0;
    if (scale == 0) {
        error = "bad duration unit '" + unit + "' (ms, s or min)";
        return false;
    }
    const double exact = amount * scale;
    const double twoTo63 = 9223372036854775808.0;
    long long rounded = exact < twoTo63 ? std::llround(exact) : -1;
    if (rounded < 0 || rounded > std::numeric_limits<std::int64_t>::max() - now) {
        error = "duration '" + text + "' runs the host's clock past its end";
        return false;
    }
    ns = rounded;
    return true;
}

// One command form for --help, with its note from a fixed column on, wrapped.
std::string HelpLines(const std::string& head, const std::string& note) {
    constexpr std::size_t column = 25, width = 100, room = width - column;
    std::string text, line = head;
    if (!note.empty() && line.size() + 1 > column) {
        text += line + "\n";
        line.clear();
    }
    for (std::size_t start = 0; start < note.size();) {
        line.resize(column, ' ');
        std::size_t end = note.size();
        if (end - start > room) {
            end = note.rfind(' ', start + room);
            if (end == std::string::npos || end <= start)
                end = std::min(note.find(' ', start + room), note.size());
        }
        text += line + note.substr(start, end - start) + "\n";
        line.clear();
        start = end + 1;
    }
    return line.empty() ? text : text + line + "\n";
}

// The add-on's dialogs name their items by member, as the resource source does; the host speaks
// of them the same way.
std::string ItemName(GSResID dialog, short item) {
    if (dialog == nordlint::res::UpdateDialog::ResourceId)
        for (const auto& n : nordlint::res::UpdateDialog::ItemNames)
            if (n.id == item)
                return n.name;
    return "item" + Decimal(item);
}

// 0 when the dialog has no item of that name.
short ItemByName(GSResID dialog, short itemCount, const std::string& name) {
    for (short id = 1; id <= itemCount; ++id)
        if (ItemName(dialog, id) == name)
            return id;
    return 0;
}

std::string ItemNames(GSResID dialog, short itemCount) {
    std::string names;
    for (short id = 1; id <= itemCount; ++id)
        names += (names.empty() ? "" : ", ") + ItemName(dialog, id);
    return names;
}

// A preference block's bytes: the text before its trailing zeros, and how many there are.
std::string BlockText(const std::string& bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0')
        --end;
    std::string text = QuoteBytes(bytes.substr(0, end));
    if (end < bytes.size())
        text += " + " + Decimal(static_cast<long long>(bytes.size() - end)) + " zero bytes";
    return text;
}

constexpr long long kLargestPrefsBlock = 4096;

} // namespace

// ---- the tables ------------------------------------------------------------------------------

const std::vector<ScenarioRunner::Expectation>& ScenarioRunner::Expectations() {
    static const std::vector<Expectation> table = {
        {"report", "\"TEXT\"", &ScenarioRunner::ExpectReport},
        {"north", "DEG", &ScenarioRunner::ExpectNorth},
        {"data", "NAME \"TEXT\"|none", &ScenarioRunner::ExpectData},
        {"menu", "ID checked|unchecked", &ScenarioRunner::ExpectMenu},
        {"sun", SettingsUsage(kSunExpectations), &ScenarioRunner::ExpectSun},
        {"viewtable", "\"TEXT\"|none", &ScenarioRunner::ExpectViewTable},
        {"palette",
         "visible|hidden|none | ITEM text \"TEXT\" | ITEM value NUMBER | ITEM "
         "checked|unchecked|enabled|disabled | ITEM selected N | ITEM icon ID",
         &ScenarioRunner::ExpectPalette},
        {"alert", "\"TEXT\"", &ScenarioRunner::ExpectAlert},
        {"manifest", "requests N", &ScenarioRunner::ExpectManifest},
        {"dialog", "visible|none|ITEM text \"TEXT\"", &ScenarioRunner::ExpectDialog},
        {"opened", "\"URL\"|none", &ScenarioRunner::ExpectOpened},
        {"skipped", "\"VERSION\"|none", &ScenarioRunner::ExpectSkipped},
    };
    return table;
}

const ScenarioRunner::Printable ScenarioRunner::printables[] = {
    {"place", &ScenarioRunner::PrintPlace, false},
    {"data", &ScenarioRunner::PrintData, false},
    {"report", &ScenarioRunner::PrintReport, false},
    {"menus", &ScenarioRunner::PrintMenus, false},
    {"geo", &ScenarioRunner::PrintGeo, false},
    {"view3d", &ScenarioRunner::PrintView3d, false},
    {"views", &ScenarioRunner::PrintViews, false},
    {"convergence", &ScenarioRunner::PrintConvergence, false},
    {"palette", &ScenarioRunner::PrintPalette, true},
    {"compass", &ScenarioRunner::PrintCompass, true},
    {"manifest", &ScenarioRunner::PrintManifest, false},
    {"dialog", &ScenarioRunner::PrintDialog, false},
    {"prefs", &ScenarioRunner::PrintPrefs, false},
};

const std::vector<ScenarioRunner::Command>& ScenarioRunner::Commands() {
    static const std::vector<Command> table = [] {
        std::vector<Form> expectForms;
        std::vector<std::string> printNames;
        for (const auto& e : Expectations())
            expectForms.push_back({std::string(e.what) + " " + e.usage, ""});
        for (const auto& p : printables)
            printNames.push_back(p.what);
        const std::string modes = "always|once|nth=N|off";
        return std::vector<Command>{
            {"project", {{"new | close | save FILE | open FILE", ""}}, &ScenarioRunner::DoProject},
            {"place", {{SettingsUsage(kPlaceSettings), ""}}, &ScenarioRunner::DoPlace},
            {"geo", {{SettingsUsage(kGeoSettings), ""}}, &ScenarioRunner::DoGeo},
            {"view3d", {{SettingsUsage(kView3dSettings), ""}}, &ScenarioRunner::DoView3d},
            {"teamwork", {{"locked | free", ""}}, &ScenarioRunner::DoTeamwork},
            {"host", {{"SWITCH on|off", "(" + SwitchNames() + ")"}}, &ScenarioRunner::DoHost},
            {"fail",
             {{"SELECTOR [CODE] " + modes,
               "(the host operation SELECTOR, e.g. SADT, answers CODE, by default "
               "an injected error)"},
              {"memory " + modes, "(the host's memory manager refuses the add-on's allocations)"}},
             &ScenarioRunner::DoFail},
            {"idle",
             {{"DURATION", "(900ms, 15s, 2min: advances the host's clock; a shown palette gets an idle "
                           "event every 100 ms of it; the add-on's threads finish what became due, then "
                           "the posted commands run)"}},
             &ScenarioRunner::DoIdle},
            {"menu", {{"ID", "(choose a menu command)"}}, &ScenarioRunner::DoMenu},
            {"palette-message",
             {{"CODE", "(the host sends the palette a message)"}},
             &ScenarioRunner::DoPaletteMessage},
            {"click",
             {{"ITEM", "(a person clicks a checkbox, a button or a text of the palette)"}},
             &ScenarioRunner::DoClick},
            {"type",
             {{"ITEM \"TEXT\"", "(the field's text becomes TEXT as a person types it: one value change)"}},
             &ScenarioRunner::DoType},
            {"choose", {{"ITEM N", "(the popup's entry N, from 1)"}}, &ScenarioRunner::DoChoose},
            {"closebox", {{"", "(the palette's close box)"}}, &ScenarioRunner::DoCloseBox},
            {"mouse",
             {{"down X Y", "(over the compass, in its own coordinates: 0 0 is its top left)"},
              {"move X Y", ""},
              {"up X Y", ""},
              {"exit", "(the mouse leaves the compass)"}},
             &ScenarioRunner::DoMouse},
            {"render",
             {{"FILE.svg [scale=S]", "(a picture of the open dialog, or else the palette, as it looks now; "
                                     "FILE is taken from the scenario's folder, S "
                                     "from 0.25 to 16, 1 by default)"}},
             &ScenarioRunner::DoRender},
            {"view",
             {{"add GUID \"NAME\" window=TYPE:GUID", ""}, {"open GUID", ""}},
             &ScenarioRunner::DoView},
            {"window", {{"open TYPE:GUID", ""}, {"switch TYPE:GUID", ""}}, &ScenarioRunner::DoWindow},
            {"viewtable",
             {{"set \"TEXT\" " + SettingsUsage(kDataSettings), ""}},
             &ScenarioRunner::DoViewTable},
            {"data", {{"set NAME \"TEXT\" " + SettingsUsage(kDataSettings), ""}}, &ScenarioRunner::DoData},
            {"manifest",
             {{"serve STATUS \"BODY\"", "(the manifest server answers every fetch from now on so)"},
              {"stall", "(it accepts the connection and never answers)"},
              {"trickle", "(it answers 200 and then sends the body one byte a second, without end)"},
              {"trickle-headers", "(it sends the status line, then one header line every 4 s, without end)"},
              {"untrusted", "(it serves with a certificate from an authority nobody trusts)"},
              {"wrong-host", "(it serves with a trusted certificate for another host name)"},
              {"off", "(nothing answers: each connection is reset at once)"}},
             &ScenarioRunner::DoManifest},
            {"dialog",
             {{"click ITEM",
               "(in the open dialog, by member name: closeButton, pageLink, dontRemindButton)"}},
             &ScenarioRunner::DoDialog},
            {"prefs",
             {{"set VERSION SIZE \"BYTES\"",
               "(the host keeps this preference block: BYTES, then zeros up to SIZE)"}},
             &ScenarioRunner::DoPrefs},
            {"restart",
             {{"",
               "(shuts the add-on down, unloads it, loads and starts it again; profile and project stay)"}},
             &ScenarioRunner::DoRestart},
            {"say", {{"TEXT...", "(prints a narration line into the transcript)"}}, &ScenarioRunner::DoSay},
            {"print", {{Joined(printNames), ""}}, &ScenarioRunner::DoPrint},
            {"expect", expectForms, &ScenarioRunner::DoExpect},
        };
    }();
    return table;
}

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
        for (const PaletteItemName& n : PaletteItemNames()) {
            const std::string word = std::string(n.name) + (n.id == PaletteItemNames().back().id ? "." : ",");
            if (t.size() - lineStart + 1 + word.size() > 95) {
                t += "\n   ";
                lineStart = t.size() - 3;
            }
            t += " " + word;
        }
        t += "\n";
        for (const Command& c : Commands())
            for (const Form& f : c.forms)
                t += HelpLines("  " + WithUsage(c.name, f.usage), f.note);
        return t;
    }();
    return text.c_str();
}

// ---- running ---------------------------------------------------------------------------------

ScenarioRunner::ScenarioRunner(SimHost& h, AddOnModule* module, std::ostream& o, std::ostream& e)
    : host(h), addOn(module), out(o), err(e), ui(h) {
    // The sinks write the transcript: the host's work, even when the add-on's code calls them.
    host.SetReportSink([this](const ReportLine& line) {
        GS::MemoryControl::HostScope hostMemory;
        out << (line.alert ? "report (alert): " : "report: ") << line.text << "\n";
    });
    ui.SetAlertSink([this](const DG::Driver::AlertRecord& alert) {
        GS::MemoryControl::HostScope hostMemory;
        for (const std::string& text : alert.texts)
            out << "alert: " << QuoteBytes(text) << "\n";
    });
    ui.SetNoteSink([this](const std::string& note) {
        GS::MemoryControl::HostScope hostMemory;
        out << "ui: " << note << "\n";
    });
    host.SetOpenedSink([this](const std::string& address) {
        GS::MemoryControl::HostScope hostMemory;
        out << "opened: " << address << "\n";
    });
    DG::Driver::SetModalTurnHandler([this](DG::ModalDialog& dialog) { ModalTurn(dialog); });
    // With an add-on, its manifest host answers from the start (off until told otherwise), so a
    // fetch never leaves this machine.
    if (addOn != nullptr)
        Manifest();
}

ScenarioRunner::~ScenarioRunner() {
    if (memoryFaultSet)
        GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
    DG::Driver::SetModalTurnHandler(nullptr);
    host.SetOpenedSink(nullptr);
    host.SetReportSink(nullptr);
}

ManifestServer* ScenarioRunner::Manifest() {
    if (!manifest && !manifestFailed) {
        auto server = std::make_unique<ManifestServer>(nordlint::settings::ManifestHost);
        std::string error;
        if (server->Start(error))
            manifest = std::move(server);
        else {
            manifestFailed = true;
            err << "nordlint-host: the manifest server did not start: " << error << "\n";
        }
    }
    return manifest.get();
}

int ScenarioRunner::RunFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << TextOfPath(path) << ": cannot open\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return RunText(text.str(), TextOfPath(path));
}

int ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
    // The runner is the host at work: only what the add-on's code allocates meets a memory fault.
    GS::MemoryControl::HostScope hostMemory;
    source = sourceName;
    expectFailed = false;
    int status = RunLines(text);
    // Whatever ended the run, the add-on is stopped and checked for leaks with its memory back.
    if (memoryFaultSet) {
        GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
        memoryFaultSet = false;
    }
    current = nullptr;
    return status;
}

int ScenarioRunner::RunLines(const std::string& text) {
    lines = SplitScenarioLines(text);
    nextLine = 0;
    lineNo = 0;
    halted = false;
    queuedClicks.clear();
    while (!halted && nextLine < lines.size())
        RunNextLine();
    lines.clear();
    nextLine = 0;
    return halted ? 2 : expectFailed ? 1 : 0;
}

void ScenarioRunner::RunNextLine() {
    const std::string& line = lines[nextLine++];
    lineNo = static_cast<int>(nextLine);
    current = nullptr;
    Words words;
    std::string error;
    if (!SplitScenarioLine(line, words, error)) {
        Fail(error);
        halted = true;
        return;
    }
    if (words.empty())
        return;
    for (const Command& c : Commands())
        if (Is(words[0], c.name))
            current = &c;
    if (current == nullptr) {
        Fail("unknown command " + Shown(words[0]));
        halted = true;
        return;
    }
    const Command* command = current;
    Step step = (this->*(command->run))(words);
    if (step == Step::Usage) {
        std::vector<std::string> forms;
        for (const Form& f : command->forms)
            forms.push_back(f.usage);
        Fail("usage: " + WithUsage(command->name, Joined(forms)));
    }
    if (step != Step::Next)
        halted = true;
}

void ScenarioRunner::ModalTurn(DG::ModalDialog& dialog) {
    // Called from inside the add-on's dialog loop, but the lines it plays are the host's work.
    GS::MemoryControl::HostScope hostMemory;
    nlwin::CollectShellOpenings(); // what the last click opened comes before what follows it
    if (&dialog != shownDialog) {
        shownDialog = &dialog;
        PrintDialog();
    }
    if (!CheckModalLog())
        return;
    // With nothing left to do, the person closes the dialog with its close box.
    const int opener = lineNo;
    const Command* openerCommand = current;
    while (!halted && nextLine < lines.size() && DG::Driver::QueuedModalActions() == 0)
        RunNextLine();
    if (!halted) {
        lineNo = opener; // what follows the dialog belongs to the line that opened it
        current = openerCommand;
    }
}

bool ScenarioRunner::CheckModalLog() {
    for (const DG::Driver::ModalLogEntry& entry : DG::Driver::TakeModalLog()) {
        QueuedClick click{lineNo, ItemName(entry.resId, entry.action.item)};
        if (!queuedClicks.empty()) {
            click = queuedClicks.front();
            queuedClicks.erase(queuedClicks.begin());
        }
        if (entry.result != DG::Driver::Result::Done && !halted) {
            err << source << ":" << click.lineNo << ": dialog click " << click.item
                << " was refused: " << DG::Driver::ResultName(entry.result) << "\n";
            halted = true;
        }
    }
    return !halted;
}

void ScenarioRunner::AfterModal() {
    nlwin::CollectShellOpenings();
    CheckModalLog();
    if (shownDialog != nullptr && DG::Driver::RunningModal() == nullptr) {
        out << "dialog: closed\n";
        shownDialog = nullptr;
    }
}

ScenarioRunner::Step ScenarioRunner::Fail(const std::string& message) {
    err << source << ":" << lineNo << ": " << message << "\n";
    return Step::Stop;
}

ScenarioRunner::Step ScenarioRunner::FailForm(std::size_t form) {
    return Fail("usage: " + WithUsage(current->name, current->forms.at(form).usage));
}

void ScenarioRunner::Expect(bool held, const std::string& expected, const std::string& found) {
    if (held)
        return;
    expectFailed = true;
    out << source << ":" << lineNo << ": expect failed: expected " << expected << ", found " << found << "\n";
}

bool ScenarioRunner::NoProject() {
    if (host.IsProjectOpen())
        return false;
    Fail("no project is open");
    return true;
}

// ---- commands --------------------------------------------------------------------------------

ScenarioRunner::Step ScenarioRunner::DoSay(const Words& w) {
    out << "#";
    for (std::size_t i = 1; i < w.size(); ++i)
        out << " " << w[i].text;
    out << "\n";
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoProject(const Words& w) {
    std::string error;
    if (w.size() == 2 && Is(w[1], "new")) {
        host.NewProject();
    } else if (w.size() == 2 && Is(w[1], "close")) {
        host.CloseProject();
    } else if (w.size() == 3 && (Is(w[1], "save") || Is(w[1], "open"))) {
        // Like pictures, project files are taken from the scenario's folder.
        std::filesystem::path file;
        if (!Path(w[2].text, file))
            return Fail("the file name is not UTF-8 text");
        if (!(Is(w[1], "save") ? host.SaveProject(file, error) : host.OpenProject(file, error)))
            return Fail(error);
    } else {
        return Step::Usage;
    }
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoPlace(const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    if (NoProject())
        return Step::Stop;
    NlPlaceRecord& place = host.CurrentProject().place;
    NlPlaceRecord next = place;
    std::string error = ApplySettings(w, 1, "place", kPlaceSettings, next);
    if (!error.empty())
        return Fail(error);
    // Changed as the user would in the host's own dialog: the geo-location follows the north.
    if (next.north != place.north)
        host.CurrentProject().geo.north = next.north;
    place = next;
    SimHost::ComputeSun(place, place.sunAngleA, place.sunAngleB);
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoGeo(const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    if (NoProject())
        return Step::Stop;
    NlGeoLocation geo = host.CurrentProject().geo;
    std::string error = ApplySettings(w, 1, "geo-location", kGeoSettings, geo);
    if (!error.empty())
        return Fail(error);
    host.CurrentProject().geo = geo;
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoView3d(const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    if (NoProject())
        return Step::Stop;
    View3dEdit edit;
    edit.view = host.CurrentProject().view3d;
    std::string error = ApplySettings(w, 1, "3D", kView3dSettings, edit);
    if (!error.empty())
        return Fail(error);
    if (edit.sunAtSite && edit.anglesGiven)
        return Fail("sun=site and a=, b= exclude each other");
    if (edit.sunAtSite) {
        // The sun the host computes for the site at the 3D view's date and time.
        NlPlaceRecord at = host.CurrentProject().place;
        at.dateTime = edit.view.dateTime;
        at.dateTimeFlag = edit.view.dateTimeFlag;
        SimHost::ComputeSun(at, edit.view.sunAngleA, edit.view.sunAngleB);
    }
    host.CurrentProject().view3d = edit.view;
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoTeamwork(const Words& w) {
    if (w.size() != 2 || (!Is(w[1], "locked") && !Is(w[1], "free")))
        return Step::Usage;
    if (NoProject())
        return Step::Stop;
    host.CurrentProject().locationLocked = Is(w[1], "locked");
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoHost(const Words& w) {
    if (w.size() != 3 || (!Is(w[2], "on") && !Is(w[2], "off")))
        return Step::Usage;
    for (const auto& s : kSwitches)
        if (Is(w[1], s.name)) {
            host.switches.*(s.flag) = Is(w[2], "on");
            ui.SyncSwitches();
            return Step::Next;
        }
    return Fail("unknown host switch " + Shown(w[1]) + " (known: " + SwitchNames() + ")");
}

ScenarioRunner::Step ScenarioRunner::DoFail(const Words& w) {
    FaultMode mode = FaultMode::Off;
    std::uint64_t nth = 0;
    bool badCount = false;
    if (w.size() >= 2 && Is(w[1], "memory")) {
        if (w.size() != 3)
            return FailForm(1);
        if (!ReadFaultMode(w[2], mode, nth, badCount))
            return badCount ? Fail("bad call number " + Shown(w[2]) + " (expected nth=N, N from 1)")
                            : FailForm(1);
        using Fault = GS::MemoryControl::Fault;
        Fault fault = mode == FaultMode::Always ? Fault::Always
                      : mode == FaultMode::Once ? Fault::Once
                      : mode == FaultMode::Nth  ? Fault::Nth
                                                : Fault::Off;
        GS::MemoryControl::SetAllocationFault(fault, nth);
        memoryFaultSet = true;
        return Step::Next;
    }
    std::uint32_t selector = 0;
    if (w.size() < 3 || w.size() > 4)
        return FailForm(0);
    if (!ReadSelector(w[1], selector))
        return Fail("bad selector " + Shown(w[1]) + " (expected four printable characters, e.g. SADT)");
    std::int32_t code = ErrInjected;
    if (w.size() == 4) {
        long long c = 0;
        if (!ReadInteger(w[2], std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::uint32_t>::max(), c, true) ||
            c == 0)
            return Fail("bad error code " + Shown(w[2]) +
                        " (expected a non-zero 32-bit integer, decimal or 0x hexadecimal)");
        code = static_cast<std::int32_t>(static_cast<std::uint32_t>(c));
    }
    if (!ReadFaultMode(w.back(), mode, nth, badCount))
        return badCount ? Fail("bad call number " + Shown(w.back()) + " (expected nth=N, N from 1)")
                        : FailForm(0);
    host.SetFault(selector, mode, code, nth);
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoIdle(const Words& w) {
    if (w.size() != 2 || w[1].quoted)
        return Step::Usage;
    std::int64_t ns = 0;
    std::string error;
    if (!DurationNs(w[1].text, host.NowNs(), ns, error))
        return Fail(error);
    ui.Idle(ns);
    AfterModal();
    return halted ? Step::Stop : Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoMenu(const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    long long id = 0;
    if (!ReadInteger(w[1], INT16_MIN, INT16_MAX, id))
        return Fail("bad menu id " + Shown(w[1]) + " (expected " + IntegerRange(INT16_MIN, INT16_MAX) + ")");
    if (!host.SelectMenu(static_cast<std::int16_t>(id)))
        return Fail("no menu command " + w[1].text + " is registered");
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoPaletteMessage(const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    long long code = 0;
    if (!ReadInteger(w[1], INT32_MIN, INT32_MAX, code))
        return Fail("bad palette message " + Shown(w[1]) + " (expected " +
                    IntegerRange(INT32_MIN, INT32_MAX) + ")");
    // These two ask a question; the host passes room for the answer.
    const bool visible = code == NL_PALETTE_IS_VISIBLE, query = code == NL_PALETTE_QUERY;
    std::int32_t answer = 0;
    if (!host.SendPaletteMessage(static_cast<std::int32_t>(code),
                                 visible || query ? reinterpret_cast<intptr_t>(&answer) : 0))
        return Fail("no palette is registered");
    if (visible)
        out << "palette-message " << Decimal(code) << ": "
            << Decimal(*reinterpret_cast<std::uint8_t*>(&answer)) << "\n";
    else if (query)
        out << "palette-message " << Decimal(code) << ": " << Decimal(answer) << "\n";
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoView(const Words& w) {
    if (w.size() >= 2 && Is(w[1], "add")) {
        if (w.size() != 5)
            return FailForm(0);
        if (NoProject())
            return Step::Stop;
        ViewMapItem item;
        if (!ReadGuid(w[2], item.guid))
            return Fail("bad view GUID " + Shown(w[2]));
        item.nameUtf8 = w[3].text;
        const std::string& window = w[4].text;
        if (w[4].quoted || window.rfind("window=", 0) != 0 ||
            !ReadWindow(std::string_view(window).substr(7), item.window))
            return Fail("expected window=TYPE:GUID, got " + Shown(w[4]));
        host.AddView(item);
        return Step::Next;
    }
    if (w.size() >= 2 && Is(w[1], "open")) {
        if (w.size() != 3)
            return FailForm(1);
        if (NoProject())
            return Step::Stop;
        GS::Guid guid;
        if (!ReadGuid(w[2], guid))
            return Fail("bad view GUID " + Shown(w[2]));
        if (!host.OpenViewFromMap(guid))
            return Fail("the View Map has no view " + w[2].text);
        return Step::Next;
    }
    return Step::Usage;
}

ScenarioRunner::Step ScenarioRunner::DoWindow(const Words& w) {
    const bool open = w.size() >= 2 && Is(w[1], "open");
    if (!open && !(w.size() >= 2 && Is(w[1], "switch")))
        return Step::Usage;
    WindowRef window;
    if (w.size() != 3 || w[2].quoted)
        return FailForm(open ? 0 : 1);
    if (!ReadWindow(w[2].text, window))
        return Fail("bad window " + Shown(w[2]) + " (expected TYPE:GUID)");
    if (NoProject())
        return Step::Stop;
    if (open)
        host.OpenWindow(window);
    else if (!host.SwitchToWindow(window))
        return Fail("window " + w[2].text + " is not open");
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::StoreData(const std::string& name, const Words& w, std::size_t textAt) {
    if (NoProject())
        return Step::Stop;
    StoredAddOnData data;
    data.dataVersion = StoredDataVersion;
    data.platformSign = StoredPlatformSign;
    data.bytes = w[textAt].text + std::string(1, '\0');
    std::string error = ApplySettings(w, textAt + 1, "stored data", kDataSettings, data);
    if (!error.empty())
        return Fail(error);
    host.CurrentProject().addOnData[Utf8ToUtf16(name)] = data;
    return Step::Next;
}

// viewtable set "TEXT" [version=N]
ScenarioRunner::Step ScenarioRunner::DoViewTable(const Words& w) {
    if (w.size() < 3 || w.size() > 4 || !Is(w[1], "set"))
        return Step::Usage;
    return StoreData(ViewNorthTableName, w, 2);
}

// data set NAME "TEXT" [version=N]
ScenarioRunner::Step ScenarioRunner::DoData(const Words& w) {
    if (w.size() < 4 || w.size() > 5 || !Is(w[1], "set"))
        return Step::Usage;
    return StoreData(w[2].text, w, 3);
}

// ---- the palette as a person uses it --------------------------------------------------------

DG::Palette* ScenarioRunner::NeedPalette() {
    DG::Palette* palette = ui.Palette();
    if (palette == nullptr)
        Fail("no palette is open (menu 32501 or palette-message 6 opens it)");
    return palette;
}

ScenarioRunner::Step ScenarioRunner::ReadItem(const ScenarioWord& word, short& id) {
    if (!word.quoted && FindPaletteItem(word.text, id))
        return Step::Next;
    std::string known;
    for (const PaletteItemName& n : PaletteItemNames())
        known += std::string(known.empty() ? "" : ", ") + n.name;
    return Fail("unknown palette item " + Shown(word) + " (known: " + known + ")");
}

ScenarioRunner::Step ScenarioRunner::Acted(const Words& w, short item, DG::Driver::Result result) {
    using R = DG::Driver::Result;
    std::string line;
    for (const ScenarioWord& word : w)
        line += (line.empty() ? "" : " ") + (word.quoted ? QuoteBytes(word.text) : word.text);
    DG::Driver::ItemInfo info;
    const bool exists = ui.Palette() != nullptr && DG::Driver::GetItem(*ui.Palette(), item, info);
    switch (result) {
    case R::Done:
        return Step::Next;
    case R::WrongKind:
        return Fail(line + ": " + PaletteItemLabel(item) + " is a " +
                    (exists ? DG::Driver::TypeName(info.type) : "?") + ", which does not take this action");
    case R::OutOfRange:
        return Fail(line + ": no such entry (" + PaletteItemLabel(item) + " has " +
                    Decimal(static_cast<long long>(info.entries.size())) + ")");
    case R::NoSuchItem:
        return Fail(line + ": the palette has no " + PaletteItemLabel(item));
    default:
        // Something a person can try and the palette refuses: part of the story, not an error.
        out << line << ": refused (" << DG::Driver::ResultName(result) << ")\n";
        return Step::Next;
    }
}

// click ITEM
ScenarioRunner::Step ScenarioRunner::DoClick(const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    short item = 0;
    if (ReadItem(w[1], item) != Step::Next || NeedPalette() == nullptr)
        return Step::Stop;
    return Acted(w, item, ui.Click(item));
}

// type ITEM "TEXT"
ScenarioRunner::Step ScenarioRunner::DoType(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    short item = 0;
    if (ReadItem(w[1], item) != Step::Next || NeedPalette() == nullptr)
        return Step::Stop;
    return Acted(w, item, ui.Type(item, w[2].text));
}

// choose ITEM N
ScenarioRunner::Step ScenarioRunner::DoChoose(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    short item = 0;
    if (ReadItem(w[1], item) != Step::Next)
        return Step::Stop;
    long long entry = 0;
    if (!ReadInteger(w[2], 1, INT16_MAX, entry))
        return Fail("bad entry " + Shown(w[2]) + " (expected " + IntegerRange(1, INT16_MAX) + ")");
    if (NeedPalette() == nullptr)
        return Step::Stop;
    return Acted(w, item, ui.Choose(item, static_cast<short>(entry)));
}

ScenarioRunner::Step ScenarioRunner::DoCloseBox(const Words& w) {
    if (w.size() != 1)
        return Step::Usage;
    if (NeedPalette() == nullptr)
        return Step::Stop;
    return Acted(w, 0, ui.CloseBox());
}

// mouse down|move|up X Y, mouse exit: always over the compass.
ScenarioRunner::Step ScenarioRunner::DoMouse(const Words& w) {
    short compass = 0;
    FindPaletteItem("compass", compass);
    static const char* const moves[] = {"down", "move", "up"};
    std::size_t form = 0;
    while (w.size() >= 2 && form < 3 && !Is(w[1], moves[form]))
        ++form;
    if (w.size() >= 2 && Is(w[1], "exit")) {
        if (w.size() != 2)
            return FailForm(3);
        if (NeedPalette() == nullptr)
            return Step::Stop;
        return Acted(w, compass, ui.MouseExit(compass));
    }
    if (w.size() < 2 || form == 3)
        return Step::Usage;
    if (w.size() != 4)
        return FailForm(form);
    long long x = 0, y = 0;
    if (!ReadInteger(w[2], INT16_MIN, INT16_MAX, x) || !ReadInteger(w[3], INT16_MIN, INT16_MAX, y))
        return Fail("bad point " + Shown(w[2]) + " " + Shown(w[3]) + " (expected two integers " +
                    Decimal(INT16_MIN) + ".." + Decimal(INT16_MAX) + ")");
    if (NeedPalette() == nullptr)
        return Step::Stop;
    const short sx = static_cast<short>(x), sy = static_cast<short>(y);
    const DG::Driver::Result r = form == 0   ? ui.MouseDown(compass, sx, sy)
                                 : form == 1 ? ui.MouseMove(compass, sx, sy)
                                             : ui.MouseUp(compass, sx, sy);
    return Acted(w, compass, r);
}

bool ScenarioRunner::Path(const std::string& file, std::filesystem::path& path) const {
    std::filesystem::path p;
    if (!PathOfText(file, p))
        return false;
    path = p.is_absolute() ? p : (fileFolder.empty() ? PathOfText(source).parent_path() : fileFolder) / p;
    return true;
}

// render FILE.svg [scale=S]
ScenarioRunner::Step ScenarioRunner::DoRender(const Words& w) {
    if (w.size() < 2 || w.size() > 3)
        return Step::Usage;
    const std::string& file = w[1].text;
    if (file.size() < 5 || file.compare(file.size() - 4, 4, ".svg") != 0)
        return Fail("the picture's file name must end in .svg, got " + Shown(w[1]));
    SvgOptions options;
    if (w.size() == 3) {
        const std::string& word = w[2].text;
        if (w[2].quoted || word.rfind("scale=", 0) != 0 ||
            !ReadReal(std::string_view(word).substr(6), 0.25, 16, options.scale))
            return Fail("bad scale " + Shown(w[2]) + " (expected scale=S, S from 0.25 to 16)");
    }
    // An open dialog is in front of the palette: it is what a person sees.
    DG::Dialog* dialog = DG::Driver::RunningModal();
    if (dialog == nullptr)
        dialog = ui.Palette();
    if (dialog == nullptr)
        return Fail("nothing to render: no dialog is open and no palette is open (menu 32501 or "
                    "palette-message 6 opens it)");
    ui.PaintPending();
    options.dark = host.switches.darkTheme;
    std::string error;
    std::filesystem::path path;
    if (!Path(file, path))
        return Fail("the file name is not UTF-8 text");
    if (!WriteDialogSvg(*dialog, options, path, error))
        return Fail(error);
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoPrint(const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    for (const auto& p : printables)
        if (Is(w[1], p.what)) {
            if (p.needsPalette && NeedPalette() == nullptr)
                return Step::Stop;
            (this->*(p.print))();
            return Step::Next;
        }
    return Fail("cannot print " + Shown(w[1]) + " (" + current->forms[0].usage + ")");
}

// ---- expectations ----------------------------------------------------------------------------

ScenarioRunner::Step ScenarioRunner::DoExpect(const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    for (const auto& e : Expectations())
        if (Is(w[1], e.what)) {
            Step step = (this->*(e.check))(w);
            return step == Step::Usage ? Fail("usage: expect " + std::string(e.what) + " " + e.usage) : step;
        }
    return Step::Usage;
}

ScenarioRunner::Step ScenarioRunner::ExpectReport(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    const auto& report = host.Report();
    std::string found = report.empty() ? "no report line" : "\"" + report.back().text + "\"";
    Expect(!report.empty() && report.back().text == w[2].text, "report \"" + w[2].text + "\"", found);
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::ExpectNorth(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    double expected = 0;
    int decimals = 0;
    if (w[2].quoted || !ReadExpectedDegrees(w[2].text, expected, decimals))
        return Fail("bad north " + Shown(w[2]) + " (expected " + kExpectedDegrees + ")");
    if (NoProject())
        return Step::Stop;
    std::string found = FormatFixed(ToDegrees(host.CurrentProject().place.north), decimals);
    Expect(found == FormatFixed(expected, decimals), "north " + w[2].text, found);
    return Step::Next;
}

// A bare none means no entry; a quoted "none" is the text none.
ScenarioRunner::Step ScenarioRunner::ExpectStored(const std::string& name, const std::string& what,
                                                  const ScenarioWord& text) {
    if (NoProject())
        return Step::Stop;
    const auto& all = host.CurrentProject().addOnData;
    auto it = all.find(Utf8ToUtf16(name));
    std::string found = it == all.end() ? "none" : QuoteBytes(it->second.bytes);
    if (Is(text, "none")) {
        Expect(it == all.end(), what + " none", found);
    } else {
        const std::string want = text.text + std::string(1, '\0');
        Expect(it != all.end() && it->second.bytes == want, QuoteBytes(want), found);
    }
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::ExpectData(const Words& w) {
    if (w.size() != 4)
        return Step::Usage;
    return ExpectStored(w[2].text, "data", w[3]);
}

ScenarioRunner::Step ScenarioRunner::ExpectViewTable(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    return ExpectStored(ViewNorthTableName, "viewtable", w[2]);
}

ScenarioRunner::Step ScenarioRunner::ExpectMenu(const Words& w) {
    if (w.size() != 4 || (!Is(w[3], "checked") && !Is(w[3], "unchecked")))
        return Step::Usage;
    long long id = 0;
    if (!ReadInteger(w[2], INT16_MIN, INT16_MAX, id))
        return Fail("bad menu id " + Shown(w[2]) + " (expected " + IntegerRange(INT16_MIN, INT16_MAX) + ")");
    auto it = host.Menus().find(static_cast<std::int16_t>(id));
    std::string found = it == host.Menus().end()                             ? "no such menu"
                        : (it->second.itemFlags & NL_MENU_FLAG_CHECKED) != 0 ? "checked"
                                                                             : "unchecked";
    Expect(found == w[3].text, "menu " + w[2].text + " " + w[3].text, found);
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::ExpectSun(const Words& w) {
    if (w.size() < 3)
        return Step::Usage;
    SunWanted wanted;
    std::string error = ApplySettings(w, 2, "sun", kSunExpectations, wanted);
    if (!error.empty())
        return Fail(error);
    if (NoProject())
        return Step::Stop;
    const NlProjection3D& v = host.CurrentProject().view3d;
    auto angle = [&](const char* key, const std::optional<std::string>& text, double radians) {
        if (!text)
            return;
        double degrees = 0;
        int decimals = 0;
        ReadExpectedDegrees(*text, degrees, decimals);
        std::string found = FormatFixed(ToDegrees(radians), decimals);
        Expect(found == FormatFixed(degrees, decimals), std::string("sun ") + key + "=" + *text,
               std::string(key) + "=" + found);
    };
    angle("a", wanted.a, v.sunAngleA);
    angle("b", wanted.b, v.sunAngleB);
    if (wanted.kind)
        Expect(v.sunKind == *wanted.kind, "sun kind=" + Decimal(*wanted.kind), "kind=" + Decimal(v.sunKind));
    return Step::Next;
}

// expect palette visible|hidden|none, expect palette ITEM WHAT [VALUE]
ScenarioRunner::Step ScenarioRunner::ExpectPalette(const Words& w) {
    DG::Palette* palette = ui.Palette();
    if (w.size() == 3 && (Is(w[2], "visible") || Is(w[2], "hidden") || Is(w[2], "none"))) {
        const std::string found = palette == nullptr ? "none" : palette->IsVisible() ? "visible" : "hidden";
        Expect(found == w[2].text, "palette " + w[2].text, found);
        return Step::Next;
    }
    if (w.size() < 4 || w.size() > 5 || w[3].quoted)
        return Step::Usage;
    const std::string& what = w[3].text;
    const bool state = what == "checked" || what == "unchecked" || what == "enabled" || what == "disabled";
    const bool valued = what == "text" || what == "value" || what == "selected" || what == "icon";
    if ((state && w.size() != 4) || (valued && w.size() != 5) || (!state && !valued))
        return Step::Usage;
    short id = 0;
    if (ReadItem(w[2], id) != Step::Next)
        return Step::Stop;
    const std::string name = w[2].text;
    const std::string expected = "palette " + name + " " + what;
    // Reads the expectation's value first, so a malformed line is told so with or without a palette.
    double number = 0;
    int decimals = 0;
    long long integer = 0;
    if (what == "value" && (w[4].quoted || !ReadExpectedDegrees(w[4].text, number, decimals)))
        return Fail("bad value " + Shown(w[4]) +
                    " (expected a number with at most 12 decimals, no exponent)");
    if (what == "selected" && !ReadInteger(w[4], 0, INT16_MAX, integer))
        return Fail("bad entry " + Shown(w[4]) + " (expected " + IntegerRange(0, INT16_MAX) + ")");
    if (what == "icon" && !ReadInteger(w[4], INT16_MIN, INT16_MAX, integer))
        return Fail("bad icon " + Shown(w[4]) + " (expected " + IntegerRange(INT16_MIN, INT16_MAX) + ")");
    if (NeedPalette() == nullptr)
        return Step::Stop;
    DG::Driver::ItemInfo item;
    if (!DG::Driver::GetItem(*palette, id, item))
        return Fail("the palette has no " + name);
    using T = DG::ItemType;
    auto kindFits = [&](bool fits) {
        const char* lacks = what == "value"      ? "has no value"
                            : what == "selected" ? "has no entries"
                            : what == "icon"     ? "shows no icon"
                                                 : "has no checked state";
        if (!fits)
            Fail(name + " is a " + DG::Driver::TypeName(item.type) + ", which " + lacks);
        return fits;
    };
    if (what == "text") {
        std::string text = item.text;
        if (item.type == T::PopUp)
            text = item.selected >= 1 && static_cast<std::size_t>(item.selected) <= item.entries.size()
                       ? item.entries[static_cast<std::size_t>(item.selected - 1)]
                       : std::string();
        Expect(text == w[4].text, expected + " " + QuoteBytes(w[4].text), QuoteBytes(text));
    } else if (what == "value") {
        if (!kindFits(item.type == T::RealEdit))
            return Step::Stop;
        const std::string found = FormatFixed(item.value, decimals);
        Expect(found == FormatFixed(number, decimals), expected + " " + w[4].text, found);
    } else if (what == "checked" || what == "unchecked") {
        if (!kindFits(item.type == T::CheckBox))
            return Step::Stop;
        const std::string found = item.checked ? "checked" : "unchecked";
        Expect(found == what, "palette " + name + " " + what, found);
    } else if (what == "enabled" || what == "disabled") {
        const std::string found = item.enabled ? "enabled" : "disabled";
        Expect(found == what, "palette " + name + " " + what, found);
    } else if (what == "selected") {
        if (!kindFits(item.type == T::PopUp))
            return Step::Stop;
        Expect(item.selected == integer, expected + " " + w[4].text, Decimal(item.selected));
    } else {
        if (!kindFits(item.type == T::Icon || item.type == T::IconButton))
            return Step::Stop;
        Expect(item.icon == integer, expected + " " + w[4].text, Decimal(item.icon));
    }
    return Step::Next;
}

// The second text of the last alert: what it says.
ScenarioRunner::Step ScenarioRunner::ExpectAlert(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    const auto& alerts = ui.Alerts();
    const std::string found = alerts.empty() ? "no alert" : QuoteBytes(alerts.back().texts[1]);
    Expect(!alerts.empty() && alerts.back().texts[1] == w[2].text, "alert " + QuoteBytes(w[2].text), found);
    return Step::Next;
}

// ---- printing --------------------------------------------------------------------------------

void ScenarioRunner::PrintConvergence() {
    if (!host.IsProjectOpen()) {
        out << "convergence: no project\n";
        return;
    }
    const NlPlaceRecord& p = host.CurrentProject().place;
    double c = GridConvergence(p.latitude, p.longitude);
    out << "convergence: "
        << (std::isnan(c) ? std::string("nan (outside 47.7-51.1 N, 12.0-22.6 E)") : FormatFixed(c, 4))
        << " at " << FormatFixed(p.latitude, 6) << " N " << FormatFixed(p.longitude, 6) << " E\n";
}

void ScenarioRunner::PrintPlace() {
    if (!host.IsProjectOpen()) {
        out << "place: no project\n";
        return;
    }
    const NlPlaceRecord& p = host.CurrentProject().place;
    out << "place: lat=" << FormatFixed(p.latitude, 6) << " lon=" << FormatFixed(p.longitude, 6)
        << " north=" << FormatFixed(ToDegrees(p.north), 4)
        << " time=" << DateTimeText(p.dateTime, p.dateTimeFlag)
        << " locked=" << (host.CurrentProject().locationLocked ? "1" : "0") << "\n";
}

void ScenarioRunner::PrintGeo() {
    if (!host.IsProjectOpen()) {
        out << "geo: no project\n";
        return;
    }
    const NlGeoLocation& g = host.CurrentProject().geo;
    out << "geo: north=" << FormatFixed(ToDegrees(g.north), 4) << " dir=" << FormatFixed(g.directionX, 6)
        << "," << FormatFixed(g.directionY, 6);
    for (int i = 0; i < NL_GEO_STRING_COUNT; ++i) {
        std::u16string s(reinterpret_cast<const char16_t*>(g.strings[i]));
        out << " " << QuoteBytes(Utf16ToUtf8(s));
    }
    out << "\n";
}

void ScenarioRunner::PrintView3d() {
    if (!host.IsProjectOpen()) {
        out << "view3d: no project\n";
        return;
    }
    const NlProjection3D& v = host.CurrentProject().view3d;
    out << "view3d: kind=" << Decimal(v.projectionKind) << " sunkind=" << Decimal(v.sunKind)
        << " a=" << FormatFixed(ToDegrees(v.sunAngleA), 4) << " b=" << FormatFixed(ToDegrees(v.sunAngleB), 4)
        << " time=" << DateTimeText(v.dateTime, v.dateTimeFlag) << "\n";
}

void ScenarioRunner::PrintData() {
    if (!host.IsProjectOpen()) {
        out << "data: no project\n";
        return;
    }
    const auto& all = host.CurrentProject().addOnData;
    if (all.empty())
        out << "data: none\n";
    for (const auto& [name, d] : all)
        out << "data " << Utf16ToUtf8(name) << ": version=" << Decimal(d.dataVersion)
            << " sign=" << Hex(static_cast<std::uint32_t>(d.platformSign), 4) << " " << QuoteBytes(d.bytes)
            << "\n";
}

void ScenarioRunner::PrintReport() {
    if (host.Report().empty())
        out << "report: (empty)\n";
    for (const auto& line : host.Report())
        out << (line.alert ? "report (alert): " : "report: ") << line.text << "\n";
}

void ScenarioRunner::PrintMenus() {
    if (host.Menus().empty())
        out << "menus: none\n";
    for (const auto& [id, m] : host.Menus())
        out << "menu " << Decimal(id) << " group=" << Decimal(m.groupCode) << " flags=" << Hex(m.itemFlags, 1)
            << ((m.itemFlags & NL_MENU_FLAG_CHECKED) != 0 ? " checked" : " unchecked") << " "
            << QuoteBytes(m.text) << "\n";
}

void ScenarioRunner::PrintViews() {
    if (!host.IsProjectOpen()) {
        out << "views: no project\n";
        return;
    }
    const Project& p = host.CurrentProject();
    for (const auto& v : p.viewMap)
        out << "view " << GuidText(v.guid) << " " << QuoteBytes(v.nameUtf8)
            << " window=" << Decimal(v.window.typeCode) << ":" << GuidText(v.window.database) << "\n";
    if (p.hasActiveWindow)
        out << "active window " << Decimal(p.activeWindow.typeCode) << ":"
            << GuidText(p.activeWindow.database) << "\n";
    auto it = p.addOnData.find(Utf8ToUtf16(ViewNorthTableName));
    out << "viewtable: " << (it == p.addOnData.end() ? std::string("none") : QuoteBytes(it->second.bytes))
        << "\n";
}

namespace {

std::string ColourText(const Gfx::Color& c) {
    return Decimal(c.GetRed()) + "," + Decimal(c.GetGreen()) + "," + Decimal(c.GetBlue()) + "," +
           Decimal(c.GetAlpha());
}

std::string PointText(const NewDisplay::Point& p) {
    return FormatTrimmed(p.x, 3) + "," + FormatTrimmed(p.y, 3);
}

} // namespace

void ScenarioRunner::PrintPalette() {
    DG::Palette& palette = *ui.Palette();
    const DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(palette);
    out << "palette: " << (info.visible ? "visible" : "hidden") << (info.docked ? " docked" : "")
        << (info.itemsDisabled ? " items-disabled" : "") << " " << QuoteBytes(info.title) << "\n";
    using T = DG::ItemType;
    for (const DG::Driver::ItemInfo& item : DG::Driver::GetItems(palette)) {
        out << "palette " << PaletteItemLabel(item.id) << ":";
        switch (item.type) {
        case T::LeftText:
        case T::Button:
            out << " " << QuoteBytes(item.text);
            break;
        case T::RealEdit:
            out << " " << QuoteBytes(item.text) << " value=" << FormatFixed(item.value, 4);
            break;
        case T::CheckBox:
            out << " " << QuoteBytes(item.text) << (item.checked ? " checked" : " unchecked");
            break;
        case T::PopUp: {
            const bool any =
                item.selected >= 1 && static_cast<std::size_t>(item.selected) <= item.entries.size();
            out << " selected=" << Decimal(item.selected) << " "
                << QuoteBytes(any ? item.entries[static_cast<std::size_t>(item.selected - 1)] : std::string())
                << " of " << Decimal(static_cast<long long>(item.entries.size()));
            break;
        }
        case T::IconButton:
        case T::Icon:
            out << " icon=" << Decimal(item.icon);
            break;
        case T::UserItem:
            break;
        }
        out << (item.enabled ? " enabled" : " disabled") << "\n";
    }
}

void ScenarioRunner::PrintCompass() {
    short compass = 0;
    FindPaletteItem("compass", compass);
    DG::Driver::ItemInfo item;
    if (!DG::Driver::GetItem(*ui.Palette(), compass, item) || item.paints == 0) {
        out << "compass: not painted\n";
        return;
    }
    out << "compass: " << Decimal(static_cast<long long>(item.lastPaint.size())) << " primitives\n";
    using Kind = NewDisplay::Primitive::Kind;
    for (const NewDisplay::Primitive& p : item.lastPaint) {
        switch (p.kind) {
        case Kind::Line:
            out << "compass line";
            for (const NewDisplay::Point& point : p.points)
                out << " " << PointText(point);
            out << " colour=" << ColourText(p.foreground) << " width=" << FormatTrimmed(p.lineWidth, 3)
                << "\n";
            break;
        case Kind::Polygon:
            out << "compass polygon";
            for (const NewDisplay::Point& point : p.points)
                out << " " << PointText(point);
            out << " fill=" << ColourText(p.background) << "\n";
            break;
        case Kind::Arc:
            out << "compass arc centre=" << PointText(p.centre) << " radius=" << FormatTrimmed(p.radius, 3)
                << " from=" << FormatFixed(p.startAngle, 4) << " to=" << FormatFixed(p.endAngle, 4)
                << " colour=" << ColourText(p.foreground) << " width=" << FormatTrimmed(p.lineWidth, 3)
                << "\n";
            break;
        }
    }
}

// ---- the update check: manifest server, dialog, preferences, restart ------------------------

ScenarioRunner::Step ScenarioRunner::DoManifest(const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    const bool serve = Is(w[1], "serve");
    if ((serve && w.size() != 4) || (!serve && w.size() != 2))
        return Step::Usage;
    long long status = 0;
    if (serve && !ReadInteger(w[2], 100, 599, status))
        return Fail("bad status " + Shown(w[2]) + " (expected " + IntegerRange(100, 599) + ")");
    if (!serve && !Is(w[1], "stall") && !Is(w[1], "untrusted") && !Is(w[1], "wrong-host") &&
        !Is(w[1], "off") && !Is(w[1], "trickle") && !Is(w[1], "trickle-headers"))
        return Step::Usage;
    ManifestServer* server = Manifest();
    if (server == nullptr)
        return Fail("the manifest server is not running");
    // The keys are made when a mode that speaks TLS first needs them, not for every run.
    std::string error;
    if (!Is(w[1], "stall") && !Is(w[1], "off") && !server->MakeKeys(error))
        return Fail("the manifest server cannot make its keys: " + error);
    if (serve)
        server->Serve(static_cast<int>(status), w[3].text);
    else if (Is(w[1], "stall"))
        server->Stall();
    else if (Is(w[1], "trickle"))
        server->Trickle();
    else if (Is(w[1], "trickle-headers"))
        server->TrickleHeaders();
    else if (Is(w[1], "untrusted"))
        server->Untrusted();
    else if (Is(w[1], "wrong-host"))
        server->WrongHost();
    else
        server->Off();
    return Step::Next;
}

// dialog click ITEM: queued for the dialog that runs, which takes it when this turn ends.
ScenarioRunner::Step ScenarioRunner::DoDialog(const Words& w) {
    if (w.size() != 3 || !Is(w[1], "click") || w[2].quoted)
        return Step::Usage;
    DG::ModalDialog* dialog = DG::Driver::RunningModal();
    if (dialog == nullptr)
        return Fail("no dialog is open");
    const GSResID resId = dialog->GetResourceId();
    const short item = ItemByName(resId, dialog->GetItemCount(), w[2].text);
    if (item == 0)
        return Fail("the dialog has no item " + Shown(w[2]) + " (it has " +
                    ItemNames(resId, dialog->GetItemCount()) + ")");
    DG::Driver::Action click;
    click.kind = DG::Driver::Action::Kind::Click;
    click.item = item;
    DG::Driver::QueueModalAction(click);
    queuedClicks.push_back({lineNo, w[2].text});
    return Step::Next;
}

// prefs set VERSION SIZE "BYTES"
ScenarioRunner::Step ScenarioRunner::DoPrefs(const Words& w) {
    if (w.size() != 5 || !Is(w[1], "set"))
        return Step::Usage;
    long long version = 0, size = 0;
    if (!ReadInteger(w[2], INT32_MIN, INT32_MAX, version))
        return Fail("bad block version " + Shown(w[2]) + " (expected " + IntegerRange(INT32_MIN, INT32_MAX) +
                    ")");
    if (!ReadInteger(w[3], 0, kLargestPrefsBlock, size))
        return Fail("bad block size " + Shown(w[3]) + " (expected " + IntegerRange(0, kLargestPrefsBlock) +
                    ")");
    if (w[4].text.size() > static_cast<std::size_t>(size))
        return Fail("the bytes " + QuoteBytes(w[4].text) + " do not fit into " + w[3].text + " bytes");
    PreferenceStore::Block block;
    block.version = static_cast<std::int32_t>(version);
    block.bytes = w[4].text + std::string(static_cast<std::size_t>(size) - w[4].text.size(), '\0');
    std::string error;
    if (!host.Preferences().Store(std::move(block), error))
        return Fail(error);
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::DoRestart(const Words& w) {
    if (w.size() != 1)
        return Step::Usage;
    if (addOn == nullptr || !addOn->IsLoaded())
        return Fail("no add-on is loaded");
    if (DG::Driver::RunningModal() != nullptr)
        return Fail("a dialog is open: the add-on cannot be unloaded under it");
    const std::filesystem::path path = addOn->Path();
    std::string error;
    if (!addOn->Stop(error)) {
        // Leaks are the add-on's failure, not the scenario's: said, counted, and on it goes.
        out << source << ":" << lineNo << ": restart: " << error << "\n";
        expectFailed = true;
    }
    if (!addOn->Load(path, host, error))
        return Fail("restart: " + error);
    if (!addOn->Start(out))
        return Fail("restart: the add-on did not start: " + addOn->LastError());
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::ExpectManifest(const Words& w) {
    if (w.size() != 4 || !Is(w[2], "requests"))
        return Step::Usage;
    long long n = 0;
    if (!ReadInteger(w[3], 0, INT32_MAX, n))
        return Fail("bad request count " + Shown(w[3]) + " (expected " + IntegerRange(0, INT32_MAX) + ")");
    ManifestServer* server = Manifest();
    if (server == nullptr)
        return Fail("the manifest server is not running");
    const std::size_t seen = server->Seen().paths.size();
    Expect(seen == static_cast<std::size_t>(n), "manifest requests " + w[3].text,
           Decimal(static_cast<long long>(seen)) + " requests");
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::ExpectDialog(const Words& w) {
    DG::ModalDialog* dialog = DG::Driver::RunningModal();
    if (w.size() == 3 && (Is(w[2], "visible") || Is(w[2], "none"))) {
        const bool visible = dialog != nullptr && dialog->IsVisible();
        Expect(visible == Is(w[2], "visible"), "dialog " + w[2].text, visible ? "a dialog" : "none");
        return Step::Next;
    }
    if (w.size() != 5 || w[2].quoted || !Is(w[3], "text"))
        return Step::Usage;
    if (dialog == nullptr) {
        Expect(false, "dialog " + w[2].text + " text " + QuoteBytes(w[4].text), "no dialog");
        return Step::Next;
    }
    const GSResID resId = dialog->GetResourceId();
    const short item = ItemByName(resId, dialog->GetItemCount(), w[2].text);
    if (item == 0)
        return Fail("the dialog has no item " + Shown(w[2]) + " (it has " +
                    ItemNames(resId, dialog->GetItemCount()) + ")");
    DG::Driver::ItemInfo info;
    DG::Driver::GetItem(*dialog, item, info);
    Expect(info.text == w[4].text, "dialog " + w[2].text + " text " + QuoteBytes(w[4].text),
           QuoteBytes(info.text));
    return Step::Next;
}

ScenarioRunner::Step ScenarioRunner::ExpectOpened(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    const auto& opened = host.OpenedAddresses();
    const std::string found = opened.empty() ? "none" : QuoteBytes(opened.back());
    if (Is(w[2], "none"))
        Expect(opened.empty(), "opened none", found);
    else
        Expect(!opened.empty() && opened.back() == w[2].text, "opened " + QuoteBytes(w[2].text), found);
    return Step::Next;
}

// The skipped version as the add-on keeps it: a block of version 1 and 24 bytes, its text
// ending at the first NUL.
ScenarioRunner::Step ScenarioRunner::ExpectSkipped(const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    const std::optional<PreferenceStore::Block>& block = host.Preferences().Current();
    const bool record =
        block && block->version == SkippedRecordVersion && block->bytes.size() == SkippedRecordSize;
    const std::string text = record ? std::string(block->bytes.c_str()) : std::string();
    const std::string found = record  ? QuoteBytes(text)
                              : block ? "a block of version " + Decimal(block->version) + " and " +
                                            Decimal(static_cast<long long>(block->bytes.size())) + " bytes"
                                      : "none";
    if (Is(w[2], "none"))
        Expect(!record, "skipped none", found);
    else
        Expect(record && text == w[2].text, "skipped " + QuoteBytes(w[2].text), found);
    return Step::Next;
}

void ScenarioRunner::PrintManifest() {
    ManifestServer* server = Manifest();
    if (server == nullptr) {
        out << "manifest: not running\n";
        return;
    }
    const ManifestServer::Traffic seen = server->Seen();
    out << "manifest: " << ManifestServer::ModeName(server->CurrentMode())
        << " connections=" << Decimal(static_cast<long long>(seen.connections))
        << " requests=" << Decimal(static_cast<long long>(seen.paths.size())) << "\n";
    for (std::size_t i = 0; i < seen.paths.size(); ++i)
        out << "manifest request " << Decimal(static_cast<long long>(i + 1)) << ": "
            << QuoteBytes(seen.paths[i]) << "\n";
}

// The open dialog's title and texts, top to bottom and left to right, as a person reads them.
void ScenarioRunner::PrintDialog() {
    DG::ModalDialog* dialog = DG::Driver::RunningModal();
    if (dialog == nullptr) {
        out << "dialog: none\n";
        return;
    }
    const DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(*dialog);
    out << "dialog: " << QuoteBytes(info.title) << "\n";
    std::vector<DG::Driver::ItemInfo> items = DG::Driver::GetItems(*dialog);
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.rect.y != b.rect.y ? a.rect.y < b.rect.y : a.rect.x < b.rect.x;
    });
    for (const DG::Driver::ItemInfo& item : items) {
        out << "dialog " << ItemName(info.resId, item.id) << ": " << QuoteBytes(item.text);
        if (item.fontStyle != 0)
            out << " style=" << Decimal(item.fontStyle);
        if (item.textColorSet)
            out << " colour=" << Decimal(item.textColor.GetRed()) << "," << Decimal(item.textColor.GetGreen())
                << "," << Decimal(item.textColor.GetBlue());
        if (!item.enabled)
            out << " disabled";
        out << "\n";
    }
}

void ScenarioRunner::PrintPrefs() {
    const std::optional<PreferenceStore::Block>& block = host.Preferences().Current();
    if (!block) {
        out << "prefs: none\n";
        return;
    }
    out << "prefs: version=" << Decimal(block->version)
        << " size=" << Decimal(static_cast<long long>(block->bytes.size())) << " " << BlockText(block->bytes)
        << "\n";
}

} // namespace nordlint::host
