/*
 * Checks how a project's per-view choice of north is kept and applied. The first half drives
 * WriteViewNorthTable and ReadViewNorthTable against the simulated host's add-on data, including
 * malformed text, refused host calls and failed allocations. The second half installs the handlers
 * and opens views, so that a stored choice travels from the view event through the table to the
 * project's north angle. CurrentView and OpenedViews outlive a single test, so the base fixture
 * forgets them in its TearDown.
 */
#include "AddOnMain/Handlers.hpp"
#include "AddOnMain/Wiring.hpp"
#include "Control/MemoryControl.hpp"
#include "HostOps/HostOps.hpp"
#include "North/NorthRecord.hpp"
#include "North/NorthSwitch.hpp"
#include "North/ViewChoices.hpp"
#include "tests/support/AllocationFault.hpp"
#include "tests/support/HostFixture.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace nordlint {
namespace {

using testing::HostFixture;

const char* const kTable = "tolvo_Nordlint_Zobrazeni";
// kA sorts before kB. The write test inserts kB first and still expects kA's line first, so the
// stored text is in key order whatever the order of insertion.
const std::string kA = "11111111-1111-1111-1111-111111111111";
const std::string kB = "22222222-2222-2222-2222-222222222222";

// Turns the table into standard types that gtest can compare and print. The choices become the
// digits used in the text: Cartographic is 1, True is 2.
std::map<std::string, int> Plain(const ViewNorthTable& t) {
    std::map<std::string, int> out;
    for (const auto& [k, v] : t)
        out[std::string(k.data(), k.size())] = static_cast<int>(v);
    return out;
}

class ViewTableStore : public HostFixture {
protected:
    // Some tests set the view records by hand, so they are dropped here, before the host goes, or
    // the next test would start with a current view.
    void TearDown() override {
        ForgetViews();
        HostFixture::TearDown();
    }
};

struct StoredCase {
    const char* label;
    std::string bytes;
    // The data version stored beside the bytes. Well-formed text under version 2 still reads as an
    // empty table.
    std::int32_t version;
    std::map<std::string, int> expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.label;
}

class StoredTable : public ViewTableStore, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredTable, ReadsAsExpectedAndReleasesTheHandle) {
    SetData(kTable, GetParam().bytes, GetParam().version);
    EXPECT_EQ(Plain(ReadViewNorthTable()), GetParam().expected);
    EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
}

// Adds the single NUL that ends a stored text. It is appended as a character because a NUL written
// inside the literal would be lost when the std::string is built from it.
std::string Z(const std::string& s) {
    return s + '\0';
}

// Only the values 1 and 2 are kept; 0 and 3 are dropped without ending the read. A bad pair does
// end it: in "A 1 B x C 2", A is kept, B fails and the sound C after it is never reached. A header
// ending in CRLF rejects the whole table.
INSTANTIATE_TEST_SUITE_P(
    Table, StoredTable,
    ::testing::Values(StoredCase{"later_pair_wins", Z("NLTV1\nA 1\nB 2\nA 2\n"), 1, {{"A", 2}, {"B", 2}}},
                      StoredCase{"keep_and_unknown_values", Z("NLTV1\nA 0\nB 3\n"), 1, {}},
                      StoredCase{"crlf_header", Z("NLTV1\r\nA 1\r\n"), 1, {}},
                      StoredCase{"header_alone", Z("NLTV1\n"), 1, {}},
                      StoredCase{"header_without_lf", Z("NLTV1"), 1, {}},
                      StoredCase{"malformed_pair_stops", Z("NLTV1\nA 1 B x C 2\n"), 1, {{"A", 1}}},
                      StoredCase{"many_nuls", "NLTV1\nA 1\n" + std::string(5, '\0'), 1, {{"A", 1}}},
                      StoredCase{"nuls_only", std::string(4, '\0'), 1, {}}, StoredCase{"empty", "", 1, {}},
                      StoredCase{"version_two", Z("NLTV1\nA 1\n"), 2, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ViewTableStore, WritesTheExactTextAndReadsItBack) {
    ViewNorthTable t;
    t[GS::ByteString(kB.c_str())] = ViewNorthChoice::True;
    t[GS::ByteString(kA.c_str())] = ViewNorthChoice::Cartographic;
    ASSERT_TRUE(WriteViewNorthTable(t));
    const auto& stored = Project().addOnData.at(host::Utf8ToUtf16(kTable));
    EXPECT_EQ(stored.bytes, Z("NLTV1\n" + kA + " 1\n" + kB + " 2\n"));
    EXPECT_EQ(stored.dataVersion, 1);
    EXPECT_EQ(stored.platformSign, 0x5757);
    EXPECT_EQ(ReadViewNorthTable(), t);

    ASSERT_TRUE(WriteViewNorthTable(ViewNorthTable{}));
    EXPECT_FALSE(Data(kTable).has_value()) << "an empty table is removed, not stored as a header";
    EXPECT_TRUE(ReadViewNorthTable().empty());
}

TEST_F(ViewTableStore, AFailedWriteKeepsWhatWasStored) {
    SetData(kTable, Z("NLTV1\nA 1\n"));
    ViewNorthTable t;
    t[GS::ByteString("B")] = ViewNorthChoice::True;
    // The fault is spent on the first write, so the second one can fail only through the handle
    // allocation.
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    EXPECT_FALSE(WriteViewNorthTable(t));
    GS::MemoryControl::FailHandleAllocationAfter(1);
    EXPECT_FALSE(WriteViewNorthTable(t));
    GS::MemoryControl::FailHandleAllocationAfter(0);
    EXPECT_EQ(Data(kTable), Z("NLTV1\nA 1\n"));
}

TEST_F(ViewTableStore, RemovingATableThatIsNotThereIsNoFailure) {
    // A host may or may not report an error when asked to remove data that isn't there; both
    // answers must count as success.
    for (bool removeMissingFails : {false, true}) {
        host->switches.removeMissingFails = removeMissingFails;
        EXPECT_TRUE(WriteViewNorthTable(ViewNorthTable{})) << removeMissingFails;
    }
    // The tolerance covers only missing data: another error from the same call is still a failure.
    host->SetFault(NL_SEL_SET_ADDON_DATA, host::FaultMode::Once);
    EXPECT_FALSE(WriteViewNorthTable(ViewNorthTable{}));
}

// Out of memory anywhere in a write: the table is stored whole or left as it was.
TEST_F(ViewTableStore, ARefusedAllocationStoresTheTableWholeOrNotAtAll) {
    SetData(kTable, Z("NLTV1\nA 1\n"));
    ViewNorthTable t;
    t[GS::ByteString(kA.c_str())] = ViewNorthChoice::Cartographic;
    t[GS::ByteString(kB.c_str())] = ViewNorthChoice::True;
    std::uint64_t n = 1;
    // Each round refuses the nth allocation of one write. The loop ends at the first n the write
    // never reaches, where nothing was refused and the table must have been stored.
    for (;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        const std::size_t blocks = GS::MemoryManager::OutstandingBlocks();
        bool stored = false;
        const bool reached = testing::WithAllocationFailing(n, [&] {
            // A write may report the refusal by returning false or by throwing; either way stored
            // stays false and the old text is expected.
            try {
                stored = WriteViewNorthTable(t);
            } catch (...) {
            }
        });
        EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), blocks);
        EXPECT_EQ(GS::OutstandingHandles(), handlesBefore);
        EXPECT_EQ(Data(kTable), stored ? Z("NLTV1\n" + kA + " 1\n" + kB + " 2\n") : Z("NLTV1\nA 1\n"));
        if (!reached) {
            EXPECT_TRUE(stored);
            break;
        }
        // Bounds the loop should the write never run to its end without a refusal.
        ASSERT_LT(n, 1000u);
    }
    // n ends one past the number of allocations made, so this proves that at least two were really
    // refused.
    EXPECT_GT(n, 2u);
}

TEST_F(ViewTableStore, WithoutACurrentViewNothingIsReadOrWritten) {
    SetData(kTable, Z("NLTV1\nA 2\n"));
    const std::uint64_t calls = host->TotalCalls();
    ApplyViewNorthChoice();
    EXPECT_EQ(host->TotalCalls(), calls);
}

TEST_F(ViewTableStore, EventsOutsideTheirCodesDoNothing) {
    const std::uint64_t calls = host->TotalCalls();
    NlViewEvent e;
    std::memset(&e, 0, sizeof e);
    // The view handler acts on code 8, as the tests below use it; 4 must be ignored, and so must a
    // null event.
    e.eventCode = 4;
    EXPECT_EQ(OnViewEvent(nullptr), 0);
    EXPECT_EQ(OnViewEvent(&e), 0);
    EXPECT_EQ(OnProjectEvent(0x8), 0);
    EXPECT_EQ(OnProjectEvent(0x100), 0);
    EXPECT_EQ(host->TotalCalls(), calls);
}

TEST_F(ViewTableStore, AnUnknownViewLeavesTheRecordsAlone) {
    // A marker that no real view has: if the failed lookup cleared or replaced the record, the X
    // would be gone.
    CurrentView.viewKey.assign(1, 'X');
    NlViewEvent e;
    std::memset(&e, 0, sizeof e);
    e.eventCode = 8;
    EXPECT_EQ(OnViewEvent(&e), 0); // no such navigator item
    EXPECT_EQ(std::string(CurrentView.viewKey.c_str()), "X");
    EXPECT_TRUE(OpenedViews.empty());
}

// The host's events reach the add-on's handlers as they would after start-up.
class ViewEvents : public ViewTableStore {
protected:
    void SetUp() override {
        ViewTableStore::SetUp();
        // The menu whose check mark the closing test reads has to exist before the display is
        // installed.
        host->Menus()[32500].resId = 32500;
        InstallNorthDisplay();
        EXPECT_EQ(hostops::CatchProjectEvents(ProjectEventMask, OnProjectEvent), NoError);
        EXPECT_EQ(hostops::CatchViewEvents(8, 2, OnViewEvent), NoError);
        // The project starts at 90 degrees, its cartographic north. True north here lies 7.8206
        // degrees lower, so a view that asks for it gives 90 - 7.8206 = 82.1794.
        SetPlace(50.0755, 14.4378, 90.0);
        GS::Guid::Parse("AAAAAAAA-0000-0000-0000-000000000002", sun.guid);
        sun.nameUtf8 = "Oslunění – jižní fasáda";
        sun.window.typeCode = 4;
        GS::Guid::Parse("BBBBBBBB-0000-0000-0000-000000000002", sun.window.database);
        host->AddView(sun);
        // The key is the view's own guid, not its window's, and 2 asks for true north.
        SetData(kTable, Z("NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 2\n"));
    }
    void TearDown() override {
        UninstallNorthDisplay();
        ViewTableStore::TearDown();
    }
    host::ViewMapItem sun;
};

TEST_F(ViewEvents, OpeningAViewTwiceAppliesItTwiceAndKeepsOneEntry) {
    host->OpenViewFromMap(sun.guid);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    // Puts the angle back to 90 by hand, so that the second opening has something to change.
    ToggleNorth(true);
    EXPECT_NEAR(NorthDegrees(), 90.0, 1e-9);
    host->OpenViewFromMap(sun.guid);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    ASSERT_EQ(OpenedViews.size(), 1u);
    // Entries are keyed by window type and database guid, so reopening in the same window replaces
    // the entry instead of adding one.
    EXPECT_EQ(std::string(OpenedViews.begin()->first.c_str()), "4 BBBBBBBB-0000-0000-0000-000000000002");
    EXPECT_EQ(std::string(CurrentView.viewKey.c_str()), "AAAAAAAA-0000-0000-0000-000000000002");
    EXPECT_EQ(std::string(CurrentView.viewName.ToCStr().c_str()), "Oslunění – jižní fasáda");
}

TEST_F(ViewEvents, ClosingTheProjectForgetsTheViewsAndTheCheckMark) {
    host->OpenViewFromMap(sun.guid);
    ASSERT_TRUE(host->Menus()[32500].itemFlags & 0x2);
    host->CloseProject();
    EXPECT_TRUE(OpenedViews.empty());
    EXPECT_TRUE(CurrentView.viewKey.empty());
    EXPECT_FALSE(host->Menus()[32500].itemFlags & 0x2);
}

// The view asks for true north and true north is recorded; a north record that cannot be read
// must not be taken for cartographic north, which would switch the project away from it.
TEST_F(ViewEvents, AnUnreadableNorthRecordSwitchesNothingWhenAViewOpens) {
    // Place and record agree that true north is already in force: 90 - 7.8206 = 82.1794.
    SetPlace(50.0755, 14.4378, 82.1794);
    const std::string record = std::string("NLT2 1 7.8206000000 90.0000000000") + '\0';
    SetData("tolvo_Nordlint_Sever", record);
    // The first read is the view table's, the second the north record's.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Nth, host::ErrInjected, 2);
    host->OpenViewFromMap(sun.guid);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    EXPECT_EQ(Data("tolvo_Nordlint_Sever"), record);
    ASSERT_NE(LastReport(), nullptr);
    EXPECT_EQ(LastReport()->text,
              "tolvo. Nordlint: z projektu se nepodařilo přečíst, který sever platí; sever projektu zůstal "
              "beze změny.");
    EXPECT_FALSE(LastReport()->alert) << "a view opening asked, not the user";
    // Neither call that could change the place or its north was made, so the angle was left alone,
    // not changed and restored.
    EXPECT_EQ(host->CallCount(NL_SEL_SET_PLACE) + host->CallCount(NL_SEL_SET_GEO), 0u);

    // Read fine, true north stays as the view wants it.
    host->OpenViewFromMap(sun.guid);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
}

// The host says who asks to change the place: a view's stored choice is the add-on acting on its
// own (0), the person's switch and angle are the person's (1). Nothing else is set in the query.
TEST_F(ViewEvents, APlaceChangeIsAskedForThePersonOnlyWhenThePersonAsked) {
    const struct {
        const char* label;
        std::function<void()> act;
        std::uint8_t interactive;
    } cases[] = {{"view_opened", [this] { host->OpenViewFromMap(sun.guid); }, 0},
                 {"switch", [] { ToggleNorth(true); }, 1},
                 {"view_opened_again", [this] { host->OpenViewFromMap(sun.guid); }, 0},
                 {"angle", [] { SetCartographicNorth(100.0); }, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::size_t before = host->PlaceQueries().size();
        c.act();
        ASSERT_EQ(host->PlaceQueries().size(), before + 1);
        const NlCanChangePlace& query = host->PlaceQueries().back();
        EXPECT_EQ(query.interactive, c.interactive);
        for (std::uint8_t b : query.reserved)
            EXPECT_EQ(b, 0);
    }
}

// A name as long as the host's array comes without a NUL: it is read to the array's end, not
// beyond it into the rest of the record.
TEST_F(ViewEvents, ANameThatFillsTheHostsArrayIsReadToItsEndAndNoFurther) {
    const struct {
        const char* guid;
        std::size_t length;
    } names[] = {{"AAAAAAAA-0000-0000-0000-000000000003", NL_NAV_NAME_CHARS - 1},
                 {"AAAAAAAA-0000-0000-0000-000000000004", NL_NAV_NAME_CHARS},
                 {"AAAAAAAA-0000-0000-0000-000000000005", NL_NAV_NAME_CHARS + 40}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.length);
        host::ViewMapItem longName = sun;
        GS::Guid::Parse(n.guid, longName.guid);
        longName.nameUtf8 = std::string(n.length, 'n');
        ASSERT_TRUE(host->AddView(longName));
        ASSERT_TRUE(host->OpenViewFromMap(longName.guid));
        EXPECT_EQ(CurrentView.viewName.GetLength(), std::min<std::size_t>(n.length, NL_NAV_NAME_CHARS));
    }
}

TEST_F(ViewEvents, AFailingWindowQueryLeavesTheRecordsAsTheyWere) {
    host->OpenViewFromMap(sun.guid);
    host::WindowRef other{7, GS::Guid()};
    // Here the host can't say which window came to the front, so the view opened before stays
    // current.
    host->SetFault(NL_SEL_GET_WINDOW, host::FaultMode::Once);
    host->OpenWindow(other);
    EXPECT_EQ(std::string(CurrentView.viewKey.c_str()), "AAAAAAAA-0000-0000-0000-000000000002");
    // Now the window is known but its view can't be read; the entry from the first opening must
    // survive and no second one appear.
    host->SetFault(NL_SEL_GET_NAV_ITEM, host::FaultMode::Once);
    host->OpenViewFromMap(sun.guid);
    EXPECT_EQ(OpenedViews.size(), 1u);
}

} // namespace
} // namespace nordlint
