// The four entry points the host calls: check, interface registration, start and release.
#include "APIKit/ApiKit.hpp"
#include "AddOnMain/Handlers.hpp"
#include "AddOnMain/Wiring.hpp"
#include "HostOps/HostOps.hpp"
#include "North/NorthRecord.hpp"
#include "Palette/PaletteControl.hpp"
#include "Palette/PaletteIdentity.hpp"
#include "RS/RS.hpp"
#include "Update/UpdateChecker.hpp"
#include "Update/UpdateCommand.hpp"
#include "Update/UpdateConfig.hpp"
#include "Update/UpdateDialog.hpp"

using namespace nordlint;

namespace {

constexpr std::int16_t kAddOnInfoStrings = 32000;
constexpr std::int32_t kTrueNorthMenuGroup = 5;
constexpr std::int32_t kPaletteMenuGroup = 12;

} // namespace

std::int32_t ReportAddOnInfo(apikit::EnvironmentInfo& environment) {
    // Without its resources the add-on would run nameless, with no palette and no update dialog:
    // it refuses here, at the host's first look at it, as an add-on that failed inside.
    const GSResModule resources = NeededResourceModule();
    if (resources == InvalidResModule)
        return NL_ERR_ADDON_FAILED;
    if (!RSGetIndString_ParamAdapter(&environment.name, kAddOnInfoStrings, 1, resources, 0, "Src/AddOnMain",
                                     __LINE__) ||
        !RSGetIndString_ParamAdapter(&environment.description, kAddOnInfoStrings, 2, resources, 0,
                                     "Src/AddOnMain", __LINE__))
        return NL_ERR_ADDON_FAILED;
    return NL_ADDON_KIND_NORMAL;
}

std::int32_t DeclareInterface() {
    if (GSErrCode err = hostops::RegisterMenu(TrueNorthMenuId, 0, kTrueNorthMenuGroup, 0); err != NoError)
        return err;
    if (GSErrCode err = hostops::RegisterMenu(PaletteMenuId, 0, kPaletteMenuGroup, 0); err != NoError)
        return err;
    return hostops::DeclareCommand(tolvo::update::UpdateCommandCode, tolvo::update::UpdateCommandVersion);
}

std::int32_t StartUp() {
    // No host call: the check marks and the palette follow every switch and every showing of
    // the palette from here on.
    ForgetUnrecordedNorthState();
    ForgetTrueNorthMark();
    InstallNorthDisplay();
    ConnectPaletteMenu();
    // A failing registration is handed back as it is; what was done before stays done.
    if (GSErrCode err = hostops::InstallMenuHandler(TrueNorthMenuId, OnMenuCommand); err != NoError)
        return err;
    if (GSErrCode err = hostops::InstallMenuHandler(PaletteMenuId, OnMenuCommand); err != NoError)
        return err;
    if (GSErrCode err =
            hostops::RegisterPalette(PaletteReferenceId(), OnPaletteControl, PaletteFlags, PaletteGuid());
        err != NoError)
        return err;
    // Before the worker exists: from here on it only reads the copy.
    tolvo::update::UpdateChecker::instance().config = tolvo::update::BuiltInUpdateConfig;
    tolvo::update::SetDialogResourceModule(ResourceModule());
    if (GSErrCode err = hostops::InstallCommandHandler(tolvo::update::UpdateCommandCode,
                                                       tolvo::update::UpdateCommandVersion,
                                                       tolvo::update::handleUpdateCommand);
        err != NoError)
        return err;
    // None of these three stops the start: an add-on the host unloads early, or one that hears of
    // no project or view event, still switches the north on every command it is given.
    static_cast<void>(hostops::KeepLoaded(true));
    static_cast<void>(hostops::CatchProjectEvents(ProjectEventMask, OnProjectEvent));
    static_cast<void>(hostops::CatchViewEvents(NL_VIEW_EVENT_OPENED, NL_NAVIGATOR_VIEW_MAP, OnViewEvent));
    ShowTrueNorthMark();
    // Last, so that nothing above runs beside the worker.
    tolvo::update::startUpdateCheck();
    return NoError;
}

std::int32_t ShutDown() {
    // First: the worker has ended before anything it could meet is taken down.
    tolvo::update::stopUpdateCheck();
    // The add-on goes whatever the host answers; its palette is closed below in any case.
    static_cast<void>(hostops::UnregisterPalette(PaletteReferenceId()));
    // Going away is not the person putting the palette away: nothing typed is applied now.
    DropPaletteInput();
    ClosePalette();
    DisconnectPaletteMenu();
    UninstallNorthDisplay();
    ForgetUnrecordedNorthState();
    ForgetTrueNorthMark();
    return NoError;
}
