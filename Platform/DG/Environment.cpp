/*
 * Keeps one shared set of host decisions that the Driver functions write and the dialog code
 * reads. Alerts are answered at once by a handler and recorded. A modal dialog runs as a nested
 * loop that draws actions from a single queue, asks the turn handler when the queue is empty, and
 * logs each result. Handlers and actions must therefore be in place before the alert or dialog
 * starts, or be supplied by the turn handler while it runs.
 */
#include "DG/Environment.hpp"

#include "Control/Driver.hpp"
#include "Control/MemoryControl.hpp"
#include "DG/DialogState.hpp"

#include <deque>

namespace DG {

namespace {

struct HostSide {
    bool dark = false;
    bool docked = false;
    // Shared by nested modal dialogs: the innermost loop takes the next action, whichever dialog
    // was running when it was queued.
    std::deque<Driver::Action> modalQueue;
    std::function<void(ModalDialog&)> turnHandler;
    std::vector<Driver::ModalLogEntry> modalLog;
    std::vector<ModalDialog*> running; // innermost last
    std::function<short(const Driver::AlertRecord&)> alertHandler;
    std::vector<Driver::AlertRecord> alerts;
};

HostSide& Host() {
    static HostSide host;
    return host;
}

std::string Utf8(const GS::UniString& text) {
    // Holds the converted bytes until they are copied with their explicit length, so embedded
    // zeros survive.
    GS::ByteString bytes = text.ToCStr(GS::CC_UTF8);
    return std::string(bytes.data(), bytes.size());
}

} // namespace

bool IsDarkMode() {
    return Host().dark;
}

short InformationAlert(const GS::UniString& title, const GS::UniString& text, const GS::UniString& button,
                       const GS::UniString& secondButton, const GS::UniString& thirdButton) {
    Driver::AlertRecord record;
    {
        // The alert's copy of the texts is the host's memory, not the add-on's.
        GS::MemoryControl::HostScope hostMemory;
        record.texts = {Utf8(title), Utf8(text), Utf8(button), Utf8(secondButton), Utf8(thirdButton)};
    }
    HostSide& host = Host();
    short answer = host.alertHandler ? host.alertHandler(record) : 1;
    // Texts 0 and 1 are title and message, so button n has its label at n + 1: answer 3 is valid
    // only if texts[4] is not empty. Other answers fall back to 1.
    bool exists = answer == 1 || (answer >= 2 && answer <= 3 && !record.texts[answer + 1].empty());
    record.answer = exists ? answer : 1;
    host.alerts.push_back(std::move(record));
    return host.alerts.back().answer;
}

namespace detail {

bool PalettesDocked() {
    return Host().docked;
}

bool RunModal(ModalDialog& dialog) {
    HostSide& host = Host();
    DialogState& d = *Access::State(dialog);
    host.running.push_back(&dialog);
    d.invoking = true;
    d.visible = true;
    d.closeRequested = false;
    // Preset so that a loop ending without an accepted response returns false.
    d.response = ModalDialog::Cancel;
    d.frontOrder = NextFrontOrder();
    for (ItemSlot& slot : d.items)
        MarkForPaint(slot);

    // The dialog leaves the screen however the loop ends, an observer's exception included.
    struct Leave {
        HostSide& host;
        DialogState& d;
        ~Leave() {
            d.invoking = false;
            d.visible = false;
            host.running.pop_back();
        }
    } leave{host, d};

    while (!d.closeRequested) {
        if (host.modalQueue.empty()) {
            if (host.turnHandler)
                host.turnHandler(dialog);
            if (d.closeRequested)
                break;
            // Checked again because the turn handler may have queued actions. Without this the
            // loop would read the front of an empty queue.
            if (host.modalQueue.empty()) {
                dialog.PostCloseRequest(ModalDialog::Cancel); // nobody acts: the person closes it
                break;
            }
        }
        // Copied and removed before it is performed, so a modal dialog opened by the action starts
        // with the next one.
        Driver::Action action = host.modalQueue.front();
        host.modalQueue.pop_front();
        Driver::Result result = Driver::Perform(dialog, action);
        host.modalLog.push_back({d.resId, action, result});
    }
    return d.response == ModalDialog::Accept;
}

} // namespace detail

namespace Driver {

ModalDialog* RunningModal() {
    return Host().running.empty() ? nullptr : Host().running.back();
}

void QueueModalAction(const Action& action) {
    Host().modalQueue.push_back(action);
}
std::size_t QueuedModalActions() {
    return Host().modalQueue.size();
}
void ClearModalActions() {
    Host().modalQueue.clear();
}
void SetModalTurnHandler(std::function<void(ModalDialog&)> handler) {
    Host().turnHandler = std::move(handler);
}

std::vector<ModalLogEntry> TakeModalLog() {
    // Swapping hands over the entries and leaves the stored log empty, so each entry is returned
    // once.
    std::vector<ModalLogEntry> log;
    log.swap(Host().modalLog);
    return log;
}

void SetAlertHandler(std::function<short(const AlertRecord&)> handler) {
    Host().alertHandler = std::move(handler);
}

std::vector<AlertRecord> TakeAlerts() {
    std::vector<AlertRecord> alerts;
    alerts.swap(Host().alerts);
    return alerts;
}

void SetDarkMode(bool dark) {
    Host().dark = dark;
}
void SetPalettesDocked(bool docked) {
    Host().docked = docked;
}

void Reset() {
    // The stack of running dialogs is left alone: each RunModal frame pops its own entry on
    // leaving.
    HostSide& host = Host();
    host.dark = false;
    host.docked = false;
    host.modalQueue.clear();
    host.turnHandler = nullptr;
    host.modalLog.clear();
    host.alertHandler = nullptr;
    host.alerts.clear();
}

} // namespace Driver

} // namespace DG
