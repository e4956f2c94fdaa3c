// What code does to items: values written by code notify like a person's input, the guard flag
// keeps the handlers from acting on them, popups count from 1, the edit keeps its range.
#include "tests/dg/DgFixture.hpp"

#include "GS/MemoryManager.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace dgtest {
namespace {

using Events = std::vector<std::string>;

// One row of the table below. The write is applied twice to a fresh palette, and event is the
// newest log line expected after the first time. A row may log more than one line: the SetMax row
// logs "edit 95" and then "edit 90".
struct CodeWrite {
    const char* name;
    std::function<void(TestPalette&)> write;
    const char* event;
};

TEST_F(DgTest, ValuesWrittenByCodeRaiseOneChangeEventWhileEventsFlow) {
    const CodeWrite writes[] = {
        {"SetValue", [](TestPalette& p) { p.edit.SetValue(95); }, "edit 95"},
        {"SetValue clamped", [](TestPalette& p) { p.edit.SetValue(1000); }, "edit 720"},
        {"SetMax pulls the value in", [](TestPalette& p) { p.edit.SetValue(95), p.edit.SetMax(90); },
         "edit 90"},
        {"SetState", [](TestPalette& p) { p.check.SetState(true); }, "check on"},
        {"Check", [](TestPalette& p) { p.check.Check(); }, "check on"},
        {"SelectItem", [](TestPalette& p) { p.choice.SelectItem(3); }, "popup 3"},
        {"SelectItem last", [](TestPalette& p) { p.choice.SelectItem(DG::PopUp::BottomItem); }, "popup 3"},
    };
    for (const CodeWrite& c : writes) {
        SCOPED_TRACE(c.name);
        TestPalette p; // hidden: code writes notify whether shown or not
        c.write(p);
        // An assertion that ends the test, because back() on an empty vector is undefined
        // behaviour.
        ASSERT_FALSE(p.events.empty());
        EXPECT_EQ(p.events.back(), c.event);
        const std::size_t count = p.events.size();
        // Repeating a row must end in the state already stored. In the SetMax row the maximum is
        // 90 by now, so SetValue(95) is clamped to 90, equals the stored value and raises nothing.
        c.write(p);
        EXPECT_EQ(p.events.size(), count) << "writing the stored value again changes nothing";

        p.EndEventProcessing();
        // No row leaves the edit at -5, so this write is a real change in each of them. The
        // checkbox and popup writes change something only in the rows that touched those items.
        p.edit.SetValue(-5);
        p.check.SetState(false);
        p.choice.SelectItem(1);
        EXPECT_EQ(p.events.size(), count) << "no events once event processing ended";
    }
}

TEST_F(DgTest, WritesBeforeEventProcessingBeginsNotifyNobody) {
    // The derived constructor body runs after TestPalette's own constructor, which leaves events
    // flowing. It therefore has to end event processing first, so that its three writes fall into
    // a silent stretch.
    struct Early : TestPalette {
        Early() {
            EndEventProcessing();
            edit.SetValue(12);
            check.Check();
            choice.SelectItem(2);
            // Beginning again must not replay what changed in the meantime: the log stays empty
            // although all three items hold new values.
            BeginEventProcessing();
        }
    } p;
    EXPECT_TRUE(p.events.empty());
    EXPECT_EQ(p.edit.GetValue(), 12);
    EXPECT_TRUE(p.check.IsChecked());
    EXPECT_EQ(p.choice.GetSelectedItem(), 2);
}

// The events of a refresh arrive all the same; only the guard keeps the handlers from acting.
TEST_F(DgTest, TheGuardFlagKeepsARefreshFromActingOnItsOwnWrites) {
    for (bool guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guarded" : "unguarded");
        TestPalette p;
        Open(p);
        p.guarded = guarded;
        // All three values differ from those of a fresh palette, so three events arrive in both
        // runs. Each unguarded handler adds one effect, which gives 3; the guarded run gives 0.
        p.Refresh(82.5, true, 2);
        EXPECT_EQ(p.events, (Events{"edit 82.5", "check on", "popup 2"}));
        EXPECT_EQ(p.effects, guarded ? 0 : 3);

        // The guard has to be down again once Refresh returns. If it stayed up, this typed edit
        // would not raise effects from 0 to 1 in the guarded run; the unguarded run goes from 3 to
        // 4.
        ASSERT_EQ(DG::Driver::Type(p, EditId, "95"), DG::Driver::Result::Done);
        EXPECT_EQ(p.effects, guarded ? 1 : 4) << "a person's edit acts either way";
    }
}

TEST_F(DgTest, PopUpEntriesCountFromOneAndTheSelectionFollowsItsEntry) {
    TestPalette p;
    DG::PopUp& c = p.choice;
    ASSERT_EQ(c.GetItemCount(), 3);
    EXPECT_EQ(c.GetSelectedItem(), 1) << "the first entry appended is selected";
    EXPECT_EQ(S(c.GetItemText(1)), "Sever neměnit");
    EXPECT_EQ(S(c.GetItemText(DG::PopUp::BottomItem)), "Skutečný sever");
    // Positions outside 1 to 3 read as an empty text.
    EXPECT_EQ(S(c.GetItemText(0)), "");
    EXPECT_EQ(S(c.GetItemText(4)), "");

    p.events.clear();
    // With three entries, 0 lies below the range and 4 just above it, and -2 is a negative that
    // does not count as BottomItem. Each is ignored: the selection stays at 1 and no event is
    // raised.
    for (short bad : {0, 4, -2}) {
        c.SelectItem(bad);
        EXPECT_EQ(c.GetSelectedItem(), 1) << bad;
    }
    EXPECT_TRUE(p.events.empty());

    c.SelectItem(3);
    EXPECT_EQ(p.events, (Events{"popup 3"}));
    // Inserting at 1 shifts the entries below it, so the selected "Skutečný sever" moves from 3 to
    // 4 while remaining selected.
    c.InsertItem(1);
    c.SetItemText(1, U("nový"));
    EXPECT_EQ(c.GetSelectedItem(), 4) << "the selected entry moved down";
    // This removes the selected entry, which is also the last. No entry follows it, so the
    // selection falls back to the one before, at 3.
    c.DeleteItem(4);
    EXPECT_EQ(c.GetSelectedItem(), 3) << "the selected last entry went; its neighbour is selected";
    EXPECT_EQ(S(c.GetItemText(3)), "Kartografický sever");
    c.AppendItem();
    // The appended entry makes four; deleting the first shifts the selected "Kartografický sever"
    // from 3 to 2 and leaves three.
    c.DeleteItem(1);
    EXPECT_EQ(c.GetSelectedItem(), 2) << "an entry above went; the selection stays on its entry";
    EXPECT_EQ(S(c.GetItemText(2)), "Kartografický sever");
    EXPECT_EQ(c.GetItemCount(), 3);
    EXPECT_EQ(p.events, (Events{"popup 3"})) << "insertions and deletions notify nobody";

    c.DeleteAllItems();
    EXPECT_EQ(c.GetItemCount(), 0);
    EXPECT_EQ(c.GetSelectedItem(), 0);
    // An emptied popup has selection 0, and the next entry appended is selected just as the very
    // first one was.
    c.AppendItem();
    EXPECT_EQ(c.GetSelectedItem(), 1);
}

TEST_F(DgTest, TheEditKeepsItsValueWithinItsRange) {
    TestPalette p;
    DG::RealEdit& e = p.edit;
    EXPECT_EQ(e.GetMin(), -360);
    EXPECT_EQ(e.GetMax(), 720);
    // The rows run in order on one edit, so a row can depend on the one before. The NaN row
    // expects 720 only because the infinity row has just left 720 there; keep these two together.
    const struct {
        double write;
        double stored;
        const char* text;
    } cases[] = {
        {95, 95, "95"},
        {720, 720, "720"},
        {720.5, 720, "720"},
        {-1e9, -360, "-360"},
        {82.17939999999999, 82.17939999999999, "82,1794"},
        {-0.00001, -0.00001, "0"},
        {12.5, 12.5, "12,5"},
        {std::numeric_limits<double>::infinity(), 720, "720"},
        {std::nan(""), 720, "720"}, // refused: the value stays
    };
    for (const auto& c : cases) {
        e.SetValue(c.write);
        // An exact comparison on purpose: only the text is rounded to four decimals, the stored
        // number keeps all its digits. So -0.00001 is stored as it is but shown as "0", without a
        // minus sign.
        EXPECT_EQ(e.GetValue(), c.stored) << c.write;
        EXPECT_EQ(S(e.GetText()), c.text) << c.write;
    }

    e.SetValue(100);
    // Raising the minimum above the value pulls the value up, here from 100 to 200.
    e.SetMin(200);
    EXPECT_EQ(e.GetValue(), 200);
    EXPECT_EQ(e.GetMax(), 720);
    // The new maximum of 50 lies below the minimum of 200, so the minimum is pulled down to 50 as
    // well, and the value follows because 50 is all the range still allows.
    e.SetMax(50);
    EXPECT_EQ(e.GetMin(), 50) << "a range never inverts";
    EXPECT_EQ(e.GetValue(), 50);
}

// A handle on a missing item, on an item of another kind, or on a dialog without its resource
// reads defaults and ignores writes.
TEST_F(DgTest, HandlesOnMissingItemsAreInvalidAndHarmless) {
    TestPalette p;
    // The item exists but is an edit, so a checkbox handle on it must not bind.
    DG::CheckBox wrongKind(p.GetReference(), EditId);
    DG::RealEdit missing(p.GetReference(), 42);
    EXPECT_FALSE(wrongKind.IsValid());
    EXPECT_FALSE(missing.IsValid());
    wrongKind.Check();
    missing.SetValue(5);
    EXPECT_FALSE(wrongKind.IsChecked());
    // The real edit still holds its initial 0, so neither write above reached it through the wrong
    // handle.
    EXPECT_EQ(p.edit.GetValue(), 0);
    EXPECT_TRUE(p.events.empty());

    // A palette whose resource cannot be found still constructs; it is merely invalid and has no
    // items.
    struct Unloaded : DG::Palette {
        Unloaded() : DG::Palette(TestModule, MissingRes, TestModule, TestGuid()) {}
    } unloaded;
    EXPECT_FALSE(unloaded.IsValid());
    EXPECT_EQ(unloaded.GetItemCount(), 0);
    DG::LeftText text(unloaded.GetReference(), 1);
    EXPECT_FALSE(text.IsValid());
    text.SetText(U("x"));
    EXPECT_EQ(S(text.GetText()), "");
    EXPECT_EQ(text.GetWidth(), 0);
}

// A recording observer of one edit, for the detaching cases.
struct EditWatcher : DG::RealEditObserver {
    // Not owned: the vector must outlive the watcher.
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> onChange;
    EditWatcher(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    void RealEditChanged(const DG::RealEditChangeEvent&) override {
        log->push_back(name);
        // The name is logged before the callback runs, so the delivery is on record even when the
        // callback destroys another observer.
        if (onChange)
            onChange();
    }
};

TEST_F(DgTest, ObserversAreDetachedWhenEitherSideGoesAway) {
    TestPalette p;
    std::vector<std::string> log;

    // The observer goes first: the item no longer reaches it.
    auto early = std::make_unique<EditWatcher>(&log, "early");
    p.edit.Attach(*early);
    // Destroying the observer must be enough to detach it; nothing calls a detach here, and the
    // next write would otherwise reach a dead object.
    early.reset();
    p.edit.SetValue(1);
    EXPECT_TRUE(log.empty());

    // The handle goes first: the observer outlives it, the item's other handles still notify.
    EditWatcher watcher(&log, "watcher");
    {
        // A second handle on the same item. The attachment belongs to the handle it was made
        // through, so it ends with this block although the item and p.edit live on.
        DG::RealEdit second(p.GetReference(), EditId);
        second.Attach(watcher);
        second.SetValue(2);
        EXPECT_EQ(log, (Events{"watcher"}));
    }
    p.edit.SetValue(3);
    EXPECT_EQ(log, (Events{"watcher"})) << "attached through the handle that is gone";

    // One observer detaches another during delivery: the other is not called any more.
    auto victim = std::make_unique<EditWatcher>(&log, "victim");
    EditWatcher killer(&log, "killer");
    // Destroys an observer of the same item while the event is still being delivered. The delivery
    // must notice this and not go on to a pointer collected before the callback ran.
    killer.onChange = [&] { victim.reset(); };
    // The killer is attached before its victim, and the expected log relies on its being called
    // first; the other way round "victim" would be logged too.
    p.edit.Attach(killer);
    p.edit.Attach(*victim);
    log.clear();
    p.edit.SetValue(4);
    EXPECT_EQ(log, (Events{"killer"}));

    // The dialog goes first: handles made on its panel turn invalid, the observer stays usable.
    auto doomed = std::make_unique<TestPalette>();
    DG::RealEdit orphan(doomed->GetReference(), EditId);
    orphan.Attach(watcher);
    // Destroys the panel under a living handle, which must then read the default 0 and ignore
    // writes.
    doomed.reset();
    EXPECT_FALSE(orphan.IsValid());
    orphan.SetValue(5);
    EXPECT_EQ(orphan.GetValue(), 0);
}

TEST_F(DgTest, ADialogReturnsAllItsMemory) {
    // Counted before the palette exists and compared after its block has closed, so anything the
    // dialog, its items or their texts kept would show as a difference.
    const std::size_t before = GS::MemoryManager::OutstandingBlocks();
    {
        TestPalette p;
        Open(p);
        p.label.SetText(U("Meridiánová konvergence: 7,82°"));
        p.choice.SetItemText(2, U("Kartografický sever (dlouhý text, který se nevejde do krátkého řetězce)"));
        p.label.SetTooltipText(U("Meridiánová konvergence v poloze projektu z Umístění."));
        // Paints before the palette goes, so that memory taken for painting is part of the
        // balance.
        DG::Driver::PaintPending(p);
    }
    EXPECT_EQ(GS::MemoryManager::OutstandingBlocks(), before);
}

} // namespace
} // namespace dgtest
