// The simulated host application: its project, report, menus, palettes, commands, events,
// preference store and clock, served to an add-on through one function table.
#pragma once

#include "APIKit/HostAbi.h"
#include "HostErrors.hpp"
#include "Project.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nordlint::host {

enum class FaultMode { Off, Always, Once, Nth };

// Where the real host may act one way or another; the add-on must cope with both.
struct HostSwitches {
    bool geoWriteMovesPlaceNorth = true;  // SGEO also turns the place north
    bool northChangeResetsSunKind = false; // a north change turns a site-following 3D sun to kind 0
    bool projectionKindFlips = false;      // every 3D read changes the projection kind afterwards
    bool sunTurnsWithNorth = false;        // a fixed 3D sun keeps its azimuth, so its project angle turns
    bool removeMissingFails = false;      // removing an add-on data entry that is not there is an error
    bool darkTheme = false;
    bool dockedPalettes = false;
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
        std::string profileDir; // empty: the per-user default
        std::string addOnKey = "addon";
    };

    SimHost();
    explicit SimHost(Options options);
    ~SimHost();
    SimHost(const SimHost&) = delete;
    SimHost& operator=(const SimHost&) = delete;

    const NlHostTable* Table() const { return &table; }
    void* Token() { return this; }

    static std::string DefaultProfileDir();
    const std::string& ProfileDir() const { return options.profileDir; }
    void SetAddOnKey(const std::string& key);
    void SetModuleId(const NlModuleId& id) { moduleId = id; }

    // Project. The events go to the add-on when it subscribed to them.
    bool IsProjectOpen() const { return project.has_value(); }
    Project& CurrentProject() { return *project; }
    void NewProject();
    void CloseProject();
    bool SaveProject(const std::string& path, std::string& error) const;
    bool OpenProject(const std::string& path, std::string& error);

    // Windows and the View Map.
    bool AddView(const ViewMapItem& item);
    bool OpenViewFromMap(const GS::Guid& view);
    bool OpenWindow(const WindowRef& window);  // opened some other way: no view event
    bool SwitchToWindow(const WindowRef& window);

    // Report.
    const std::vector<ReportLine>& Report() const { return report; }
    void SetReportSink(std::function<void(const ReportLine&)> sink) { reportSink = std::move(sink); }

    // Faults and call counts.
    // `served`: the host carries the call out and then still answers with the code.
    void SetFault(std::uint32_t selector, FaultMode mode, std::int32_t code = ErrInjected, std::uint64_t nth = 0,
                  bool served = false);
    void ClearFaults();
    std::uint64_t CallCount(std::uint32_t selector) const;
    std::uint64_t TotalCalls() const;

    // Clock (nanoseconds, monotonic, only moved by Advance).
    std::int64_t NowNs() const { return nowNs; }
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
    struct Fault {
        FaultMode mode = FaultMode::Off;
        std::int32_t code = 0;
        std::uint64_t nth = 0;
        std::uint64_t seen = 0;
        bool served = false;
    };
    struct QueuedCommand {
        std::uint32_t code;
        std::int32_t version;
        NlHandle parameters;
        bool silent;
    };

    static std::int32_t TableCall(void* token, std::uint32_t selector, void* record);
    std::int32_t Serve(std::uint32_t selector, void* record);
    void NorthChanged(double previousNorth);
    void ActivateWindow(const WindowRef& window);
    void LoadPreferences();
    bool StorePreferences(std::string& error) const;
    std::string PreferencesPath() const;

    Options options;
    NlHostTable table{};
    std::optional<Project> project;
    std::vector<ReportLine> report;
    std::function<void(const ReportLine&)> reportSink;

    mutable std::mutex callMutex; // counters and faults: the post-command call comes from any thread
    std::map<std::uint32_t, std::uint64_t> callCounts;
    std::map<std::uint32_t, Fault> faults;

    std::int64_t nowNs = 0;

    std::map<std::int16_t, MenuEntry> menus;
    std::map<std::int32_t, PaletteEntry> palettes;
    std::vector<CommandEntry> commands;
    Subscription projectEvents, viewEvents;
    bool keepLoaded = false;
    NlModuleId moduleId{0, 0};

    mutable std::mutex queueMutex;
    std::deque<QueuedCommand> queue;

    bool prefsLoaded = false;
    bool hasPrefs = false;
    std::int32_t prefsVersion = 0;
    std::string prefsBytes;
};

} // namespace nordlint::host
