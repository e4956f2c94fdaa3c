/*
 * Plays the user of the simulated host: actions go to the running modal dialog or else the
 * palette, and host time passes in steps that end on idle ticks. The click, type, choose and mouse
 * methods build an Action and pass it to Perform, which picks the target afresh each time. Idle
 * and IdleTickAfter move the clock through AdvanceSettled and deliver events through SendIdle.
 * Exceptions from the add-on's handlers and paints end here as notes, so a failing handler does
 * not stop the run.
 */
#include "Host/Ui/UiDriver.hpp"

#include "Control/ClockSimulation.hpp"
#include "Control/MemoryControl.hpp"

#include <algorithm>
#include <exception>

namespace nordlint::host {

UiDriver::UiDriver(SimHost& h) : host(h) {
    DG::Driver::Reset();
    DG::Driver::SetAlertHandler([this](const DG::Driver::AlertRecord& alert) -> short {
        // The person reads it and presses its first button, the one that closes it.
        DG::Driver::AlertRecord shown = alert;
        // The record comes in const; the copy carries the answer, so that Alerts() and the sink
        // show the same button that is returned to DG.
        shown.answer = 1;
        alerts.push_back(shown);
        if (alertSink)
            alertSink(shown);
        return 1;
    });
    host.SetUiHook(this);
    SyncSwitches();
}

UiDriver::~UiDriver() {
    // The host holds this object as its hook and the alert handler captures `this`, so neither may
    // stay registered once the driver is gone.
    host.SetUiHook(nullptr);
    DG::Driver::Reset();
}

DG::Palette* UiDriver::Palette() const {
    // A registered palette may have no live dialog at the moment; such entries are passed over and
    // the first live one wins.
    for (const auto& [refId, entry] : host.Palettes())
        if (DG::Palette* palette = DG::Driver::FindPalette(entry.guid))
            return palette;
    return nullptr;
}

DG::Dialog* UiDriver::Target() const {
    if (DG::ModalDialog* modal = DG::Driver::RunningModal())
        return modal;
    return Palette();
}

void UiDriver::SyncSwitches() {
    DG::Driver::SetDarkMode(host.switches.darkTheme);
    DG::Driver::SetPalettesDocked(host.switches.dockedPalettes);
}

void UiDriver::BeforeEvent() {
    SyncSwitches();
}

void UiDriver::AfterEvent() {
    PaintPending();
    DG::Driver::TakeAlerts(); // kept in `alerts` as they came
}

void UiDriver::Note(const std::string& text) {
    if (noteSink)
        noteSink(text);
}

int UiDriver::PaintPending() {
    int painted = 0;
    // The add-on's paint handlers draw: their memory is the add-on's.
    GS::MemoryControl::AddOnScope addOnMemory;
    // An exception ends the whole pass: dialogs later in the list are not painted by this call,
    // and the count covers only those finished before it.
    try {
        // A paint may close a dialog: take the list again after each one.
        for (std::size_t i = 0;; ++i) {
            std::vector<DG::Dialog*> live = DG::Driver::LiveDialogs();
            if (i >= live.size())
                break;
            painted += DG::Driver::PaintPending(*live[i]);
        }
    } catch (const std::exception& e) {
        Note(std::string("a paint handler threw: ") + e.what());
    } catch (...) {
        Note("a paint handler threw");
    }
    return painted;
}

DG::Driver::Result UiDriver::Perform(const DG::Driver::Action& action, bool* answer) {
    DG::Dialog* dialog = Target();
    if (dialog == nullptr)
        return DG::Driver::Result::NotProcessing;
    SimHost::EventScope event(host);
    try {
        return DG::Driver::Perform(*dialog, action, answer);
    } catch (const std::exception& e) {
        Note(std::string("an event handler threw: ") + e.what());
    } catch (...) {
        Note("an event handler threw");
    }
    // Reached only after an exception. The action still counts as Done, the failure shows only
    // through the note sink, and `answer` may not have been written.
    return DG::Driver::Result::Done;
}

namespace {
DG::Driver::Action MakeAction(DG::Driver::Action::Kind kind, short item, short x = 0, short y = 0) {
    DG::Driver::Action a;
    a.kind = kind;
    a.item = item;
    a.x = x;
    a.y = y;
    return a;
}
} // namespace

using Kind = DG::Driver::Action::Kind;

DG::Driver::Result UiDriver::Click(short item) {
    return Perform(MakeAction(Kind::Click, item));
}

DG::Driver::Result UiDriver::Type(short item, const std::string& text) {
    DG::Driver::Action a = MakeAction(Kind::Type, item);
    a.text = text;
    return Perform(a);
}

DG::Driver::Result UiDriver::Choose(short item, short entry) {
    DG::Driver::Action a = MakeAction(Kind::Choose, item);
    a.entry = entry;
    return Perform(a);
}

DG::Driver::Result UiDriver::CloseBox(bool* accepted) {
    return Perform(MakeAction(Kind::CloseBox, 0), accepted);
}

DG::Driver::Result UiDriver::MouseDown(short item, short x, short y) {
    return Perform(MakeAction(Kind::MouseDown, item, x, y));
}

DG::Driver::Result UiDriver::MouseMove(short item, short x, short y) {
    return Perform(MakeAction(Kind::MouseMove, item, x, y));
}

DG::Driver::Result UiDriver::MouseUp(short item, short x, short y) {
    return Perform(MakeAction(Kind::MouseUp, item, x, y));
}

DG::Driver::Result UiDriver::MouseExit(short item) {
    return Perform(MakeAction(Kind::MouseExit, item));
}

DG::Palette* UiDriver::IdleListener() const {
    DG::Palette* palette = Palette();
    if (palette == nullptr)
        return nullptr;
    const DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(*palette);
    return info.visible && info.processing && info.idleEnabled ? palette : nullptr;
}

void UiDriver::SendIdle(DG::Palette& palette) {
    SimHost::EventScope event(host);
    DG::Driver::Result r = DG::Driver::Result::NotProcessing;
    try {
        r = DG::Driver::Idle(palette);
    } catch (const std::exception& e) {
        Note(std::string("the idle handler threw: ") + e.what());
    } catch (...) {
        Note("the idle handler threw");
    }
    // A tick whose handler threw leaves `r` at NotProcessing and is not counted.
    if (r == DG::Driver::Result::Done)
        ++idleTicks;
}

void UiDriver::Idle(std::int64_t ns) {
    // Nothing happens for zero or less, not even pending commands; IdleTickAfter instead treats a
    // negative time as 0 and still delivers its event.
    if (ns <= 0)
        return;
    const std::int64_t end = host.NowNs() + ns;
    while (host.NowNs() < end) {
        const std::int64_t now = host.NowNs();
        DG::Palette* palette = IdleListener();
        if (palette == nullptr) {
            // Nobody waits for idle events: the time passes in one step.
            AdvanceSettled(end - now);
            return;
        }
        // Ticks lie on multiples of IdleTickNs, not at intervals from the start. From 250 ms with
        // `ns` at 100 ms, the first step goes to 300 ms and sends an idle event; the next tick
        // would be 400 ms, so the second step stops at the end, 350 ms, and sends none. Starting
        // exactly on 300 ms gives 400 ms, so a tick is not repeated.
        const std::int64_t nextTick = (now / IdleTickNs + 1) * IdleTickNs;
        AdvanceSettled(std::min(nextTick, end) - now);
        if (host.NowNs() == nextTick)
            SendIdle(*palette);
        host.RunPendingCommands();
    }
}

void UiDriver::IdleTickAfter(std::int64_t ns) {
    AdvanceSettled(std::max<std::int64_t>(ns, 0));
    if (DG::Palette* palette = IdleListener())
        SendIdle(*palette);
    // AdvanceSettled has already run the commands due by then; this second call takes those that
    // the idle handler posted.
    host.RunPendingCommands();
}

void UiDriver::AdvanceSettled(std::int64_t ns) {
    // The add-on's threads first get to what they wait for, then time moves, then they finish
    // what became due before the posted commands run: every run plays out the same.
    nlclock::AwaitQuiet();
    host.Advance(ns);
    nlclock::AwaitQuiet();
    host.RunPendingCommands();
}

} // namespace nordlint::host
