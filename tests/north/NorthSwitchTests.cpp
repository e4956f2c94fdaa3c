#include "AddOnMain/Wiring.hpp"
#include "North/Angles.hpp"
#include "North/DecimalText.hpp"
#include "North/NorthChanged.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "tests/support/HostFixture.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace nordlint {
namespace {

using testing::HostFixture;
using testing::kDeg;

const char* const kRecord = "tolvo_Nordlint_Sever";
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kNotChanged = "tolvo. Nordlint: sever projektu se nepodařilo změnit.";
const std::string kRecordUnreadable =
    "tolvo. Nordlint: z projektu se nepodařilo přečíst, který sever platí; sever projektu zůstal beze "
    "změny.";
const std::string kRecordAbsurd =
    "tolvo. Nordlint: sever projektu zůstal beze změny: údaj o tom, který sever platí, je v projektu "
    "poškozený (meridiánová konvergence nebo kartografický sever mimo možné meze). Nastavte sever ručně "
    "v Umístění projektu, nebo otevřete starší uloženou kopii projektu.";

std::string Str(const GS::ByteString& b) {
    return std::string(b.data(), b.size());
}

TEST(Angles, NormalizeFoldsIntoOneTurnAndSnapsTheLastNanodegree) {
    const struct {
        double in, out;
    } cases[] = {{90, 90},
                 {450, 90},
                 {-30, 330},
                 {360, 0},
                 {-360, 0},
                 {720.5, 0.5},
                 {359.9999999995, 0},
                 {-1e-10, 0},
                 {359.999999998, 359.999999998},
                 {0, 0},
                 {-0.0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeAngle(c.in), c.out) << c.in;
}

TEST(Angles, FormatUsesTwoDecimalsADecimalCommaAndADegreeSign) {
    const struct {
        double in;
        const char* out;
    } cases[] = {{82.1794, "82,18°"},  {-10, "-10,00°"}, {0, "0,00°"},      {7.8206, "7,82°"},
                 {359.996, "360,00°"}, {-0.0, "0,00°"},  {-0.004, "0,00°"}, {-0.006, "-0,01°"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(FormatAngle(c.in)), c.out) << c.in;
}

// An angle text keeps to the 31 bytes (and NUL) an angle has always had; a cut falls before a
// character it would split, never inside the degree sign's two bytes. PROJ is no help here: the
// whole texts are printf's "%.2f" of each value (glibc), with a comma.
TEST(Angles, FormatKeepsTo31BytesAndNeverSplitsACharacter) {
    const struct {
        double in;
        const char* out;
    } cases[] = {
        {1e25, "10000000000000000905969664,00°"},   // 31 bytes: whole
        {-1e25, "-10000000000000000905969664,00"},  // the degree sign would be split: it goes
        {1e26, "100000000000000004764729344,00"},   // the same
        {-1e26, "-100000000000000004764729344,00"}, // the cut falls just before the degree sign
        {1e300, "1000000000000000052504760255204"}, // only digits fit
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(FormatAngle(c.in)), c.out) << c.in;
    for (double v : {1e20, -1e24, 123456789012345678901234.0, 1e27, -1e27, 1e300, -1e300,
                     -std::numeric_limits<double>::max(), 82.1794}) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.2f", v);
        std::string expected = std::string(whole) + "°";
        expected[std::strlen(whole) - 3] = ',';
        const std::string text = Str(FormatAngle(v));
        EXPECT_LE(text.size(), 31u) << v;
        EXPECT_EQ(expected.compare(0, text.size(), text), 0) << v << ": a prefix of " << expected;
        EXPECT_TRUE(text.size() == expected.size() || (expected[text.size()] & 0xC0) != 0x80)
            << v << ": cut inside a character";
    }
}

class Switching : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The check mark lives in the host's menu; register the item and show the north there,
        // as the add-on's start-up would.
        host->Menus()[32500].resId = 32500;
        InstallNorthDisplay();
    }
    void TearDown() override {
        UninstallNorthDisplay();
        ForgetUnrecordedNorthState(); // what a double fault left belongs to this test's project
        HostFixture::TearDown();
    }
    bool Checked() { return (host->Menus()[32500].itemFlags & 0x2) != 0; }
    void Record(double convergence, double cartographic) {
        char line[96];
        std::snprintf(line, sizeof line, "NLT2 1 %.10f %.10f", convergence, cartographic);
        SetData(kRecord, std::string(line) + '\0');
    }
    // Where an operation left the project: the north, the stored record (null: none) and the
    // last report line, which is never an alert for a change that happened.
    void ExpectOutcome(double north, const char* record, const char* report) {
        EXPECT_NEAR(NorthDegrees(), north, 1e-9);
        if (record == nullptr)
            EXPECT_FALSE(Data(kRecord).has_value());
        else
            EXPECT_EQ(Data(kRecord), std::string(record) + '\0');
        ASSERT_NE(LastReport(), nullptr);
        EXPECT_EQ(LastReport()->text, report);
        EXPECT_FALSE(LastReport()->alert);
    }
    std::uint64_t Writes() {
        return host->CallCount(NL_SEL_SET_PLACE) + host->CallCount(NL_SEL_SET_GEO) +
               host->CallCount(NL_SEL_SET_ADDON_DATA) + host->CallCount(NL_SEL_SET_3D);
    }
};

TEST_F(Switching, PragueToTrueNorthAndBackRestoresTheExactAngle) {
    SetPlace(50.0755, 14.4378, 90.0);
    ToggleNorth(true);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    EXPECT_EQ(Data(kRecord), std::string("NLT2 1 7.8206000000 90.0000000000") + '\0');
    ASSERT_NE(LastReport(), nullptr);
    EXPECT_EQ(
        LastReport()->text,
        "tolvo. Nordlint: skutečný sever 82,18° (kartografický 90,00° − meridiánová konvergence 7,82°).");
    EXPECT_FALSE(LastReport()->alert);
    EXPECT_TRUE(Checked());

    ToggleNorth(true);
    EXPECT_NEAR(NorthDegrees(), 90.0, 1e-9);
    EXPECT_FALSE(Data(kRecord).has_value());
    EXPECT_EQ(
        LastReport()->text,
        "tolvo. Nordlint: kartografický sever 90,00° (skutečný 82,18° + meridiánová konvergence 7,82°).");
    EXPECT_FALSE(Checked());
}

struct ToggleCase {
    const char* label;
    double lat, lon, north;
    bool recordedTrue;
    double recordedConvergence, recordedCartographic;
    double expectNorth;
    const char* expectRecord; // null: no entry
    const char* expectReport;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ToggleCase& c, std::ostream* os) {
    *os << c.label;
}

class ToggleTable : public Switching, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleTable, SetsTheNorthTheRecordAndTheReportLine) {
    const ToggleCase& c = GetParam();
    SetPlace(c.lat, c.lon, c.north);
    if (c.recordedTrue)
        Record(c.recordedConvergence, c.recordedCartographic);
    ToggleNorth(true);
    ExpectOutcome(c.expectNorth, c.expectRecord, c.expectReport);
}

INSTANTIATE_TEST_SUITE_P(
    States, ToggleTable,
    ::testing::Values(
        ToggleCase{
            "north_5", 50.0755, 14.4378, 5.0, false, 0, 0, 357.1794, "NLT2 1 7.8206000000 5.0000000000",
            "tolvo. Nordlint: skutečný sever 357,18° (kartografický 5,00° − meridiánová konvergence 7,82°)."},
        ToggleCase{
            "true_back_outside_the_area", 48.0, 11.0, 82.1794, true, 7.8206, 90.0, 90.0, nullptr,
            "tolvo. Nordlint: kartografický sever 90,00° (skutečný 82,18° + meridiánová konvergence 7,82°)."},
        // The direction comes from the record, not from the angle the host holds.
        ToggleCase{
            "true_back_after_a_host_edit", 50.0755, 14.4378, 10.0, true, 7.8206, 90.0, 17.8206, nullptr,
            "tolvo. Nordlint: kartografický sever 17,82° (skutečný 10,00° + meridiánová konvergence 7,82°)."},
        ToggleCase{
            "lands_just_below_a_full_turn", 50.0755, 14.4378, 7.8205999995, false, 0, 0, 0.0,
            "NLT2 1 7.8206000000 7.8205999995",
            "tolvo. Nordlint: skutečný sever 0,00° (kartografický 7,82° − meridiánová konvergence 7,82°)."},
        ToggleCase{
            "brno", 49.1951, 16.6068, 90.0, false, 0, 0, 83.8305, "NLT2 1 6.1695000000 90.0000000000",
            "tolvo. Nordlint: skutečný sever 83,83° (kartografický 90,00° − meridiánová konvergence 6,17°)."},
        // A north of -0 is 0: neither the record nor the report carries a minus sign.
        ToggleCase{
            "negative_zero", 50.0755, 14.4378, -0.0, false, 0, 0, 352.1794,
            "NLT2 1 7.8206000000 0.0000000000",
            "tolvo. Nordlint: skutečný sever 352,18° (kartografický 0,00° − meridiánová konvergence 7,82°)."},
        ToggleCase{
            "negative_zero_back", 50.0755, 14.4378, -0.0, true, 7.8206, 7.8206, 7.8206, nullptr,
            "tolvo. Nordlint: kartografický sever 7,82° (skutečný 0,00° + meridiánová konvergence 7,82°)."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Switching, OutsideTheAreaRefusesWithThePositionInDecimalPoints) {
    SetPlace(48.0, 11.0, 90.0);
    for (bool interactive : {true, false}) {
        ToggleNorth(interactive);
        EXPECT_NEAR(NorthDegrees(), 90.0, 1e-12);
        EXPECT_FALSE(Data(kRecord).has_value());
        ASSERT_NE(LastReport(), nullptr);
        EXPECT_EQ(LastReport()->text,
                  "tolvo. Nordlint: Poloha projektu (48.0000° s. š., 11.0000° v. d.) je mimo ČR a SR – "
                  "meridiánovou "
                  "konvergenci S-JTSK nelze určit. Zkontroluj polohu v Umístění projektu.");
        EXPECT_EQ(LastReport()->alert, interactive);
    }
}

TEST_F(Switching, ALockedLocationIsReportedOnlyWhenAViewAskedForTheSwitch) {
    SetPlace(50.0755, 14.4378, 90.0);
    Project().locationLocked = true;
    ToggleNorth(true);
    EXPECT_EQ(ReportCount(), 0u);
    ToggleNorth(false);
    ASSERT_EQ(ReportCount(), 1u);
    EXPECT_EQ(LastReport()->text,
              "tolvo. Nordlint: sever podle zobrazení nelze změnit (Umístění není k dispozici, v "
              "Teamworku je třeba ho rezervovat).");
    EXPECT_FALSE(LastReport()->alert);
    EXPECT_NEAR(NorthDegrees(), 90.0, 1e-12);
    EXPECT_EQ(Writes(), 0u);
}

TEST_F(Switching, ANonFiniteNorthIsRefused) {
    SetPlace(50.0755, 14.4378, 90.0);
    Project().place.north = kNaN;
    ToggleNorth(false);
    EXPECT_EQ(LastReport()->text, "tolvo. Nordlint: Sever projektu se nepodařilo přečíst.");
    EXPECT_FALSE(LastReport()->alert);
    EXPECT_FALSE(Data(kRecord).has_value());
}

struct SetCase {
    const char* label;
    double north;
    bool recordedTrue;
    double lat, lon, angle;
    double expectNorth;
    const char* expectRecord;
    const char* expectReport;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.label;
}

class SetTable : public Switching, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTable, KeepsTheModeAndTurnsTheNorth) {
    const SetCase& c = GetParam();
    SetPlace(c.lat, c.lon, c.north);
    if (c.recordedTrue)
        Record(7.8206, 90.0);
    SetCartographicNorth(c.angle);
    ExpectOutcome(c.expectNorth, c.expectRecord, c.expectReport);
}

INSTANTIATE_TEST_SUITE_P(
    States, SetTable,
    ::testing::Values(SetCase{"cartographic_450", 0.0, false, 50.0755, 14.4378, 450, 90.0, nullptr,
                              "tolvo. Nordlint: kartografický sever 90,00°."},
                      SetCase{"cartographic_minus_30", 0.0, false, 50.0755, 14.4378, -30, 330.0, nullptr,
                              "tolvo. Nordlint: kartografický sever 330,00°."},
                      SetCase{"true_100", 82.1794, true, 50.0755, 14.4378, 100, 92.1794,
                              "NLT2 1 7.8206000000 100.0000000000",
                              "tolvo. Nordlint: skutečný sever 92,18° (kartografický 100,00° − meridiánová "
                              "konvergence 7,82°)."},
                      // The site moved to Brno: the convergence is recomputed.
                      SetCase{"true_100_recomputed", 82.1794, true, 49.1951, 16.6068, 100, 93.8305,
                              "NLT2 1 6.1695000000 100.0000000000",
                              "tolvo. Nordlint: skutečný sever 93,83° (kartografický 100,00° − meridiánová "
                              "konvergence 6,17°)."},
                      // Outside the area the recorded convergence stays.
                      SetCase{"true_100_outside", 82.1794, true, 48.0, 11.0, 100, 92.1794,
                              "NLT2 1 7.8206000000 100.0000000000",
                              "tolvo. Nordlint: skutečný sever 92,18° (kartografický 100,00° − meridiánová "
                              "konvergence 7,82°)."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Switching, TheCurrentCartographicAngleDoesNothingAtAll) {
    SetPlace(50.0755, 14.4378, 82.1794);
    Record(7.8206, 90.0);
    const std::uint64_t before = host->TotalCalls();
    SetCartographicNorth(450.0);
    EXPECT_EQ(ReportCount(), 0u);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_LE(host->TotalCalls() - before, 3u) << "only the lock query and the two reads";
}

TEST_F(Switching, ANonFiniteAngleIsRefusedWithAnAlert) {
    SetPlace(50.0755, 14.4378, 90.0);
    SetCartographicNorth(kNaN);
    ASSERT_NE(LastReport(), nullptr);
    EXPECT_EQ(LastReport()->text, "tolvo. Nordlint: Neplatný úhel severu.");
    EXPECT_TRUE(LastReport()->alert);
    EXPECT_NEAR(NorthDegrees(), 90.0, 1e-12);
    EXPECT_EQ(Writes(), 0u);
}

TEST_F(Switching, SetAngleIsSilentWhenTheLocationIsLockedOrUnreadable) {
    SetPlace(50.0755, 14.4378, 90.0);
    Project().locationLocked = true;
    SetCartographicNorth(100);
    Project().locationLocked = false;
    host->SetFault(NL_SEL_GET_PLACE, host::FaultMode::Once);
    SetCartographicNorth(100);
    EXPECT_EQ(ReportCount(), 0u);
    EXPECT_NEAR(NorthDegrees(), 90.0, 1e-12);
}

TEST_F(Switching, PlanOfTheDefaultStateUsesTheSite) {
    NorthPlan plan = PlanNorthToggle(90.0, NorthState{}, 50.0755, 14.4378);
    EXPECT_TRUE(plan.ok);
    EXPECT_NEAR(plan.newNorth, 82.1794, 1e-12);
    EXPECT_EQ(plan.state.mode, NorthMode::True);
    EXPECT_EQ(plan.state.convergence, 7.8206);
    EXPECT_EQ(plan.state.cartographicNorth, 90.0);
    EXPECT_FALSE(PlanNorthToggle(kNaN, NorthState{}, 50.0755, 14.4378).ok);
}

// A north of many turns is folded before the convergence is subtracted or added: the switch
// turns by the convergence and comes back to the very angle it left.
TEST_F(Switching, HugeNorthsTurnByTheConvergenceAndComeBackExactly) {
    for (double huge : {1e15, -1e15, 1e20, 1e300}) {
        SCOPED_TRACE(huge);
        Project().addOnData.clear();
        SetPlace(50.0755, 14.4378, huge);
        const double cartographic = NormalizeAngle(NorthDegrees());
        ToggleNorth(true);
        EXPECT_NEAR(NorthDegrees(), NormalizeAngle(cartographic - 7.8206), 1e-9);
        EXPECT_EQ(Data(kRecord), "NLT2 1 7.8206000000 " + Str(FixedText(cartographic, 10)) + '\0');
        ToggleNorth(true);
        EXPECT_NEAR(NorthDegrees(), cartographic, 1e-9);
        EXPECT_FALSE(Data(kRecord).has_value());
    }
    SetPlace(50.0755, 14.4378, 1e15);
    ToggleNorth(true);
    EXPECT_EQ(
        LastReport()->text,
        "tolvo. Nordlint: skutečný sever 272,18° (kartografický 280,00° − meridiánová konvergence 7,82°).");
}

TEST_F(Switching, AnAngleEditUnderAHugeTrueNorthAddsTheConvergenceFirst) {
    SetPlace(50.0755, 14.4378, 1e20);
    Record(7.8206, 0.0);
    const double folded = NormalizeAngle(NorthDegrees());
    // The folded north itself is not the cartographic angle: the convergence lies between them.
    SetCartographicNorth(folded);
    EXPECT_NEAR(NorthDegrees(), NormalizeAngle(folded - 7.8206), 1e-9);
    EXPECT_EQ(Data(kRecord), "NLT2 1 7.8206000000 " + Str(FixedText(folded, 10)) + '\0');
    const std::uint64_t writes = Writes();
    SetCartographicNorth(folded + 360.0);
    EXPECT_EQ(Writes(), writes) << "the current cartographic angle does nothing";
}

// In cartographic north there is no record to remove, whether the host answers such a removal
// with success or with its no-entry error.
TEST_F(Switching, BothAnswersToRemovingNothingLeaveTheAngleEdit) {
    for (bool removeMissingFails : {false, true}) {
        SCOPED_TRACE(removeMissingFails ? "the host refuses" : "the host agrees");
        host->switches.removeMissingFails = removeMissingFails;
        SetPlace(50.0755, 14.4378, 90.0);
        SetCartographicNorth(100.0);
        ExpectOutcome(100.0, nullptr, "tolvo. Nordlint: kartografický sever 100,00°.");
        ToggleNorth(true);
        ToggleNorth(true);
        ExpectOutcome(100.0, nullptr,
                      "tolvo. Nordlint: kartografický sever 100,00° (skutečný 92,18° + meridiánová "
                      "konvergence 7,82°).");
    }
}

// One failing read of a record that is there, or a record with values no switch stores:
// switching on the defaults would go the wrong way and lose the cartographic angle, so nothing is
// switched and the user is told which of the two it was.
TEST_F(Switching, AnUnreadableOrAbsurdRecordStopsTheSwitchAndTheAngleEdit) {
    const struct {
        const char* label;
        const char* stored; // null: a true-north record that the host fails to hand over once
        const std::string& report;
    } records[] = {{"unreadable", nullptr, kRecordUnreadable},
                   {"huge_values", "NLT2 1 1e300 1e308", kRecordAbsurd},
                   {"convergence_beyond_45", "NLT2 1 45.0001 90", kRecordAbsurd},
                   {"convergence_below_minus_45", "NLT2 1 -46 90", kRecordAbsurd},
                   {"cartographic_beyond_1e9", "NLT2 1 7.8206 1000000001", kRecordAbsurd},
                   {"cartographic_cartographic_mode", "NLT2 0 7.8206 -2e9", kRecordAbsurd}};
    const struct {
        const char* label;
        std::function<void()> run;
        bool alert;
    } runs[] = {{"menu", [] { ToggleNorth(true); }, true},
                {"view", [] { ToggleNorth(false); }, false},
                {"angle", [] { SetCartographicNorth(100.0); }, true}};
    for (const auto& r : records) {
        for (const auto& c : runs) {
            SCOPED_TRACE(std::string(r.label) + " " + c.label);
            SetPlace(50.0755, 14.4378, 82.1794);
            if (r.stored == nullptr) {
                Record(7.8206, 90.0);
                host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once);
            } else {
                SetData(kRecord, std::string(r.stored) + '\0');
            }
            host->Menus()[32500].itemFlags = 0x2;
            const std::string stored = *Data(kRecord);
            const std::uint64_t writes = Writes();
            c.run();
            EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
            EXPECT_EQ(Data(kRecord), stored);
            EXPECT_EQ(Writes(), writes);
            ASSERT_NE(LastReport(), nullptr);
            EXPECT_EQ(LastReport()->text, r.report);
            EXPECT_EQ(LastReport()->alert, c.alert);
            if (r.stored != nullptr) {
                EXPECT_FALSE(Checked()) << "a damaged record shows as cartographic north";
            }
            host->ClearFaults();
        }
    }
    // The host's no-entry answer is no failure: there is no record, and the switch goes to true.
    SetPlace(50.0755, 14.4378, 90.0);
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once, NL_ERR_NO_ENTRY);
    ToggleNorth(true);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
}

// The record cannot be stored and the north cannot be put back either (the geo-location and
// then the place write refuse): the record gets one more try, and the switch holds.
TEST_F(Switching, WhenTheNorthCannotGoBackTheRecordIsTriedOnceMore) {
    SetPlace(50.0755, 14.4378, 90.0);
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    host->SetFault(NL_SEL_SET_GEO, host::FaultMode::Nth, host::ErrInjected, 2);
    host->SetFault(NL_SEL_SET_PLACE, host::FaultMode::Once);
    ToggleNorth(true);
    ExpectOutcome(
        82.1794, "NLT2 1 7.8206000000 90.0000000000",
        "tolvo. Nordlint: skutečný sever 82,18° (kartografický 90,00° − meridiánová konvergence 7,82°).");
    EXPECT_TRUE(Checked());
    ToggleNorth(true);
    EXPECT_NEAR(NorthDegrees(), 90.0, 1e-9) << "the cartographic angle is kept";
}

TEST_F(Switching, WhenNeitherTheRecordNorTheNorthCanFollowTheReportSaysWhereTheNorthIs) {
    SetPlace(50.0755, 14.4378, 90.0);
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Always);
    host->SetFault(NL_SEL_SET_GEO, host::FaultMode::Nth, host::ErrInjected, 2);
    host->SetFault(NL_SEL_SET_PLACE, host::FaultMode::Once);
    ToggleNorth(false); // even when a view asked: the next switch would go the wrong way
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    EXPECT_FALSE(Data(kRecord).has_value());
    ASSERT_NE(LastReport(), nullptr);
    EXPECT_EQ(LastReport()->text,
              "tolvo. Nordlint: sever projektu zůstal na 82,18°, ale do projektu se nepodařilo uložit, který "
              "sever platí, a změnu se nepodařilo vrátit. Nastavte sever v Umístění projektu ručně zpět na "
              "90,00°.");
    EXPECT_TRUE(LastReport()->alert);
}

// A damaged project file can hold a north that is not a number. No path that starts from it may
// report a change it did not make, nor rewrite the record over a north that never moved.
struct BrokenNorth {
    const char* label;
    double north;
    bool recordedTrue;
    bool toggle; // else the angle edit to 95
};

void PrintTo(const BrokenNorth& b, std::ostream* os) {
    *os << b.label;
}

class ANonFiniteProjectNorth : public Switching, public ::testing::WithParamInterface<BrokenNorth> {};

TEST_P(ANonFiniteProjectNorth, IsRefusedAndChangesNothing) {
    const BrokenNorth& b = GetParam();
    SetPlace(50.0755, 14.4378, 90.0);
    Project().place.north = b.north;
    Project().geo.north = b.north;
    if (b.recordedTrue)
        Record(7.8206, 90.0);
    const std::optional<std::string> record = Data(kRecord);
    if (b.toggle)
        ToggleNorth(true);
    else
        SetCartographicNorth(95.0);
    EXPECT_EQ(Writes(), 0u);
    EXPECT_EQ(Data(kRecord), record);
    EXPECT_EQ(std::isnan(Project().place.north), std::isnan(b.north));
    if (!std::isnan(b.north)) {
        EXPECT_EQ(Project().place.north, b.north);
    }
    ASSERT_EQ(ReportCount(), 1u);
    EXPECT_EQ(LastReport()->text, "tolvo. Nordlint: Sever projektu se nepodařilo přečíst.");
    EXPECT_TRUE(LastReport()->alert) << "the person asked";
}

INSTANTIATE_TEST_SUITE_P(Norths, ANonFiniteProjectNorth,
                         ::testing::Values(BrokenNorth{"nan_cartographic_edit", kNaN, false, false},
                                           BrokenNorth{"inf_cartographic_edit",
                                                       std::numeric_limits<double>::infinity(), false, false},
                                           BrokenNorth{"nan_true_edit", kNaN, true, false},
                                           BrokenNorth{"minus_inf_true_edit",
                                                       -std::numeric_limits<double>::infinity(), true, false},
                                           BrokenNorth{"nan_true_toggle", kNaN, true, true},
                                           BrokenNorth{"inf_cartographic_toggle",
                                                       std::numeric_limits<double>::infinity(), false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Neither the record nor the old north could be stored (the geo-location write leaves the place
// north alone here, the record write always fails, the second place write too). The add-on knows
// which north it set and from which cartographic angle, and stores that at the next chance.
class DoubleFault;

struct AfterDoubleFault {
    const char* label;
    std::function<void(DoubleFault&)> meanwhile;
    double northAfterNextSwitch;
    const char* recordAfterNextSwitch;
};

void PrintTo(const AfterDoubleFault& a, std::ostream* os) {
    *os << a.label;
}

class DoubleFault : public Switching, public ::testing::WithParamInterface<AfterDoubleFault> {
public:
    void North(double degrees) { SetPlace(50.0755, 14.4378, degrees); }
};

TEST_P(DoubleFault, TheNextSwitchStartsFromTheNorthThatWasSet) {
    const AfterDoubleFault& a = GetParam();
    SetPlace(50.0755, 14.4378, 90.0);
    host->switches.geoWriteMovesPlaceNorth = false;
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Always);
    host->SetFault(NL_SEL_SET_PLACE, host::FaultMode::Nth, host::ErrInjected, 2);
    ToggleNorth(true);
    ASSERT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    ASSERT_FALSE(Data(kRecord).has_value());
    ASSERT_EQ(LastReport()->text,
              "tolvo. Nordlint: sever projektu zůstal na 82,18°, ale do projektu se nepodařilo uložit, který "
              "sever platí, a změnu se nepodařilo vrátit. Nastavte sever v Umístění projektu ručně zpět na "
              "90,00°.");
    EXPECT_TRUE(Checked()) << "true north is what the project has";

    host->ClearFaults();
    a.meanwhile(*this);
    ToggleNorth(true);
    EXPECT_NEAR(NorthDegrees(), a.northAfterNextSwitch, 1e-9);
    if (a.recordAfterNextSwitch == nullptr)
        EXPECT_FALSE(Data(kRecord).has_value());
    else
        EXPECT_EQ(Data(kRecord), std::string(a.recordAfterNextSwitch) + '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Meanwhile, DoubleFault,
    ::testing::Values(
        // The faults clear: the switch goes back to the cartographic angle it started from.
        AfterDoubleFault{"faults_clear", [](DoubleFault&) {}, 90.0, nullptr},
        // A read of the record in between (the palette, the check mark) stores it.
        AfterDoubleFault{"read_in_between", [](DoubleFault&) { ReadNorthState(); }, 90.0, nullptr},
        // The person set the north back by hand, as the report asked: the project is in
        // cartographic north again and the next switch turns it to true north.
        AfterDoubleFault{"set_back_by_hand", [](DoubleFault& t) { t.North(90.0); }, 82.1794,
                         "NLT2 1 7.8206000000 90.0000000000"},
        // Another project: what was known of the last one is not its.
        AfterDoubleFault{"another_project",
                         [](DoubleFault& t) {
                             ForgetUnrecordedNorthState();
                             t.North(82.1794);
                         },
                         74.3588, "NLT2 1 7.8206000000 82.1794000000"}),
    [](const auto& info) { return std::string(info.param.label); });

// Putting the north back puts the 3D sun back too, as it was before the change rather than as
// the change left it, and says so when the sun cannot follow.
TEST_F(Switching, TheSunComesBackWithTheNorthOrTheReportSaysItDidNot) {
    const struct {
        const char* label;
        std::uint64_t failingSunWrite; // the 3D write that fails: 1 while switching, 2 while putting back
        const char* report;
    } cases[] = {{"sun_write_fails_on_the_way", 1, kNotChanged.c_str()},
                 {"sun_write_fails_on_the_way_back", 2,
                  "tolvo. Nordlint: sever projektu se nepodařilo změnit a slunce ve 3D okně se nepodařilo "
                  "vrátit do původní polohy. Zkontrolujte polohu slunce v nastavení slunce pro 3D okno."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetPlace(50.0755, 14.4378, 90.0);
        host->switches.sunTurnsWithNorth = true;
        Project().view3d.sunKind = 0;
        Project().view3d.sunAngleA = 200 * kDeg;
        Project().view3d.sunAngleB = 35 * kDeg;
        host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Always);
        host->SetFault(NL_SEL_SET_3D, host::FaultMode::Nth, host::ErrInjected, c.failingSunWrite);
        ToggleNorth(true);
        host->ClearFaults();
        EXPECT_NEAR(NorthDegrees(), 90.0, 1e-9);
        EXPECT_FALSE(Data(kRecord).has_value());
        ASSERT_NE(LastReport(), nullptr);
        EXPECT_EQ(LastReport()->text, c.report);
        EXPECT_TRUE(LastReport()->alert);
        if (c.failingSunWrite == 1) {
            EXPECT_NEAR(Project().view3d.sunAngleA, 200 * kDeg, 1e-12) << "the sun is where it was";
        }
    }
}

// North/ knows nothing of menus and palettes: after a switch it calls the one listener the
// add-on installed, telling whether the recorded mode may have changed.
std::vector<NorthChange> heard;
std::size_t reportsWhenHeard = 0;
const host::SimHost* listeningHost = nullptr;
void Listen(NorthChange change) {
    heard.push_back(change);
    reportsWhenHeard = listeningHost->Report().size();
}

TEST_F(Switching, TheSwitchingOnlyNotifiesItsListener) {
    SetNorthChangedHandler(Listen);
    listeningHost = host.get();
    heard.clear();
    SetPlace(50.0755, 14.4378, 90.0);
    ToggleNorth(true);
    EXPECT_EQ(heard, std::vector<NorthChange>{NorthChange::Mode});
    EXPECT_EQ(reportsWhenHeard, ReportCount()) << "heard after the report line";
    SetCartographicNorth(100.0);
    Project().locationLocked = true;
    ToggleNorth(true);
    EXPECT_EQ(heard, (std::vector<NorthChange>{NorthChange::Mode, NorthChange::Angle, NorthChange::Angle}));
    EXPECT_EQ(host->CallCount(NL_SEL_GET_MENU_FLAGS) + host->CallCount(NL_SEL_SET_MENU_FLAGS), 0u);

    SetNorthChangedHandler(nullptr);
    Project().locationLocked = false;
    ToggleNorth(true); // nobody listens: the switch still happens
    EXPECT_FALSE(Data(kRecord).has_value());
    EXPECT_EQ(heard.size(), 3u);
}

} // namespace
} // namespace nordlint
