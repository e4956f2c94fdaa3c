// The person in front of the simulated host: finds the add-on's palette (or the modal dialog that
// runs) and acts on its items through the dialog manager, lets host time pass with the host's
// idle events, and has the dialogs paint what they invalidated, as the host's event loop would.
#pragma once

#include "Control/Driver.hpp"
#include "DG/DG.hpp"
#include "Host/Core/SimHost.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nordlint::host {

class UiDriver final : public UiHook {
public:
    // The host sends idle events this often while a palette is shown.
    static constexpr std::int64_t IdleTickNs = 100'000'000;

    // One driver per process: the dialog manager's host side is process-wide. It takes over the
    // host's UI hook and the alert handler.
    explicit UiDriver(SimHost& host);
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // The live DG palette whose GUID the add-on registered with the host; null when none.
    DG::Palette* Palette() const;
    // Where a person's action goes: the running modal dialog, else the palette; null when none.
    DG::Dialog* Target() const;

    // A person's actions on the target dialog. Each is one event: the host's switches reach DG
    // before it, pending paints follow it. An observer's exception is caught and noted.
    DG::Driver::Result Perform(const DG::Driver::Action& action, bool* answer = nullptr);
    DG::Driver::Result Click(short item);
    DG::Driver::Result Type(short item, const std::string& text);
    DG::Driver::Result Choose(short item, short entry);
    DG::Driver::Result CloseBox(bool* accepted = nullptr);
    DG::Driver::Result MouseDown(short item, short x, short y);
    DG::Driver::Result MouseMove(short item, short x, short y);
    DG::Driver::Result MouseUp(short item, short x, short y);
    DG::Driver::Result MouseExit(short item);

    // Host time passes: the clock moves to each multiple of IdleTickNs within `ns`, and after
    // each step a shown palette gets its idle event, paints what is pending and the host runs
    // the commands posted meanwhile. Without a palette the clock moves in one step.
    void Idle(std::int64_t ns);
    // One idle event `ns` after now, off the host's rate (for a test that times a pause to the
    // nanosecond): the clock moves as in Idle, then a shown palette gets its event.
    void IdleTickAfter(std::int64_t ns);
    std::uint64_t IdleTicks() const { return idleTicks; } // delivered since construction

    // Paints the pending user items of every live dialog; how many were painted.
    int PaintPending();
    // DG follows the host's dark and docked switches.
    void SyncSwitches();

    // Every alert the add-on showed, oldest first; the driver presses its first button.
    const std::vector<DG::Driver::AlertRecord>& Alerts() const { return alerts; }
    // Told of each alert as it appears, and of an event handler's exception.
    void SetAlertSink(std::function<void(const DG::Driver::AlertRecord&)> sink) {
        alertSink = std::move(sink);
    }
    void SetNoteSink(std::function<void(const std::string&)> sink) { noteSink = std::move(sink); }

    void BeforeEvent() override;
    void AfterEvent() override;

private:
    // One step of host time with the add-on's threads settled on both sides of it.
    void AdvanceSettled(std::int64_t ns);
    // The palette when it is shown and waits for idle events; null otherwise.
    DG::Palette* IdleListener() const;
    void SendIdle(DG::Palette& palette);
    void Note(const std::string& text);

    SimHost& host;
    std::vector<DG::Driver::AlertRecord> alerts;
    std::function<void(const DG::Driver::AlertRecord&)> alertSink;
    std::function<void(const std::string&)> noteSink;
    std::uint64_t idleTicks = 0;
};

} // namespace nordlint::host
