/*
 * Runs a line-based script against a simulated host and reports how it went. RunText splits each
 * line into words, finds the first in the commands table and calls the handler stored there, which
 * parses the rest and acts on host. A handler returning false ends the run with result 2, while a
 * failed expectation is noted in expectFailed, lets the script go on and makes the final result 1.
 * Transcript and failed expectations go to out, script errors to err. Scripts give angles in
 * degrees, while north and sun angles are stored in radians.
 */
#include "Scenario.hpp"

#include "Src/Geodesy/GridConvergence.hpp"
#include "ScenarioText.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace nordlint::host {
namespace {

// Radians per degree: multiply on the way into a record, divide on the way out to text.
constexpr double kDeg = 0.017453292519943295;
// The viewtable commands set, print and check the add-on data stored under this one name.
const char* const kViewTableName = "tolvo_Nordlint_Zobrazeni";

bool ParseNumber(const std::string& text, double& value) {
    // Tested first, because strtod on an empty text stops at its terminator and would look like a
    // valid 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "12abc" fails, and isfinite turns away "inf", "nan" and
    // overflowing input such as "1e999".
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

bool ParseInteger(const std::string& text, long long& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // The base is chosen here rather than left to strtoll, so "0x1F" gives 31 but "010" gives 10
    // and not the octal 8. A bare "0x" is read as decimal and fails at the x.
    int base = (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) ? 16 : 10;
    value = std::strtoll(text.c_str(), &end, base);
    return end != nullptr && *end == '\0';
}

// "key=value" into its two halves.
bool SplitAssignment(const std::string& word, std::string& key, std::string& value) {
    auto eq = word.find('=');
    // An empty key is refused, an empty value is not: "a=" gives "a" and "". Only the first '='
    // splits, so "a=b=c" gives "a" and "b=c".
    if (eq == std::string::npos || eq == 0)
        return false;
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
    return true;
}

// Counts the digits after the point, so an expectation is compared as precisely as it was written:
// "90.25" gives 5 - 2 - 1 = 2, "90" gives 0.
int DecimalsOf(const std::string& number) {
    auto dot = number.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
}

std::string Fixed(double value, int decimals) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, value);
    std::string s = b;
    // "-0.00" and "0.00" are the same angle.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1);
    return s;
}

bool ParseDate(const std::string& text, NlDateTime& dt) {
    int y, m, d;
    char tail;
    // The extra %c catches trailing text: "2024-06-21" converts three fields, "2024-06-21x" four,
    // and anything but three is refused. dt is written only after the checks, so a bad date leaves
    // it alone.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    dt.year = static_cast<std::uint16_t>(y);
    dt.month = static_cast<std::uint16_t>(m);
    dt.day = static_cast<std::uint16_t>(d);
    return true;
}

bool ParseTime(const std::string& text, NlDateTime& dt) {
    // Seconds start at 0 because a time without them, such as "12:30", converts just two fields
    // and never writes s.
    int h, mi, s = 0;
    char tail;
    int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &mi, &s, &tail);
    if ((n != 2 && n != 3) || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    dt.hour = static_cast<std::uint16_t>(h);
    dt.minute = static_cast<std::uint16_t>(mi);
    dt.second = static_cast<std::uint16_t>(s);
    return true;
}

std::string DateTimeText(const NlDateTime& dt, std::uint8_t flag) {
    char b[64];
    std::snprintf(b, sizeof b, "%04u-%02u-%02u %02u:%02u:%02u summer=%u", dt.year, dt.month, dt.day, dt.hour,
                  dt.minute, dt.second, flag);
    return b;
}

std::string GuidText(const GS::Guid& g) {
    GS::ByteString b = g.ToUniString().ToCStr(GS::CC_Bytes);
    return std::string(b.data(), b.size());
}

// "TYPE:GUID" as scenario files name a window.
bool ParseWindow(const std::string& text, WindowRef& window) {
    auto colon = text.find(':');
    long long type = 0;
    // The type is range-checked before the cast below, so a large number is refused instead of
    // wrapping to another window type.
    if (colon == std::string::npos || !ParseInteger(text.substr(0, colon), type) || type < INT32_MIN || type > INT32_MAX)
        return false;
    window.typeCode = static_cast<std::int32_t>(type);
    // typeCode is already set when the GUID turns out bad, so window is only meaningful if this
    // returns true.
    return GS::Guid::Parse(text.substr(colon + 1).c_str(), window.database);
}

// Packs exactly four printable characters, space excluded, into one number with the first in the
// highest byte: "ABCD" becomes 0x41424344. After a bad character selector holds a partial value,
// so callers must check the result.
bool ParseSelector(const std::string& text, std::uint32_t& selector) {
    if (text.size() != 4)
        return false;
    selector = 0;
    for (char c : text) {
        if (c < 0x21 || c > 0x7E)
            return false;
        selector = (selector << 8) | static_cast<std::uint8_t>(c);
    }
    return true;
}

// Ties a script word to a member of HostSwitches through a member pointer, so DoHost needs no
// branch per switch.
struct SwitchName {
    const char* name;
    bool HostSwitches::*flag;
};

// A new switch needs a row here to be settable, and its name in HelpText to be found by users.
const SwitchName kSwitches[] = {
    {"geo-moves-north", &HostSwitches::geoWriteMovesPlaceNorth},
    {"sun-kind-reset", &HostSwitches::northChangeResetsSunKind},
    {"projection-flips", &HostSwitches::projectionKindFlips},
    {"sun-turns", &HostSwitches::sunTurnsWithNorth},
    {"remove-missing-fails", &HostSwitches::removeMissingFails},
    {"dark", &HostSwitches::darkTheme},
    {"docked", &HostSwitches::dockedPalettes},
};

} // namespace

ScenarioRunner::ScenarioRunner(SimHost& h, AddOnModule* module, std::ostream& o, std::ostream& e)
    : host(h), addOn(module), out(o), err(e) {
    // Maps the first word of a line to its handler. "viewtable" and "data" share one, which tells
    // them apart by that word.
    commands = {
        {"project", &ScenarioRunner::DoProject},
        {"place", &ScenarioRunner::DoPlace},
        {"teamwork", &ScenarioRunner::DoTeamwork},
        {"fail", &ScenarioRunner::DoFail},
        {"idle", &ScenarioRunner::DoIdle},
        {"print", &ScenarioRunner::DoPrint},
        {"expect", &ScenarioRunner::DoExpect},
        {"menu", &ScenarioRunner::DoMenu},
        {"geo", &ScenarioRunner::DoGeo},
        {"view3d", &ScenarioRunner::DoView3d},
        {"host", &ScenarioRunner::DoHost},
        {"palette-message", &ScenarioRunner::DoPaletteMessage},
        {"view", &ScenarioRunner::DoView},
        {"window", &ScenarioRunner::DoWindow},
        {"viewtable", &ScenarioRunner::DoViewTable},
        {"data", &ScenarioRunner::DoViewTable},
        {"say", &ScenarioRunner::DoSay},
    };
    // Report lines enter the transcript as the host issues them, between the output of the
    // commands around them. The lambda holds this, so it must not stay registered after the runner
    // is gone.
    host.SetReportSink([this](const ReportLine& line) {
        out << (line.alert ? "report (alert): " : "report: ") << line.text << "\n";
    });
}

// Takes back the sink, which would otherwise call into a destroyed runner at the next report line.
ScenarioRunner::~ScenarioRunner() { host.SetReportSink(nullptr); }

// Written by hand and not derived from the commands table, so a new or changed command has to be
// edited in both places.
const char* ScenarioRunner::HelpText() {
    return "Scenario files: UTF-8 text, one command per line, '#' starts a comment, words separated by\n"
           "spaces; a \"double-quoted word\" may hold spaces and \\n \\r \\t \\0 \\\\ \\\".\n"
           "  project new | close | save FILE | open FILE\n"
           "  place [lat=DEG] [lon=DEG] [north=DEG] [date=YYYY-MM-DD] [time=HH:MM[:SS]] [summer=0|1]\n"
           "  geo [north=DEG] [dirx=X] [diry=Y]\n"
           "  view3d [kind=N] [sunkind=N] [a=DEG] [b=DEG] [sun=site] [date=…] [time=…] [summer=0|1]\n"
           "  teamwork locked | free\n"
           "  host SWITCH on|off     (geo-moves-north, sun-kind-reset, projection-flips,\n"
           "                         sun-turns, remove-missing-fails, dark, docked)\n"
           "  fail SELECTOR [CODE] always | once | nth=N | off\n"
           "  idle DURATION          (900ms, 15s, 2min: advances the host's clock)\n"
           "  menu ID                (choose a menu command)\n"
           "  palette-message CODE   (the host sends the palette a message)\n"
           "  view add GUID \"NAME\" window=TYPE:GUID | view open GUID\n"
           "  window open TYPE:GUID | window switch TYPE:GUID\n"
           "  viewtable set \"TEXT\" [version=N] | data set NAME \"TEXT\" [version=N]\n"
           "  say TEXT...            (prints a narration line into the transcript)\n"
           "  print place | data | report | menus | geo | view3d | views | convergence\n"
           "  expect report \"TEXT\" | north DEG | data NAME \"TEXT\" | data NAME none\n"
           "  expect menu ID checked|unchecked | sun [a=DEG] [b=DEG] [kind=N]\n"
           "  expect viewtable \"TEXT\" | viewtable none\n";
}

int ScenarioRunner::RunFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << path << ": cannot open\n";
        // The same result as for a script error, so a caller can tell "could not run" from
        // "expectations failed", which is 1.
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    return RunText(text.str(), path);
}

// Returns 0 when the script ran and its expectations held, 1 when it ran but some failed, and 2
// when a line stopped it. The counters are reset here but host isn't, so a second script continues
// with the project and settings the first one left.
int ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
    source = sourceName;
    expectFailed = false;
    std::istringstream in(text);
    std::string line;
    lineNo = 0;
    // Lines are cut before quotes are looked at, so a quoted word can't run over a line end; \n
    // inside the quotes serves for that.
    while (std::getline(in, line)) {
        ++lineNo;
        Words words;
        std::string error;
        if (!SplitScenarioLine(line, words, error)) {
            Fail(error);
            return 2;
        }
        // A line that yields no words is skipped, though it has been counted for the line numbers
        // in messages.
        if (words.empty())
            continue;
        auto it = commands.find(words[0]);
        if (it == commands.end()) {
            Fail("unknown command '" + words[0] + "'");
            return 2;
        }
        // Handlers report their error through Fail before returning false, so nothing is printed
        // here. They get the full word list, with the command itself at index 0.
        if (!(this->*(it->second))(words))
            return 2;
    }
    return expectFailed ? 1 : 0;
}

// Returns false so a handler can report and stop with a single "return Fail(...)".
bool ScenarioRunner::Fail(const std::string& message) {
    err << source << ":" << lineNo << ": " << message << "\n";
    return false;
}

// Unlike Fail it returns nothing and writes to out, so one run can list several failed
// expectations.
void ScenarioRunner::Expect(bool held, const std::string& expected, const std::string& found) {
    if (held)
        return;
    expectFailed = true;
    out << source << ":" << lineNo << ": expect failed: expected " << expected << ", found " << found << "\n";
}

// Handlers call this before CurrentProject and pass a false result straight on, since the error
// has already been printed.
bool ScenarioRunner::NeedProject() {
    if (host.IsProjectOpen())
        return true;
    return Fail("no project is open");
}

bool ScenarioRunner::DoSay(const Words& w) {
    out << "#";
    // Starts after the command word and joins with one space, so wider gaps between unquoted words
    // shrink.
    for (std::size_t i = 1; i < w.size(); ++i)
        out << " " << w[i];
    out << "\n";
    return true;
}

// The word count is part of each match, so "project save" without a file name ends in the usage
// message.
bool ScenarioRunner::DoProject(const Words& w) {
    std::string error;
    if (w.size() == 2 && w[1] == "new") {
        host.NewProject();
    } else if (w.size() == 2 && w[1] == "close") {
        host.CloseProject();
    } else if (w.size() == 3 && w[1] == "save") {
        if (!host.SaveProject(w[2], error))
            return Fail(error);
    } else if (w.size() == 3 && w[1] == "open") {
        if (!host.OpenProject(w[2], error))
            return Fail(error);
    } else {
        return Fail("usage: project new | close | save FILE | open FILE");
    }
    return true;
}

bool ScenarioRunner::DoPlace(const Words& w) {
    if (!NeedProject())
        return false;
    NlPlaceRecord& place = host.CurrentProject().place;
    // Settings go into a copy, so one bad word later in the line leaves the project's place
    // unchanged.
    NlPlaceRecord next = place;
    if (w.size() < 2)
        return Fail("usage: place [lat=DEG] [lon=DEG] [north=DEG] [date=…] [time=…] [summer=0|1]");
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        double v = 0;
        if (!SplitAssignment(w[i], key, value))
            return Fail("expected key=value, got '" + w[i] + "'");
        if (key == "date" || key == "time") {
            // Dates and times are handled before ParseNumber, which would refuse them.
            if (!(key == "date" ? ParseDate(value, next.dateTime) : ParseTime(value, next.dateTime)))
                return Fail("bad " + key + " '" + value + "'");
            continue;
        }
        if (!ParseNumber(value, v))
            return Fail("bad number '" + value + "'");
        if (key == "lat")
            next.latitude = v;
        else if (key == "lon")
            next.longitude = v;
        else if (key == "north")
            next.north = v * kDeg;
        else if (key == "summer")
            next.dateTimeFlag = v != 0 ? 1 : 0;
        else
            return Fail("unknown place setting '" + key + "'");
    }
    // Changed as the user would in the host's own dialog: the geo-location follows the north.
    if (next.north != place.north)
        host.CurrentProject().geo.north = next.north;
    // Stored only after the north comparison above, which needs the old value. When north is
    // unchanged, a separate value given by the geo command survives.
    place = next;
    // The sun angles depend on position, north and time, so they are worked out again from the
    // record just stored.
    SimHost::ComputeSun(place, place.sunAngleA, place.sunAngleB);
    return true;
}

bool ScenarioRunner::DoGeo(const Words& w) {
    if (!NeedProject())
        return false;
    // A copy written back at the end, so a bad word changes nothing. The place record isn't
    // touched, which lets a script make the two norths differ on purpose.
    NlGeoLocation geo = host.CurrentProject().geo;
    if (w.size() < 2)
        return Fail("usage: geo [north=DEG] [dirx=X] [diry=Y]");
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        double v = 0;
        if (!SplitAssignment(w[i], key, value) || !ParseNumber(value, v))
            return Fail("expected key=NUMBER, got '" + w[i] + "'");
        if (key == "north")
            geo.north = v * kDeg;
        else if (key == "dirx")
            geo.directionX = v;
        else if (key == "diry")
            geo.directionY = v;
        else
            return Fail("unknown geo-location setting '" + key + "'");
    }
    host.CurrentProject().geo = geo;
    return true;
}

bool ScenarioRunner::DoView3d(const Words& w) {
    if (!NeedProject())
        return false;
    // Also edited as a copy. Words are applied from left to right, so a later a= or b= overrides
    // what sun=site computed.
    NlProjection3D v = host.CurrentProject().view3d;
    if (w.size() < 2)
        return Fail("usage: view3d [kind=N] [sunkind=N] [a=DEG] [b=DEG] [date=…] [time=…] [summer=0|1]");
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::string key, value;
        double d = 0;
        if (!SplitAssignment(w[i], key, value))
            return Fail("expected key=value, got '" + w[i] + "'");
        if (key == "date" || key == "time") {
            if (!(key == "date" ? ParseDate(value, v.dateTime) : ParseTime(value, v.dateTime)))
                return Fail("bad " + key + " '" + value + "'");
            continue;
        }
        if (key == "sun" && value == "site") {
            // The sun the host computes for the site at the 3D view's date and time.
            NlPlaceRecord at = host.CurrentProject().place;
            // Uses the date and time read so far: "time=15:00 sun=site" computes for 15:00, while
            // "sun=site time=15:00" computes for the earlier time and then changes only the clock.
            // Since at is a copy, the project's place keeps its own time.
            at.dateTime = v.dateTime;
            at.dateTimeFlag = v.dateTimeFlag;
            SimHost::ComputeSun(at, v.sunAngleA, v.sunAngleB);
            continue;
        }
        if (!ParseNumber(value, d))
            return Fail("bad number '" + value + "'");
        // Kinds are parsed as numbers and cut to whole ones, so kind=1.9 sets 1.
        if (key == "kind")
            v.projectionKind = static_cast<std::uint8_t>(d);
        else if (key == "sunkind")
            v.sunKind = static_cast<std::int32_t>(d);
        else if (key == "a")
            v.sunAngleA = d * kDeg;
        else if (key == "b")
            v.sunAngleB = d * kDeg;
        else if (key == "summer")
            v.dateTimeFlag = d != 0 ? 1 : 0;
        else
            return Fail("unknown 3D setting '" + key + "'");
    }
    host.CurrentProject().view3d = v;
    return true;
}

bool ScenarioRunner::DoTeamwork(const Words& w) {
    if (!NeedProject())
        return false;
    if (w.size() != 2 || (w[1] != "locked" && w[1] != "free"))
        return Fail("usage: teamwork locked | free");
    host.CurrentProject().locationLocked = w[1] == "locked";
    return true;
}

// Needs no open project, because the switches belong to the host itself.
bool ScenarioRunner::DoHost(const Words& w) {
    if (w.size() != 3 || (w[2] != "on" && w[2] != "off"))
        return Fail("usage: host SWITCH on|off");
    for (const auto& s : kSwitches)
        if (w[1] == s.name) {
            // Follows the member pointer from the table row to the matching flag; anything but
            // "on" was limited to "off" above.
            host.switches.*(s.flag) = w[2] == "on";
            return true;
        }
    return Fail("unknown host switch '" + w[1] + "'");
}

bool ScenarioRunner::DoFail(const Words& w) {
    std::uint32_t selector = 0;
    if (w.size() < 3 || w.size() > 4 || !ParseSelector(w[1], selector))
        return Fail("usage: fail SELECTOR [CODE] always|once|nth=N|off");
    // Used when the line has three words and so gives no code of its own.
    std::int32_t code = ErrInjected;
    if (w.size() == 4) {
        long long c = 0;
        // The range runs from INT32_MIN to UINT32_MAX, so a code can be written signed or as eight
        // hex digits. 0x81000001 is 2164260865, which the casts below turn into -2130706431. Zero
        // is refused.
        if (!ParseInteger(w[2], c) || c == 0 || c < INT32_MIN || c > UINT32_MAX)
            return Fail("bad error code '" + w[2] + "'");
        code = static_cast<std::int32_t>(static_cast<std::uint32_t>(c));
    }
    // The mode is the last word whether or not a code stands before it.
    const std::string& mode = w.back();
    if (mode == "always")
        host.SetFault(selector, FaultMode::Always, code);
    else if (mode == "once")
        host.SetFault(selector, FaultMode::Once, code);
    else if (mode == "off")
        host.SetFault(selector, FaultMode::Off, code);
    else if (mode.rfind("nth=", 0) == 0) {
        long long n = 0;
        // Calls are counted from 1, so nth=0 is refused.
        if (!ParseInteger(mode.substr(4), n) || n < 1)
            return Fail("bad call number in '" + mode + "'");
        host.SetFault(selector, FaultMode::Nth, code, static_cast<std::uint64_t>(n));
    } else {
        return Fail("usage: fail SELECTOR [CODE] always|once|nth=N|off");
    }
    return true;
}

bool ScenarioRunner::DoIdle(const Words& w) {
    if (w.size() != 2)
        return Fail("usage: idle DURATION");
    const std::string& d = w[1];
    // Finds where the number ends: in "1.5min" at index 3, giving the amount 1.5 and the unit
    // "min". Index 0 means there is no number, and npos means there is no unit.
    std::size_t unitAt = d.find_first_not_of("0123456789.");
    double amount = 0;
    if (unitAt == 0 || unitAt == std::string::npos || !ParseNumber(d.substr(0, unitAt), amount))
        return Fail("bad duration '" + d + "' (for example 900ms, 15s, 2min)");
    std::string unit = d.substr(unitAt);
    // Nanoseconds per unit, so 1.5min becomes 1.5 * 60e9 = 90,000,000,000. Zero marks an unknown
    // unit.
    double scale = unit == "ms" ? 1e6 : unit == "s" ? 1e9 : unit == "min" ? 60e9 : 0;
    if (scale == 0)
        return Fail("bad duration unit '" + unit + "'");
    host.Advance(static_cast<std::int64_t>(amount * scale));
    // Runs after the clock has moved, so commands pending by then are carried out before the next
    // script line.
    host.RunPendingCommands();
    return true;
}

bool ScenarioRunner::DoMenu(const Words& w) {
    long long id = 0;
    // Menu ids are 16 bits wide; the check keeps a larger number from wrapping round to some other
    // command in the cast below.
    if (w.size() != 2 || !ParseInteger(w[1], id) || id < INT16_MIN || id > INT16_MAX)
        return Fail("usage: menu ID");
    if (!host.SelectMenu(static_cast<std::int16_t>(id)))
        return Fail("no menu command " + w[1] + " is registered");
    return true;
}

bool ScenarioRunner::DoPaletteMessage(const Words& w) {
    long long code = 0;
    if (w.size() != 2 || !ParseInteger(w[1], code) || code < INT32_MIN || code > INT32_MAX)
        return Fail("usage: palette-message CODE");
    // Messages 7 and 8 ask a question; the host passes room for the answer.
    std::int32_t answer = 0;
    // Other messages get 0 in place of an address. The answer starts at 0, so a palette that
    // writes nothing is printed as 0.
    if (!host.SendPaletteMessage(static_cast<std::int32_t>(code), code == 7 || code == 8 ? reinterpret_cast<intptr_t>(&answer) : 0))
        return Fail("no palette is registered");
    // Message 7 is read back as a single byte and message 8 as the full 32 bits, so each matches
    // the size of its answer.
    if (code == 7)
        out << "palette-message 7: " << static_cast<int>(*reinterpret_cast<std::uint8_t*>(&answer)) << "\n";
    else if (code == 8)
        out << "palette-message 8: " << answer << "\n";
    return true;
}

bool ScenarioRunner::DoView(const Words& w) {
    if (!NeedProject())
        return false;
    if (w.size() == 5 && w[1] == "add") {
        ViewMapItem item;
        std::string key, value;
        if (!GS::Guid::Parse(w[2].c_str(), item.guid))
            return Fail("bad view GUID '" + w[2] + "'");
        item.nameUtf8 = w[3];
        // Checked in full before AddView, so a malformed line adds no view.
        if (!SplitAssignment(w[4], key, value) || key != "window" || !ParseWindow(value, item.window))
            return Fail("expected window=TYPE:GUID, got '" + w[4] + "'");
        host.AddView(item);
        return true;
    }
    if (w.size() == 3 && w[1] == "open") {
        GS::Guid guid;
        if (!GS::Guid::Parse(w[2].c_str(), guid))
            return Fail("bad view GUID '" + w[2] + "'");
        if (!host.OpenViewFromMap(guid))
            return Fail("the View Map has no view " + w[2]);
        return true;
    }
    return Fail("usage: view add GUID \"NAME\" window=TYPE:GUID | view open GUID");
}

bool ScenarioRunner::DoWindow(const Words& w) {
    if (!NeedProject())
        return false;
    WindowRef window;
    if (w.size() != 3 || (w[1] != "open" && w[1] != "switch") || !ParseWindow(w[2], window))
        return Fail("usage: window open TYPE:GUID | window switch TYPE:GUID");
    // Opening takes any well-formed window, while switching fails unless the window is already
    // open.
    if (w[1] == "open")
        host.OpenWindow(window);
    else if (!host.SwitchToWindow(window))
        return Fail("window " + w[2] + " is not open");
    return true;
}

// viewtable set "TEXT" [version=N]   and   data set NAME "TEXT" [version=N]
bool ScenarioRunner::DoViewTable(const Words& w) {
    if (!NeedProject())
        return false;
    bool isData = w[0] == "data";
    // Index of the text: "data set NAME TEXT" has it at 3, "viewtable set TEXT" at 2. One further
    // word, the version, may follow.
    std::size_t at = isData ? 3 : 2;
    if (w.size() < at + 1 || w.size() > at + 2 || w[1] != "set")
        return Fail(isData ? "usage: data set NAME \"TEXT\" [version=N]" : "usage: viewtable set \"TEXT\" [version=N]");
    StoredAddOnData data;
    data.dataVersion = 1;
    data.platformSign = 0x5757;
    // The text is stored with a closing zero byte, so "abc" takes four bytes. DoExpect adds the
    // same byte before it compares, so the two must change together.
    data.bytes = w[at] + std::string(1, '\0');
    if (w.size() == at + 2) {
        std::string key, value;
        long long v = 0;
        if (!SplitAssignment(w[at + 1], key, value) || key != "version" || !ParseInteger(value, v))
            return Fail("expected version=N, got '" + w[at + 1] + "'");
        data.dataVersion = static_cast<std::int32_t>(v);
    }
    // Replaces the entry of that name with its version and sign, or creates it.
    host.CurrentProject().addOnData[Utf8ToUtf16(isData ? w[2] : kViewTableName)] = data;
    return true;
}

// Without a project this and the other project printers write a line saying so and DoPrint still
// succeeds, so printing never ends a script for that reason.
void ScenarioRunner::PrintConvergence() {
    if (!host.IsProjectOpen()) {
        out << "convergence: no project\n";
        return;
    }
    const NlPlaceRecord& p = host.CurrentProject().place;
    double c = GridConvergence(p.latitude, p.longitude);
    // GridConvergence signals a place it has no value for with NaN, which is spelled out here
    // instead of going through Fixed.
    out << "convergence: " << (std::isnan(c) ? std::string("nan (outside 47.7-51.1 N, 12.0-22.6 E)") : Fixed(c, 4))
        << " at " << Fixed(p.latitude, 6) << " N " << Fixed(p.longitude, 6) << " E\n";
}

void ScenarioRunner::PrintPlace() {
    if (!host.IsProjectOpen()) {
        out << "place: no project\n";
        return;
    }
    const NlPlaceRecord& p = host.CurrentProject().place;
    // North is turned back into degrees, and latitude and longitude, already in degrees, are
    // printed as they are.
    out << "place: lat=" << Fixed(p.latitude, 6) << " lon=" << Fixed(p.longitude, 6)
        << " north=" << Fixed(p.north / kDeg, 4) << " time=" << DateTimeText(p.dateTime, p.dateTimeFlag)
        << " locked=" << (host.CurrentProject().locationLocked ? 1 : 0) << "\n";
}

void ScenarioRunner::PrintGeo() {
    if (!host.IsProjectOpen()) {
        out << "geo: no project\n";
        return;
    }
    const NlGeoLocation& g = host.CurrentProject().geo;
    out << "geo: north=" << Fixed(g.north / kDeg, 4) << " dir=" << Fixed(g.directionX, 6) << ","
        << Fixed(g.directionY, 6);
    for (int i = 0; i < NL_GEO_STRING_COUNT; ++i) {
        // Built from a bare pointer, so the text runs up to the first zero unit; each array has to
        // contain one.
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
    // The kind is cast to int because a stream would print the 8-bit value as a character.
    out << "view3d: kind=" << static_cast<int>(v.projectionKind) << " sunkind=" << v.sunKind
        << " a=" << Fixed(v.sunAngleA / kDeg, 4) << " b=" << Fixed(v.sunAngleB / kDeg, 4)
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
    for (const auto& [name, d] : all) {
        char sign[16];
        // Four hex digits, padded with zeros: 0x5757 prints as "0x5757" and 0x57 as "0x0057".
        std::snprintf(sign, sizeof sign, "0x%04X", static_cast<unsigned>(d.platformSign));
        out << "data " << Utf16ToUtf8(name) << ": version=" << d.dataVersion << " sign=" << sign << " "
            << QuoteBytes(d.bytes) << "\n";
    }
}

void ScenarioRunner::PrintReport() {
    if (host.Report().empty())
        out << "report: (empty)\n";
    // Repeats the host's collected lines in the format of the live sink, so a line can appear
    // twice in a transcript.
    for (const auto& line : host.Report())
        out << (line.alert ? "report (alert): " : "report: ") << line.text << "\n";
}

void ScenarioRunner::PrintMenus() {
    if (host.Menus().empty())
        out << "menus: none\n";
    for (const auto& [id, m] : host.Menus()) {
        char flags[16];
        std::snprintf(flags, sizeof flags, "0x%X", m.itemFlags);
        // The checked bit is also written as a word, the same test that "expect menu" applies.
        out << "menu " << id << " group=" << m.groupCode << " flags=" << flags
            << ((m.itemFlags & NL_MENU_FLAG_CHECKED) != 0 ? " checked" : " unchecked") << " " << QuoteBytes(m.text)
            << "\n";
    }
}

void ScenarioRunner::PrintViews() {
    if (!host.IsProjectOpen()) {
        out << "views: no project\n";
        return;
    }
    const Project& p = host.CurrentProject();
    for (const auto& v : p.viewMap)
        out << "view " << GuidText(v.guid) << " " << QuoteBytes(v.nameUtf8) << " window=" << v.window.typeCode << ":"
            << GuidText(v.window.database) << "\n";
    // Printed only if a window is active, so the line may be absent.
    if (p.hasActiveWindow)
        out << "active window " << p.activeWindow.typeCode << ":" << GuidText(p.activeWindow.database) << "\n";
    auto it = p.addOnData.find(Utf8ToUtf16(kViewTableName));
    // Shows the stored bytes quoted, closing zero included, or none if the entry doesn't exist.
    out << "viewtable: " << (it == p.addOnData.end() ? std::string("none") : QuoteBytes(it->second.bytes)) << "\n";
}

bool ScenarioRunner::DoPrint(const Words& w) {
    if (w.size() != 2)
        return Fail("usage: print place|data|report|menus|geo|view3d|views|convergence");
    const std::string& what = w[1];
    if (what == "place")
        PrintPlace();
    else if (what == "data")
        PrintData();
    else if (what == "report")
        PrintReport();
    else if (what == "menus")
        PrintMenus();
    else if (what == "geo")
        PrintGeo();
    else if (what == "view3d")
        PrintView3d();
    else if (what == "views")
        PrintViews();
    else if (what == "convergence")
        PrintConvergence();
    else
        return Fail("cannot print '" + what + "'");
    return true;
}

// A comparison that doesn't hold goes to Expect and still returns true, so the script goes on.
// Only malformed input or a missing project returns false and stops it.
bool ScenarioRunner::DoExpect(const Words& w) {
    if (w.size() < 2)
        return Fail("usage: expect report|north|data|menu|sun|viewtable …");
    const std::string& what = w[1];
    if (what == "report" && w.size() == 3) {
        // Looks at the last report line alone; an earlier line with the right text doesn't count.
        std::string found = host.Report().empty() ? "no report line" : "\"" + host.Report().back().text + "\"";
        Expect(!host.Report().empty() && host.Report().back().text == w[2], "report \"" + w[2] + "\"", found);
        return true;
    }
    if (what == "north" && w.size() == 3) {
        double expected = 0;
        if (!ParseNumber(w[2], expected))
            return Fail("bad number '" + w[2] + "'");
        if (!NeedProject())
            return false;
        // Both sides are rounded to the decimals the script wrote and compared as text. A north of
        // 90.004 meets "90.00" but not "90.000", and 90.4 meets "90".
        int decimals = DecimalsOf(w[2]);
        std::string found = Fixed(host.CurrentProject().place.north / kDeg, decimals);
        Expect(found == Fixed(expected, decimals), "north " + w[2], found);
        return true;
    }
    if ((what == "data" && w.size() == 4) || (what == "viewtable" && w.size() == 3)) {
        if (!NeedProject())
            return false;
        std::string name = what == "data" ? w[2] : kViewTableName;
        const std::string& text = w.back();
        const auto& all = host.CurrentProject().addOnData;
        auto it = all.find(Utf8ToUtf16(name));
        // Quoted for the message only; the comparison uses the raw bytes.
        std::string found = it == all.end() ? "none" : QuoteBytes(it->second.bytes);
        if (text == "none" && w.back() == "none")
            Expect(it == all.end(), what + " none", found);
        else
            Expect(it != all.end() && it->second.bytes == text + std::string(1, '\0'),
                   QuoteBytes(text + std::string(1, '\0')), found);
        return true;
    }
    if (what == "menu" && w.size() == 4 && (w[3] == "checked" || w[3] == "unchecked")) {
        long long id = 0;
        if (!ParseInteger(w[2], id))
            return Fail("bad menu id '" + w[2] + "'");
        auto it = host.Menus().find(static_cast<std::int16_t>(id));
        // An unregistered command gives "no such menu", which equals neither allowed word, so both
        // forms of the expectation fail for it.
        std::string found = it == host.Menus().end()                                  ? "no such menu"
                            : (it->second.itemFlags & NL_MENU_FLAG_CHECKED) != 0 ? "checked"
                                                                                      : "unchecked";
        Expect(found == w[3], "menu " + w[2] + " " + w[3], found);
        return true;
    }
    if (what == "sun" && w.size() >= 3) {
        if (!NeedProject())
            return false;
        const NlProjection3D& v = host.CurrentProject().view3d;
        // Each word is compared by itself, so one line can report a wrong a and a wrong b
        // together.
        for (std::size_t i = 2; i < w.size(); ++i) {
            std::string key, value;
            double expected = 0;
            if (!SplitAssignment(w[i], key, value) || !ParseNumber(value, expected))
                return Fail("expected a=DEG, b=DEG or kind=N, got '" + w[i] + "'");
            int decimals = DecimalsOf(value);
            std::string found;
            if (key == "a")
                found = Fixed(v.sunAngleA / kDeg, decimals);
            else if (key == "b")
                found = Fixed(v.sunAngleB / kDeg, decimals);
            else if (key == "kind")
                found = std::to_string(v.sunKind);
            else
                return Fail("unknown sun value '" + key + "'");
            // The kind is compared as written, so "kind=1" matches a stored 1 but "kind=1.0"
            // doesn't, while angles are rounded as for north.
            std::string want = key == "kind" ? value : Fixed(expected, decimals);
            Expect(found == want, "sun " + key + "=" + value, key + "=" + found);
        }
        return true;
    }
    // Reached when the subject is unknown or its word count or last word fits none of the forms
    // above.
    return Fail("usage: expect report \"TEXT\" | north DEG | data NAME \"TEXT\"|none | menu ID checked|unchecked | "
                "sun a=… b=… kind=… | viewtable \"TEXT\"|none");
}

} // namespace nordlint::host
