#include "North/Angles.hpp"
#include "North/DecimalText.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "tests/support/HostFixture.hpp"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string_view>

namespace nordlint {
namespace {

using testing::HostFixture;

// Key of the entry in the project's add-on data. The tests plant and look up bytes under it, so it
// has to equal the key the reading and writing code uses.
const char* const kName = "tolvo_Nordlint_Sever";

// One planted entry and the state it must read as. The version is stored beside the bytes, so the
// same line can be accepted under version 1 and rejected under version 2.
struct StoredCase {
    const char* label;
    std::string bytes; // as the project holds them
    std::int32_t version;
    NorthState expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.label;
}

// What a rejected record reads as. An accepted mode 0 record differs from it by keeping its own
// numbers, as the "mode_zero" case shows with 5 and 100.
const NorthState kDefaults{NorthMode::Cartographic, 0.0, 90.0};

// The text is taken as a C string and ends at its first NUL, so a line with a NUL inside cannot be
// built here; "nul_inside" passes an explicit length of 12 instead.
std::string Nul(const char* text, int nuls = 1) {
    return std::string(text) + std::string(nuls, '\0');
}

class StoredRecord : public HostFixture, public ::testing::WithParamInterface<StoredCase> {};

// The numbers are compared exactly, not within a tolerance: a decimal such as 7.8206 must parse to
// the same double the compiler makes of the literal.
TEST_P(StoredRecord, ReadsAsExpectedAndReleasesTheHandle) {
    const StoredCase& c = GetParam();
    SetData(kName, c.bytes, c.version);
    NorthState s = ReadNorthState();
    EXPECT_EQ(s.mode, c.expected.mode);
    EXPECT_EQ(s.convergence, c.expected.convergence);
    EXPECT_EQ(s.cartographicNorth, c.expected.cartographicNorth);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredRecord,
    ::testing::Values(
        StoredCase{"one_nul", Nul("NLT2 1 7.8206000000 90.0000000000"), 1, {NorthMode::True, 7.8206, 90.0}},
        StoredCase{
            "several_nuls", Nul("NLT2 1 7.8206000000 90.0000000000", 4), 1, {NorthMode::True, 7.8206, 90.0}},
        StoredCase{"no_nul", "NLT2 1 7.8206000000 90.0000000000", 1, {NorthMode::True, 7.8206, 90.0}},
        StoredCase{"mode_zero", Nul("NLT2 0 5 100"), 1, {NorthMode::Cartographic, 5.0, 100.0}},
        StoredCase{"negative_mode", Nul("NLT2 -3 5 100"), 1, {NorthMode::True, 5.0, 100.0}},
        StoredCase{"trailing_words", Nul("NLT2 1 7 90 and more words"), 1, {NorthMode::True, 7.0, 90.0}},
        StoredCase{"two_fields", Nul("NLT2 1 7.5"), 1, kDefaults},
        StoredCase{"other_tag", Nul("NLT3 1 7 90"), 1, kDefaults},
        StoredCase{"lower_case_tag", Nul("nlt2 1 7 90"), 1, kDefaults},
        StoredCase{"leading_space", Nul(" NLT2 1 7 90"), 1, kDefaults},
        StoredCase{"empty_block", "", 1, kDefaults},
        StoredCase{"nuls_only", std::string(3, '\0'), 1, kDefaults},
        StoredCase{"nan", Nul("NLT2 1 nan 90"), 1, kDefaults},
        StoredCase{"inf", Nul("NLT2 1 7 inf"), 1, kDefaults},
        StoredCase{"version_two", Nul("NLT2 1 7.8206000000 90.0000000000"), 2, kDefaults},
        StoredCase{"nul_inside", std::string("NLT2 1 7\0 90", 12), 1, kDefaults},
        // Finite but beyond anything a switch stores: damaged, shown as the defaults.
        StoredCase{"huge_values", Nul("NLT2 1 1e300 1e308"), 1, kDefaults},
        StoredCase{"convergence_beyond_45", Nul("NLT2 1 45.0000000001 90"), 1, kDefaults},
        StoredCase{"convergence_at_45", Nul("NLT2 1 -45 90"), 1, {NorthMode::True, -45.0, 90.0}},
        StoredCase{"cartographic_beyond_1e9", Nul("NLT2 1 7 -1000000000.5"), 1, kDefaults},
        StoredCase{"cartographic_at_1e9", Nul("NLT2 1 7 1e9"), 1, {NorthMode::True, 7.0, 1e9}}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.label); });

class NorthRecordWrite : public HostFixture {};

// A project without an entry is the normal cartographic case, so reading it must give usable
// values rather than an error.
TEST_F(NorthRecordWrite, NoEntryGivesTheDefaults) {
    NorthState s = ReadNorthState();
    EXPECT_EQ(s.mode, NorthMode::Cartographic);
    EXPECT_EQ(s.convergence, 0.0);
    EXPECT_EQ(s.cartographicNorth, 90.0);
}

TEST_F(NorthRecordWrite, TrueModeStoresTheExactLineAndReadsBack) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    const auto& stored = Project().addOnData.at(host::Utf8ToUtf16(kName));
    EXPECT_EQ(stored.bytes, Nul("NLT2 1 7.8206000000 90.0000000000"));
    // The line has 33 characters: 4 for the tag, 1 for the mode, 12 and 13 for the numbers and 3
    // spaces. The closing NUL is stored too, which makes 34.
    EXPECT_EQ(stored.bytes.size(), 34u);
    EXPECT_EQ(stored.dataVersion, 1);
    EXPECT_EQ(stored.platformSign, 0x5757);

    NorthState s = ReadNorthState();
    EXPECT_EQ(s.mode, NorthMode::True);
    // Ten decimals are enough to bring 7.8206 back as the identical double, so no tolerance is
    // needed.
    EXPECT_EQ(s.convergence, 7.8206);
    EXPECT_EQ(s.cartographicNorth, 90.0);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

TEST_F(NorthRecordWrite, CartographicModeRemovesTheEntry) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    // The 3.0 and 75.0 are lost on purpose: cartographic mode is stored by removing the entry, so
    // the next read gives 90, not 75.
    WriteNorthState({NorthMode::Cartographic, 3.0, 75.0});
    EXPECT_FALSE(Data(kName).has_value());
    NorthState s = ReadNorthState();
    EXPECT_EQ(s.mode, NorthMode::Cartographic);
    EXPECT_EQ(s.cartographicNorth, 90.0);
}

TEST_F(NorthRecordWrite, TheStoredLineIgnoresTheProcessLocale) {
    // A host running in a Czech locale must still store a decimal point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so the skip, which returns at once, has
    // nothing to restore.
    if (std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    // Everything that formats or parses runs while the comma locale is active; the results are
    // kept and checked after it is restored.
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    NorthState s = ReadNorthState();
    // The position 48, 11 is refused, which is what makes the plan carry an error text with
    // coordinates in it.
    const NorthPlan outside = PlanNorthToggle(90.0, NorthState{}, 48.0, 11.0);
    const GS::ByteString angle = FormatAngle(82.1794);
    // The locale belongs to the whole process. Left changed, it would make later comparisons with
    // sscanf stop at their locale check.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(Data(kName), Nul("NLT2 1 7.8206000000 90.0000000000"));
    EXPECT_EQ(s.convergence, 7.8206);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(std::string(outside.error.c_str()).rfind("Poloha projektu (48.0000° s. š., 11.0000° v. d.)", 0),
              0u)
        << outside.error.c_str();
    // The comma here is part of the display format and not taken from the locale, whereas the
    // coordinates above keep their points in the same locale.
    EXPECT_EQ(std::string(angle.c_str()), "82,18°");
}

// A failing host call leaves what is stored as it was, and nothing leaks.
TEST_F(NorthRecordWrite, FailuresKeepTheStoredRecord) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    const std::string before = *Data(kName);

    // A "Once" fault is used up by the call it hits, so it is set again before each write that has
    // to fail.
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    WriteNorthState({NorthMode::True, 5.0, 100.0});
    EXPECT_EQ(Data(kName), before);

    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    WriteNorthState({NorthMode::Cartographic, 0.0, 90.0});
    EXPECT_EQ(Data(kName), before);

    GS::MemoryControl::FailHandleAllocationAfter(1);
    WriteNorthState({NorthMode::True, 5.0, 100.0});
    GS::MemoryControl::FailHandleAllocationAfter(0);
    EXPECT_EQ(Data(kName), before);

    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic) << "an unreadable record reads as the defaults";
    // A host that hands over the data and still answers with an error: the handle is ours.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once, host::ErrInjected, 0, /*served=*/true);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
    // With no fault left the record reads as true north again, which shows that the cartographic
    // answers above came from the failures and not from a lost entry.
    EXPECT_EQ(ReadNorthState().mode, NorthMode::True);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

// Only the host's no-entry answer means "no record"; any other error means the record is not
// known, which a switch must not take for cartographic north.
TEST_F(NorthRecordWrite, AFailedReadIsToldApartFromNoRecord) {
    SetData(kName, Nul("NLT2 1 7.8206000000 90.0000000000"));
    // "known" is the expected return value of TryReadNorthState. Only the no-entry code gives
    // true; data handed over along with another error is still not trusted.
    const struct {
        const char* label;
        std::int32_t code;
        bool served; // the host handed the data over and still answered with the code
        bool known;
    } cases[] = {{"no_entry", NL_ERR_NO_ENTRY, false, true},
                 {"other_error", host::ErrInjected, false, false},
                 {"other_error_with_data", host::ErrInjected, true, false},
                 {"out_of_memory", host::ErrNoMemory, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once, c.code, 0, c.served);
        // Starts from values that differ from the defaults, so the checks below prove that the
        // call overwrites them even when it returns false.
        NorthState s{NorthMode::True, 1.0, 2.0};
        EXPECT_EQ(TryReadNorthState(s), c.known);
        EXPECT_EQ(s.mode, NorthMode::Cartographic) << "the defaults either way";
        EXPECT_EQ(s.cartographicNorth, 90.0);
        // The first read used up the fault, so it is set again for the second one.
        host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once, c.code, 0, c.served);
        EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic) << "display shows the defaults";
        EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
    }
    NorthState s;
    EXPECT_TRUE(TryReadNorthState(s));
    EXPECT_EQ(s.mode, NorthMode::True);
}

// A record with absurd values is not "no record" either: a switch must not go by it, and the
// reason is its own. One that does not parse, or holds a non-finite value, is no record.
TEST_F(NorthRecordWrite, AnAbsurdRecordIsToldApartFromAnUnreadableOneAndFromNone) {
    const struct {
        const char* stored;
        bool known;
        RecordFault fault;
    } cases[] = {{"NLT2 1 1e300 1e308", false, RecordFault::Absurd},
                 {"NLT2 0 90 90", false, RecordFault::Absurd},
                 {"NLT2 1 7.8206 90", true, RecordFault::None},
                 {"NLT2 1 inf 1e308", true, RecordFault::None},
                 {"NLT2 1 1e300", true, RecordFault::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SetData(kName, Nul(c.stored));
        NorthState s{NorthMode::True, 1.0, 2.0};
        RecordFault fault = RecordFault::Unreadable;
        EXPECT_EQ(TryReadNorthState(s, fault), c.known);
        EXPECT_EQ(fault, c.fault);
        if (!c.known) {
            EXPECT_EQ(s.mode, NorthMode::Cartographic) << "the defaults";
            EXPECT_EQ(s.convergence, 0.0);
            EXPECT_EQ(s.cartographicNorth, 90.0);
        }
    }
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once);
    NorthState s;
    RecordFault fault = RecordFault::None;
    EXPECT_FALSE(TryReadNorthState(s, fault));
    EXPECT_EQ(fault, RecordFault::Unreadable);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

// Cartographic north is the absence of a true-north record: a removal the host refuses leaves
// it recorded when there is nothing to remove or what is left still reads as cartographic.
TEST_F(NorthRecordWrite, ARefusedRemovalCountsOnlyWhenTheRecordStillReadsCartographic) {
    // When the removal is refused, the outcome depends on what can still be read. "NLT2 0 5 100"
    // reads as cartographic and "NLT9" falls back to the cartographic defaults, so both count as
    // recorded; the mode 1 line still reads as true north, so the write returns false.
    const struct {
        const char* label;
        const char* stored; // null: no entry
        bool removeMissingFails;
        std::uint32_t failing; // 0: none
        bool expected;
    } cases[] = {
        {"missing_entry_host_answers_no_entry", nullptr, true, 0, true},
        {"missing_entry_host_refuses", nullptr, false, NL_SEL_SET_ADDON_DATA, true},
        {"cartographic_entry_left", "NLT2 0 5 100", false, NL_SEL_SET_ADDON_DATA, true},
        {"garbage_entry_left", "NLT9", false, NL_SEL_SET_ADDON_DATA, true},
        {"true_entry_left", "NLT2 1 7.8206000000 90.0000000000", false, NL_SEL_SET_ADDON_DATA, false},
        {"true_entry_removed", "NLT2 1 7.8206000000 90.0000000000", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A refused removal leaves its entry behind, which would otherwise be found by the next
        // case.
        Project().addOnData.clear();
        if (c.stored != nullptr)
            SetData(kName, Nul(c.stored));
        host->switches.removeMissingFails = c.removeMissingFails;
        if (c.failing != 0)
            host->SetFault(c.failing, host::FaultMode::Once);
        EXPECT_EQ(WriteNorthState({NorthMode::Cartographic, 0.0, 100.0}), c.expected);
        // Drops a fault the write never reached, so that it cannot hit the next case.
        host->ClearFaults();
    }
    // Refused, and the entry cannot be read back: not known to be gone.
    SetData(kName, Nul("NLT2 0 5 100"));
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    // This same entry gave true in the table. Only the failing read-back turns the answer to
    // false.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once);
    EXPECT_FALSE(WriteNorthState({NorthMode::Cartographic, 0.0, 100.0}));
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

// ParseNorthRecord leaves its output alone on failure, unlike TryReadNorthState, which fills in
// the defaults. A caller has to know which of the two it is using.
TEST(NorthRecordText, ParseKeepsTheStateOnFailure) {
    NorthState s{NorthMode::True, 1.0, 2.0};
    EXPECT_FALSE(ParseNorthRecord(GS::ByteString("NLT2 1"), s));
    EXPECT_EQ(s.convergence, 1.0);
    // 359.99999999999 has eleven decimals and rounds up at ten, so a stored line can hold a full
    // 360 although the state was below it.
    EXPECT_EQ(FormatNorthRecord({NorthMode::True, -0.5, 359.99999999999}),
              "NLT2 1 -0.5000000000 360.0000000000");
    EXPECT_TRUE(FormatNorthRecord({NorthMode::True, 1e80, 90.0}).empty()) << "never a line cut short";
}

// The line has always been made in a 96-byte buffer: 95 characters and the NUL fit, 96 do not.
// 1e62 prints with 63 digits (glibc printf), so its line is 7 + 74 + 1 + 13 = 95 characters.
TEST(NorthRecordText, TheLongestLineIs95Characters) {
    EXPECT_EQ(FormatNorthRecord({NorthMode::True, 1e62, 90.0}).size(), 95u);
    EXPECT_TRUE(FormatNorthRecord({NorthMode::True, 1e63, 90.0}).empty()) << "96 characters";
}

// The state kept after a double fault stands for the project only until a record is stored:
// a later write, also one that leaves the north where it is, is what the project then holds.
TEST_F(NorthRecordWrite, AStoredRecordEndsTheKeptState) {
    Project().place.north = 82.1794 * testing::kDeg;
    KeepUnrecordedNorthState({NorthMode::True, 7.8206, 90.0}, 82.1794);
    ASSERT_TRUE(WriteNorthState({NorthMode::True, 7.8206, 95.0}));
    NorthState s;
    ASSERT_TRUE(TryReadNorthState(s));
    EXPECT_EQ(s.cartographicNorth, 95.0);
    EXPECT_EQ(Data(kName), Nul("NLT2 1 7.8206000000 95.0000000000"));
    ForgetUnrecordedNorthState();
}

TEST(NorthRecordText, AValueThatPrintsAsZeroIsStoredWithoutAMinus) {
    EXPECT_EQ(FormatNorthRecord({NorthMode::True, -0.0, -0.0}), "NLT2 1 0.0000000000 0.0000000000");
    // At ten decimals -4e-11 rounds to zero and loses its sign, while -6e-11 rounds to
    // -0.0000000001 and keeps it.
    EXPECT_EQ(FormatNorthRecord({NorthMode::True, -4e-11, 90.0}), "NLT2 1 0.0000000000 90.0000000000");
    EXPECT_EQ(FormatNorthRecord({NorthMode::True, -6e-11, 90.0}), "NLT2 1 -0.0000000001 90.0000000000");
}

// The fixed-point text is printf's "%.*f" in the "C" locale, whole, except for the minus sign
// of a value that prints as zero.
TEST(DecimalText, FixedIsPrintfInTheCLocaleWithoutANegativeZero) {
    // Chosen around rounding limits: 0.5, 2.5 and 0.125 are exact ties in binary, and -4.9e-11 and
    // -5.1e-11 lie on either side of half the tenth decimal. The largest and smallest doubles
    // cover the longest text and total underflow.
    const double values[] = {0.0,      -0.0,     1.0,  -1.0,    0.5,    2.5,
                             0.125,    7.8206,   90.0, 1.0 / 3, -1e-11, -4.9e-11,
                             -5.1e-11, 5e-11,    1e-5, -0.004,  -0.005, 359.99999999999,
                             1e15,     1e22,     1e26, 1e80,    -1e300, 1.7976931348623157e308,
                             4.9e-324, -4.9e-324};
    for (double v : values) {
        for (int decimals : {0, 2, 4, 10}) {
            // The longest text is the negative 1e300 or the largest double with ten decimals, at
            // most about 320 characters, so the reference is never cut.
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            std::string want = expected;
            // Only a text made of nothing but minus, zeros and point loses its sign. -0.004 gives
            // "-0.00" at two decimals and becomes "0.00", but "-0.0040" at four stays.
            if (want[0] == '-' && want.find_first_not_of("-0.") == std::string::npos)
                want.erase(0, 1);
            EXPECT_EQ(std::string(FixedText(v, decimals).c_str()), want) << v << " with " << decimals;
        }
    }
    EXPECT_EQ(std::string(FixedText(std::numeric_limits<double>::infinity(), 2).c_str()), "inf");
    EXPECT_EQ(std::string(FixedText(-std::numeric_limits<double>::infinity(), 2).c_str()), "-inf");
}

// The stored line is read by scanf's rules in the "C" locale, so every project keeps reading as
// it always has: each line must give the same fields as sscanf itself.
class ScanLikeSscanf : public ::testing::TestWithParam<std::string> {};

// The assertions and the skip return from this helper only, not from the test that calls it.
void ExpectSameAsSscanf(const std::string& line) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the reference reading is the GNU C library's";
#endif
    // sscanf follows the process locale: with a decimal comma it would stop at the point in "7.5",
    // and the reference would be wrong.
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    // Both sides start from the same -7, so a field that sscanf leaves unset must be left unset by
    // the scanner as well.
    std::int32_t mode = -7, refMode = -7;
    double a = -7, b = -7, refA = -7, refB = -7;
    // sscanf returns EOF, a negative number, when the input ends before the first field, as with
    // an empty line; the scanner reports 0 there. c_str() also makes sscanf stop at an inner NUL,
    // and the scanner, given the whole string, must stop there too.
    const int ref = std::max(0, std::sscanf(line.c_str(), "NLT2 %d %lf %lf", &refMode, &refA, &refB));
    const int got = ScanNorthRecord(line, mode, a, b);
    ASSERT_EQ(got, ref);
    EXPECT_EQ(mode, refMode);
    for (auto [x, y] : {std::pair{a, refA}, std::pair{b, refB}}) {
        // A NaN is unequal even to itself, so it needs its own check.
        if (std::isnan(y)) {
            EXPECT_TRUE(std::isnan(x));
        } else {
            EXPECT_EQ(x, y);
        }
        // 0 and -0 compare equal, so the sign is checked separately for inputs such as "-0" or
        // "-1e-400".
        EXPECT_EQ(std::signbit(x), std::signbit(y));
    }
}

TEST_P(ScanLikeSscanf, GivesTheSameFields) {
    SCOPED_TRACE(::testing::PrintToString(GetParam()));
    ExpectSameAsSscanf(GetParam());
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    TrickyLines, ScanLikeSscanf,
    ::testing::Values(
        // signs and the shapes of a decimal number
        "NLT2 -1 -7.5 +90", "NLT2 +1 +5 -0", "NLT2 1 .5 5.", "NLT2 1 . 90", "NLT2 1 -. 90", "NLT2 1 .e5 90",
        "NLT2 1 1e5 1E+5", "NLT2 1 1e-5 90", "NLT2 1 1e 90", "NLT2 1 1e+ 90", "NLT2 1 1e- 90",
        "NLT2 1 1ex 90", "NLT2 1 1.5e 90", "NLT2 1 1e5e 90", "NLT2 1 7 9.5.5", "NLT2 1 7,5 90",
        "NLT2 1 00012 0090",
        // hex floats
        "NLT2 1 0x1p3 90", "NLT2 1 0X1P-2 90", "NLT2 1 -0x1p3 90", "NLT2 1 0x1e 90", "NLT2 1 0x1p 90",
        "NLT2 1 0x1p+ 90", "NLT2 1 0x 90", "NLT2 1 0x. 90", "NLT2 1 0x.p1 90", "NLT2 1 0x.8p1 90",
        "NLT2 1 0xg 90", "NLT2 1 0x1.p 90", "NLT2 1 0x 1 90", "NLT2 1 0xAbC.dEfP-7 90",
        // infinities and NaNs
        "NLT2 1 nan 90", "NLT2 1 -nan 90", "NLT2 1 NaN 90", "NLT2 1 nan(abc) 90", "NLT2 1 nanx 90",
        "NLT2 1 na 90", "NLT2 1 n 90", "NLT2 1 inf 90", "NLT2 1 -INF 90", "NLT2 1 infinity 90",
        "NLT2 1 INFINITY 90", "NLT2 1 infinit 90", "NLT2 1 infx 90", "NLT2 1 i 90", "NLT2 1 7 nan",
        "NLT2 1 7 inf",
        // huge and tiny
        "NLT2 1 1e308 90", "NLT2 1 1e309 90", "NLT2 1 1.7976931348623158e308 90",
        "NLT2 1 1.7976931348623159e308 90", "NLT2 1 -1e400 90", "NLT2 1 1" + std::string(400, '0') + " 90",
        "NLT2 1 1e-320 90", "NLT2 1 1e-400 90", "NLT2 1 -1e-400 90", "NLT2 1 2.4703282292062327e-324 90",
        "NLT2 1 2.4703282292062328e-324 90", "NLT2 1 4.9e-324 90",
        "NLT2 1 0." + std::string(400, '0') + "1 90", "NLT2 1 0x1p-1074 90", "NLT2 1 0x1p-1075 90",
        "NLT2 1 0x1p1024 90", "NLT2 1 1e99999999999999999999 90", "NLT2 1 1e-99999999999999999999 90",
        "NLT2 1 0e99999 0x0p99999", "NLT2 1 " + std::string(300, '0') + "1e-10 90",
        "NLT2 1 0.1000000000000000055511151231257827021181583404541015625 9007199254740993",
        "NLT2 1 2.2250738585072011e-308 2.2250738585072014e-308",
        // white space
        "NLT2\t1\n7\r\v\f90"s, "NLT2   1    7   90   ", "NLT21 7 90", "NLT2 1\t\t7\n\n90"s,
        "NLT2 1 7 \xA0"
        "90"s,
        " NLT2 1 7 90",
        // the integer
        "NLT2 0 7 90", "NLT2 -0 7 90", "NLT2 2147483647 7 90", "NLT2 2147483648 7 90",
        "NLT2 -2147483649 7 90", "NLT2 4294967296 7 90", "NLT2 4294967297 7 90",
        "NLT2 9223372036854775807 7 90", "NLT2 9223372036854775808 7 90", "NLT2 18446744073709551616 7 90",
        "NLT2 99999999999999999999 7 90", "NLT2 -99999999999999999999 7 90", "NLT2 0x10 7 90",
        "NLT2 +-1 7 90", "NLT2 - 7 90", "NLT2 + 7 90", "NLT2 1.5 7 90",
        // short, cut and NUL
        "", "NLT", "NLT2", "NLT2 ", "NLT2 1", "NLT2 1 7", "NLT2 1 7 ", "nlt2 1 7 90", "NLT2 1 7\0 90"s,
        "NLT2 1 7 90\0junk"s, "NLT2 1 7.8206000000 90.0000000000"),
    // The line's first characters, letters and digits kept and the rest as '_', after its place in
    // the list (which keeps the names apart): short enough for ctest, and the same line each run.
    [](const ::testing::TestParamInfo<std::string>& info) {
        std::string name = "line" + std::to_string(info.index) + "_";
        const std::string_view line(info.param);
        for (char c : line.substr(0, 24))
            name += std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80
                        ? c
                        : '_';
        return name;
    });

// The fuzz seeds are the stored lines the reading has always been checked on.
TEST(ScanLikeSscanfOnTheCorpus, EverySeedReadsAsSscanfReadsIt) {
    const std::filesystem::path corpus = "fuzz/corpus/northrecord"; // tests run from the source root
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << std::filesystem::absolute(corpus);
    // Counted so that an empty or nearly empty directory fails instead of passing without a
    // comparison.
    std::size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Binary mode keeps line ends and NULs exactly as they are in the file.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        ExpectSameAsSscanf(bytes);
        ++seeds;
    }
    EXPECT_GT(seeds, 5u);
}

// Lines made of the pieces numbers are made of, in any order: the reading agrees with sscanf on
// every one. A fixed seed, so a failure shows the same line again.
TEST(ScanLikeSscanfAtRandom, AgreesOnLinesMadeOfNumberPieces) {
    // Fragments can join into longer forms: "inf", "i", "n" and "ity" spell infinity, "9" with
    // "e308" overflows and "1" with "e-330" underflows.
    const char* const pieces[] = {" ",    "\t",    "\n", "+",   "-",   "0",    "1",  "9",
                                  ".",    "e",     "E",  "x",   "X",   "p",    "P",  "a",
                                  "f",    "n",     "i",  "inf", "nan", "ity",  "00", "123456789",
                                  "e308", "e-330", "0x", "\v",  ",",   "\xA0", "y"};
    // The generator's sequence is fixed by the standard but the distributions' is not, so another
    // standard library may produce other lines from this seed.
    std::mt19937 random(20260621);
    // Both bounds are inclusive, hence the minus one. A count of 0 leaves just the tag and a
    // space.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), count(0, 12);
    for (int i = 0; i < 20000; ++i) {
        std::string line = "NLT2 ";
        for (std::size_t n = count(random); n > 0; --n)
            line += pieces[piece(random)];
        SCOPED_TRACE(::testing::PrintToString(line));
        ExpectSameAsSscanf(line);
        // Stops at the first disagreement, so one fault does not fill the log with thousands of
        // lines.
        if (::testing::Test::HasFailure())
            return;
    }
}

} // namespace
} // namespace nordlint
