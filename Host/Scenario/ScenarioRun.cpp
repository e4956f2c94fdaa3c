/*
 * Holds what the handlers of one runner share: failure reports, file paths, the modal dialog's
 * bookkeeping and the domains' states. A handler stops the run by returning what Fail gives it,
 * while failed expectations are only noted and the run goes on. Clicks for a dialog are queued
 * twice, in the driver and here with their line, and CheckModalLog pairs the driver's log with the
 * second queue to blame the right line.
 */
#include "Host/Scenario/ScenarioRun.hpp"

#include "Control/Driver.hpp"
#include "Control/HostNetwork.hpp"
#include "Host/Scenario/Values.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/Ui/ItemNames.hpp"

#include <algorithm>
#include <ostream>

namespace nordlint::host::scenario {

ScenarioRun::ScenarioRun(const Registry& rows, SimHost& h, AddOnModule* module, std::ostream& o,
                         std::ostream& e)
    : registry(rows), host(h), addOn(module), ui(h), out(o), err(e) {
    // Done in the body, when all members are set, because each maker receives this run.
    for (const Registry::StateRow& row : registry.States())
        states.emplace_back(row.type, row.make(*this));
}

ScenarioRun::~ScenarioRun() = default;

// Only writes the message and returns Stop, so a handler can return the call directly. It does not
// set halted; the runner does that on seeing Stop.
Step ScenarioRun::Fail(const std::string& message) {
    err << source << ":" << lineNo << ": " << message << "\n";
    return Step::Stop;
}

Step ScenarioRun::FailForm(std::size_t form) {
    // Needs a current command, which the runner sets before it calls a handler. The index follows
    // the order of forms in the command's row, and at() throws when there is no such form.
    return Fail("usage: " + WithUsage(current->name, current->forms.at(form).usage));
}

void ScenarioRun::Expect(bool held, const std::string& expected, const std::string& found) {
    if (!held)
        Unexpected("expect failed: expected " + expected + ", found " + found);
}

void ScenarioRun::Unexpected(const std::string& message) {
    expectFailed = true;
    out << source << ":" << lineNo << ": " << message << "\n";
}

bool ScenarioRun::NoProject() {
    if (host.IsProjectOpen())
        return false;
    Fail("no project is open");
    return true;
}

DG::Palette* ScenarioRun::NeedPalette() {
    DG::Palette* palette = ui.Palette();
    if (palette == nullptr)
        Fail("no palette is open (menu 32501 or palette-message 6 opens it)");
    return palette;
}

bool ScenarioRun::Path(const std::string& file, std::filesystem::path& path) const {
    std::filesystem::path p;
    if (!PathOfText(file, p))
        return false;
    // With no folder set, "out.svg" named in "tests/a.txt" becomes "tests/out.svg". An absolute
    // path is kept as it is.
    path = p.is_absolute() ? p : (fileFolder.empty() ? PathOfText(source).parent_path() : fileFolder) / p;
    return true;
}

// ---- the modal dialog -----------------------------------------------------------------------

void ScenarioRun::QueueDialogClick(short item, const std::string& name) {
    DG::Driver::Action click;
    click.kind = DG::Driver::Action::Kind::Click;
    click.item = item;
    DG::Driver::QueueModalAction(click);
    // Pushed in the same order as the driver's queue, since the log entries are matched to it from
    // the front.
    queuedClicks.push_back({lineNo, name});
}

bool ScenarioRun::CheckModalLog() {
    for (const DG::Driver::ModalLogEntry& entry : DG::Driver::TakeModalLog()) {
        // An entry with no queued click, such as one the runner did not ask for, is described from
        // the log itself and put on the current line.
        QueuedClick click{lineNo, DialogItemName(entry.resId, entry.action.item)};
        if (!queuedClicks.empty()) {
            click = queuedClicks.front();
            queuedClicks.erase(queuedClicks.begin());
        }
        // Only the first refusal is told, but the loop goes on so that the remaining entries still
        // use up their queued clicks. Fail would give the current line, not the click's.
        if (entry.result != DG::Driver::Result::Done && !halted) {
            err << source << ":" << click.lineNo << ": dialog click " << click.item
                << " was refused: " << DG::Driver::ResultName(entry.result) << "\n";
            halted = true;
        }
    }
    return !halted;
}

void ScenarioRun::AfterModal() {
    nlwin::CollectShellOpenings();
    CheckModalLog();
    if (shownDialog != nullptr && DG::Driver::RunningModal() == nullptr) {
        out << "dialog: closed\n";
        // Forgotten so that a later dialog at the same address has its texts printed again.
        shownDialog = nullptr;
    }
}

void ScenarioRun::PrintDialog() {
    DG::ModalDialog* dialog = DG::Driver::RunningModal();
    if (dialog == nullptr) {
        out << "dialog: none\n";
        return;
    }
    const DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(*dialog);
    out << "dialog: " << QuoteBytes(info.title) << "\n";
    std::vector<DG::Driver::ItemInfo> items = DG::Driver::GetItems(*dialog);
    // Rows are compared by exact y: an item at x 200, y 10 comes before one at x 0, y 11. Items at
    // the same point keep the driver's order.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.rect.y != b.rect.y ? a.rect.y < b.rect.y : a.rect.x < b.rect.x;
    });
    for (const DG::Driver::ItemInfo& item : items) {
        out << "dialog " << DialogItemName(info.resId, item.id) << ": " << QuoteBytes(item.text);
        if (item.fontStyle != 0)
            out << " style=" << Decimal(item.fontStyle);
        if (item.textColorSet)
            out << " colour=" << Decimal(item.textColor.GetRed()) << "," << Decimal(item.textColor.GetGreen())
                << "," << Decimal(item.textColor.GetBlue());
        if (!item.enabled)
            out << " disabled";
        out << "\n";
    }
}

// The states are told but not destroyed, as the next run of the same runner uses them again.
void ScenarioRun::EndRun() {
    for (auto& [type, state] : states)
        state->RunEnded();
}

} // namespace nordlint::host::scenario
