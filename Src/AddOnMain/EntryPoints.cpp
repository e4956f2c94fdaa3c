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
    RSGetIndString_ParamAdapter(&environment.name, kAddOnInfoStrings, 1, ResourceModule(), 0, "Src/AddOnMain",
                                __LINE__);
    RSGetIndString_ParamAdapter(&environment.description, kAddOnInfoStrings, 2, ResourceModule(), 0,
                                "Src/AddOnMain", __LINE__);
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
    tolvo::update::UpdateChecker::Instance().config = tolvo::update::BuiltInUpdateConfig;
    tolvo::update::SetDialogResourceModule(ResourceModule());
    if (GSErrCode err = hostops::InstallCommandHandler(tolvo::update::UpdateCommandCode,
                                                       tolvo::update::UpdateCommandVersion,
                                                       tolvo::update::handleUpdateCommand);
        err != NoError)
        return err;
    hostops::KeepLoaded(true);
    hostops::CatchProjectEvents(ProjectEventMask, OnProjectEvent);
    hostops::CatchViewEvents(NL_VIEW_EVENT_OPENED, NL_NAVIGATOR_VIEW_MAP, OnViewEvent);
    SetMenuItemChecked(TrueNorthMenuId, ReadNorthState().mode == NorthMode::True, 1);
    // Last, so that nothing above runs beside the worker.
    tolvo::update::startUpdateCheck();
    return NoError;
}

std::int32_t ShutDown() {
    // First: the worker has ended before anything it could meet is taken down.
    tolvo::update::stopUpdateCheck();
    hostops::UnregisterPalette(PaletteReferenceId());
    // Going away is not the person putting the palette away: nothing typed is applied now.
    DropPaletteInput();
    ClosePalette();
    DisconnectPaletteMenu();
    UninstallNorthDisplay();
    ForgetUnrecordedNorthState();
    return NoError;
}
