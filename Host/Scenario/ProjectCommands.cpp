// The project and the host around it: the project file, place, geo-location and 3D view, the
// Teamwork lock, the host's behaviour switches, injected faults, host time and the menus; what
// is expected of the north, the sun, the menus and the report, and how they print.
#include "Control/MemoryControl.hpp"
#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Host/Scenario/ScenarioRun.hpp"
#include "Host/Scenario/StandardCommands.hpp"
#include "Host/Scenario/Values.hpp"

#include <cmath>
#include <cstdint>
#include <ostream>

namespace nordlint::host::scenario {
namespace {

// ---- the settings tables ---------------------------------------------------------------------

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

// Unlike the latitude and longitude of a place, which are kept in degrees, the north here is
// stored in radians: the file gives degrees, and the printing code turns the field back with
// ToDegrees. So north=90 is held as about 1.5708. The two direction parts have no range of their
// own.
const Setting<NlGeoLocation> kGeoSettings[] = {
    {"north", "DEG", kAnyDegrees, [](NlGeoLocation& g, std::string_view t) { return ReadAngle(t, g.north); }},
    {"dirx", "X", kAnyNumber, [](NlGeoLocation& g, std::string_view t) { return ReadReal(t, g.directionX); }},
    {"diry", "Y", kAnyNumber, [](NlGeoLocation& g, std::string_view t) { return ReadReal(t, g.directionY); }},
};

// Working copy for one `view3d` line. The settings write into it in place of the project, and the
// two flags record which way the sun was given, so that DoView3d can decide once the whole line
// has been read.
struct View3dEdit {
    NlProjection3D view;
    // True once a= or b= has been read. One of them is enough: the other angle then keeps the
    // value the view had before the line.
    bool anglesGiven = false;
    // Only a request: the sun itself is computed in DoView3d, after the date, time and summer flag
    // of the line are in the view.
    bool sunAtSite = false;
};

// The same rows drive both the parsing in DoView3d and the usage text built in AddProjectCommands,
// so a key added here is accepted and documented together.
const Setting<View3dEdit> kView3dSettings[] = {
    {"kind", "N", "an integer 0..255",
     [](View3dEdit& e, std::string_view t) { return ReadInteger(t, e.view.projectionKind); }},
    {"sunkind", "N", kInt32,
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

// What one `expect sun` line asks for. An empty member means that its key was not given, and
// ExpectSun then leaves that value unchecked.
struct SunWanted {
    std::optional<std::string> a, b; // as written: the comparison keeps their decimals
    std::optional<std::int32_t> kind;
};

// Parses the text only to find out whether it is a valid number; degrees and decimals are dropped
// here and read again in ExpectSun. On failure `wanted` stays as it was.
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
    {"kind", "N", kInt32,
     [](SunWanted& s, std::string_view t) {
         // Read into a plain integer first, so that the optional is filled only by a valid number
         // and a bad one never counts as a wanted kind.
         std::int32_t kind = 0;
         if (!ReadInteger(t, kind))
             return false;
         s.kind = kind;
         return true;
     }},
};

// Ties the word used in scenario files to a member of HostSwitches. The pointer to member lets
// DoHost set whichever switch was named with one assignment, without a branch for each.
struct SwitchName {
    const char* name;
    bool HostSwitches::*flag;
};

// Adding a row is enough to make a switch known to the `host` command, to its error message and to
// the help text, since all three walk this table.
const SwitchName kSwitches[] = {
    {"geo-moves-north", &HostSwitches::geoWriteMovesPlaceNorth},
    {"sun-kind-reset", &HostSwitches::northChangeResetsSunKind},
    {"projection-flips", &HostSwitches::projectionKindFlips},
    {"sun-turns", &HostSwitches::sunTurnsWithNorth},
    {"remove-missing-fails", &HostSwitches::removeMissingFails},
    {"dark", &HostSwitches::darkTheme},
    {"docked", &HostSwitches::dockedPalettes},
};

// Joins the names in table order with ", " between them and none in front of the first. Used for
// the help note as well as for the message about an unknown switch.
std::string SwitchNames() {
    std::string names;
    for (const auto& s : kSwitches)
        names += std::string(names.empty() ? "" : ", ") + s.name;
    return names;
}

// `fail memory` holds for one run: the fault is off again when the run returns, however it
// ended, so that the add-on is stopped and checked for leaks with its memory back.
class MemoryFault final : public DomainState {
public:
    // The run is not kept: the fault is set through static calls of GS::MemoryControl, so this
    // object has only to remember whether it set one.
    explicit MemoryFault(ScenarioRun&) {}
    ~MemoryFault() override { TurnOff(); }

    // A later `fail memory` line replaces the earlier setting. Turning the fault off goes through
    // here too and still marks it as set, which merely makes TurnOff switch it off once more.
    void Set(FaultMode mode, std::uint64_t nth) {
        using Fault = GS::MemoryControl::Fault;
        Fault fault = mode == FaultMode::Always ? Fault::Always
                      : mode == FaultMode::Once ? Fault::Once
                      : mode == FaultMode::Nth  ? Fault::Nth
                                                : Fault::Off;
        GS::MemoryControl::SetAllocationFault(fault, nth);
        set = true;
    }
    void RunEnded() override { TurnOff(); }

private:
    // Reached from both RunEnded and the destructor. The flag makes the second call do nothing,
    // and a run that never used `fail memory` leaves the allocation fault untouched.
    void TurnOff() {
        if (set)
            GS::MemoryControl::SetAllocationFault(GS::MemoryControl::Fault::Off);
        set = false;
    }
    bool set = false;
};

// ---- commands --------------------------------------------------------------------------------

Step DoProject(ScenarioRun& run, const Words& w) {
    // Filled by SaveProject or OpenProject when they return false, and then passed on as the
    // reason the run stops.
    std::string error;
    if (w.size() == 2 && Is(w[1], "new")) {
        run.host.NewProject();
    } else if (w.size() == 2 && Is(w[1], "close")) {
        run.host.CloseProject();
    } else if (w.size() == 3 && (Is(w[1], "save") || Is(w[1], "open"))) {
        // Like pictures, project files are taken from the scenario's folder.
        std::filesystem::path file;
        if (!run.Path(w[2].text, file))
            return run.Fail("the file name is not UTF-8 text");
        if (!(Is(w[1], "save") ? run.host.SaveProject(file, error) : run.host.OpenProject(file, error)))
            return run.Fail(error);
    } else {
        // Also the end for a known word with the wrong number of arguments: `project save` without
        // a file and `project new x` both get the usage.
        return Step::Usage;
    }
    return Step::Next;
}

Step DoPlace(ScenarioRun& run, const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    if (run.NoProject())
        return Step::Stop;
    // A reference into the open project, so the assignment further down changes the project
    // itself; `next` is the copy the settings are tried on.
    NlPlaceRecord& place = run.host.CurrentProject().place;
    NlPlaceRecord next = place;
    // All settings of the line take effect or none. In `place lat=50 lon=200` the longitude is out
    // of range, so the run stops with the project's latitude unchanged, although 50 was fine.
    std::string error = ApplySettings(w, 1, "place", kPlaceSettings, next);
    if (!error.empty())
        return run.Fail(error);
    // Changed as the user would in the host's own dialog: the geo-location follows the north.
    if (next.north != place.north)
        run.host.CurrentProject().geo.north = next.north;
    // Must come after the comparison above, which needs the old north. Because of that comparison,
    // `place lat=50` leaves alone a geo-location north that an earlier `geo` line set to something
    // else.
    place = next;
    // The sun angles of the place depend on the values just stored, so they are computed again on
    // each `place` line. The 3D view has its own angles, which stay as they are.
    SimHost::ComputeSun(place, place.sunAngleA, place.sunAngleB);
    return Step::Next;
}

Step DoGeo(ScenarioRun& run, const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    if (run.NoProject())
        return Step::Stop;
    NlGeoLocation geo = run.host.CurrentProject().geo;
    std::string error = ApplySettings(w, 1, "geo-location", kGeoSettings, geo);
    if (!error.empty())
        return run.Fail(error);
    // Stored only when the whole line was good. The place keeps its north: the two records may
    // differ after a `geo` line, whereas a north changed by `place` is copied to the geo-location.
    run.host.CurrentProject().geo = geo;
    return Step::Next;
}

Step DoView3d(ScenarioRun& run, const Words& w) {
    if (w.size() < 2)
        return Step::Usage;
    if (run.NoProject())
        return Step::Stop;
    // Starts from the current view, so keys missing from the line keep their values.
    View3dEdit edit;
    edit.view = run.host.CurrentProject().view3d;
    std::string error = ApplySettings(w, 1, "3D", kView3dSettings, edit);
    if (!error.empty())
        return run.Fail(error);
    // Checked after the whole line is read, so the order of the keys does not matter. Without it,
    // the computed sun would silently overwrite the angles given by a= or b=.
    if (edit.sunAtSite && edit.anglesGiven)
        return run.Fail("sun=site and a=, b= exclude each other");
    if (edit.sunAtSite) {
        // The sun the host computes for the site at the 3D view's date and time.
        NlPlaceRecord at = run.host.CurrentProject().place;
        // `at` is a copy of the place: borrowing the view's date, time and summer flag for the
        // computation leaves the date and time of the project's place alone.
        at.dateTime = edit.view.dateTime;
        at.dateTimeFlag = edit.view.dateTimeFlag;
        SimHost::ComputeSun(at, edit.view.sunAngleA, edit.view.sunAngleB);
    }
    run.host.CurrentProject().view3d = edit.view;
    return Step::Next;
}

Step DoTeamwork(ScenarioRun& run, const Words& w) {
    if (w.size() != 2 || (!Is(w[1], "locked") && !Is(w[1], "free")))
        return Step::Usage;
    if (run.NoProject())
        return Step::Stop;
    // The check at the top has let through only `locked` and `free`, so anything that is not
    // `locked` means free here.
    run.host.CurrentProject().locationLocked = Is(w[1], "locked");
    return Step::Next;
}

Step DoHost(ScenarioRun& run, const Words& w) {
    if (w.size() != 3 || (!Is(w[2], "on") && !Is(w[2], "off")))
        return Step::Usage;
    for (const auto& s : kSwitches)
        if (Is(w[1], s.name)) {
            run.host.switches.*(s.flag) = Is(w[2], "on");
            // Called after the flag is changed, so that the user interface side picks up the new
            // value before the next line runs.
            run.ui.SyncSwitches();
            return Step::Next;
        }
    // Reached only when no row of the table matched, so the message can list the names that would
    // have.
    return run.Fail("unknown host switch " + Shown(w[1]) + " (known: " + SwitchNames() + ")");
}

Step DoFail(ScenarioRun& run, const Words& w) {
    FaultMode mode = FaultMode::Off;
    std::uint64_t nth = 0;
    bool badCount = false;
    // Tested before the selector form, because `fail memory once` has three words just like `fail
    // SADT once`; otherwise `memory` would be refused as a bad selector.
    if (w.size() >= 2 && Is(w[1], "memory")) {
        if (w.size() != 3)
            return run.FailForm(1);
        // A false result has two meanings, told apart by badCount: a wrong number in nth=N gets
        // its own message, and any other unknown word gets the usage of this form. FailForm takes
        // the form's place in the list registered for `fail`: 0 for a selector, 1 for memory.
        if (!ReadFaultMode(w[2], mode, nth, badCount))
            return badCount ? run.Fail("bad call number " + Shown(w[2]) + " (expected nth=N, N from 1)")
                            : run.FailForm(1);
        run.State<MemoryFault>().Set(mode, nth);
        return Step::Next;
    }
    std::uint32_t selector = 0;
    if (w.size() < 3 || w.size() > 4)
        return run.FailForm(0);
    if (!ReadSelector(w[1], selector))
        return run.Fail("bad selector " + Shown(w[1]) + " (expected four printable characters, e.g. SADT)");
    // Stays in force when the line has no CODE, that is, with three words.
    std::int32_t code = ErrInjected;
    if (w.size() == 4) {
        long long c = 0;
        // The range covers signed and unsigned 32-bit values, so that a code can be written either
        // way. Zero is refused even though it lies in the range.
        if (!ReadInteger(w[2], std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::uint32_t>::max(), c, true) ||
            c == 0)
            return run.Fail("bad error code " + Shown(w[2]) +
                            " (expected a non-zero 32-bit integer, decimal or 0x hexadecimal)");
        // Goes through the unsigned type to keep the 32 bits as written: 0xFFFFFFFF is read as
        // 4294967295 and becomes -1, the same code as a plain -1.
        code = static_cast<std::int32_t>(static_cast<std::uint32_t>(c));
    }
    // The mode is the last word with or without a CODE: w[2] in `fail SADT nth=2`, w[3] in `fail
    // SADT -5 nth=2`.
    if (!ReadFaultMode(w.back(), mode, nth, badCount))
        return badCount ? run.Fail("bad call number " + Shown(w.back()) + " (expected nth=N, N from 1)")
                        : run.FailForm(0);
    run.host.SetFault(selector, mode, code, nth);
    return Step::Next;
}

Step DoIdle(ScenarioRun& run, const Words& w) {
    // A quoted word is text and never a number, so it cannot be a duration.
    if (w.size() != 2 || w[1].quoted)
        return Step::Usage;
    std::int64_t ns = 0;
    std::string error;
    if (!DurationNs(w[1].text, run.host.NowNs(), ns, error))
        return run.Fail(error);
    // Posted commands and palette events run inside this call, so the run may have been halted by
    // the time it returns. That is why the result below asks Halted instead of simply going on to
    // the next line.
    run.ui.Idle(ns);
    run.AfterModal();
    return run.Halted() ? Step::Stop : Step::Next;
}

Step DoMenu(ScenarioRun& run, const Words& w) {
    if (w.size() != 2)
        return Step::Usage;
    long long id = 0;
    // The range check makes the narrowing cast below exact: 40000 is refused here, where the cast
    // alone would turn it into -25536.
    if (!ReadInteger(w[1], INT16_MIN, INT16_MAX, id))
        return run.Fail("bad menu id " + Shown(w[1]) + " (expected " + IntegerRange(INT16_MIN, INT16_MAX) +
                        ")");
    if (!run.host.SelectMenu(static_cast<std::int16_t>(id)))
        return run.Fail("no menu command " + w[1].text + " is registered");
    return Step::Next;
}

// ---- expectations ----------------------------------------------------------------------------

Step ExpectReport(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    // Only the newest report line is compared, and its text must match exactly; earlier lines and
    // the alert mark play no part. An empty report fails the expectation but does not stop the
    // run.
    const auto& report = run.host.Report();
    std::string found = report.empty() ? "no report line" : "\"" + report.back().text + "\"";
    run.Expect(!report.empty() && report.back().text == w[2].text, "report \"" + w[2].text + "\"", found);
    return Step::Next;
}

Step ExpectNorth(ScenarioRun& run, const Words& w) {
    if (w.size() != 3)
        return Step::Usage;
    double expected = 0;
    int decimals = 0;
    // Read before the project is looked at, so a malformed number is reported as such even when no
    // project is open.
    if (w[2].quoted || !ReadExpectedDegrees(w[2].text, expected, decimals))
        return run.Fail("bad north " + Shown(w[2]) + " (expected " + kExpectedDegrees + ")");
    if (run.NoProject())
        return Step::Stop;
    // Compared as text, rounded to as many decimals as the scenario wrote. With `expect north
    // 12.50`, a north of 12.504 degrees prints as 12.50 and holds, while 12.506 prints as 12.51
    // and fails.
    std::string found = FormatFixed(ToDegrees(run.host.CurrentProject().place.north), decimals);
    run.Expect(found == FormatFixed(expected, decimals), "north " + w[2].text, found);
    return Step::Next;
}

Step ExpectMenu(ScenarioRun& run, const Words& w) {
    if (w.size() != 4 || (!Is(w[3], "checked") && !Is(w[3], "unchecked")))
        return Step::Usage;
    long long id = 0;
    if (!ReadInteger(w[2], INT16_MIN, INT16_MAX, id))
        return run.Fail("bad menu id " + Shown(w[2]) + " (expected " + IntegerRange(INT16_MIN, INT16_MAX) +
                        ")");
    auto it = run.host.Menus().find(static_cast<std::int16_t>(id));
    // An id that is not registered gives a text equal to neither accepted word, so the expectation
    // fails for `unchecked` as well as for `checked`.
    std::string found = it == run.host.Menus().end()                         ? "no such menu"
                        : (it->second.itemFlags & NL_MENU_FLAG_CHECKED) != 0 ? "checked"
                                                                             : "unchecked";
    run.Expect(found == w[3].text, "menu " + w[2].text + " " + w[3].text, found);
    return Step::Next;
}

Step ExpectSun(ScenarioRun& run, const Words& w) {
    if (w.size() < 3)
        return Step::Usage;
    SunWanted wanted;
    // Starts at word 2, since words 0 and 1 are `expect sun` itself; commands such as `place`
    // start at 1.
    std::string error = ApplySettings(w, 2, "sun", kSunExpectations, wanted);
    if (!error.empty())
        return run.Fail(error);
    if (run.NoProject())
        return Step::Stop;
    const NlProjection3D& v = run.host.CurrentProject().view3d;
    // Checks one angle of the 3D view, not of the place, and does nothing when its key was absent.
    // Each key is a separate expectation, so one line can report several failures.
    auto angle = [&](const char* key, const std::optional<std::string>& text, double radians) {
        if (!text)
            return;
        double degrees = 0;
        int decimals = 0;
        // The result can be ignored: ReadWantedDegrees accepted this same text before it was
        // stored. The call is repeated for the value and its number of decimals.
        ReadExpectedDegrees(*text, degrees, decimals);
        std::string found = FormatFixed(ToDegrees(radians), decimals);
        run.Expect(found == FormatFixed(degrees, decimals), std::string("sun ") + key + "=" + *text,
                   std::string(key) + "=" + found);
    };
    angle("a", wanted.a, v.sunAngleA);
    angle("b", wanted.b, v.sunAngleB);
    if (wanted.kind)
        run.Expect(v.sunKind == *wanted.kind, "sun kind=" + Decimal(*wanted.kind),
                   "kind=" + Decimal(v.sunKind));
    return Step::Next;
}

// ---- printing --------------------------------------------------------------------------------

void PrintPlace(ScenarioRun& run) {
    // Printing without a project is no error: it leaves a line in the transcript and the run goes
    // on, whereas `expect north` stops there.
    if (!run.host.IsProjectOpen()) {
        run.out << "place: no project\n";
        return;
    }
    const NlPlaceRecord& p = run.host.CurrentProject().place;
    // Latitude and longitude are already in degrees and print as they are; the north is in radians
    // and has to be converted first.
    run.out << "place: lat=" << FormatFixed(p.latitude, 6) << " lon=" << FormatFixed(p.longitude, 6)
            << " north=" << FormatFixed(ToDegrees(p.north), 4)
            << " time=" << DateTimeText(p.dateTime, p.dateTimeFlag)
            << " locked=" << (run.host.CurrentProject().locationLocked ? "1" : "0") << "\n";
}

void PrintReport(ScenarioRun& run) {
    if (run.host.Report().empty())
        run.out << "report: (empty)\n";
    // Prints the whole report, oldest line first, unlike ExpectReport, which looks at the last
    // line only.
    for (const auto& line : run.host.Report())
        run.out << (line.alert ? "report (alert): " : "report: ") << line.text << "\n";
}

void PrintMenus(ScenarioRun& run) {
    if (run.host.Menus().empty())
        run.out << "menus: none\n";
    // Each line gives the raw flags and the checked state drawn from them, by the same bit test
    // ExpectMenu uses.
    for (const auto& [id, m] : run.host.Menus())
        run.out << "menu " << Decimal(id) << " group=" << Decimal(m.groupCode)
                << " flags=" << Hex(m.itemFlags, 1)
                << ((m.itemFlags & NL_MENU_FLAG_CHECKED) != 0 ? " checked" : " unchecked") << " "
                << QuoteBytes(m.text) << "\n";
}

void PrintGeo(ScenarioRun& run) {
    if (!run.host.IsProjectOpen()) {
        run.out << "geo: no project\n";
        return;
    }
    const NlGeoLocation& g = run.host.CurrentProject().geo;
    run.out << "geo: north=" << FormatFixed(ToDegrees(g.north), 4) << " dir=" << FormatFixed(g.directionX, 6)
            << "," << FormatFixed(g.directionY, 6);
    for (int i = 0; i < NL_GEO_STRING_COUNT; ++i) {
        // The string is built from a pointer alone, so it ends at the first zero unit of the
        // entry.
        std::u16string s(reinterpret_cast<const char16_t*>(g.strings[i]));
        run.out << " " << QuoteBytes(Utf16ToUtf8(s));
    }
    run.out << "\n";
}

void PrintView3d(ScenarioRun& run) {
    if (!run.host.IsProjectOpen()) {
        run.out << "view3d: no project\n";
        return;
    }
    const NlProjection3D& v = run.host.CurrentProject().view3d;
    run.out << "view3d: kind=" << Decimal(v.projectionKind) << " sunkind=" << Decimal(v.sunKind)
            << " a=" << FormatFixed(ToDegrees(v.sunAngleA), 4)
            << " b=" << FormatFixed(ToDegrees(v.sunAngleB), 4)
            << " time=" << DateTimeText(v.dateTime, v.dateTimeFlag) << "\n";
}

void PrintConvergence(ScenarioRun& run) {
    if (!run.host.IsProjectOpen()) {
        run.out << "convergence: no project\n";
        return;
    }
    const NlPlaceRecord& p = run.host.CurrentProject().place;
    // Gives NaN for a place outside the area named in the text below, which is then printed in
    // place of a number.
    double c = GridConvergence(p.latitude, p.longitude);
    run.out << "convergence: "
            << (std::isnan(c) ? std::string("nan (outside 47.7-51.1 N, 12.0-22.6 E)") : FormatFixed(c, 4))
            << " at " << FormatFixed(p.latitude, 6) << " N " << FormatFixed(p.longitude, 6) << " E\n";
}

} // namespace

// Connects the functions above to the words of the scenario language. The leading number of a row
// sets its place among the rows of its kind.
void AddProjectCommands(Registry& r) {
    // Shared by both forms of `fail`, which read their mode with the same ReadFaultMode.
    const std::string modes = "always|once|nth=N|off";
    r.AddCommand({10, "project", {{"new | close | save FILE | open FILE", ""}}, &DoProject});
    r.AddCommand({20, "place", {{SettingsUsage(kPlaceSettings), ""}}, &DoPlace});
    r.AddCommand({30, "geo", {{SettingsUsage(kGeoSettings), ""}}, &DoGeo});
    r.AddCommand({40, "view3d", {{SettingsUsage(kView3dSettings), ""}}, &DoView3d});
    r.AddCommand({50, "teamwork", {{"locked | free", ""}}, &DoTeamwork});
    r.AddCommand({60, "host", {{"SWITCH on|off", "(" + SwitchNames() + ")"}}, &DoHost});
    // The order of the two forms matters: DoFail names them by index when it reports a usage
    // error, so swapping them would show the wrong usage.
    r.AddCommand({70,
                  "fail",
                  {{"SELECTOR [CODE] " + modes,
                    "(the host operation SELECTOR, e.g. SADT, answers CODE, by default an injected error)"},
                   {"memory " + modes, "(the host's memory manager refuses the add-on's allocations)"}},
                  &DoFail});
    r.AddCommand(
        {80,
         "idle",
         {{"DURATION", "(900ms, 15s, 2min: advances the host's clock; a shown palette gets an idle event "
                       "every 100 ms of it; the add-on's threads finish what became due, then the posted "
                       "commands run)"}},
         &DoIdle});
    r.AddCommand({90, "menu", {{"ID", "(choose a menu command)"}}, &DoMenu});

    r.AddExpectation({10, "report", "\"TEXT\"", &ExpectReport});
    r.AddExpectation({20, "north", "DEG", &ExpectNorth});
    r.AddExpectation({40, "menu", "ID checked|unchecked", &ExpectMenu});
    // The usage comes from the table ExpectSun parses with, as it does for `place`, `geo` and
    // `view3d`, so the two cannot drift apart.
    r.AddExpectation({50, "sun", SettingsUsage(kSunExpectations), &ExpectSun});

    r.AddPrintable({10, "place", &PrintPlace, false});
    r.AddPrintable({30, "report", &PrintReport, false});
    r.AddPrintable({40, "menus", &PrintMenus, false});
    r.AddPrintable({50, "geo", &PrintGeo, false});
    r.AddPrintable({60, "view3d", &PrintView3d, false});
    r.AddPrintable({80, "convergence", &PrintConvergence, false});

    // Makes the fault's state known to the registry; DoFail reaches it through
    // run.State<MemoryFault>().
    r.AddState<MemoryFault>();
}

} // namespace nordlint::host::scenario
