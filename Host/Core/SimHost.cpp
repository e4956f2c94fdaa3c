/*
 * Serves an add-on's calls from a simulated host's own state and drives the add-on back through
 * the handlers it registered. A call enters at TableCall, passes the gate in Dispatch, is looked
 * up in the operation table and lands in a member that reads or writes the caller's record.
 * Registration calls fill the menus, palettes, commands and subscriptions; the driving methods,
 * such as SelectMenu and FireProjectEvent, later call those handlers inside an EventScope. Posted
 * commands wait in a queue until RunPendingCommands takes them. Place, geo-location and 3D sun
 * depend on one another, so a change of the place north goes through NorthChanged to bring the sun
 * angles along.
 */
#include "Host/Core/SimHost.hpp"

#include "Control/ClockSimulation.hpp"
#include "Control/HostNetwork.hpp"
#include "Control/MemoryControl.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/UniString.hpp"
#include "Geodesy/Degrees.hpp"
#include "Host/Core/SolarPosition.hpp"
#include "Host/System/Process.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace nordlint::host {
namespace {

// Not owned. It is null until MakeCurrent runs, and a host that is still current takes itself out
// when destroyed.
std::atomic<SimHost*> currentHost{nullptr};

// The cast is unchecked: the selector alone decides the record's type, so each operation must name
// the type that belongs to its selector.
template <typename T> T* As(void* record) {
    return static_cast<T*>(record);
}

} // namespace

// Only posting a command may come from another thread: the update check's worker does that.
const SimHost::Operation SimHost::kOperations[] = {
    {NL_SEL_GET_PLACE, true, false, &SimHost::GetPlace},
    {NL_SEL_SET_PLACE, true, false, &SimHost::SetPlace},
    {NL_SEL_CAN_CHANGE_PLACE, true, false, &SimHost::CanChangePlace},
    {NL_SEL_GET_GEO, true, false, &SimHost::GetGeo},
    {NL_SEL_SET_GEO, true, false, &SimHost::SetGeo},
    {NL_SEL_CALC_SUN, true, false, &SimHost::CalcSun},
    {NL_SEL_GET_3D, true, false, &SimHost::Get3D},
    {NL_SEL_SET_3D, true, false, &SimHost::Set3D},
    {NL_SEL_GET_WINDOW, true, false, &SimHost::GetWindow},
    {NL_SEL_GET_NAV_ITEM, true, false, &SimHost::GetNavigatorItem},
    {NL_SEL_GET_MENU_FLAGS, false, false, &SimHost::GetMenuFlags},
    {NL_SEL_SET_MENU_FLAGS, false, false, &SimHost::SetMenuFlags},
    {NL_SEL_REPORT, false, false, &SimHost::WriteReport},
    {NL_SEL_GET_ADDON_DATA, true, false, &SimHost::GetAddOnData},
    {NL_SEL_SET_ADDON_DATA, true, false, &SimHost::SetAddOnData},
    {NL_SEL_GET_PREFS, false, false, &SimHost::GetPreferences},
    {NL_SEL_SET_PREFS, false, false, &SimHost::SetPreferences},
    {NL_SEL_POST_COMMAND, false, true, &SimHost::PostCommand},
    {NL_SEL_REGISTER_MENU, false, false, &SimHost::RegisterMenu},
    {NL_SEL_INSTALL_MENU, false, false, &SimHost::InstallMenu},
    {NL_SEL_DECLARE_COMMAND, false, false, &SimHost::DeclareCommand},
    {NL_SEL_INSTALL_COMMAND, false, false, &SimHost::InstallCommand},
    {NL_SEL_REGISTER_PALETTE, false, false, &SimHost::RegisterPalette},
    {NL_SEL_UNREGISTER_PALETTE, false, false, &SimHost::UnregisterPalette},
    {NL_SEL_KEEP_LOADED, false, false, &SimHost::KeepLoaded},
    {NL_SEL_PROJECT_EVENTS, false, false, &SimHost::SubscribeProjectEvents},
    {NL_SEL_VIEW_EVENTS, false, false, &SimHost::SubscribeViewEvents},
};

// Null for a selector the table does not hold; Dispatch then answers NL_ERR_UNAVAILABLE.
const SimHost::Operation* SimHost::FindOperation(std::uint32_t selector) {
    for (const Operation& op : kOperations)
        if (op.selector == selector)
            return &op;
    return nullptr;
}

SimHost::SimHost() : SimHost(Options{}) {}

// The initializers read `options`, not `opts`, which has been moved from by then. This relies on
// `options` being declared before `preferences` in the class, since members are initialized in
// declaration order.
SimHost::SimHost(Options opts)
    : options(std::move(opts)),
      preferences(options.profileDir.empty() ? DefaultProfileDir() : options.profileDir, options.addOnKey) {
    // The preference store has already resolved an empty folder for itself; this gives `options`
    // the same one.
    if (options.profileDir.empty())
        options.profileDir = DefaultProfileDir();
    table.size = sizeof table;
    table.version = NL_ABI_VERSION;
    table.call = &SimHost::TableCall;
    // Paired with EndSimulation in the destructor.
    nlclock::BeginSimulation();
    // The shell hands an address to whichever host is current, as the system's browser would.
    nlwin::SetShellOpenRecorder([](const std::string& address) {
        // The lambda captures no host and looks up the current one at each call, so it never holds
        // a pointer to a host that is gone. With no current host the address is dropped.
        if (SimHost* host = Current())
            host->RecordOpened(address);
    });
}

SimHost::~SimHost() {
    // Has to come before the exchange below: the recorder delivers to the current host, and after
    // the exchange that is no longer this one.
    nlwin::CollectShellOpenings(); // what this host's add-on opened is this host's
    SimHost* self = this;
    // Clears the pointer only if this host is still the current one; another host made current
    // since then stays. `self` is a separate variable because a failed exchange overwrites the
    // expected value.
    currentHost.compare_exchange_strong(self, nullptr);
    nlclock::EndSimulation();
}

std::filesystem::path SimHost::DefaultProfileDir() {
    return UserProfileFolder(); // the operating system's part, with the host's others
}

// The key lives in two places, the options and the preference store, and both must change
// together.
void SimHost::SetAddOnKey(const std::string& key) {
    options.addOnKey = key;
    preferences.SetAddOnKey(key);
}

// Collects outstanding openings first, so the list is up to date on return. The reference is to
// the live member, which grows with later openings.
const std::vector<std::string>& SimHost::OpenedAddresses() {
    nlwin::CollectShellOpenings();
    return opened;
}

void SimHost::RecordOpened(const std::string& address) {
    opened.push_back(address);
    if (openedSink)
        openedSink(address);
}

void SimHost::MakeCurrent() {
    currentHost.store(this);
}

SimHost* SimHost::Current() {
    return currentHost.load();
}

// A token, when given, wins over the current host.
std::int32_t SimHost::TableCall(void* token, std::uint32_t selector, void* record) {
    SimHost* host = token != nullptr ? static_cast<SimHost*>(token) : currentHost.load();
    if (host == nullptr)
        return NL_ERR_UNAVAILABLE;
    return host->Dispatch(selector, record);
}

// The gate is asked before anything else, even for a selector without an operation. It can refuse
// the call with its own answer, or let it be served and still supply the answer.
std::int32_t SimHost::Dispatch(std::uint32_t selector, void* record) {
    const Operation* op = FindOperation(selector);
    const CallGate::Admission admission = gate.Admit(selector, op != nullptr && op->anyThread);
    if (!admission.serve)
        return admission.answer;
    std::int32_t result = NL_ERR_UNAVAILABLE;
    // This check is what lets the project operations dereference `project` without testing it
    // themselves. An operation that touches the project must therefore have needsProject set in
    // the table.
    if (op != nullptr && op->needsProject && !project) {
        result = ErrNoProject;
    } else if (op != nullptr) {
        // What the host allocates while serving is its own memory, not the add-on's.
        GS::MemoryControl::HostScope hostMemory;
        result = (this->*op->serve)(record);
    }
    // A nonzero answer here belongs to a fault that lets the work happen first: the operation's
    // effects stay, but the caller sees the fault's code instead of the result.
    return admission.answer != 0 ? admission.answer : result;
}

std::int64_t SimHost::NowNs() const {
    return nlclock::NowNs();
}

void SimHost::Advance(std::int64_t ns) {
    nlclock::Advance(ns);
}

// The outputs may be fields of `place` itself, as in NorthChanged and CalcSun. That works because
// every input, the north included, is read before the first output is written.
void SimHost::ComputeSun(const NlPlaceRecord& place, double& sunAngleA, double& sunAngleB) {
    SolarQuery q;
    q.latitude = place.latitude;
    q.longitude = place.longitude;
    q.year = place.dateTime.year;
    q.month = place.dateTime.month;
    q.day = place.dateTime.day;
    q.hour = place.dateTime.hour;
    q.minute = place.dateTime.minute;
    q.second = place.dateTime.second;
    q.timeZoneMinutes = place.timeZoneMinutes;
    q.daylightSaving = place.dateTimeFlag != 0;
    SolarPosition sun = ComputeSolarPosition(q);
    // Azimuth runs clockwise from true north; the project measures counter-clockwise from X,
    // where true north lies at the project north angle.
    double a = std::fmod(place.north - ToRadians(sun.azimuth), 2.0 * Pi);
    // fmod keeps the sign of its dividend, so a negative angle is turned once to land in the range
    // from 0 to 2 Pi. In degrees, with north at 90 and the sun at azimuth 180, 90 - 180 gives -90,
    // which becomes 270; at azimuth 90 the result is 0, along X.
    if (a < 0)
        a += 2.0 * Pi;
    sunAngleA = a;
    sunAngleB = ToRadians(sun.elevation);
}

// Call it after place.north holds the new value, passing the old one. The place's sun is
// recomputed in every case; what happens to the 3D sun depends on its kind and on the switches.
void SimHost::NorthChanged(double previousNorth) {
    Project& p = *project;
    ComputeSun(p.place, p.place.sunAngleA, p.place.sunAngleB);
    // A sun that does not follow the site keeps its project angle by default. With the switch on
    // it turns by the same amount as north: north going from 90 to 100 degrees moves a sun at 270
    // to 280.
    if (p.view3d.sunKind != NL_SUN_KIND_FOLLOWS_SITE) {
        if (switches.sunTurnsWithNorth)
            p.view3d.sunAngleA += p.place.north - previousNorth;
        return;
    }
    // Only the kind changes here; the 3D angles keep the values they had for the previous north.
    if (switches.northChangeResetsSunKind) {
        p.view3d.sunKind = NL_SUN_KIND_FIXED;
        return;
    }
    // The 3D view has its own date and time. The sun is computed for the place's location, time
    // zone and north at the view's moment, on a copy so that the place keeps its own date.
    NlPlaceRecord at = p.place;
    at.dateTime = p.view3d.dateTime;
    at.dateTimeFlag = p.view3d.dateTimeFlag;
    ComputeSun(at, p.view3d.sunAngleA, p.view3d.sunAngleB);
}

// The operations. Those marked in the table as needing a project only run with one open.

std::int32_t SimHost::GetPlace(void* record) {
    *As<NlPlaceRecord>(record) = project->place;
    return 0;
}

// The whole record is taken as given, sun angles included; those are recomputed only when the
// north differs. A locked location is refused before anything is changed.
std::int32_t SimHost::SetPlace(void* record) {
    if (project->locationLocked)
        return ErrLocked;
    const NlPlaceRecord& in = *As<NlPlaceRecord>(record);
    // Must be read before the place is overwritten, because NorthChanged needs the old value for
    // the turn.
    const double previousNorth = project->place.north;
    project->place = in;
    // The host keeps the geo-location's north with the place; the direction is its own.
    project->geo.north = in.north;
    if (in.north != previousNorth)
        NorthChanged(previousNorth);
    return 0;
}

// The query is recorded even when the answer is that the location is locked.
std::int32_t SimHost::CanChangePlace(void* record) {
    placeQueries.push_back(*As<NlCanChangePlace>(record));
    return project->locationLocked ? ErrLocked : 0;
}

std::int32_t SimHost::GetGeo(void* record) {
    *As<NlGeoLocation>(record) = project->geo;
    return 0;
}

std::int32_t SimHost::SetGeo(void* record) {
    if (project->locationLocked)
        return ErrLocked;
    project->geo = *As<NlGeoLocation>(record);
    // With the switch off the place keeps its north, and the two records may then differ. Equal
    // norths skip the recalculation.
    if (switches.geoWriteMovesPlaceNorth && project->place.north != project->geo.north) {
        const double previousNorth = project->place.north;
        project->place.north = project->geo.north;
        NorthChanged(previousNorth);
    }
    return 0;
}

// Works entirely on the caller's record: the angles are written back into it and the project's
// place stays as it is.
std::int32_t SimHost::CalcSun(void* record) {
    auto* place = As<NlPlaceRecord>(record);
    ComputeSun(*place, place->sunAngleA, place->sunAngleB);
    return 0;
}

std::int32_t SimHost::Get3D(void* record) {
    *As<NlProjection3D>(record) = project->view3d;
    // The flip comes after the copy, so this read still returns the old kind and the next one sees
    // the change: perspective, then parallel, then perspective again.
    if (switches.projectionKindFlips)
        project->view3d.projectionKind = project->view3d.projectionKind == NL_PROJECTION_KIND_PERSPECTIVE
                                             ? NL_PROJECTION_KIND_PARALLEL
                                             : NL_PROJECTION_KIND_PERSPECTIVE;
    return 0;
}

// Replaces the whole 3D record, sun kind and angles included, without recomputing the sun. The
// location lock does not apply here.
std::int32_t SimHost::Set3D(void* record) {
    auto* set = As<NlSet3D>(record);
    if (set->settings == nullptr)
        return ErrBadParameter;
    project->view3d = *set->settings;
    return 0;
}

std::int32_t SimHost::GetWindow(void* record) {
    if (!project->hasActiveWindow)
        return NL_ERR_NO_ENTRY;
    // Zeroed first so that whatever is not set below reads as zero rather than as the caller's old
    // content.
    std::memset(record, 0, sizeof(NlWindowIdentity));
    As<NlWindowIdentity>(record)->typeCode = project->activeWindow.typeCode;
    As<NlWindowIdentity>(record)->databaseGuid = project->activeWindow.database.ToBytes();
    return 0;
}

std::int32_t SimHost::GetNavigatorItem(void* record) {
    auto* q = As<NlNavigatorQuery>(record);
    if (q->item == nullptr || q->navigatorMap != NL_NAVIGATOR_VIEW_MAP)
        return ErrBadParameter;
    GS::Guid wanted(q->guid);
    for (const auto& v : project->viewMap) {
        if (v.guid != wanted)
            continue;
        // The zeroing also ends a short name: the loop below copies only the characters, and the
        // NULs after them come from here.
        std::memset(q->item, 0, sizeof *q->item);
        std::u16string name = Utf8ToUtf16(v.nameUtf8);
        // A name as long as the array fills all of it, without a NUL, as the host's own
        // fixed-size field would hold it.
        for (std::size_t i = 0; i < name.size() && i < NL_NAV_NAME_CHARS; ++i)
            q->item->name[i] = name[i];
        q->item->guid = v.guid.ToBytes();
        q->item->window.typeCode = v.window.typeCode;
        q->item->window.databaseGuid = v.window.database.ToBytes();
        return 0;
    }
    return NL_ERR_NO_ENTRY;
}

// A menu has a single item here, so only index 1 is accepted, and the flags are kept once per
// menu.
std::int32_t SimHost::GetMenuFlags(void* record) {
    auto* m = As<NlMenuItemFlags>(record);
    auto it = menus.find(m->menuResId);
    if (it == menus.end() || m->itemIndex != 1)
        return NL_ERR_NO_ENTRY;
    m->flags = it->second.itemFlags;
    return 0;
}

std::int32_t SimHost::SetMenuFlags(void* record) {
    auto* m = As<NlMenuItemFlags>(record);
    auto it = menus.find(m->menuResId);
    if (it == menus.end() || m->itemIndex != 1)
        return NL_ERR_NO_ENTRY;
    it->second.itemFlags = m->flags;
    return 0;
}

// The text is measured by its length, not by a terminator. Null text is accepted only with length
// 0 and gives an empty line.
std::int32_t SimHost::WriteReport(void* record) {
    auto* r = As<NlReport>(record);
    if (r->text == nullptr && r->length != 0)
        return ErrBadParameter;
    ReportLine line{Utf16ToUtf8(std::u16string(r->text, r->text + r->length)), r->alert != 0};
    report.push_back(line);
    if (reportSink)
        reportSink(report.back());
    return 0;
}

// The caller receives a newly allocated handle with a copy of the bytes. The host keeps no
// reference to it, so changing the handle does not change the stored entry.
std::int32_t SimHost::GetAddOnData(void* record) {
    auto* c = As<NlAddOnDataCall>(record);
    if (c->entry == nullptr || (c->name == nullptr && c->nameLength != 0))
        return ErrBadParameter;
    auto it = project->addOnData.find(std::u16string(c->name, c->name + c->nameLength));
    if (it == project->addOnData.end())
        return NL_ERR_NO_ENTRY;
    GSHandle h = BMAllocateHandle(static_cast<std::int64_t>(it->second.bytes.size()), 0, 0);
    if (h == nullptr)
        return ErrNoMemory;
    // An entry without bytes still answers with a handle, of size 0; there is just nothing to
    // copy.
    if (!it->second.bytes.empty())
        std::memcpy(*h, it->second.bytes.data(), it->second.bytes.size());
    c->entry->dataVersion = it->second.dataVersion;
    c->entry->platformSign = it->second.platformSign;
    c->entry->handle = h;
    return 0;
}

// A null entry removes the data stored under the name, while an entry with a null handle stores a
// record with no bytes. Otherwise the bytes are copied and any entry of that name is replaced.
std::int32_t SimHost::SetAddOnData(void* record) {
    auto* c = As<NlAddOnDataCall>(record);
    if (c->name == nullptr && c->nameLength != 0)
        return ErrBadParameter;
    std::u16string name(c->name, c->name + c->nameLength);
    if (c->entry == nullptr) {
        // Removing a name that is not there counts as success unless the switch asks for an error.
        if (project->addOnData.erase(name) == 0 && switches.removeMissingFails)
            return NL_ERR_NO_ENTRY;
        return 0;
    }
    StoredAddOnData data;
    data.dataVersion = c->entry->dataVersion;
    data.platformSign = c->entry->platformSign;
    if (c->entry->handle != nullptr)
        data.bytes.assign(*c->entry->handle, static_cast<std::size_t>(BMGetHandleSize(c->entry->handle)));
    project->addOnData[name] = std::move(data);
    return 0;
}

// Read in two steps: a null buffer asks for the version and full size, then a call with a buffer
// gets the bytes. Having no block is not an error and shows as version 0 and size 0.
std::int32_t SimHost::GetPreferences(void* record) {
    auto* p = As<NlPreferences>(record);
    const std::optional<PreferenceStore::Block>& kept = preferences.Current();
    if (!kept) {
        p->version = 0;
        p->size = 0;
        return 0;
    }
    p->version = kept->version;
    if (p->buffer == nullptr) {
        p->size = static_cast<std::uint32_t>(kept->bytes.size());
        return 0;
    }
    // `size` is the buffer's capacity on the way in and the number of bytes copied on the way out.
    // With 100 bytes kept and room for 64, 64 are copied and size stays 64, so a short read is not
    // marked as one.
    std::size_t n = std::min<std::size_t>(p->size, kept->bytes.size());
    std::memcpy(p->buffer, kept->bytes.data(), n);
    p->size = static_cast<std::uint32_t>(n);
    return 0;
}

// A null buffer with size 0 is valid and stores an empty block that still carries its version.
std::int32_t SimHost::SetPreferences(void* record) {
    auto* p = As<NlPreferences>(record);
    if (p->buffer == nullptr && p->size != 0)
        return ErrBadParameter;
    PreferenceStore::Block block;
    block.version = p->version;
    if (p->size != 0)
        block.bytes.assign(static_cast<const char*>(p->buffer), p->size);
    std::string error;
    // A block the host could not keep is not reported as kept.
    return preferences.Store(std::move(block), error) ? 0 : ErrBadParameter;
}

// This only queues; the handler runs later, in RunPendingCommands. The post is noted before the
// target is checked, so commands aimed at another module appear in Posts too, but are not queued.
std::int32_t SimHost::PostCommand(void* record) {
    auto* c = As<NlPostCommand>(record);
    queue.NotePost(*c);
    if (c->target.developerId != moduleId.developerId || c->target.localId != moduleId.localId)
        return NL_ERR_NO_ENTRY;
    queue.Post(QueuedCommand{c->commandCode, c->commandVersion, c->parameters, c->silent != 0});
    return 0;
}

// Registering the same menu again updates the entry in place, so an installed handler and the item
// flags survive.
std::int32_t SimHost::RegisterMenu(void* record) {
    auto* m = As<NlMenuRegistration>(record);
    MenuEntry& e = menus[m->menuResId];
    e.resId = m->menuResId;
    e.secondResId = m->secondResId;
    e.groupCode = m->menuGroupCode;
    e.registrationFlags = m->flags;
    return 0;
}

// The menu must have been registered first.
std::int32_t SimHost::InstallMenu(void* record) {
    auto* m = As<NlMenuHandlerInstall>(record);
    auto it = menus.find(m->menuResId);
    if (it == menus.end())
        return NL_ERR_NO_ENTRY;
    it->second.handler = m->handler;
    return 0;
}

// Declaring the same code and version twice succeeds and adds nothing. The entry has no handler
// until InstallCommand finds it, and RunPendingCommands skips it until then.
std::int32_t SimHost::DeclareCommand(void* record) {
    auto* d = As<NlCommandDeclaration>(record);
    for (auto& c : commands)
        if (c.code == d->commandCode && c.version == d->commandVersion)
            return 0;
    commands.push_back(CommandEntry{d->commandCode, d->commandVersion, true, nullptr});
    return 0;
}

std::int32_t SimHost::InstallCommand(void* record) {
    auto* i = As<NlCommandHandlerInstall>(record);
    for (auto& c : commands)
        if (c.code == i->commandCode && c.version == i->commandVersion) {
            c.handler = i->handler;
            return 0;
        }
    return NL_ERR_NO_ENTRY;
}

// Unlike a menu, a palette registered again under the same refId is replaced whole.
std::int32_t SimHost::RegisterPalette(void* record) {
    auto* r = As<NlPaletteRegistration>(record);
    if (r->handler == nullptr)
        return ErrBadParameter;
    palettes[r->refId] = PaletteEntry{r->refId, r->handler, r->flags, GS::Guid(r->guid)};
    return 0;
}

std::int32_t SimHost::UnregisterPalette(void* record) {
    auto* r = As<NlPaletteRegistration>(record);
    return palettes.erase(r->refId) == 1 ? 0 : NL_ERR_NO_ENTRY;
}

std::int32_t SimHost::KeepLoaded(void* record) {
    keepLoaded = As<NlKeepLoaded>(record)->keep != 0;
    return 0;
}

// There is one subscription per kind of event, and a new one replaces the old. A null handler ends
// delivery, since FireProjectEvent checks for it.
std::int32_t SimHost::SubscribeProjectEvents(void* record) {
    auto* s = As<NlProjectEventSubscription>(record);
    projectEvents = Subscription{s->mask, 0, s->handler, nullptr};
    return 0;
}

std::int32_t SimHost::SubscribeViewEvents(void* record) {
    auto* s = As<NlViewEventSubscription>(record);
    viewEvents = Subscription{s->mask, s->navigatorMap, nullptr, s->handler};
    return 0;
}

// Drops every handler the add-on gave, along with its waiting commands, so nothing here can call
// into it afterwards. The project, report, preferences and module id are kept.
void SimHost::ForgetRegistrations() {
    menus.clear();
    palettes.clear();
    commands.clear();
    projectEvents = Subscription{};
    viewEvents = Subscription{};
    keepLoaded = false;
    queue.Clear();
}

// Allocations count as the add-on's from the moment the addOnMemory member is built, before this
// body runs. The inner scope takes the UI hook's call out of that and ends with the constructor.
SimHost::EventScope::EventScope(SimHost& h) : host(h) {
    GS::MemoryControl::HostScope hostMemory;
    // Only the outermost event reaches the hook. For an event inside another the depth goes 0, 1,
    // 2, 1, 0, with BeforeEvent at the first step and AfterEvent at the last. The depth is counted
    // even without a hook.
    if (host.eventDepth++ == 0 && host.uiHook != nullptr)
        host.uiHook->BeforeEvent();
}

SimHost::EventScope::~EventScope() {
    GS::MemoryControl::HostScope hostMemory;
    if (--host.eventDepth == 0 && host.uiHook != nullptr)
        host.uiHook->AfterEvent();
}

// Event codes are bits tested against the subscribed mask. When nobody subscribed to the code, no
// scope is opened and the UI hook is not called either.
void SimHost::FireProjectEvent(std::int32_t code) {
    if (projectEvents.projectHandler != nullptr &&
        (projectEvents.mask & static_cast<std::uint32_t>(code)) != 0) {
        EventScope event(*this);
        projectEvents.projectHandler(code);
    }
}

// An open project is closed first, so the add-on hears of the closing before the new project. The
// new-project event comes last, when the sun angles are already filled in.
void SimHost::NewProject() {
    if (project)
        CloseProject();
    project = Project::Default();
    ComputeSun(project->place, project->place.sunAngleA, project->place.sunAngleB);
    NlPlaceRecord at = project->place;
    ComputeSun(at, project->view3d.sunAngleA, project->view3d.sunAngleB);
    FireProjectEvent(NL_EVENT_NEW_PROJECT);
}

// The project is gone before the event fires, so a handler that calls a project operation gets
// ErrNoProject.
void SimHost::CloseProject() {
    if (!project)
        return;
    project.reset();
    FireProjectEvent(NL_EVENT_PROJECT_CLOSED);
}

bool SimHost::SaveProject(const std::filesystem::path& path, std::string& error) {
    if (!project) {
        error = "no project is open";
        return false;
    }
    // Before the file is written, so that what the add-on stores then is in it.
    FireProjectEvent(NL_EVENT_PROJECT_BEFORE_SAVE);
    return SaveProjectFile(*project, path, error);
}

// Loads into a local project first: if the file cannot be read, the open project stays and no
// event is fired.
bool SimHost::OpenProject(const std::filesystem::path& path, std::string& error) {
    Project loaded;
    if (!LoadProjectFile(path, loaded, error))
        return false;
    if (project)
        CloseProject();
    project = std::move(loaded);
    FireProjectEvent(NL_EVENT_PROJECT_OPENED);
    return true;
}

// An item with a known guid is replaced where it stands, keeping its position in the map.
bool SimHost::AddView(const ViewMapItem& item) {
    if (!project)
        return false;
    for (auto& v : project->viewMap)
        if (v.guid == item.guid) {
            v = item;
            return true;
        }
    project->viewMap.push_back(item);
    return true;
}

// Requires an open project, which the callers check. A window is listed once, however often it is
// opened.
void SimHost::ActivateWindow(const WindowRef& window) {
    bool known = false;
    for (const auto& w : project->openWindows)
        known = known || w == window;
    if (!known)
        project->openWindows.push_back(window);
    bool changed = !project->hasActiveWindow || project->activeWindow != window;
    project->hasActiveWindow = true;
    project->activeWindow = window;
    // Fired only for a real change, and after the project is updated, so a handler asking for the
    // active window gets the new one.
    if (changed)
        FireProjectEvent(NL_EVENT_WINDOW_CHANGED);
}

bool SimHost::OpenViewFromMap(const GS::Guid& view) {
    if (!project)
        return false;
    const ViewMapItem* item = nullptr;
    for (const auto& v : project->viewMap)
        if (v.guid == view)
            item = &v;
    if (item == nullptr)
        return false;
    // Copied out because `item` points into the view map, and the add-on's handler runs before the
    // window is used.
    WindowRef window = item->window;
    // The real host reports the view first and then brings its window to the front.
    if (viewEvents.viewHandler != nullptr && (viewEvents.mask & NL_VIEW_EVENT_OPENED) != 0 &&
        viewEvents.navigatorMap == NL_NAVIGATOR_VIEW_MAP) {
        NlViewEvent e;
        std::memset(&e, 0, sizeof e);
        e.eventCode = NL_VIEW_EVENT_OPENED;
        e.itemGuid = view.ToBytes();
        // This scope closes before ActivateWindow runs, so the view event and the window change
        // are bracketed as two events unless an outer one is running.
        EventScope event(*this);
        viewEvents.viewHandler(&e);
    }
    // The handler has run in between, so the project is checked again. The result is true even if
    // there is no window left to activate.
    if (project)
        ActivateWindow(window);
    return true;
}

bool SimHost::OpenWindow(const WindowRef& window) {
    if (!project)
        return false;
    ActivateWindow(window);
    return true;
}

// Unlike OpenWindow, this refuses a window that is not already in the open list.
bool SimHost::SwitchToWindow(const WindowRef& window) {
    if (!project)
        return false;
    for (const auto& w : project->openWindows)
        if (w == window) {
            ActivateWindow(window);
            return true;
        }
    return false;
}

// False when the menu is unknown or has no handler yet. The item index is passed on unchecked.
bool SimHost::SelectMenu(std::int16_t resId, std::int32_t itemIndex) {
    auto it = menus.find(resId);
    if (it == menus.end() || it->second.handler == nullptr)
        return false;
    NlMenuParams params;
    std::memset(&params, 0, sizeof params);
    params.menuResId = resId;
    params.itemIndex = itemIndex;
    EventScope event(*this);
    it->second.handler(&params);
    return true;
}

// Goes to one palette only, the one with the lowest refId, because the map is ordered by that key.
bool SimHost::SendPaletteMessage(std::int32_t message, intptr_t param) {
    if (palettes.empty())
        return false;
    const PaletteEntry p = palettes.begin()->second; // the handler may unregister it
    EventScope event(*this);
    p.handler(p.refId, message, param);
    return true;
}

// The queue is asked again after each command, so one that a handler posts can still run in the
// same call. The count covers only commands that reached a handler.
std::size_t SimHost::RunPendingCommands() {
    std::size_t ran = 0;
    QueuedCommand c;
    while (queue.Take(c)) {
        for (const auto& entry : commands)
            if (entry.code == c.code && entry.version == c.version && entry.handler != nullptr) {
                std::int32_t result = 0;
                EventScope event(*this);
                entry.handler(c.parameters, &result, c.silent ? 1 : 0);
                ++ran;
                // Leaving the loop here is necessary as well as quick: the handler may have
                // declared a command, and growing the vector would invalidate this iteration.
                break;
            }
        // The host disposes of the parameters once the command is dealt with, whether or not a
        // handler was found, so a handler must not keep the handle.
        BMKillHandle(c.parameters);
    }
    return ran;
}

std::size_t SimHost::PendingCommands() const {
    return queue.Size();
}

} // namespace nordlint::host
