/*
 * Runs the add-on's entry points and message handlers against a simulated host, then checks what
 * the host holds: registrations, handlers, event masks and the menu's check mark. A start that
 * should succeed needs DeclareInterface first, because StartUp attaches handlers to what was
 * declared. Failure tests arm a fault on one host selector and use call counts to show how far the
 * sequence got. The last test goes through the exported function table and installs the host table
 * itself, to cover the state before initialisation.
 */
#include "APIKit/ApiKit.hpp"
#include "AddOnMain/Handlers.hpp"
#include "North/NorthRecord.hpp"
#include "Palette/PaletteControl.hpp"
#include "Palette/PaletteIdentity.hpp"
#include "tests/support/HostFixture.hpp"

#include <cstring>

// Both exports are declared by hand. With C linkage the linker matches the name alone, so a
// changed parameter list must be repeated here.
extern "C" std::int32_t GetExportedFuncAddrs(std::uint32_t abiVersion, NlEntryTable* entries);
extern "C" std::int32_t SetImportedFuncAddrs(const NlHostTable* table);

namespace nordlint {
namespace {

using testing::HostFixture;

// The top bit is set, so the value is negative as an int32. Comparing against exactly this code
// shows that the host's own error is passed on, not replaced by another.
constexpr std::int32_t kCode = static_cast<std::int32_t>(0x81067777u);
constexpr std::uint32_t kNlup = NL_FOURCC('N', 'L', 'U', 'P');

class EntryPoints : public HostFixture {
protected:
    // Tests bit 0x2 alone, so flags of 0x12 count as checked and 0x10 as unchecked.
    bool Checked() { return (host->Menus()[32500].itemFlags & 0x2) != 0; }
    // Code and version must both match. The result is null when no entry does, so the command must
    // be declared before the pointer is used.
    const host::CommandEntry* Nlup() {
        for (const auto& c : host->Commands())
            if (c.code == kNlup && c.version == 1)
                return &c;
        return nullptr;
    }
};

TEST_F(EntryPoints, DeclareRegistersBothMenusAndTheCommand) {
    ASSERT_EQ(DeclareInterface(), 0);
    ASSERT_EQ(host->Menus().size(), 2u);
    EXPECT_EQ(host->Menus()[32500].groupCode, 5);
    EXPECT_EQ(host->Menus()[32501].groupCode, 12);
    EXPECT_EQ(host->Menus()[32500].registrationFlags, 0u);
    EXPECT_EQ(host->Menus()[32500].secondResId, 0);
    ASSERT_NE(Nlup(), nullptr);
}

TEST_F(EntryPoints, DeclareStopsAtTheFirstFailure) {
    // The first menu registration succeeds and the second fails. One menu therefore stays
    // registered, with no rollback, and the command declaration is never attempted.
    host->SetFault(NL_SEL_REGISTER_MENU, host::FaultMode::Nth, kCode, 2);
    EXPECT_EQ(DeclareInterface(), kCode);
    EXPECT_EQ(host->Menus().size(), 1u);
    EXPECT_EQ(host->CallCount(NL_SEL_DECLARE_COMMAND), 0u);
}

TEST_F(EntryPoints, StartUpRegistersEverythingAndTheCheckMarkFollowsTheRecord) {
    ASSERT_EQ(DeclareInterface(), 0);
    host->Menus()[32500].itemFlags = 0x2 | 0x10; // left checked by an earlier session
    ASSERT_EQ(StartUp(), 0);
    EXPECT_NE(host->Menus()[32500].handler, nullptr);
    EXPECT_NE(host->Menus()[32501].handler, nullptr);
    ASSERT_EQ(host->Palettes().size(), 1u);
    const host::PaletteEntry& palette = host->Palettes().begin()->second;
    EXPECT_EQ(static_cast<std::uint32_t>(palette.refId), 0xC0389934u);
    EXPECT_EQ(palette.flags, PaletteFlags);
    EXPECT_TRUE(palette.guid == PaletteGuid());
    ASSERT_NE(Nlup(), nullptr);
    EXPECT_NE(Nlup()->handler, nullptr);
    EXPECT_TRUE(host->KeepLoadedRequested());
    EXPECT_EQ(host->ProjectEvents().mask, 0x90127u);
    EXPECT_EQ(host->ViewEvents().mask, 8u);
    EXPECT_EQ(host->ViewEvents().navigatorMap, 2);
    // The flags were 0x12 before the start; clearing 0x2 leaves 0x10.
    EXPECT_EQ(host->Menus()[32500].itemFlags, 0x10u) << "no record: unchecked, other bits kept";
    EXPECT_EQ(ShutDown(), 0);

    // A second session with a stored true north covers the opposite case. It starts without
    // declaring again, so the declarations must outlive ShutDown.
    WriteNorthState({NorthMode::True, 7.8206, 90.0});
    ASSERT_EQ(StartUp(), 0);
    EXPECT_TRUE(Checked());
    EXPECT_EQ(ShutDown(), 0);
}

// The north switching knows no menu: start-up makes the check mark follow every switch, and
// after the release no switch touches the menu any more.
TEST_F(EntryPoints, TheCheckMarkFollowsTheSwitchFromStartUpToRelease) {
    Project().place.latitude = 50.0755;
    Project().place.longitude = 14.4378;
    ASSERT_EQ(DeclareInterface(), 0);
    ASSERT_EQ(StartUp(), 0);
    NlMenuParams params;
    std::memset(&params, 0, sizeof params);
    params.menuResId = 32500;
    OnMenuCommand(&params);
    EXPECT_TRUE(Checked());
    OnMenuCommand(&params);
    EXPECT_FALSE(Checked());
    OnMenuCommand(&params);
    // The release has to happen with true north on, so that the next command switches to
    // Cartographic.
    ASSERT_TRUE(Checked());
    EXPECT_EQ(ShutDown(), 0);
    // Counted after ShutDown, so flag calls made during the release cannot hide one made by the
    // later switch.
    const std::uint64_t menuCalls =
        host->CallCount(NL_SEL_GET_MENU_FLAGS) + host->CallCount(NL_SEL_SET_MENU_FLAGS);
    OnMenuCommand(&params);
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic) << "the switch itself still works";
    EXPECT_EQ(host->CallCount(NL_SEL_GET_MENU_FLAGS) + host->CallCount(NL_SEL_SET_MENU_FLAGS), menuCalls);
}

struct StartFailure {
    const char* label;
    std::uint32_t selector;
    std::uint64_t nth;
    bool paletteRegistered, commandHandler;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StartFailure& c, std::ostream* os) {
    *os << c.label;
}

// EntryPoints already brings the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class StartUpFailure : public EntryPoints, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartUpFailure, ReturnsTheHostCodeAndKeepsWhatWasDone) {
    const StartFailure& c = GetParam();
    ASSERT_EQ(DeclareInterface(), 0);
    // Armed after the declaration, so the fault can only hit StartUp.
    host->SetFault(c.selector, host::FaultMode::Nth, kCode, c.nth);
    EXPECT_EQ(StartUp(), kCode);
    EXPECT_EQ(host->Palettes().size(), c.paletteRegistered ? 1u : 0u);
    EXPECT_EQ(Nlup()->handler != nullptr, c.commandHandler);
    EXPECT_FALSE(host->KeepLoadedRequested());
    EXPECT_EQ(host->ProjectEvents().projectHandler, nullptr) << "no events are caught";
    EXPECT_EQ(host->ViewEvents().viewHandler, nullptr);
    // Reading the flags is the first step of updating the check mark, so zero reads show that a
    // failed start never gets that far.
    EXPECT_EQ(host->CallCount(NL_SEL_GET_MENU_FLAGS), 0u);
}

// Rows follow StartUp's order: two menu handlers, the palette, the command. Only the last row
// expects a palette, because it was registered before the failing step and is not undone.
INSTANTIATE_TEST_SUITE_P(Steps, StartUpFailure,
                         ::testing::Values(StartFailure{"first_menu", NL_SEL_INSTALL_MENU, 1, false, false},
                                           StartFailure{"second_menu", NL_SEL_INSTALL_MENU, 2, false, false},
                                           StartFailure{"palette", NL_SEL_REGISTER_PALETTE, 1, false, false},
                                           StartFailure{"command", NL_SEL_INSTALL_COMMAND, 1, true, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(EntryPoints, IgnoredResultsNeverStopTheStart) {
    ASSERT_EQ(DeclareInterface(), 0);
    // Unlike the four steps above, failures of these calls must not reach StartUp's return value.
    for (std::uint32_t s :
         {NL_SEL_KEEP_LOADED, NL_SEL_PROJECT_EVENTS, NL_SEL_VIEW_EVENTS, NL_SEL_GET_MENU_FLAGS})
        host->SetFault(s, host::FaultMode::Always);
    EXPECT_EQ(StartUp(), 0);
    EXPECT_EQ(ShutDown(), 0);
}

TEST_F(EntryPoints, WithoutAPaletteShutDownOnlyUnregistersIt) {
    ASSERT_EQ(DeclareInterface(), 0);
    ASSERT_EQ(StartUp(), 0);
    // Taken after StartUp, so the difference of 1 is ShutDown's single unregister call.
    const std::uint64_t before = host->TotalCalls();
    EXPECT_EQ(ShutDown(), 0);
    EXPECT_EQ(host->TotalCalls() - before, 1u);
    EXPECT_EQ(host->CallCount(NL_SEL_UNREGISTER_PALETTE), 1u);
    EXPECT_TRUE(host->Palettes().empty()) << "unregistered with the id it was registered with";
}

TEST_F(EntryPoints, PaletteMessagesWithoutAPalette) {
    const std::uint64_t before = host->TotalCalls();
    for (std::int32_t message : {1, 2, 3, 4, 5, 9, -1})
        EXPECT_EQ(OnPaletteControl(0, message, 0), 0);
    EXPECT_FALSE(paletteHiddenByHost);
    // Starts at a non-zero value so that reading 0 proves message 7 wrote the byte. The answer to
    // message 8 starts at 0 and must become 1 for the same reason.
    std::uint8_t visible = 0xEE;
    EXPECT_EQ(OnPaletteControl(0, 7, reinterpret_cast<intptr_t>(&visible)), 0);
    EXPECT_EQ(visible, 0);
    std::int32_t answer = 0;
    EXPECT_EQ(OnPaletteControl(0, 8, reinterpret_cast<intptr_t>(&answer)), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(OnPaletteControl(0, 7, 0), 0); // nowhere to write: nothing written, no crash
    EXPECT_EQ(OnPaletteControl(0, 8, 0), 0);
    EXPECT_EQ(host->TotalCalls(), before);
}

TEST_F(EntryPoints, MenuCommandsOfOtherMenusDoNothing) {
    const std::uint64_t before = host->TotalCalls();
    NlMenuParams params;
    std::memset(&params, 0, sizeof params);
    // The id right after the two registered ones, 32500 and 32501.
    params.menuResId = 32502;
    EXPECT_EQ(OnMenuCommand(&params), 0);
    EXPECT_EQ(OnMenuCommand(nullptr), 0);
    EXPECT_EQ(host->TotalCalls(), before);
}

TEST_F(EntryPoints, EntriesRefuseToRunBeforeTheHostTable) {
    // Removes the host, so each entry must refuse by itself; the zero call count below confirms
    // that none reached it.
    apikit::InstallHostForTesting(nullptr, nullptr);
    NlEntryTable entries;
    ASSERT_EQ(GetExportedFuncAddrs(NL_ABI_VERSION, &entries), 0);
    NlEnvironment environment;
    EXPECT_EQ(entries.reportAddOnInfo(&environment), NL_ERR_NOT_INITIALISED);
    EXPECT_EQ(entries.declareInterface(), NL_ERR_NOT_INITIALISED);
    EXPECT_EQ(entries.startUp(host->Token()), NL_ERR_NOT_INITIALISED);
    EXPECT_EQ(entries.shutDown(), NL_ERR_NOT_INITIALISED);
    EXPECT_EQ(host->TotalCalls(), 0u);
    // The entries filled above are called again below, so a refused version must leave that table
    // usable.
    EXPECT_NE(GetExportedFuncAddrs(NL_ABI_VERSION + 1, &entries), 0)
        << "a host of another interface is refused";

    // Without a table every host operation is unavailable.
    NlPlaceRecord place;
    EXPECT_EQ(apikit::Call(NL_SEL_GET_PLACE, &place), NL_ERR_UNAVAILABLE);

    // The same entries work once the host table arrives; they need not be fetched again.
    ASSERT_EQ(SetImportedFuncAddrs(host->Table()), 0);
    EXPECT_EQ(entries.declareInterface(), 0);
    EXPECT_EQ(entries.startUp(host->Token()), 0);
    EXPECT_EQ(apikit::HostToken(), host->Token());
    EXPECT_EQ(entries.shutDown(), 0);
    EXPECT_EQ(apikit::HostToken(), nullptr) << "the token is kept only until the release";
}

} // namespace
} // namespace nordlint
