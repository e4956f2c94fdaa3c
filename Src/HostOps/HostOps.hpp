// One typed call per host operation. Nothing else in the add-on touches the host's table.
#pragma once

#include "Abi/HostAbi.h"
#include "GS/Guid.hpp"
#include "GS/MemoryHandle.hpp"
#include "GS/UniString.hpp"

#include <cstdint>
#include <cstring>

namespace nordlint {

using GSErrCode = std::int32_t;
constexpr GSErrCode NoError = 0;
constexpr GSErrCode ErrUnavailable = NL_ERR_UNAVAILABLE;
constexpr GSErrCode ErrNotInitialised = NL_ERR_NOT_INITIALISED;

using PlaceRecord = NlPlaceRecord;
using GeoLocation = NlGeoLocation;
using Projection3D = NlProjection3D;
using WindowIdentity = NlWindowIdentity;
using NavigatorItem = NlNavigatorItem;
using ModuleId = NlModuleId;

struct AddOnDataEntry {
    std::int32_t dataVersion = 0;
    std::int32_t platformSign = 0;
    GSHandle handle = nullptr;
};

constexpr std::uint32_t MenuItemChecked = NL_MENU_FLAG_CHECKED;

namespace hostops {

// Host records are handed over zero-filled, so no field the add-on does not set holds garbage.
template <typename Record> Record Zeroed() {
    Record r;
    std::memset(&r, 0, sizeof r);
    return r;
}

// Place settings: GPLA / CPLA.
[[nodiscard]] GSErrCode GetPlace(PlaceRecord& place);
[[nodiscard]] GSErrCode ChangePlace(const PlaceRecord& place);
// CCPL: non-zero when the location may not be changed (a Teamwork lock, say).
[[nodiscard]] GSErrCode CanChangePlace(bool interactive);
// GGEO / SGEO.
[[nodiscard]] GSErrCode GetGeoLocation(GeoLocation& geo);
[[nodiscard]] GSErrCode SetGeoLocation(const GeoLocation& geo);
// CSUN: fills both sun angles of the record for its site, date and time.
[[nodiscard]] GSErrCode CalculateSun(PlaceRecord& place);
// GP3D / CP3D.
[[nodiscard]] GSErrCode Get3DProjection(Projection3D& settings);
[[nodiscard]] GSErrCode Change3DProjection(const Projection3D& settings);
// GWIN: the active window.
[[nodiscard]] GSErrCode GetActiveWindow(WindowIdentity& window);
// GNIT: a navigator item of the given map.
[[nodiscard]] GSErrCode GetNavigatorItem(const GS::Guid& guid, std::int32_t navigatorMap,
                                         NavigatorItem& item);
// GMIF / SMIF.
[[nodiscard]] GSErrCode GetMenuItemFlags(std::int16_t menuResId, std::int32_t itemIndex,
                                         std::uint32_t& flags);
[[nodiscard]] GSErrCode SetMenuItemFlags(std::int16_t menuResId, std::int32_t itemIndex, std::uint32_t flags);
// The host's report window.
[[nodiscard]] GSErrCode WriteReport(const GS::UniString& text, bool alert);
// Per-project add-on data. Get hands the caller the handle (which it must kill); store copies;
// remove is a store without an entry.
[[nodiscard]] GSErrCode GetAddOnData(const GS::UniString& name, AddOnDataEntry& entry);
[[nodiscard]] GSErrCode StoreAddOnData(const GS::UniString& name, const AddOnDataEntry& entry);
[[nodiscard]] GSErrCode RemoveAddOnData(const GS::UniString& name);
// The add-on's preference block. Get with a null buffer reports only the version and size.
[[nodiscard]] GSErrCode GetPreferences(std::int32_t& version, std::uint32_t& size, void* buffer);
[[nodiscard]] GSErrCode SetPreferences(std::int32_t version, std::uint32_t size, const void* buffer);
// Asks the host to run a command later on its main thread. Callable from any thread.
[[nodiscard]] GSErrCode PostCommand(const ModuleId& target, std::uint32_t commandCode,
                                    std::int32_t commandVersion, GSHandle parameters, bool silent);
// Interface registration (no host token yet).
[[nodiscard]] GSErrCode RegisterMenu(std::int16_t menuResId, std::int16_t secondResId,
                                     std::int32_t menuGroupCode, std::uint32_t flags);
[[nodiscard]] GSErrCode DeclareCommand(std::uint32_t commandCode, std::int32_t commandVersion);
// Initialisation.
[[nodiscard]] GSErrCode InstallMenuHandler(std::int16_t menuResId, NlMenuHandler handler);
[[nodiscard]] GSErrCode InstallCommandHandler(std::uint32_t commandCode, std::int32_t commandVersion,
                                              NlCommandHandler handler);
[[nodiscard]] GSErrCode RegisterPalette(std::int32_t refId, NlPaletteHandler handler, std::uint64_t flags,
                                        const GS::Guid& guid);
[[nodiscard]] GSErrCode UnregisterPalette(std::int32_t refId);
[[nodiscard]] GSErrCode KeepLoaded(bool keep);
[[nodiscard]] GSErrCode CatchProjectEvents(std::uint32_t mask, NlProjectEventHandler handler);
[[nodiscard]] GSErrCode CatchViewEvents(std::uint32_t mask, std::int32_t navigatorMap,
                                        NlViewEventHandler handler);

} // namespace hostops
} // namespace nordlint
