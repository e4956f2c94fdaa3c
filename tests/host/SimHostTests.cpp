#include "HostOps/HostOps.hpp"
#include "North/NorthRecord.hpp"
#include "tests/support/HostFixture.hpp"

#include <cstring>
#include <fstream>

namespace nordlint {
namespace {

using testing::HostFixture;

class SimHostTest : public HostFixture {};

struct FaultCase {
    const char* label;
    host::FaultMode mode;
    std::uint64_t nth;
    std::vector<bool> failingCalls; // of five calls in a row
};

class Faults : public HostFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, FailExactlyTheCallsAskedFor) {
    const FaultCase& c = GetParam();
    SetData(NorthRecordName, std::string("NLT2 1 7 90") + '\0');
    const std::int32_t code = static_cast<std::int32_t>(0x81061234u);
    host->SetFault(NL_SEL_GET_ADDON_DATA, c.mode, code, c.nth);
    for (std::size_t i = 0; i < c.failingCalls.size(); ++i) {
        AddOnDataEntry entry;
        GSErrCode err = hostops::GetAddOnData(GS::UniString(NorthRecordName, GS::CC_UTF8), entry);
        EXPECT_EQ(err, c.failingCalls[i] ? code : NoError) << "call " << i + 1;
        EXPECT_EQ(entry.handle == nullptr, c.failingCalls[i]) << "a failed get hands out no handle";
        BMKillHandle(&entry.handle);
    }
    EXPECT_EQ(host->CallCount(NL_SEL_GET_ADDON_DATA), c.failingCalls.size());
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, Faults,
                         ::testing::Values(FaultCase{"off", host::FaultMode::Off, 0, {0, 0, 0, 0, 0}},
                                           FaultCase{"always", host::FaultMode::Always, 0, {1, 1, 1, 1, 1}},
                                           FaultCase{"once", host::FaultMode::Once, 0, {1, 0, 0, 0, 0}},
                                           FaultCase{"third", host::FaultMode::Nth, 3, {0, 0, 1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimHostTest, AddOnDataGetHandsOverACopyAndStoreCopies) {
    SetData("x", std::string("abc\0", 4));
    AddOnDataEntry entry;
    ASSERT_EQ(hostops::GetAddOnData(GS::UniString("x", GS::CC_UTF8), entry), NoError);
    ASSERT_NE(entry.handle, nullptr);
    ASSERT_EQ(BMGetHandleSize(entry.handle), 4);
    (*entry.handle)[0] = 'Z'; // the caller's copy, not the project's
    EXPECT_EQ(*Data("x"), std::string("abc\0", 4));
    entry.dataVersion = 1;
    ASSERT_EQ(hostops::StoreAddOnData(GS::UniString("y", GS::CC_UTF8), entry), NoError);
    BMKillHandle(&entry.handle);
    EXPECT_EQ(*Data("y"), std::string("Zbc\0", 4));
    ASSERT_EQ(hostops::RemoveAddOnData(GS::UniString("y", GS::CC_UTF8)), NoError);
    EXPECT_FALSE(Data("y").has_value());
    EXPECT_NE(hostops::GetAddOnData(GS::UniString("missing", GS::CC_UTF8), entry), NoError);
    EXPECT_EQ(entry.handle, nullptr);
}

TEST_F(SimHostTest, ClosedProjectRefusesProjectCalls) {
    host->CloseProject();
    PlaceRecord place;
    AddOnDataEntry entry;
    EXPECT_NE(hostops::GetPlace(place), NoError);
    EXPECT_NE(hostops::CanChangePlace(true), NoError);
    EXPECT_NE(hostops::GetAddOnData(GS::UniString(NorthRecordName, GS::CC_UTF8), entry), NoError);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic);
}

TEST_F(SimHostTest, TeamworkLockRefusesTheLocation) {
    EXPECT_EQ(hostops::CanChangePlace(true), NoError);
    Project().locationLocked = true;
    EXPECT_NE(hostops::CanChangePlace(true), NoError);
    PlaceRecord place;
    ASSERT_EQ(hostops::GetPlace(place), NoError);
    EXPECT_NE(hostops::ChangePlace(place), NoError);
}

TEST_F(SimHostTest, UnknownSelectorIsUnavailable) {
    std::uint8_t record[64] = {};
    EXPECT_EQ(host->Dispatch(NL_FOURCC('X', 'X', 'X', 'X'), record), NL_ERR_UNAVAILABLE);
}

TEST_F(SimHostTest, ReportKeepsEveryLineWithItsAlertFlag) {
    hostops::WriteReport(GS::UniString("první", GS::CC_UTF8), false);
    hostops::WriteReport(GS::UniString("druhá − ř", GS::CC_UTF8), true);
    ASSERT_EQ(host->Report().size(), 2u);
    EXPECT_EQ(host->Report()[0].text, "první");
    EXPECT_FALSE(host->Report()[0].alert);
    EXPECT_EQ(host->Report()[1].text, "druhá − ř");
    EXPECT_TRUE(host->Report()[1].alert);
}

TEST_F(SimHostTest, PreferencesSurviveARestartOfTheHost) {
    const char block[24] = "0.2";
    ASSERT_EQ(hostops::SetPreferences(1, sizeof block, block), NoError);

    host::SimHost::Options options;
    options.profileDir = profile.string();
    host::SimHost restarted(options);
    apikit::InstallHostForTesting(restarted.Table(), restarted.Token());
    std::int32_t version = 0;
    std::uint32_t size = 0;
    ASSERT_EQ(hostops::GetPreferences(version, size, nullptr), NoError);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(size, 24u);
    char read[24] = {};
    ASSERT_EQ(hostops::GetPreferences(version, size, read), NoError);
    EXPECT_EQ(std::memcmp(read, block, sizeof block), 0);
    apikit::InstallHostForTesting(host->Table(), host->Token());
}

TEST_F(SimHostTest, SavedProjectReopensWithItsAddOnData) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    SetPlace(49.1951, 16.6068, 82.1794);
    const std::string path = (profile / "p.nlp").string();
    std::filesystem::create_directories(profile);
    std::string error;
    ASSERT_TRUE(host->SaveProject(path, error)) << error;
    host->CloseProject();
    ASSERT_TRUE(host->OpenProject(path, error)) << error;
    EXPECT_EQ(ReadNorthState().convergence, 7.8206);
    EXPECT_EQ(Project().place.latitude, 49.1951);
    EXPECT_EQ(NorthDegrees(), 82.1794);

    std::ofstream(path, std::ios::trunc) << "nordlint-project 1\nplace 00\n";
    EXPECT_FALSE(host->OpenProject(path, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadNorthState().convergence, 7.8206) << "a bad file leaves the open project alone";
}

} // namespace
} // namespace nordlint
