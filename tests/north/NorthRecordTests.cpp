#include "North/NorthRecord.hpp"
#include "tests/support/HostFixture.hpp"

#include <cmath>

namespace nordlint {
namespace {

using testing::HostFixture;

const char* const kName = "tolvo_Nordlint_Sever";

struct StoredCase {
    const char* label;
    std::string bytes; // as the project holds them
    std::int32_t version;
    NorthState expected;
};

const NorthState kDefaults{NorthMode::Cartographic, 0.0, 90.0};

std::string Nul(const char* text, int nuls = 1) { return std::string(text) + std::string(nuls, '\0'); }

class StoredRecord : public HostFixture, public ::testing::WithParamInterface<StoredCase> {};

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
        StoredCase{"several_nuls", Nul("NLT2 1 7.8206000000 90.0000000000", 4), 1, {NorthMode::True, 7.8206, 90.0}},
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
        StoredCase{"nul_inside", std::string("NLT2 1 7\0 90", 12), 1, kDefaults}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.label); });

class NorthRecordWrite : public HostFixture {};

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
    EXPECT_EQ(stored.bytes.size(), 34u);
    EXPECT_EQ(stored.dataVersion, 1);
    EXPECT_EQ(stored.platformSign, 0x5757);

    NorthState s = ReadNorthState();
    EXPECT_EQ(s.mode, NorthMode::True);
    EXPECT_EQ(s.convergence, 7.8206);
    EXPECT_EQ(s.cartographicNorth, 90.0);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

TEST_F(NorthRecordWrite, CartographicModeRemovesTheEntry) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    WriteNorthState({NorthMode::Cartographic, 3.0, 75.0});
    EXPECT_FALSE(Data(kName).has_value());
    NorthState s = ReadNorthState();
    EXPECT_EQ(s.mode, NorthMode::Cartographic);
    EXPECT_EQ(s.cartographicNorth, 90.0);
}

TEST_F(NorthRecordWrite, TheStoredLineIgnoresTheProcessLocale) {
    // A host running in a Czech locale must still store a decimal point.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    std::string saved = previous ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no comma-decimal locale installed";
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    NorthState s = ReadNorthState();
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(Data(kName), Nul("NLT2 1 7.8206000000 90.0000000000"));
    EXPECT_EQ(s.convergence, 7.8206);
}

// A failing host call leaves what is stored as it was, and nothing leaks.
TEST_F(NorthRecordWrite, FailuresKeepTheStoredRecord) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    const std::string before = *Data(kName);

    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    WriteNorthState({NorthMode::True, 5.0, 100.0});
    EXPECT_EQ(Data(kName), before);

    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    WriteNorthState({NorthMode::Cartographic, 0.0, 90.0});
    EXPECT_EQ(Data(kName), before);

    GS::FailHandleAllocationAfter(1);
    WriteNorthState({NorthMode::True, 5.0, 100.0});
    GS::FailHandleAllocationAfter(0);
    EXPECT_EQ(Data(kName), before);

    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic) << "an unreadable record reads as the defaults";
    // A host that hands over the data and still answers with an error: the handle is ours.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once, host::ErrInjected, 0, /*served=*/true);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::True);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

TEST(NorthRecordText, ParseKeepsTheStateOnFailure) {
    NorthState s{NorthMode::True, 1.0, 2.0};
    EXPECT_FALSE(ParseNorthRecord(GS::ByteString("NLT2 1"), s));
    EXPECT_EQ(s.convergence, 1.0);
    EXPECT_EQ(FormatNorthRecord({NorthMode::True, -0.5, 359.99999999999}), "NLT2 1 -0.5000000000 360.0000000000");
    EXPECT_TRUE(FormatNorthRecord({NorthMode::True, 1e80, 90.0}).empty()) << "never a line cut short";
}

} // namespace
} // namespace nordlint
