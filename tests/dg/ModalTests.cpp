// A modal dialog's Invoke runs the person's queued actions until a close request.
#include "tests/dg/DgFixture.hpp"

#include <stdexcept>

namespace dgtest {
namespace {

using DG::Driver::Action;
using DG::Driver::Result;

// A dialog that records what its handlers saw. Both buttons close it, the link only counts, and
// the results are read after Invoke has returned.
class TestModal : public DG::ModalDialog, public DG::ButtonItemObserver, public DG::StaticTextObserver {
public:
    TestModal()
        : DG::ModalDialog(TestModule, ModalRes, TestModule), closeButton(GetReference(), CloseId),
          link(GetReference(), LinkId), dontRemindButton(GetReference(), DontRemindId) {
        closeButton.Attach(*this);
        dontRemindButton.Attach(*this);
        link.Attach(static_cast<DG::StaticTextObserver&>(*this));
    }

    void ButtonClicked(const DG::ButtonClickEvent& ev) override {
        // Thrown before a close request is posted, so nothing but the exception itself can end the
        // loop.
        if (throwOnClick)
            throw std::runtime_error("handler failed");
        // Sampled inside the handler, because the dialog counts as running and is visible only
        // during Invoke.
        runningSeen = DG::Driver::RunningModal() == this && IsVisible();
        // Overwritten by each button click, so it tells which button came last, not whether the
        // second was ever used.
        dontRemind = ev.GetSource() == &dontRemindButton;
        // Only asks for the close: Invoke ends after this action, returns true for Accept and
        // leaves later actions in the queue.
        PostCloseRequest(Accept);
    }
    void StaticTextClicked(const DG::StaticTextClickEvent& ev) override {
        if (ev.GetSource() == &link)
            ++linkClicks;
    }

    DG::Button closeButton;
    DG::LeftText link;
    DG::Button dontRemindButton;
    bool dontRemind = false;
    bool runningSeen = false;
    bool throwOnClick = false;
    int linkClicks = 0;
};

Action Click(short item) {
    Action a;
    a.kind = Action::Kind::Click;
    a.item = item;
    return a;
}

TEST_F(DgTest, InvokeRunsQueuedActionsUntilACloseRequest) {
    TestModal dialog;
    dialog.link.Disable();
    // Four actions are queued. The first two are refused but still used up and logged, the third
    // closes the dialog, and the fourth remains, hence one queued action and three log entries.
    DG::Driver::QueueModalAction(Click(LinkId)); // refused: disabled
    DG::Driver::QueueModalAction(Click(42));
    DG::Driver::QueueModalAction(Click(DontRemindId));
    DG::Driver::QueueModalAction(Click(CloseId)); // after the close: stays queued
    EXPECT_FALSE(dialog.IsVisible());

    EXPECT_TRUE(dialog.Invoke());
    EXPECT_TRUE(dialog.dontRemind);
    EXPECT_TRUE(dialog.runningSeen);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(DG::Driver::RunningModal(), nullptr);
    EXPECT_EQ(DG::Driver::QueuedModalActions(), 1u);

    std::vector<DG::Driver::ModalLogEntry> log = DG::Driver::TakeModalLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].result, Result::Disabled);
    EXPECT_EQ(log[1].result, Result::NoSuchItem);
    EXPECT_EQ(log[2].result, Result::Done);
    EXPECT_EQ(log[2].resId, ModalRes);

    // The leftover click runs in the next Invoke of the same dialog.
    EXPECT_TRUE(dialog.Invoke());
    // The leftover click came from closeButton, so the true left by the first Invoke has been
    // overwritten.
    EXPECT_FALSE(dialog.dontRemind);
}

TEST_F(DgTest, AModalDialogThatNobodyClosesEndsAsIfClosedByItsFrame) {
    TestModal dialog;
    Action closeBox;
    closeBox.kind = Action::Kind::CloseBox;
    DG::Driver::QueueModalAction(Click(LinkId));
    DG::Driver::QueueModalAction(Click(LinkId));
    DG::Driver::QueueModalAction(closeBox);
    // The close box ends Invoke with false, unlike a button's Accept.
    EXPECT_FALSE(dialog.Invoke());
    EXPECT_EQ(dialog.linkClicks, 2) << "the link leaves the dialog open";

    EXPECT_FALSE(dialog.Invoke()) << "nothing queued, no turn handler";

    int turns = 0;
    // The handler is asked when the queue has run dry. On turn 1 it queues a click and the dialog
    // goes on to be accepted; on turn 2 it queues nothing, so the second Invoke ends with false.
    DG::Driver::SetModalTurnHandler([&](DG::ModalDialog& running) {
        EXPECT_EQ(&running, &dialog);
        if (++turns == 1)
            DG::Driver::QueueModalAction(Click(CloseId));
    });
    EXPECT_TRUE(dialog.Invoke());
    EXPECT_EQ(turns, 1);
    EXPECT_FALSE(dialog.Invoke()) << "the handler queued nothing this time";
    EXPECT_EQ(turns, 2);
}

TEST_F(DgTest, AnObserversExceptionLeavesTheModalLoopClosed) {
    TestModal dialog;
    dialog.throwOnClick = true;
    DG::Driver::QueueModalAction(Click(CloseId));
    // The exception passes through Invoke to the caller, yet the dialog must be hidden and no
    // longer registered as running by then.
    EXPECT_THROW(dialog.Invoke(), std::runtime_error);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(DG::Driver::RunningModal(), nullptr);
    // A click is refused while the dialog is not running, so no handler runs and nothing is thrown
    // here.
    EXPECT_EQ(DG::Driver::Click(dialog, CloseId), Result::NotProcessing) << "outside Invoke";

    dialog.throwOnClick = false;
    DG::Driver::QueueModalAction(Click(CloseId));
    EXPECT_TRUE(dialog.Invoke()) << "the dialog runs again";
}

TEST_F(DgTest, AModalDialogWithoutItsResourceReturnsAtOnce) {
    struct Missing : DG::ModalDialog {
        Missing() : DG::ModalDialog(TestModule, MissingRes, TestModule) {}
    } dialog;
    int turns = 0;
    DG::Driver::SetModalTurnHandler([&](DG::ModalDialog&) { ++turns; });
    EXPECT_FALSE(dialog.Invoke());
    // The turn handler is not consulted even once: without a resource there is no loop to feed.
    EXPECT_EQ(turns, 0);
}

} // namespace
} // namespace dgtest
