/*
 * Drives the simulated host as the add-on would, through the hostops wrappers or a call without a
 * token, and directly by selector through Dispatch, then looks at the host's own counters, menus,
 * report and project data. Taken together the cases fix the order in which a call is handled: it
 * is counted, then refused if it comes from the wrong thread, then met by a planned fault, and
 * only then looked up. The installed table and token, the current host and the simulated clock are
 * shared state, so a test that builds a second host has to mind which one its calls reach.
 */
#include "Control/ClockSimulation.hpp"
#include "HostOps/HostOps.hpp"
#include "North/NorthRecord.hpp"
#include "tests/support/HostFixture.hpp"

#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

namespace nordlint {
namespace {

using testing::HostFixture;

class SimHostTest : public HostFixture {};

// One row of the fault table. The length of failingCalls also sets how many calls the test makes,
// and nth matters only to the Nth mode; the other rows pass 0.
struct FaultCase {
    const char* label;
    host::FaultMode mode;
    std::uint64_t nth;
    std::vector<bool> failingCalls; // of five calls in a row
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.label;
}

class Faults : public HostFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Faults, FailExactlyTheCallsAskedFor) {
    const FaultCase& c = GetParam();
    // The record has to exist, or the calls meant to succeed would fail for want of data. The
    // string built from the literal drops its terminator, so the zero byte is added by hand.
    SetData(NorthRecordName, std::string("NLT2 1 7 90") + '\0');
    // The literal is above the int32 maximum, so it is cast; as a signed code it is -2130308556,
    // and the wrapper must pass it back unchanged.
    const std::int32_t code = static_cast<std::int32_t>(0x81061234u);
    host->SetFault(NL_SEL_GET_ADDON_DATA, c.mode, code, c.nth);
    for (std::size_t i = 0; i < c.failingCalls.size(); ++i) {
        // A fresh entry for each call, so a handle left from an earlier success cannot hide that a
        // failed get gave none.
        AddOnDataEntry entry;
        GSErrCode err = hostops::GetAddOnData(GS::UniString(NorthRecordName, GS::CC_UTF8), entry);
        EXPECT_EQ(err, c.failingCalls[i] ? code : NoError) << "call " << i + 1;
        EXPECT_EQ(entry.handle == nullptr, c.failingCalls[i]) << "a failed get hands out no handle";
        // The caller owns the handle it was given and frees it in each round; after a failed get
        // this runs on a null handle.
        BMKillHandle(&entry.handle);
    }
    // Failed calls are counted like successful ones, so each row expects 5.
    EXPECT_EQ(host->CallCount(NL_SEL_GET_ADDON_DATA), c.failingCalls.size());
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA), 0u);
}

// In the "third" row calls 1 and 2 succeed, call 3 returns the code, and 4 and 5 succeed again:
// Nth strikes once and does not repeat every third call.
INSTANTIATE_TEST_SUITE_P(Modes, Faults,
                         ::testing::Values(FaultCase{"off", host::FaultMode::Off, 0, {0, 0, 0, 0, 0}},
                                           FaultCase{"always", host::FaultMode::Always, 0, {1, 1, 1, 1, 1}},
                                           FaultCase{"once", host::FaultMode::Once, 0, {1, 0, 0, 0, 0}},
                                           FaultCase{"third", host::FaultMode::Nth, 3, {0, 0, 1, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SimHostTest, AServedFaultCarriesTheCallOutAndStillFails) {
    const std::int32_t code = static_cast<std::int32_t>(0x81061234u);
    // The last argument makes the host carry out the call before answering with the fault. The
    // first store leaves "abc" and succeeds; the second returns the code, yet the project then
    // holds "Zbc". Had the fault cut the call short, "abc" would remain.
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Nth, code, 2, true);
    AddOnDataEntry entry;
    entry.dataVersion = 1;
    // Three bytes with no terminator, so the stored data compares equal to a three-character
    // string.
    entry.handle = BMAllocateHandle(3, 0, 0);
    std::memcpy(*entry.handle, "abc", 3);
    EXPECT_EQ(hostops::StoreAddOnData(GS::UniString("x", GS::CC_UTF8), entry), NoError);
    (*entry.handle)[0] = 'Z';
    EXPECT_EQ(hostops::StoreAddOnData(GS::UniString("x", GS::CC_UTF8), entry), code);
    EXPECT_EQ(*Data("x"), "Zbc") << "served, then answered with the fault";
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA), 2u);
    EXPECT_EQ(host->TotalCalls(), 2u);
    BMKillHandle(&entry.handle);
}

// Every selector of the contract is in the host's table; those that read or change the project
// answer "no project" while none is open, before touching it.
struct TableRow {
    const char* name;
    std::uint32_t selector;
    bool needsProject;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TableRow& c, std::ostream* os) {
    *os << c.name;
}

class HostTable : public HostFixture, public ::testing::WithParamInterface<TableRow> {};

// Runs with the project closed, so the answer alone tells which selectors depend on one. The calls
// that need none are not required to succeed, since an empty record may well be refused for other
// reasons.
TEST_P(HostTable, ServesEverySelectorAndKnowsWhichNeedAProject) {
    const TableRow& row = GetParam();
    host->CloseProject();
    // One buffer stands in for the record of whichever selector is under test, so it must be at
    // least as large and as strictly aligned as the biggest of them.
    alignas(16) std::uint8_t record[4096] = {}; // zeroed: null pointers, empty texts, id 0
    const std::int32_t result = host->Dispatch(row.selector, record);
    // This is the code an unknown selector gets, so any other answer shows that the host has an
    // entry for this one.
    EXPECT_NE(result, NL_ERR_UNAVAILABLE);
    if (row.needsProject)
        EXPECT_EQ(result, host::ErrNoProject);
    else
        EXPECT_NE(result, host::ErrNoProject);
    EXPECT_EQ(host->CallCount(row.selector), 1u);
}

// The rows are written by hand: a selector added to the contract is covered only once it has a row
// here.
INSTANTIATE_TEST_SUITE_P(
    Selectors, HostTable,
    ::testing::Values(
        TableRow{"GetPlace", NL_SEL_GET_PLACE, true}, TableRow{"SetPlace", NL_SEL_SET_PLACE, true},
        TableRow{"CanChangePlace", NL_SEL_CAN_CHANGE_PLACE, true}, TableRow{"GetGeo", NL_SEL_GET_GEO, true},
        TableRow{"SetGeo", NL_SEL_SET_GEO, true}, TableRow{"CalcSun", NL_SEL_CALC_SUN, true},
        TableRow{"Get3D", NL_SEL_GET_3D, true}, TableRow{"Set3D", NL_SEL_SET_3D, true},
        TableRow{"GetWindow", NL_SEL_GET_WINDOW, true}, TableRow{"GetNavItem", NL_SEL_GET_NAV_ITEM, true},
        TableRow{"GetMenuFlags", NL_SEL_GET_MENU_FLAGS, false},
        TableRow{"SetMenuFlags", NL_SEL_SET_MENU_FLAGS, false}, TableRow{"Report", NL_SEL_REPORT, false},
        TableRow{"GetAddOnData", NL_SEL_GET_ADDON_DATA, true},
        TableRow{"SetAddOnData", NL_SEL_SET_ADDON_DATA, true}, TableRow{"GetPrefs", NL_SEL_GET_PREFS, false},
        TableRow{"SetPrefs", NL_SEL_SET_PREFS, false}, TableRow{"PostCommand", NL_SEL_POST_COMMAND, false},
        TableRow{"RegisterMenu", NL_SEL_REGISTER_MENU, false},
        TableRow{"InstallMenu", NL_SEL_INSTALL_MENU, false},
        TableRow{"DeclareCommand", NL_SEL_DECLARE_COMMAND, false},
        TableRow{"InstallCommand", NL_SEL_INSTALL_COMMAND, false},
        TableRow{"RegisterPalette", NL_SEL_REGISTER_PALETTE, false},
        TableRow{"UnregisterPalette", NL_SEL_UNREGISTER_PALETTE, false},
        TableRow{"KeepLoaded", NL_SEL_KEEP_LOADED, false},
        TableRow{"ProjectEvents", NL_SEL_PROJECT_EVENTS, false},
        TableRow{"ViewEvents", NL_SEL_VIEW_EVENTS, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The host passed in only supplies the function table. With null as the token, nothing in the call
// says which host is meant, so the current one has to take it.
std::int32_t CallWithoutToken(host::SimHost& any, std::uint32_t selector, void* record) {
    return any.Table()->call(nullptr, selector, record);
}

// Gives each registration its own resource id, so the caller can tell from the menus which host
// received it.
std::int32_t RegisterMenuWithoutToken(host::SimHost& any, std::int16_t resId) {
    NlMenuRegistration r{resId, 0, 5, 0};
    return CallWithoutToken(any, NL_SEL_REGISTER_MENU, &r);
}

// Calls go through the table of one host and are looked for in the other: 32500 must land in the
// fixture's host though sent through the newer one's table, and 32501 in the newer one after it is
// made current.
TEST_F(SimHostTest, CallsWithoutATokenReachTheCurrentHostNotTheNewest) {
    ASSERT_TRUE(host->IsCurrent());
    {
        host::SimHost::Options options;
        options.profileDir = profile.string();
        host::SimHost newer(options);
        EXPECT_FALSE(newer.IsCurrent()) << "constructing a host does not make it current";
        ASSERT_EQ(RegisterMenuWithoutToken(newer, 32500), NoError);
        EXPECT_EQ(host->Menus().count(32500), 1u);
        EXPECT_TRUE(newer.Menus().empty());

        newer.MakeCurrent();
        ASSERT_EQ(RegisterMenuWithoutToken(newer, 32501), NoError);
        EXPECT_EQ(newer.Menus().count(32501), 1u);
        EXPECT_EQ(host->Menus().count(32501), 0u);
    }
    // The inner host is destroyed at the end of the block. The currency does not fall back to the
    // fixture's host, so the next call without a token finds none, even through a live host's
    // table.
    EXPECT_EQ(host::SimHost::Current(), nullptr) << "a host that went away is no longer current";
    EXPECT_EQ(RegisterMenuWithoutToken(*host, 32502), NL_ERR_UNAVAILABLE);
    EXPECT_EQ(host->Menus().count(32502), 0u);
}

// Joins before returning, so the work may capture locals by reference and the caller may read its
// results without a lock. An exception leaving the work would end the process, as with any
// std::thread.
void OnAnotherThread(const std::function<void()>& work) {
    std::thread worker(work);
    worker.join();
}

// Kept outside the test because the handler is installed as a plain function pointer and can
// capture nothing.
std::thread::id commandThread;
std::int32_t RecordCommandThread(NlHandle, void*, std::uint8_t) {
    commandThread = std::this_thread::get_id();
    return 0;
}

// The host's main thread is the one that built it; from any other thread only posting a
// command is served. Each refusal is counted, changes nothing and leaves faults untouched.
struct ThreadCase {
    const char* name;
    std::uint32_t selector;
    bool served;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ThreadCase& c, std::ostream* os) {
    *os << c.name;
}

class OtherThread : public HostFixture, public ::testing::WithParamInterface<ThreadCase> {
protected:
    // A record that is valid for the selector and whose effect shows in the host.
    struct Call {
        NlPlaceRecord place{};
        // Serves both as the report's text and as the name of the add-on data. The records point
        // into this string, so the object must outlive the call that uses them.
        std::u16string text = u"z vlákna";
        NlReport report{};
        NlAddOnDataCall data{};
        NlPostCommand post{};
        NlMenuRegistration menu{32510, 0, 5, 0};
        // Fills the records anew at each call and returns the one that fits the selector. The test
        // uses the same object twice, first on the worker and then on the main thread.
        void* Record(std::uint32_t selector, const NlModuleId& id) {
            report.text = reinterpret_cast<const std::uint16_t*>(text.data());
            report.length = static_cast<std::uint32_t>(text.size());
            data.name = reinterpret_cast<const std::uint16_t*>(text.data()); // entry null: remove
            // Lengths count UTF-16 units, not bytes: this name is 8 units long, though it takes 9
            // bytes in UTF-8.
            data.nameLength = static_cast<std::uint32_t>(text.size());
            post.target = id;
            post.commandCode = NL_FOURCC('N', 'L', 'U', 'P');
            post.commandVersion = 1;
            switch (selector) {
            case NL_SEL_GET_PLACE:
                return &place;
            case NL_SEL_REPORT:
                return &report;
            case NL_SEL_SET_ADDON_DATA:
                return &data;
            case NL_SEL_POST_COMMAND:
                return &post;
            // Also reached by the unknown selector, whose record is never interpreted: the call is
            // answered by the thread check first and by the fault afterwards.
            default:
                return &menu;
            }
        }
    };
};

TEST_P(OtherThread, OnlyPostingACommandIsServed) {
    const ThreadCase& c = GetParam();
    const NlModuleId id{0x1234, 0x5678};
    host->SetModuleId(id);
    // Stored under the name the removal asks for, so a removal that slipped through would show as
    // missing data.
    SetData("z vlákna", "kept");
    const std::int32_t code = static_cast<std::int32_t>(0x81061234u);
    // A Once fault shows whether a call used it up. The served call meets it on the worker; a
    // refused call must leave it for the later call on the main thread.
    host->SetFault(c.selector, host::FaultMode::Once, code);

    Call call;
    std::int32_t result = 0;
    OnAnotherThread([&] { result = host->Dispatch(c.selector, call.Record(c.selector, id)); });
    EXPECT_EQ(host->CallCount(c.selector), 1u) << "a refused call is counted too";
    if (c.served) {
        EXPECT_EQ(result, code) << "served calls meet their fault";
        EXPECT_EQ(host->RefusedCalls(), 0u);
        return;
    }
    // Neither the fault's code nor "unavailable" for the unknown selector: the thread is checked
    // before both.
    EXPECT_EQ(result, host::ErrWrongThread);
    EXPECT_EQ(host->RefusedCalls(), 1u);
    EXPECT_EQ(call.place.latitude, 0.0);
    EXPECT_TRUE(host->Report().empty());
    // Compares the optional itself, so data that was removed fails the check instead of being
    // dereferenced.
    EXPECT_EQ(Data("z vlákna"), std::string("kept"));
    EXPECT_EQ(host->Menus().count(32510), 0u);
    // The fault waits for a call the host accepts.
    EXPECT_EQ(host->Dispatch(c.selector, call.Record(c.selector, id)), code);
}

INSTANTIATE_TEST_SUITE_P(Selectors, OtherThread,
                         ::testing::Values(ThreadCase{"GetPlace", NL_SEL_GET_PLACE, false},
                                           ThreadCase{"Report", NL_SEL_REPORT, false},
                                           ThreadCase{"RemoveAddOnData", NL_SEL_SET_ADDON_DATA, false},
                                           ThreadCase{"RegisterMenu", NL_SEL_REGISTER_MENU, false},
                                           ThreadCase{"Unknown", NL_FOURCC('X', 'X', 'X', 'X'), false},
                                           ThreadCase{"PostCommand", NL_SEL_POST_COMMAND, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimHostTest, ACommandPostedFromAWorkerRunsOnTheMainThread) {
    const NlModuleId id{0x1234, 0x5678};
    host->SetModuleId(id);
    NlCommandDeclaration declaration{NL_FOURCC('N', 'L', 'U', 'P'), 1};
    // The code and version must match those posted below for the command to find this handler.
    NlCommandHandlerInstall install{NL_FOURCC('N', 'L', 'U', 'P'), 1, &RecordCommandThread};
    ASSERT_EQ(host->Dispatch(NL_SEL_DECLARE_COMMAND, &declaration), NoError);
    ASSERT_EQ(host->Dispatch(NL_SEL_INSTALL_COMMAND, &install), NoError);

    OnAnotherThread([&] {
        NlPostCommand post{};
        post.target = id;
        post.commandCode = NL_FOURCC('N', 'L', 'U', 'P');
        post.commandVersion = 1;
        post.silent = 1;
        EXPECT_EQ(apikit::Call(NL_SEL_POST_COMMAND, &post), NoError);
        // Without a token, a worker's call still reaches the current host and is refused.
        NlMenuRegistration menu{32511, 0, 5, 0};
        EXPECT_EQ(apikit::CallWithoutToken(NL_SEL_REGISTER_MENU, &menu), host::ErrWrongThread);
    });
    // Posting only queues the command; the handler runs when the main thread calls
    // RunPendingCommands.
    EXPECT_EQ(host->PendingCommands(), 1u);
    EXPECT_EQ(host->RefusedCalls(), 1u);
    // A default id belongs to no running thread, so a handler that was never called cannot pass
    // the check below.
    commandThread = std::thread::id();
    EXPECT_EQ(host->RunPendingCommands(), 1u);
    EXPECT_EQ(commandThread, std::this_thread::get_id());

    // Handing the main thread to another one turns the refusal around.
    std::thread::id worker;
    OnAnotherThread([&] {
        worker = std::this_thread::get_id();
        host->SetMainThread(worker);
        PlaceRecord place;
        EXPECT_EQ(hostops::GetPlace(place), NoError);
    });
    EXPECT_EQ(host->MainThread(), worker);
    PlaceRecord place;
    // This thread is no longer the main one, so the same call that worked on the worker is refused
    // here and brings the count from 1 to 2.
    EXPECT_EQ(hostops::GetPlace(place), host::ErrWrongThread);
    EXPECT_EQ(host->RefusedCalls(), 2u);
}

TEST_F(SimHostTest, ItsClockIsTheOneTheAddOnWaitsOn) {
    ASSERT_TRUE(nlclock::IsSimulated());
    EXPECT_EQ(host->NowNs(), nlclock::NowNs());
    const std::int64_t second = 1000LL * 1000 * 1000;
    nlclock::StopSignal stop;
    // Starts as true, so the false expected at the end can only come from the wait having
    // returned.
    bool stopped = true;
    std::thread worker([&] { stopped = nlclock::WaitUntil(host->NowNs() + 15 * second, stop); });
    // The worker reads the clock to set its deadline. Advancing before it waits could put the
    // deadline 15 seconds after the advanced time, and the join would then hang.
    while (nlclock::Waiters() != 1)
        std::this_thread::yield();
    host->Advance(14 * second);
    EXPECT_EQ(nlclock::Waiters(), 1u);
    // 14 + 1 seconds reaches the deadline exactly, which is enough to end the wait. The waiter
    // must be gone when Advance returns, before the join.
    host->Advance(second);
    EXPECT_EQ(nlclock::Waiters(), 0u) << "the host's idle time ended the 15-second wait";
    worker.join();
    EXPECT_FALSE(stopped);
}

TEST_F(SimHostTest, AddOnDataGetHandsOverACopyAndStoreCopies) {
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after 3 characters instead of 4.
    SetData("x", std::string("abc\0", 4));
    AddOnDataEntry entry;
    ASSERT_EQ(hostops::GetAddOnData(GS::UniString("x", GS::CC_UTF8), entry), NoError);
    ASSERT_NE(entry.handle, nullptr);
    ASSERT_EQ(BMGetHandleSize(entry.handle), 4);
    (*entry.handle)[0] = 'Z'; // the caller's copy, not the project's
    EXPECT_EQ(*Data("x"), std::string("abc\0", 4));
    entry.dataVersion = 1;
    ASSERT_EQ(hostops::StoreAddOnData(GS::UniString("y", GS::CC_UTF8), entry), NoError);
    // Freed before the stored data is read, so "y" can only hold the right bytes if the host made
    // its own copy.
    BMKillHandle(&entry.handle);
    EXPECT_EQ(*Data("y"), std::string("Zbc\0", 4));
    ASSERT_EQ(hostops::RemoveAddOnData(GS::UniString("y", GS::CC_UTF8)), NoError);
    EXPECT_FALSE(Data("y").has_value());
    EXPECT_NE(hostops::GetAddOnData(GS::UniString("missing", GS::CC_UTF8), entry), NoError);
    // A failed get must leave the handle null, so the caller has nothing to read or free.
    EXPECT_EQ(entry.handle, nullptr);
}

TEST_F(SimHostTest, ClosedProjectRefusesProjectCalls) {
    host->CloseProject();
    PlaceRecord place;
    AddOnDataEntry entry;
    EXPECT_NE(hostops::GetPlace(place), NoError);
    EXPECT_NE(hostops::CanChangePlace(true), NoError);
    EXPECT_NE(hostops::GetAddOnData(GS::UniString(NorthRecordName, GS::CC_UTF8), entry), NoError);
    // With no project to read from, the north state falls back to the cartographic mode instead of
    // reporting an error.
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic);
}

TEST_F(SimHostTest, TeamworkLockRefusesTheLocation) {
    EXPECT_EQ(hostops::CanChangePlace(true), NoError);
    Project().locationLocked = true;
    EXPECT_NE(hostops::CanChangePlace(true), NoError);
    PlaceRecord place;
    // Reading is still allowed under the lock. The place is written back unchanged, so its values
    // give no reason for the refusal.
    ASSERT_EQ(hostops::GetPlace(place), NoError);
    EXPECT_NE(hostops::ChangePlace(place), NoError);
}

TEST_F(SimHostTest, UnknownSelectorIsUnavailable) {
    std::uint8_t record[64] = {};
    EXPECT_EQ(host->Dispatch(NL_FOURCC('X', 'X', 'X', 'X'), record), NL_ERR_UNAVAILABLE);
}

TEST_F(SimHostTest, ReportKeepsEveryLineWithItsAlertFlag) {
    // The text goes from UTF-8 to UTF-16 for the call and must come back as the same UTF-8,
    // including the letters and the minus sign outside ASCII.
    EXPECT_EQ(hostops::WriteReport(GS::UniString("první", GS::CC_UTF8), false), NoError);
    EXPECT_EQ(hostops::WriteReport(GS::UniString("druhá − ř", GS::CC_UTF8), true), NoError);
    ASSERT_EQ(host->Report().size(), 2u);
    EXPECT_EQ(host->Report()[0].text, "první");
    EXPECT_FALSE(host->Report()[0].alert);
    EXPECT_EQ(host->Report()[1].text, "druhá − ř");
    EXPECT_TRUE(host->Report()[1].alert);
}

TEST_F(SimHostTest, PreferencesSurviveARestartOfTheHost) {
    // Three characters followed by zeros up to 24 bytes. The whole block is stored and compared,
    // not just the text.
    const char block[24] = "0.2";
    ASSERT_EQ(hostops::SetPreferences(1, sizeof block, block), NoError);

    host::SimHost::Options options;
    // The profile directory is all the two hosts have in common, so what the second one reads must
    // have been kept there.
    options.profileDir = profile.string();
    host::SimHost restarted(options);
    apikit::InstallHostForTesting(restarted.Table(), restarted.Token());
    std::int32_t version = 0;
    std::uint32_t size = 0;
    // A null buffer asks only for the version and size; the second call then fetches the bytes.
    ASSERT_EQ(hostops::GetPreferences(version, size, nullptr), NoError);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(size, 24u);
    char read[24] = {};
    ASSERT_EQ(hostops::GetPreferences(version, size, read), NoError);
    EXPECT_EQ(std::memcmp(read, block, sizeof block), 0);
    // The wrappers go to whichever host is installed, and the second one is destroyed when the
    // test ends, so the fixture's host is put back first.
    apikit::InstallHostForTesting(host->Table(), host->Token());
}

TEST_F(SimHostTest, SavedProjectReopensWithItsAddOnData) {
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    // The angle agrees with the state written above: 90 − 7.8206 = 82.1794.
    SetPlace(49.1951, 16.6068, 82.1794);
    const std::string path = (profile / "p.nlp").string();
    std::filesystem::create_directories(profile);
    std::string error;
    ASSERT_TRUE(host->SaveProject(path, error)) << error;
    host->CloseProject();
    ASSERT_TRUE(host->OpenProject(path, error)) << error;
    // An exact comparison of doubles, so saving and opening must not round the value.
    EXPECT_EQ(ReadNorthState().convergence, 7.8206);
    EXPECT_EQ(Project().place.latitude, 49.1951);
    EXPECT_EQ(NorthDegrees(), 82.1794);

    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is opened.
    std::ofstream(path, std::ios::trunc) << "nordlint-project 1\nplace 00\n";
    EXPECT_FALSE(host->OpenProject(path, error));
    EXPECT_FALSE(error.empty());
    // Opening has to read the whole file successfully before it replaces the open project.
    EXPECT_EQ(ReadNorthState().convergence, 7.8206) << "a bad file leaves the open project alone";
}

} // namespace
} // namespace nordlint
