// The palette as a person meets it: what it shows for each kind of project, how typing, the
// checkbox and the view popup change the project, how it follows the host, and its lifetime.
#include "Control/Driver.hpp"
#include "North/NorthRecord.hpp"
#include "Palette/NordlintPalette.hpp"
#include "Palette/PaletteControl.hpp"
#include "Palette/ViewPopup.hpp"
#include "tests/palette/PaletteFixture.hpp"

#include <functional>
#include <string>
#include <vector>

namespace nordlint {
namespace {

using testing::PaletteFixture;
using namespace testing;
using DG::Driver::ItemInfo;

// The record behind true north: convergence 7.8206 and cartographic angle 90, so the project's
// north is 90 - 7.8206 = 82.1794, the default of TrueNorthRecorded.
const char* const kPragueTrueRecord = "NLT2 1 7.8206000000 90.0000000000";
// The popup counts from 1, while the view table stores 1 for cartographic and 2 for true north.
// Entry 3 is therefore stored as 2, entry 2 as 1, and entry 1 as no line at all.
const char* const kEntries[] = {"Sever neměnit", "Kartografický sever", "Skutečný sever"};

class PaletteTest : public PaletteFixture {
protected:
    // Puts the project in true north without going through the add-on: the record is stored, then
    // the place and the geo-location get the same north so that the two agree. The closing NUL is
    // part of the stored data and has to be added by hand, since a std::string made from a literal
    // leaves it out.
    void TrueNorthRecorded(double projectNorth = 82.1794) {
        SetData(kRecordName, std::string(kPragueTrueRecord) + std::string(1, '\0'));
        Project().place.north = projectNorth * kDeg;
        Project().geo.north = Project().place.north;
    }
    // Counts refreshes: a refresh invalidates the compass once, so a difference of two readings
    // tells how often the palette was redrawn from the project.
    std::uint32_t Invalidations() { return Item(Compass).invalidations; }
};

TEST_F(PaletteTest, IsDialog32600WithEveryItemAsItsResourceDescribesIt) {
    OpenPalette();
    const DG::Driver::DialogInfo d = DG::Driver::GetDialogInfo(Shown());
    EXPECT_EQ(d.resId, 32600);
    EXPECT_EQ(d.title, "Nastavení severu");
    EXPECT_EQ(d.name, "DLG_Palette");
    EXPECT_EQ(d.width, 204);
    EXPECT_EQ(d.height, 178);
    // The minimum is compared with the same numbers as the size, so a change of the resource's
    // size has to be made in both places.
    EXPECT_EQ(d.minWidth, 204) << "the resource's size is the least it may have";
    EXPECT_EQ(d.minHeight, 178);
    EXPECT_EQ(d.headerWords, (std::vector<std::uint16_t>{16, 7}));
    EXPECT_TRUE(d.idleEnabled);
    EXPECT_FALSE(d.idleForInactiveApp);
    EXPECT_EQ(d.showReference, -32768);
    EXPECT_EQ(d.keepInScreenCalls, 1u);
    EXPECT_GT(d.frontOrder, 0u);

    using T = DG::ItemType;
    struct Row {
        short id;
        T type;
        DG::Rect rect;
    };
    // Rectangles are x, y, width, height in the dialog's own coordinates. The ids are written as
    // numbers on purpose of comparison: a renumbered resource fails here even if the named
    // constants move with it.
    const Row rows[] = {{1, T::LeftText, {8, 74, 188, 16}},     {2, T::LeftText, {80, 18, 116, 16}},
                        {3, T::RealEdit, {80, 36, 62, 20}},     {4, T::LeftText, {144, 36, 16, 20}},
                        {5, T::CheckBox, {8, 90, 188, 18}},     {6, T::UserItem, {8, 6, 64, 64}},
                        {7, T::LeftText, {8, 112, 188, 16}},    {8, T::PopUp, {8, 128, 188, 20}},
                        {9, T::IconButton, {114, 152, 20, 20}}, {10, T::Icon, {162, 152, 34, 20}},
                        {11, T::LeftText, {8, 154, 100, 16}}};
    // Asserted rather than expected, since reading the items one by one means little once their
    // number is wrong.
    ASSERT_EQ(d.itemCount, 11);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const ItemInfo item = Item(r.id);
        EXPECT_EQ(item.type, r.type);
        EXPECT_EQ(item.rect.x, r.rect.x);
        EXPECT_EQ(item.rect.y, r.rect.y);
        EXPECT_EQ(item.rect.width, r.rect.width);
        EXPECT_EQ(item.rect.height, r.rect.height);
    }
    EXPECT_EQ(Text(2), "Kartografický sever");
    EXPECT_EQ(Text(4), "°");
    // The field accepts more than one turn, from -360 to 720, so 450 can be typed. It is brought
    // back to 90 only when the angle is applied.
    EXPECT_EQ(Item(AngleEdit).minValue, -360.0);
    EXPECT_EQ(Item(AngleEdit).maxValue, 720.0);
    EXPECT_EQ(Item(AngleEdit).style, 3);
    EXPECT_EQ(Item(ViewChoicePopup).words, (std::vector<std::uint16_t>{90, 3, 0}));
    EXPECT_EQ(Item(1).style, 0x400);
    EXPECT_EQ(Item(InfoButton).icon, 10005);
    EXPECT_EQ(Item(InfoButton).iconModule, TestResources());
    EXPECT_EQ(Item(LogoIcon).icon, 10003);
    EXPECT_EQ(Item(Compass).tooltip, "Severka: plná modrá šipka je platný sever, šedý obrys ten druhý. "
                                     "Kartografický se natáčí tažením.");
    EXPECT_EQ(Item(InfoButton).tooltip, "Kartografický a skutečný sever – kliknutím zobrazíte vysvětlení.");
    EXPECT_EQ(Item(2).tooltip, "");
    // The order matters as much as the words, because the choice is taken from the entry's
    // position.
    EXPECT_EQ(Item(ViewChoicePopup).entries,
              std::vector<std::string>(std::begin(kEntries), std::end(kEntries)));
    EXPECT_EQ(Text(VersionText), "Verze 0.1 (beta)");
    EXPECT_TRUE(MenuChecked(32501));
}

// ---- what it shows ----

struct Shows {
    // One kind of project and what the palette shows for it. `arrange` runs before the palette
    // opens, so the expected texts come from its first reading of the project.
    const char* label;
    std::function<void(PaletteTest&)> arrange;
    const char* convergence;
    const char* angle;
    bool checked, checkEnabled;
    const char* checkText;
    bool angleAndCompassEnabled;
};

void PrintTo(const Shows& s, std::ostream* os) {
    *os << s.label;
}

// The arranging functions are free lambdas and cannot reach the fixtures' protected members. These
// public methods open them up, and the casts from PaletteTest in the table hold because the
// running object is a PaletteShows.
class PaletteShows : public PaletteTest, public ::testing::WithParamInterface<Shows> {
public:
    void Arrange(const std::function<void(PaletteTest&)>& f) { f(*this); }
    void Place(double lat, double lon, double north) { SetPlace(lat, lon, north); }
    void Close() { host->CloseProject(); }
    void True(double north = 82.1794) { TrueNorthRecorded(north); }
};

TEST_P(PaletteShows, TheProjectAsItIs) {
    const Shows& s = GetParam();
    Arrange(s.arrange);
    OpenPalette();
    EXPECT_EQ(Text(ConvergenceText), s.convergence);
    EXPECT_EQ(Text(AngleEdit), s.angle);
    EXPECT_EQ(Item(TrueNorthCheck).checked, s.checked);
    EXPECT_EQ(Item(TrueNorthCheck).enabled, s.checkEnabled);
    EXPECT_EQ(Text(TrueNorthCheck), s.checkText);
    EXPECT_EQ(Item(AngleEdit).enabled, s.angleAndCompassEnabled);
    EXPECT_EQ(Item(Compass).enabled, s.angleAndCompassEnabled);
    // No view of the View Map has been opened.
    EXPECT_EQ(Text(ViewLabel), "Zobrazení otevři z Mapy pohledů.");
    // The popup still rests on its first entry, the one that keeps the north, but cannot be used
    // while there is no view to store a choice for.
    EXPECT_EQ(Item(ViewChoicePopup).selected, 1);
    EXPECT_FALSE(Item(ViewChoicePopup).enabled);
}

// The angle in brackets is the cartographic angle less the convergence: 90 - 7.8206 gives 82,18.
// Outside the two countries there is no convergence, so the label has no angle and true north
// cannot be switched on. In the last case 359.9999999995 rounds to a full turn and shows as 0, and
// the label wraps as well: 360 - 7.8206 gives 352,18.
INSTANTIATE_TEST_SUITE_P(
    Projects, PaletteShows,
    ::testing::Values(
        Shows{"no_project", [](PaletteTest& t) { static_cast<PaletteShows&>(t).Close(); },
              "Žádný otevřený projekt.", "90", false, false, "Použít skutečný sever", false},
        Shows{"prague_cartographic", [](PaletteTest&) {}, "Meridiánová konvergence: 7,82°", "90", false, true,
              "Použít skutečný sever (82,18°)", true},
        Shows{"prague_true", [](PaletteTest& t) { static_cast<PaletteShows&>(t).True(); },
              "Meridiánová konvergence: 7,82°", "90", true, true, "Použít skutečný sever (82,18°)", true},
        Shows{"outside_cartographic",
              [](PaletteTest& t) { static_cast<PaletteShows&>(t).Place(48.8566, 2.3522, 90.0); },
              "Meridiánová konvergence: mimo ČR a SR", "90", false, false, "Použít skutečný sever", true},
        // True north can still be left, with the convergence it was switched on with.
        Shows{"outside_true",
              [](PaletteTest& t) {
                  auto& p = static_cast<PaletteShows&>(t);
                  // The place comes first because True() changes only the north and the record.
                  // Latitude and longitude stay outside the two countries, and the 82,18 in the
                  // label can only come from the stored convergence.
                  p.Place(48.8566, 2.3522, 82.1794);
                  p.True();
              },
              "Meridiánová konvergence: mimo ČR a SR", "90", true, true, "Použít skutečný sever (82,18°)",
              true},
        Shows{"nearly_a_full_turn",
              [](PaletteTest& t) { static_cast<PaletteShows&>(t).Place(50.0755, 14.4378, 359.9999999995); },
              "Meridiánová konvergence: 7,82°", "0", false, true, "Použít skutečný sever (352,18°)", true}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- typing and the checkbox ----

TEST_F(PaletteTest, ATypedAngleIsAppliedOnlyAfterMoreThan800msWithoutTyping) {
    OpenPalette();
    IdleTick(kIdleTickNs); // the first poll, so that only the commit is left to wait for
    const std::size_t reports = ReportCount();
    Type("95");
    EXPECT_EQ(Text(TrueNorthCheck), "Použít skutečný sever (87,18°)") << "the label follows at once";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0);

    // 400 ms pass, then typing again sets the pause back to zero. At the next tick 1200 ms have
    // gone by since the first 95 but only 800 since the 96, so an application at that point would
    // mean the pause was not restarted.
    IdleTick(400 * kMs);
    Type("96"); // typing on starts the pause again
    IdleTick(800 * kMs);
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "exactly 800 ms is not enough";
    // One nanosecond, not a millisecond: the limit is strictly more than 800 ms.
    IdleTick(1);
    EXPECT_NEAR(NorthDegrees(), 96.0, 1e-9);
    EXPECT_EQ(ReportsSince(reports), 1u);
    EXPECT_EQ(host->Report().back().text, "tolvo. Nordlint: kartografický sever 96,00°.");
    // Long enough for several more pauses, so an edit still marked as pending would be applied and
    // reported a second time.
    IdleFor(3000 * kMs);
    EXPECT_EQ(ReportsSince(reports), 1u) << "one commit per pause";
    EXPECT_EQ(Text(AngleEdit), "96");
}

TEST_F(PaletteTest, ACheckboxClickAppliesThePendingAngleFirstThenSwitches) {
    OpenPalette();
    const std::size_t reports = ReportCount();
    // The 95 is still waiting when the box is clicked. If the switch came first, it would work
    // from the old 90 and give 82.1794, and the typed angle would be lost or applied on top of it.
    Type("95");
    Click(TrueNorthCheck);
    ASSERT_EQ(ReportsSince(reports), 2u);
    EXPECT_EQ(host->Report()[reports].text, "tolvo. Nordlint: kartografický sever 95,00°.");
    EXPECT_EQ(
        host->Report()[reports + 1].text,
        "tolvo. Nordlint: skutečný sever 87,18° (kartografický 95,00° − meridiánová konvergence 7,82°).");
    // 95 - 7.8206 = 87.1794. The field goes on showing the cartographic 95, while the project
    // holds the true north.
    EXPECT_NEAR(NorthDegrees(), 95.0 - 7.8206, 1e-9);
    EXPECT_TRUE(Item(TrueNorthCheck).checked);
    EXPECT_EQ(Text(AngleEdit), "95");
    IdleFor(2000 * kMs);
    EXPECT_EQ(ReportsSince(reports), 2u) << "nothing was left pending";

    // Back again: the north returns to the cartographic 95 that was applied before the switch, not
    // to the 90 the project started with.
    Click(TrueNorthCheck);
    EXPECT_FALSE(Item(TrueNorthCheck).checked);
    EXPECT_NEAR(NorthDegrees(), 95.0, 1e-9);
    EXPECT_FALSE(MenuChecked(32500));
}

// The palette writes its own items on every refresh, and those writes raise change events as a
// person's input does: none of them may act on the project.
TEST_F(PaletteTest, ItsOwnWritesAreNotMistakenForAPersonsInput) {
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    SetData(kTableName, "NLTV1\n" + kSunView + " 2\n" + std::string(1, '\0'));
    OpenPalette();
    // The counter is read after the palette has opened, so the one write counted below belongs to
    // the opening of the view.
    std::uint64_t writes = host->CallCount(NL_SEL_SET_ADDON_DATA);
    ASSERT_TRUE(host->OpenViewFromMap(view.guid)); // the stored true north is applied
    ASSERT_EQ(ReadNorthState().mode, NorthMode::True);
    EXPECT_EQ(Item(ViewChoicePopup).selected, 3);
    EXPECT_TRUE(Item(TrueNorthCheck).checked);
    // Selecting entry 3 in code raises the same change event as a person's choice. Taken for one,
    // it would store the table a second time.
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA) - writes, 1u)
        << "the record; the popup's choice is not stored again";

    const std::size_t reports = ReportCount();
    writes = host->CallCount(NL_SEL_SET_ADDON_DATA);
    ASSERT_TRUE(host->SelectMenu(32500)); // back to cartographic from the menu: the palette follows
    EXPECT_FALSE(Item(TrueNorthCheck).checked);
    EXPECT_EQ(Text(AngleEdit), "90");
    IdleFor(3000 * kMs);
    EXPECT_EQ(ReportsSince(reports), 1u) << "one switch, no echo of it";
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA) - writes, 1u) << "only the record; the view table stays";
    EXPECT_EQ(ReadNorthState().mode, NorthMode::Cartographic);
    // The view keeps its stored 2 although the project is cartographic now: the menu changes the
    // project's north, not what was chosen for a view.
    EXPECT_EQ(Data(kTableName), "NLTV1\n" + kSunView + " 2\n" + std::string(1, '\0'));
}

// ---- following the host ----

TEST_F(PaletteTest, FollowsTheHostsLocationWithinASecondAndOnlyWhenItChanged) {
    OpenPalette();
    IdleFor(1000 * kMs);
    // Taken after a full second, so that the first poll is already behind and cannot be mistaken
    // for a refresh caused by a change.
    const std::uint32_t refreshes = Invalidations();
    const std::uint64_t reads = host->CallCount(NL_SEL_GET_ADDON_DATA);
    const std::uint64_t polls = host->CallCount(NL_SEL_GET_PLACE);
    IdleFor(5000 * kMs);
    EXPECT_EQ(Invalidations(), refreshes) << "the same place: no refresh";
    // A poll reads only the place settings. The stored data is read again only when a refresh
    // follows.
    EXPECT_EQ(host->CallCount(NL_SEL_GET_ADDON_DATA), reads);
    EXPECT_EQ(host->CallCount(NL_SEL_GET_PLACE) - polls, 5u) << "one read a second";

    // Between two polls the palette asks the host nothing.
    IdleTick(kIdleTickNs); // a poll
    // Counts calls of every kind, so any question to the host between polls shows. Nine ticks stay
    // inside the second and the tenth reaches it.
    const std::uint64_t calls = host->TotalCalls();
    for (int tick = 0; tick < 9; ++tick)
        IdleTick(kIdleTickNs);
    EXPECT_EQ(host->TotalCalls(), calls);
    IdleTick(kIdleTickNs);
    EXPECT_EQ(host->TotalCalls(), calls + 1) << "a second after the last one, the next poll";

    struct Change {
        const char* label;
        std::function<void()> apply;
        const char* convergence;
        const char* angle;
    };
    // The changes add up: the second runs at the latitude of the first, and the third keeps the
    // convergence of the second. The records are changed directly and no event is fired, so only
    // the poll can notice. The latitude alone leaves the shown convergence at 7,82, which is why
    // the refresh count is checked as well as the text.
    const Change changes[] = {
        {"latitude", [this] { Project().place.latitude = 48.6; }, "Meridiánová konvergence: 7,82°", "90"},
        {"longitude", [this] { Project().place.longitude = 17.1; }, "Meridiánová konvergence: 5,80°", "90"},
        {"north", [this] { Project().place.north = 100.0 * kDeg; }, "Meridiánová konvergence: 5,80°", "100"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.label);
        // Read anew for each change, as the refreshes of the earlier ones are already in the
        // counter.
        const std::uint32_t before = Invalidations();
        c.apply();
        IdleFor(1000 * kMs);
        EXPECT_EQ(Invalidations() - before, 1u) << "one refresh";
        EXPECT_EQ(Text(ConvergenceText), c.convergence);
        EXPECT_EQ(Text(AngleEdit), c.angle);
    }
}

TEST_F(PaletteTest, WithoutReadablePlaceSettingsItWaitsAndRecoversWithinASecond) {
    Start();
    // The add-on is already running when the reads begin to fail, so the fault covers the opening
    // of the palette and its polls.
    host->SetFault(NL_SEL_GET_PLACE, host::FaultMode::Always);
    OpenPalette();
    EXPECT_EQ(Text(ConvergenceText), "Žádný otevřený projekt.");
    EXPECT_FALSE(Item(TrueNorthCheck).enabled);
    IdleFor(3000 * kMs);
    EXPECT_EQ(Text(ConvergenceText), "Žádný otevřený projekt.");

    host->ClearFaults();
    // Recovery needs no event from the host: the next poll that succeeds brings the texts and the
    // controls back.
    IdleFor(1000 * kMs);
    EXPECT_EQ(Text(ConvergenceText), "Meridiánová konvergence: 7,82°");
    EXPECT_TRUE(Item(TrueNorthCheck).enabled);
    EXPECT_TRUE(Item(AngleEdit).enabled);
}

// ---- the view row ----

TEST_F(PaletteTest, ViewNamesUpTo24CharactersAreShownWhole) {
    struct Name {
        const char* name;
        const char* shown;
    };
    // The limit is 24 characters, the ellipsis included. The second name has 25, so 23 are kept
    // and the ellipsis makes 24. The emoji is two units in UTF-16, and counting units would cut
    // the fourth name, which has exactly 24 characters. The \U escape takes eight hex digits, so
    // the B after it is a letter of the name and not part of the code.
    const Name names[] = {
        {"Oslunění jižní fasády 24", "V zobrazení Oslunění jižní fasády 24:"},
        {"Oslunění jižní fasády 25x", "V zobrazení Oslunění jižní fasády 2…:"},
        {"Řez", "V zobrazení Řez:"},
        // A character outside the basic plane is one character, and is never cut in two.
        {"AAAAAAAAAAAAAAAAAAAAAA\U0001F600B", "V zobrazení AAAAAAAAAAAAAAAAAAAAAA\U0001F600B:"},
        {"AAAAAAAAAAAAAAAAAAAAAA\U0001F600BC", "V zobrazení AAAAAAAAAAAAAAAAAAAAAA\U0001F600…:"},
    };
    OpenPalette();
    int n = 0;
    for (const Name& c : names) {
        SCOPED_TRACE(c.name);
        // The prefix lacks the last digit of the GUID and n supplies it, which works while n is a
        // single digit. The window type moves with n too, so no two views share one.
        const host::ViewMapItem view =
            AddView("AAAAAAAA-0000-0000-0000-00000000001" + std::to_string(n), c.name, 10 + n);
        ++n;
        ASSERT_TRUE(host->OpenViewFromMap(view.guid));
        EXPECT_EQ(Text(ViewLabel), c.shown);
        EXPECT_TRUE(Item(ViewChoicePopup).enabled);
        EXPECT_EQ(Item(ViewChoicePopup).selected, 1) << "no stored choice";
    }
}

// One choice in the popup: the state before it, the entry chosen, and what has to be stored and
// switched after it.
struct Pick {
    const char* label;
    bool startsTrue;
    const char* stored; // the view table before, null for none
    short entry;
    // Null when the table itself has to be gone from the project, not merely empty.
    const char* storedAfter;
    bool switched;
};

void PrintTo(const Pick& p, std::ostream* os) {
    *os << p.label;
}

class ViewChoicePick : public PaletteTest, public ::testing::WithParamInterface<Pick> {};

TEST_P(ViewChoicePick, StoresAndSwitchesOnlyForTheOtherNorth) {
    const Pick& p = GetParam();
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    const std::string other = "CCCCCCCC-0000-0000-0000-000000000003 1\n";
    if (p.stored != nullptr)
        SetData(kTableName, std::string(p.stored) + std::string(1, '\0'));
    if (p.startsTrue)
        TrueNorthRecorded();
    OpenPalette();
    ASSERT_TRUE(host->OpenViewFromMap(view.guid));
    // These are read after the view has opened, because opening it may already apply a stored
    // choice and refresh the palette.
    const std::size_t reports = ReportCount();
    const double north = NorthDegrees();
    const std::uint32_t refreshes = Invalidations();

    Choose(p.entry);
    if (p.storedAfter != nullptr)
        EXPECT_EQ(Data(kTableName), std::string(p.storedAfter) + std::string(1, '\0'));
    else
        EXPECT_FALSE(Data(kTableName).has_value()) << "the last entry removes the table";
    // The popup stays on the chosen entry, also after the refresh that a switch brings with it.
    EXPECT_EQ(Item(ViewChoicePopup).selected, p.entry);
    // Not-equal works as an exclusive or: the project ends in true north if it began there and
    // nothing switched, or began cartographic and did switch.
    EXPECT_EQ(ReadNorthState().mode == NorthMode::True, p.startsTrue != p.switched);
    EXPECT_EQ(ReportsSince(reports), p.switched ? 1u : 0u);
    if (p.switched) {
        EXPECT_EQ(Item(TrueNorthCheck).checked, !p.startsTrue) << "the switch refreshed the palette";
    } else {
        EXPECT_DOUBLE_EQ(NorthDegrees(), north);
        EXPECT_EQ(Invalidations(), refreshes) << "no switch, no refresh";
    }
}

// Storing and switching are separate: a choice equal to the north in force is written to the table
// but changes nothing else. Forgetting removes only this view's line and leaves the other views
// alone, and the table disappears with its last line.
INSTANTIATE_TEST_SUITE_P(
    Entries, ViewChoicePick,
    ::testing::Values(
        Pick{"true_north_from_cartographic", false, nullptr, 3,
             "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 2\n", true},
        Pick{"cartographic_while_cartographic", false, nullptr, 2,
             "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 1\n", false},
        Pick{"cartographic_from_true_north", true, nullptr, 2,
             "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 1\n", true},
        Pick{"true_north_while_true", true, nullptr, 3, "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 2\n",
             false},
        // "Sever neměnit" only forgets: the north stays as it is.
        Pick{"keep_the_last_stored_view", true, "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 2\n", 1, nullptr,
             false},
        Pick{"keep_beside_another_view", false,
             "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 1\nCCCCCCCC-0000-0000-0000-000000000003 1\n", 1,
             "NLTV1\nCCCCCCCC-0000-0000-0000-000000000003 1\n", false}),
    [](const auto& info) { return std::string(info.param.label); });

// A table the host fails to hand over is not an empty one: a choice written over it would erase
// every other view's.
struct UnreadablePick {
    // A choice made while the host answers the read of the table with `hostError`.
    const char* label;
    std::int32_t hostError;
    short entry;
    bool stored; // the choice is taken: only the host's "no such entry" means no table
};

void PrintTo(const UnreadablePick& p, std::ostream* os) {
    *os << p.label;
}

class ViewChoiceOverUnreadableTable : public PaletteTest,
                                      public ::testing::WithParamInterface<UnreadablePick> {};

TEST_P(ViewChoiceOverUnreadableTable, LosesNoStoredChoice) {
    const UnreadablePick& p = GetParam();
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    // Three views hold a choice, so an overwrite that kept only the current one would show. The
    // current view's 1 selects entry 2, which the popup has to return to later.
    const std::string table =
        "NLTV1\nAAAAAAAA-0000-0000-0000-000000000002 1\n"
        "CCCCCCCC-0000-0000-0000-000000000003 2\nDDDDDDDD-0000-0000-0000-000000000004 1\n";
    SetData(kTableName, table + std::string(1, '\0'));
    OpenPalette();
    ASSERT_TRUE(host->OpenViewFromMap(view.guid));
    ASSERT_EQ(Item(ViewChoicePopup).selected, 2);
    const std::size_t reports = ReportCount();
    const std::uint64_t writes = host->CallCount(NL_SEL_SET_ADDON_DATA);

    // Set only after the view has opened. The fault lasts for one read, and that has to be the
    // read made for the choice.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once, p.hostError);
    Choose(p.entry);
    // "No such entry" is a valid answer meaning there is no table yet, so a new one is written and
    // the stored bytes differ. None of the checks on a refused choice apply then.
    if (p.stored) {
        EXPECT_NE(Data(kTableName), table + std::string(1, '\0'));
        return;
    }
    EXPECT_EQ(Data(kTableName), table + std::string(1, '\0')) << "every view keeps its choice";
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA), writes) << "nothing written";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "nothing switched";
    ASSERT_EQ(ReportsSince(reports), 1u);
    EXPECT_EQ(host->Report().back().text,
              "tolvo. Nordlint: volba se neuložila a sever projektu zůstal beze změny: z projektu se "
              "nepodařilo přečíst volby severu pro zobrazení. Nastavte volbu znovu.");
    EXPECT_TRUE(host->Report().back().alert) << "the person asked";
    // The person's selection has already moved the popup, so it has to be set back, or it would
    // show a choice the project does not hold.
    EXPECT_EQ(Item(ViewChoicePopup).selected, 2) << "the popup shows the choice still stored";

    // Once the host reads again, the same choice is taken.
    Choose(p.entry);
    EXPECT_NE(Data(kTableName), table + std::string(1, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Picks, ViewChoiceOverUnreadableTable,
                         ::testing::Values(UnreadablePick{"true_north", host::ErrInjected, 3, false},
                                           UnreadablePick{"keep", host::ErrInjected, 1, false},
                                           UnreadablePick{"no_entry_is_no_table", NL_ERR_NO_ENTRY, 3, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// A table this add-on does not write (a later version's, say) reads as empty for showing, but a
// choice written over it would drop every other view's: it is left as it is, with a word on what
// to do.
struct ForeignTable {
    const char* label;
    // Without the closing NUL, which the test adds before storing.
    std::string bytes;
    std::int32_t version;
};

void PrintTo(const ForeignTable& t, std::ostream* os) {
    *os << t.label;
}

// The lines of two other views, there to be lost if a choice were written over the table.
const std::string kOtherViews =
    "BBBBBBBB-0000-0000-0000-000000000001 1\nCCCCCCCC-0000-0000-0000-000000000003 2\n";
const char* const kTableNotOurs =
    "tolvo. Nordlint: volba se neuložila a sever projektu zůstal beze změny: volby severu pro zobrazení "
    "uložila do projektu jiná verze doplňku a tato verze by je přepsala. Nainstalujte nejnovější verzi "
    "doplňku a volbu nastavte znovu.";

// Runs over pairs of a table and a popup entry, so that storing a choice and forgetting one are
// both refused.
class ViewChoiceOverForeignTable : public PaletteTest,
                                   public ::testing::WithParamInterface<std::tuple<ForeignTable, short>> {};

TEST_P(ViewChoiceOverForeignTable, LeavesItAsItIs) {
    const ForeignTable& t = std::get<0>(GetParam());
    const short entry = std::get<1>(GetParam());
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    const std::string stored = t.bytes + std::string(1, '\0');
    SetData(kTableName, stored, t.version);
    OpenPalette();
    const std::size_t reports = ReportCount();
    ASSERT_TRUE(host->OpenViewFromMap(view.guid));
    // Counted from before the view opens: the complaint belongs to the person's choice, not to the
    // add-on reading on its own.
    EXPECT_EQ(ReportsSince(reports), 0u) << "a view opening says nothing";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "and switches nothing";
    ASSERT_EQ(Item(ViewChoicePopup).selected, 1) << "shown as no choice";
    const std::uint64_t writes = host->CallCount(NL_SEL_SET_ADDON_DATA);

    Choose(entry);
    EXPECT_EQ(Data(kTableName), stored) << "every view keeps its choice";
    // Equal bytes are not enough: written back under this add-on's own version, the data would
    // pass for a table it understands.
    EXPECT_EQ(Project().addOnData.at(host::Utf8ToUtf16(kTableName)).dataVersion, t.version);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_ADDON_DATA), writes) << "nothing written";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "nothing switched";
    ASSERT_EQ(ReportsSince(reports), 1u);
    EXPECT_EQ(host->Report().back().text, kTableNotOurs);
    EXPECT_TRUE(host->Report().back().alert) << "the person asked";
    // The table is shown as holding no choice, so the popup returns to entry 1. For the pairs that
    // choose entry 1 it simply stays there.
    EXPECT_EQ(Item(ViewChoicePopup).selected, 1) << "the popup shows \"Sever neměnit\" again";
}

// Three tables times two entries make six cases. Each table departs in one respect: the data
// version is 2, the header is NLTV2, or the lines end in CR LF. The first two also hold a 2 for
// the current view, which would switch the north if it were read.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ViewChoiceOverForeignTable,
    ::testing::Combine(
        ::testing::Values(
            ForeignTable{"other_data_version", "NLTV1\n" + kSunView + " 2\n" + kOtherViews, 2},
            ForeignTable{"other_header", "NLTV2\n" + kSunView + " 2\n" + kOtherViews, 1},
            ForeignTable{"crlf_lines",
                         "NLTV1\r\n" + kSunView + " 2\r\nBBBBBBBB-0000-0000-0000-000000000001 1\r\n", 1}),
        ::testing::Values(short{3}, short{1})),
    [](const auto& info) {
        // The entry becomes part of the name because the label alone would occur twice, and names
        // within a suite have to be unique.
        return std::string(std::get<0>(info.param).label) +
               (std::get<1>(info.param) == 3 ? "_true" : "_keep");
    });

// A table of this add-on's own form with nothing in it (only NULs) holds no choice to lose.
TEST_F(PaletteTest, AChoiceOverAnEmptyStoredTableIsTaken) {
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    // Three NULs and no header. Unlike a foreign table this one may be replaced, and the result is
    // a complete new table with a single closing NUL.
    SetData(kTableName, std::string(3, '\0'));
    OpenPalette();
    ASSERT_TRUE(host->OpenViewFromMap(view.guid));
    Choose(2);
    EXPECT_EQ(Data(kTableName), "NLTV1\n" + kSunView + " 1\n" + std::string(1, '\0'));
}

// Opening a view whose table cannot be read switches nothing and says nothing: the add-on acts
// on its own there.
TEST_F(PaletteTest, AViewOpenedOverAnUnreadableTableSwitchesNothing) {
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    // The stored 2 asks for true north, so the opening would move the project to 82.1794 if the
    // read succeeded. An unchanged 90 therefore shows that the failed read was respected.
    SetData(kTableName, "NLTV1\n" + kSunView + " 2\n" + std::string(1, '\0'));
    OpenPalette();
    const std::size_t reports = ReportCount();
    // The fault is spent by the first read the opening view causes, the one of the table.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Once);
    ASSERT_TRUE(host->OpenViewFromMap(view.guid));
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0);
    EXPECT_EQ(ReportsSince(reports), 0u);
    EXPECT_EQ(Data(kTableName), "NLTV1\n" + kSunView + " 2\n" + std::string(1, '\0'));
}

// The choice is stored, and only its switch cannot be made when the north record will not read:
// the report says the choice was kept, not the opposite.
TEST_F(PaletteTest, AChoiceStoredOverAnUnreadableRecordSaysItWasStored) {
    const host::ViewMapItem view = AddView(kSunView, "Oslunění");
    OpenPalette();
    ASSERT_TRUE(host->OpenViewFromMap(view.guid));
    const std::size_t reports = ReportCount();
    // The table is read first, the record second.
    host->SetFault(NL_SEL_GET_ADDON_DATA, host::FaultMode::Nth, host::ErrInjected, 2);
    // The first read succeeds and the choice goes into the table. The second, of the north record,
    // fails, and without knowing which north is in force no switch can be made.
    Choose(3);
    EXPECT_EQ(Data(kTableName), "NLTV1\n" + kSunView + " 2\n" + std::string(1, '\0'))
        << "the choice is stored";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0) << "nothing switched";
    ASSERT_EQ(ReportsSince(reports), 1u);
    EXPECT_EQ(host->Report().back().text,
              "tolvo. Nordlint: volba pro zobrazení se uložila, ale z projektu se nepodařilo přečíst, který "
              "sever platí; sever projektu zůstal beze změny.");
    EXPECT_TRUE(host->Report().back().alert) << "the person asked";
}

TEST_F(PaletteTest, WithoutACurrentViewThePopupCanNeitherBeUsedNorStoreAnything) {
    OpenPalette();
    // The driver refuses the choice as the host would for a disabled item, so this line alone does
    // not reach the handler. The lines below do.
    EXPECT_EQ(DG::Driver::Choose(Shown(), ViewChoicePopup, 3), DG::Driver::Result::Disabled);
    // Even when the selection changes some other way, nothing is read or written.
    thePalette->viewChoicePopup.SelectItem(3);
    // Counted after the selection is changed in code and before the handler is called directly, so
    // the comparison covers the handler alone. With no current view it has to return before asking
    // the host anything.
    const std::uint64_t calls = host->TotalCalls();
    SetViewChoice();
    EXPECT_EQ(host->TotalCalls(), calls);
    EXPECT_FALSE(Data(kTableName).has_value());
}

// ---- theme, explanation, lifetime ----

TEST_F(PaletteTest, TheLogoFollowsTheThemeAtTheNextRefresh) {
    OpenPalette();
    EXPECT_EQ(Item(LogoIcon).icon, 10003);
    // The switch by itself causes no refresh. The project event further down does, and the icon is
    // picked anew then.
    host->switches.darkTheme = true;
    EXPECT_EQ(Item(LogoIcon).icon, 10003) << "until the next refresh";
    host->FireProjectEvent(NL_EVENT_PROJECT_OPENED);
    EXPECT_EQ(Item(LogoIcon).icon, 10004);
    EXPECT_EQ(Item(LogoIcon).iconModule, TestResources());
    // The way back is tested too, since an icon changed only from light to dark would pass the
    // first half.
    host->switches.darkTheme = false;
    host->FireProjectEvent(NL_EVENT_PROJECT_OPENED);
    EXPECT_EQ(Item(LogoIcon).icon, 10003);
}

TEST_F(PaletteTest, TheInformationButtonExplainsBothNorths) {
    OpenPalette();
    const std::uint64_t calls = host->TotalCalls();
    Click(InfoButton);
    const std::vector<DG::Driver::AlertRecord> alerts = DG::Driver::TakeAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].texts[0], "Nastavení severu");
    const std::string& text = alerts[0].texts[1];
    // A length in bytes of UTF-8, where an accented letter takes more than one. Any edit of the
    // text, even of a single accent, changes this number.
    EXPECT_EQ(text.size(), 1092u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // beginning of the text.
    EXPECT_EQ(text.rfind("Kartografický (síťový) sever je svislá osa sítě S-JTSK – ", 0), 0u);
    // The blank line between paragraphs is part of what is looked for here and in the next two
    // checks, so joined or split paragraphs fail.
    EXPECT_NE(text.find("mimo ČR a SR sever nemění.\n\nPro situace a podklady"), std::string::npos);
    EXPECT_NE(text.find("se sluncem zapněte Použít skutečný sever.\n\nArchicad má jeden sever"),
              std::string::npos);
    EXPECT_NE(text.find("přepněte znovu.\n\nVolbu V zobrazení"), std::string::npos);
    const std::string last = "na jeho záložku. Sever neměnit nechá sever, jak je.";
    // Comparing the tail at its exact length also catches a stray line feed after the last
    // sentence.
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << "no line feed at the end";
    EXPECT_EQ(alerts[0].texts[2], "Zavřít");
    EXPECT_EQ(alerts[0].texts[3], "");
    EXPECT_EQ(alerts[0].texts[4], "");
    // The count was taken before the click, so even a mere read of the project would show.
    EXPECT_EQ(host->TotalCalls(), calls) << "explaining changes nothing";
}

TEST_F(PaletteTest, TheCloseBoxOnlyHidesTheMenuCommandDestroys) {
    OpenPalette();
    // Kept to tell a hidden palette from a newly built one by its address. It is valid only until
    // the menu command destroys the palette, so the last part of the test no longer uses it.
    DG::Palette* first = Palette();
    Type("95"); // still waiting for the pause when the box is closed: applied then
    bool accepted = false;
    ASSERT_EQ(DG::Driver::CloseBox(Shown(), &accepted), DG::Driver::Result::Done);
    EXPECT_TRUE(accepted);
    EXPECT_NEAR(NorthDegrees(), 95.0, 1e-9);
    EXPECT_EQ(Palette(), first) << "the same palette, hidden";
    EXPECT_FALSE(first->IsVisible());
    // The check mark follows what the person sees, not whether the palette exists: it goes when
    // the palette is hidden and returns when it is shown.
    EXPECT_FALSE(MenuChecked(32501));

    SelectPaletteMenu(); // hidden and not docked: it opens again
    EXPECT_EQ(Palette(), first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_TRUE(MenuChecked(32501));
    // The reopened palette shows the project's angle, which is the 95 applied when the box was
    // closed.
    EXPECT_EQ(Text(AngleEdit), "95");

    const std::size_t reports = ReportCount();
    // The same command on a visible palette destroys it, so both the host's view of it and the
    // add-on's own pointer have to be null afterwards.
    SelectPaletteMenu();
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_EQ(thePalette, nullptr);
    EXPECT_FALSE(MenuChecked(32501));
    EXPECT_EQ(ReportsSince(reports), 0u) << "nothing was left to commit";
}

} // namespace
} // namespace nordlint
