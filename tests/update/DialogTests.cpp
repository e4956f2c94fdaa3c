// The update dialog and the command 'NLUP' through the built module in the simulated host, as a
// person meets them: the message, the link in both themes, the two buttons, the link clicked
// again and again, a second run of the command, and unloading whatever the dialog's state.
#include "Control/ClockSimulation.hpp"
#include "Control/Driver.hpp"
#include "Host/Core/AddOnModule.hpp"
#include "Host/Core/SimHost.hpp"
#include "Host/Ui/DialogSvg.hpp"
#include "tests/host/XmlCheck.hpp"
#include "tests/support/ScratchDir.hpp"
#include "tests/update/ManifestServerFixture.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace nordlint::testing {
namespace {

using DG::Driver::Action;

// Each test drives the loaded module from outside: the local server offers a version, the
// simulated clock passes the initial wait, and the add-on posts a command. Running that command
// opens the dialog, whose turns a handler records and answers with queued actions. The tests then
// compare the recorded turns, the addresses opened and the preference block. Announce must come
// before RunCommand, which expects a command to be pending.
constexpr GSResID kUpdateDialog = 32620;
// The simulated clock is advanced in nanoseconds. Fifteen of these make 15,000,000,000, beyond 32
// bits, hence the LL.
constexpr std::int64_t kSecond = 1000LL * 1000 * 1000;
// Item numbers start at 1 and run in the order of the recorded item list, which Turn::Item relies
// on.
enum : short { kClose = 1, kLink, kDontRemind, kMessage, kReinstall };

// The folder comes from NORDLINT_BIN, or is the current one when the variable is not set.
std::string ModuleFile() {
    const char* bin = std::getenv("NORDLINT_BIN");
    return std::string(bin != nullptr ? bin : ".") + "/Nordlint.apx";
}

Action Click(short item) {
    Action a;
    a.kind = Action::Kind::Click;
    a.item = item;
    return a;
}

Action CloseBox() {
    Action a;
    a.kind = Action::Kind::CloseBox;
    return a;
}

// What the person saw at each turn the dialog gave them.
struct Turn {
    DG::Driver::DialogInfo dialog;
    std::vector<DG::Driver::ItemInfo> items;
    // Item 4, the message, is element 3 of the list. A number outside the list throws from at()
    // instead of reading past the end.
    const DG::Driver::ItemInfo& Item(short id) const { return items.at(static_cast<std::size_t>(id - 1)); }
};

class UpdateDialog : public ::testing::Test {
protected:
    // The server is up before the add-on starts, so its worker has something to talk to. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        DG::Driver::Reset();
        profile = scratch / "profile";
        std::filesystem::remove_all(profile);
        host::SimHost::Options options;
        options.profileDir = profile.string();
        host = std::make_unique<host::SimHost>(options);
        server = StartManifestServer();
        std::string error;
        ASSERT_TRUE(addOn.Load(ModuleFile(), *host, error)) << error;
        ASSERT_TRUE(addOn.Start(transcript)) << addOn.LastError();
    }

    void TearDown() override {
        DG::Driver::SetModalTurnHandler(nullptr);
        std::string error;
        // False when loading failed in SetUp or a test has already stopped the add-on. Otherwise
        // it is stopped while the server and host it uses still exist.
        if (addOn.IsLoaded()) {
            EXPECT_TRUE(addOn.Stop(error)) << error;
        }
        server.reset();
        host.reset();
        DG::Driver::Reset();
        std::filesystem::remove_all(profile);
    }

    // The manifest announces `version` and the initial wait passes: the worker has posted.
    void Announce(const std::string& version) {
        server->Serve(200, ManifestBody(version));
        // Waiting on both sides of the clock step keeps the outcome independent of thread timing:
        // the worker settles before time moves, and has finished its check before the commands are
        // counted.
        nlclock::AwaitQuiet();
        host->Advance(15 * kSecond);
        nlclock::AwaitQuiet();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(host->PendingCommands(), 1u);
    }

    // Runs the posted command while the person takes one action per turn of the dialog.
    std::vector<Turn> RunCommand(std::vector<Action> actions, std::size_t commands = 1) {
        std::vector<Turn> turns;
        DG::Driver::SetModalTurnHandler([&](DG::ModalDialog& dialog) {
            // The turn is recorded before its action is queued, so turn n shows the dialog as
            // action n finds it. Link, link, close therefore gives three turns. A turn beyond the
            // list is still recorded but gets no action.
            turns.push_back({DG::Driver::GetDialogInfo(dialog), DG::Driver::GetItems(dialog)});
            if (turns.size() <= actions.size())
                DG::Driver::QueueModalAction(actions[turns.size() - 1]);
        });
        EXPECT_EQ(host->RunPendingCommands(), commands);
        // The handler captures this call's locals by reference, so it must be gone before they
        // are.
        DG::Driver::SetModalTurnHandler(nullptr);
        EXPECT_EQ(DG::Driver::RunningModal(), nullptr);
        return turns;
    }

    // Sums up the stored block as version, size in bytes and text, joined by colons. A block of
    // version 1 with 24 bytes holding 0.3 reads 1:24:0.3, the text ending at the first zero byte.
    // With no block the result is none.
    std::string Skipped() {
        const auto& block = host->Preferences().Current();
        if (!block)
            return "none";
        return std::to_string(block->version) + ":" + std::to_string(block->bytes.size()) + ":" +
               std::string(block->bytes.c_str());
    }

    nordlint::testing::ScratchDir scratch{"nordlint-update"};
    std::filesystem::path profile;
    std::unique_ptr<host::SimHost> host;
    std::unique_ptr<host::ManifestServer> server;
    host::AddOnModule addOn;
    std::ostringstream transcript;
};

struct ThemeCase {
    const char* name;
    bool dark;
    Gfx::Color link;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ThemeCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateDialogTheme : public UpdateDialog, public ::testing::WithParamInterface<ThemeCase> {};

TEST_P(UpdateDialogTheme, AnnouncesBothVersionsWithTheLinkInTheThemesColour) {
    // Switched after the add-on has started but before the dialog opens, so the colour has to
    // follow the theme at opening time.
    DG::Driver::SetDarkMode(GetParam().dark);
    Announce("0.3");
    const std::vector<Turn> turns = RunCommand({Click(kClose)});
    // Fatal, because the next line indexes the first turn.
    ASSERT_EQ(turns.size(), 1u);
    const Turn& t = turns[0];
    EXPECT_EQ(t.dialog.resId, kUpdateDialog);
    EXPECT_EQ(t.dialog.kind, DG::DialogKind::Modal);
    EXPECT_EQ(t.dialog.title, "tolvo. Nordlint – nová verze");
    EXPECT_EQ(t.Item(kMessage).text,
              "Je k dispozici nová verze 0.3 doplňku tolvo. Nordlint (máte 0.1). Stáhněte si ji na stránce:");
    EXPECT_EQ(t.Item(kLink).text, settings::LinkLabel);
    EXPECT_EQ(t.Item(kLink).fontStyle, 48u);
    EXPECT_TRUE(t.Item(kLink).textColorSet);
    EXPECT_TRUE(t.Item(kLink).textColor == GetParam().link);
    EXPECT_EQ(t.Item(kReinstall).text,
              "Doplněk přeinstalujte (nahraďte jeho soubor novým) a restartujte Archicad.");
    EXPECT_EQ(t.Item(kClose).text, "Zavřít");
    EXPECT_EQ(t.Item(kDontRemind).text, "Nepřipomínat do další verze");
}

INSTANTIATE_TEST_SUITE_P(Themes, UpdateDialogTheme,
                         ::testing::Values(ThemeCase{"light", false, Gfx::Color(0, 90, 200, 255)},
                                           ThemeCase{"dark", true, Gfx::Color(110, 170, 255, 255)}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CloseCase {
    const char* name;
    Action action;
    std::string skipped;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateDialogClose : public UpdateDialog, public ::testing::WithParamInterface<CloseCase> {};

// Each way of closing gets a single action. One recorded turn shows that the action was enough,
// and the preference block shows whether it left a choice behind.
TEST_P(UpdateDialogClose, OnlyNotBeingRemindedStoresTheAnnouncedVersion) {
    Announce("0.3");
    const std::vector<Turn> turns = RunCommand({GetParam().action});
    EXPECT_EQ(turns.size(), 1u) << "one action closed it";
    EXPECT_EQ(Skipped(), GetParam().skipped);
    EXPECT_TRUE(host->OpenedAddresses().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, UpdateDialogClose,
                         ::testing::Values(CloseCase{"close_button", Click(kClose), "none"},
                                           CloseCase{"dont_remind_button", Click(kDontRemind), "1:24:0.3"},
                                           CloseCase{"close_box", CloseBox(), "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture wraps the two-row message as the dialog does, and loses none of it.
TEST_F(UpdateDialog, ItsPictureWrapsTheMessageIntoTheRowsOfItsItem) {
    Announce("0.3");
    std::string svg;
    DG::Driver::SetModalTurnHandler([&](DG::ModalDialog& dialog) {
        // Only the first turn is drawn, while every turn queues a close, so the command is sure to
        // get an answer.
        if (svg.empty())
            svg = host::DialogSvg(dialog, host::SvgOptions());
        DG::Driver::QueueModalAction(Click(kClose));
    });
    EXPECT_EQ(host->RunPendingCommands(), 1u);
    DG::Driver::SetModalTurnHandler(nullptr);
    std::string error;
    std::unique_ptr<host::testing::XmlElement> root = host::testing::XmlReader::Parse(svg, error);
    ASSERT_TRUE(root) << error;
    const host::testing::XmlElement* message = root->FindById("item-" + std::to_string(kMessage));
    ASSERT_NE(message, nullptr);
    const auto rows = message->All("tspan");
    ASSERT_EQ(rows.size(), 2u) << svg;
    // The break takes the place of one space, so joining the rows with a space must give the whole
    // message back; a lost or repeated word would show.
    EXPECT_EQ(rows[0]->text + " " + rows[1]->text,
              "Je k dispozici nová verze 0.3 doplňku tolvo. Nordlint (máte 0.1). Stáhněte si ji na stránce:");
}

TEST_F(UpdateDialog, TheLinkOpensThePageAtEveryClickAndTheDialogStaysOpen) {
    Announce("0.3");
    const std::vector<Turn> turns = RunCommand({Click(kLink), Click(kLink), Click(kClose)});
    EXPECT_EQ(turns.size(), 3u) << "open after each click of the link";
    // Two link clicks give exactly two addresses; the closing click adds none.
    EXPECT_EQ(host->OpenedAddresses(),
              (std::vector<std::string>{settings::ProductPageUrl, settings::ProductPageUrl}));
    EXPECT_EQ(Skipped(), "none");
}

// The version was taken when the dialog opened: a second run of the command finds nothing.
TEST_F(UpdateDialog, TheCommandShowsAnAnnouncementOnce) {
    Announce("0.3");
    EXPECT_EQ(RunCommand({Click(kClose)}).size(), 1u);
    const host::CommandEntry* nlup = nullptr;
    // The command is looked up by code and version and its handler called directly, since the
    // queue is already empty after the first run.
    for (const auto& c : host->Commands())
        if (c.code == NL_FOURCC('N', 'L', 'U', 'P') && c.version == 1)
            nlup = &c;
    ASSERT_NE(nlup, nullptr);
    ASSERT_NE(nlup->handler, nullptr);
    std::size_t turns = 0;
    // Counts turns without queuing any action: the second run is expected to open no dialog, so
    // the count must stay at zero.
    DG::Driver::SetModalTurnHandler([&](DG::ModalDialog&) { ++turns; });
    std::int32_t result = 0;
    EXPECT_EQ(nlup->handler(nullptr, &result, 1), 0);
    EXPECT_EQ(turns, 0u);
    EXPECT_TRUE(DG::Driver::LiveDialogs().empty());
}

// The host's check at unload: host memory, handles and internet handles back where they were.
TEST_F(UpdateDialog, UnloadingLeavesNothingBehindWhateverTheCheckReached) {
    std::string error;
    // The clock has not moved since SetUp, so the worker is stopped before its check is due.
    EXPECT_TRUE(addOn.Stop(error)) << "during the initial wait: " << error;

    ASSERT_TRUE(addOn.Load(ModuleFile(), *host, error)) << error;
    ASSERT_TRUE(addOn.Start(transcript));
    Announce("0.3");
    // Here the posted command is still pending when the add-on is stopped.
    EXPECT_TRUE(addOn.Stop(error)) << "announced, the dialog never shown: " << error;

    ASSERT_TRUE(addOn.Load(ModuleFile(), *host, error)) << error;
    ASSERT_TRUE(addOn.Start(transcript));
    Announce("0.3");
    // The link is clicked first, so unloading is also checked after a page was opened and a choice
    // stored.
    RunCommand({Click(kLink), Click(kDontRemind)});
    EXPECT_TRUE(addOn.Stop(error)) << "after the dialog: " << error;
}

// The next load reads the choice: the same version stays silent, a newer one is announced.
TEST_F(UpdateDialog, TheSkippedVersionSurvivesARestart) {
    Announce("0.3");
    RunCommand({Click(kDontRemind)});
    std::string error;
    ASSERT_TRUE(addOn.Stop(error)) << error;
    ASSERT_TRUE(addOn.Load(ModuleFile(), *host, error)) << error;
    ASSERT_TRUE(addOn.Start(transcript));
    // The steps of Announce are repeated by hand because that helper insists on one pending
    // command, and here none may appear.
    server->Serve(200, ManifestBody("0.3"));
    nlclock::AwaitQuiet();
    host->Advance(15 * kSecond);
    nlclock::AwaitQuiet();
    EXPECT_EQ(host->PendingCommands(), 0u);
    // The server lives through the restart, so it has seen one request from each load. The second
    // shows that the add-on did ask again and stayed silent because of the stored version.
    EXPECT_EQ(server->Seen().paths.size(), 2u);

    ASSERT_TRUE(addOn.Stop(error)) << error;
    ASSERT_TRUE(addOn.Load(ModuleFile(), *host, error)) << error;
    ASSERT_TRUE(addOn.Start(transcript));
    Announce("0.4");
    const std::vector<Turn> turns = RunCommand({Click(kClose)});
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].Item(kMessage).text,
              "Je k dispozici nová verze 0.4 doplňku tolvo. Nordlint (máte 0.1). Stáhněte si ji na stránce:");
    // Closing the 0.4 dialog with the plain button stores nothing, so the earlier choice of 0.3 is
    // still there.
    EXPECT_EQ(Skipped(), "1:24:0.3");
}

} // namespace
} // namespace nordlint::testing
