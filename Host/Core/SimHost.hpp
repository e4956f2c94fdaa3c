// The simulated host application: its project, report, menus, palettes, commands, events,
// preference store and clock, served to an add-on through one function table.
#pragma once

#include "Abi/HostAbi.h"
#include "Control/MemoryControl.hpp"
#include "Host/Core/CallGate.hpp"
#include "Host/Core/CommandQueue.hpp"
#include "Host/Core/HostErrors.hpp"
#include "Host/Core/PreferenceStore.hpp"
#include "Host/Core/Project.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace nordlint::host {

// Where the real host may act one way or another; the add-on must cope with both.
struct HostSwitches {
    bool geoWriteMovesPlaceNorth = true;   // SGEO also turns the place north
    bool northChangeResetsSunKind = false; // a north change turns a site-following 3D sun to kind 0
    bool projectionKindFlips = false;      // every 3D read changes the projection kind afterwards
    bool sunTurnsWithNorth = false;        // a fixed 3D sun keeps its azimuth, so its project angle turns
    bool removeMissingFails = false;       // removing an add-on data entry that is not there is an error
    bool darkTheme = false;
    bool dockedPalettes = false;
};

// The host's user interface around every event the host delivers to the add-on: before it the
// host's switches reach the dialog manager, after it the dialogs paint what is pending. Events
// delivered while another one runs count as part of it.
class UiHook {
public:
    virtual void BeforeEvent() = 0;
    virtual void AfterEvent() = 0;

protected:
    ~UiHook() = default;
};

struct ReportLine {
    std::string text; // UTF-8
    bool alert = false;
};

struct MenuEntry {
    std::int16_t resId = 0;
    std::int16_t secondResId = 0;
    std::int32_t groupCode = 0;
    std::uint32_t registrationFlags = 0;
    std::uint32_t itemFlags = 0; // bit 0x2: check mark
    std::string text;            // as the module's resource gives it
    NlMenuHandler handler = nullptr;
};

struct PaletteEntry {
    std::int32_t refId = 0;
    NlPaletteHandler handler = nullptr;
    std::uint64_t flags = 0;
    GS::Guid guid;
};

struct CommandEntry {
    std::uint32_t code = 0;
    std::int32_t version = 0;
    bool declared = false;
    NlCommandHandler handler = nullptr;
};

struct Subscription {
    std::uint32_t mask = 0;
    std::int32_t navigatorMap = 0;
    NlProjectEventHandler projectHandler = nullptr;
    NlViewEventHandler viewHandler = nullptr;
};

class SimHost {
public:
    struct Options {
        std::filesystem::path profileDir; // empty: the per-user default
        std::string addOnKey = "addon";
    };

    // While a host lives, the clock runs on simulated time (shared by every living host).
    SimHost();
    explicit SimHost(Options options);
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    const NlHostTable* Table() const { return &table; }
    void* Token() { return this; }

    // The host that answers calls made without a token (interface registration comes before
    // the add-on has one). Loading a module makes its host current; none is current otherwise,
    // and such calls then answer NL_ERR_UNAVAILABLE.
    void MakeCurrent();
    bool IsCurrent() const { return Current() == this; }
    static SimHost* Current();

    // Calls from any thread but this one are refused with ErrWrongThread and counted, except
    // posting a command. The thread that constructed the host, unless set otherwise.
    void SetMainThread(std::thread::id id) { gate.SetMainThread(id); }
    std::thread::id MainThread() const { return gate.MainThread(); }
    std::uint64_t RefusedCalls() const { return gate.RefusedCalls(); }

    static std::filesystem::path DefaultProfileDir();
    void SetAddOnKey(const std::string& key);
    void SetModuleId(const NlModuleId& id) { moduleId = id; }

    // Project. The events go to the add-on when it subscribed to them.
    bool IsProjectOpen() const { return project.has_value(); }
    Project& CurrentProject() { return *project; }
    void NewProject();
    void CloseProject();
    // Tells the add-on first that the project is about to be saved.
    bool SaveProject(const std::filesystem::path& path, std::string& error);
    bool OpenProject(const std::filesystem::path& path, std::string& error);

    // Windows and the View Map.
    bool AddView(const ViewMapItem& item);
    bool OpenViewFromMap(const GS::Guid& view);
    bool OpenWindow(const WindowRef& window); // opened some other way: no view event
    bool SwitchToWindow(const WindowRef& window);

    // What the add-on passed, whole, for the calls the host served: each place-change query, and
    // each posted command (from whichever thread posted it).
    const std::vector<NlCanChangePlace>& PlaceQueries() const { return placeQueries; }
    std::vector<NlPostCommand> Posts() const { return queue.Posts(); }

    // Report.
    const std::vector<ReportLine>& Report() const { return report; }
    void SetReportSink(std::function<void(const ReportLine&)> sink) { reportSink = std::move(sink); }

    // The addresses the add-on asked the shell to open (ShellExecuteA), in order; they reach
    // the current host, as a browser would open them.
    // What the shell opened for the add-on so far (on Windows, once the programs it started
    // have ended).
    const std::vector<std::string>& OpenedAddresses();
    void SetOpenedSink(std::function<void(const std::string&)> sink) { openedSink = std::move(sink); }

    // The per-add-on preference block, as the host keeps it.
    PreferenceStore& Preferences() { return preferences; }

    // Faults and call counts. Every call is counted under its selector, refused ones too; a
    // fault only sees the calls the host accepted from its main thread.
    // `served`: the host carries the call out and then still answers with the code.
    void SetFault(std::uint32_t selector, FaultMode mode, std::int32_t code = ErrInjected,
                  std::uint64_t nth = 0, bool served = false) {
        gate.SetFault(selector, mode, code, nth, served);
    }
    void ClearFaults() { gate.ClearFaults(); }
    std::uint64_t CallCount(std::uint32_t selector) const { return gate.CallCount(selector); }
    std::uint64_t TotalCalls() const { return gate.TotalCalls(); }

    // The clock the add-on reads too (nanoseconds, monotonic, only moved by Advance). Advance
    // returns when every wait it ended has returned.
    std::int64_t NowNs() const;
    void Advance(std::int64_t ns);

    HostSwitches switches;

    // What the add-on registered.
    std::map<std::int16_t, MenuEntry>& Menus() { return menus; }
    const std::map<std::int32_t, PaletteEntry>& Palettes() const { return palettes; }
    const std::vector<CommandEntry>& Commands() const { return commands; }
    const Subscription& ProjectEvents() const { return projectEvents; }
    const Subscription& ViewEvents() const { return viewEvents; }
    bool KeepLoadedRequested() const { return keepLoaded; }
    void ForgetRegistrations();

    // At most one; null removes it.
    void SetUiHook(UiHook* hook) { uiHook = hook; }
    // Brackets one event for the add-on with the UI hook's calls; the host's own deliveries and
    // a person's actions on a dialog use it alike. Within it the add-on's code runs, so what is
    // allocated is the add-on's (a memory fault applies), the UI hook's calls excepted.
    class EventScope {
    public:
        explicit EventScope(SimHost& host);
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        SimHost& host;
        GS::MemoryControl::AddOnScope addOnMemory;
    };

    // Driving the add-on as a user or the host itself would.
    bool SelectMenu(std::int16_t resId, std::int32_t itemIndex = 1);
    bool SendPaletteMessage(std::int32_t message, intptr_t param);
    void FireProjectEvent(std::int32_t code);
    std::size_t RunPendingCommands();
    std::size_t PendingCommands() const;

    // The host's sun for a place record: the two angles in radians, project convention.
    static void ComputeSun(const NlPlaceRecord& place, double& sunAngleA, double& sunAngleB);

    std::int32_t Dispatch(std::uint32_t selector, void* record);

private:
    // One row of the host's table: the selector, what it needs and the member that serves it.
    struct Operation {
        std::uint32_t selector;
        bool needsProject;
        bool anyThread;
        std::int32_t (SimHost::*serve)(void* record);
    };
    static const Operation kOperations[];
    static const Operation* FindOperation(std::uint32_t selector);

    static std::int32_t TableCall(void* token, std::uint32_t selector, void* record);
    void RecordOpened(const std::string& address);
    void NorthChanged(double previousNorth);
    void ActivateWindow(const WindowRef& window);

    std::int32_t GetPlace(void* record);
    std::int32_t SetPlace(void* record);
    std::int32_t CanChangePlace(void* record);
    std::int32_t GetGeo(void* record);
    std::int32_t SetGeo(void* record);
    std::int32_t CalcSun(void* record);
    std::int32_t Get3D(void* record);
    std::int32_t Set3D(void* record);
    std::int32_t GetWindow(void* record);
    std::int32_t GetNavigatorItem(void* record);
    std::int32_t GetMenuFlags(void* record);
    std::int32_t SetMenuFlags(void* record);
    std::int32_t WriteReport(void* record);
    std::int32_t GetAddOnData(void* record);
    std::int32_t SetAddOnData(void* record);
    std::int32_t GetPreferences(void* record);
    std::int32_t SetPreferences(void* record);
    std::int32_t PostCommand(void* record);
    std::int32_t RegisterMenu(void* record);
    std::int32_t InstallMenu(void* record);
    std::int32_t DeclareCommand(void* record);
    std::int32_t InstallCommand(void* record);
    std::int32_t RegisterPalette(void* record);
    std::int32_t UnregisterPalette(void* record);
    std::int32_t KeepLoaded(void* record);
    std::int32_t SubscribeProjectEvents(void* record);
    std::int32_t SubscribeViewEvents(void* record);

    Options options;
    NlHostTable table{};
    std::optional<Project> project;
    std::vector<ReportLine> report;
    std::function<void(const ReportLine&)> reportSink;
    std::vector<NlCanChangePlace> placeQueries;
    std::vector<std::string> opened;
    std::function<void(const std::string&)> openedSink;

    CallGate gate;

    std::map<std::int16_t, MenuEntry> menus;
    std::map<std::int32_t, PaletteEntry> palettes;
    std::vector<CommandEntry> commands;
    Subscription projectEvents, viewEvents;
    bool keepLoaded = false;
    NlModuleId moduleId{0, 0};

    CommandQueue queue;
    PreferenceStore preferences;

    UiHook* uiHook = nullptr;
    int eventDepth = 0;
};

} // namespace nordlint::host
