/*
 * Turns typed C++ calls into host requests: a function fills a record, or takes the caller's own,
 * and hands its address to apikit with a selector that names the operation. The host's error code
 * comes back unchanged, and answers come back through the same record or through pointers stored
 * in it. Nothing is kept between calls. Records built here live on the stack, so they and the
 * pointers in them are good only until the function returns.
 */
#include "HostOps/HostOps.hpp"

#include "APIKit/ApiKit.hpp"

#include <cstring>

namespace nordlint {
namespace hostops {
namespace {

// The way to the host for all functions below except RegisterMenu and DeclareCommand, which use
// apikit::CallWithoutToken.
GSErrCode Call(std::uint32_t selector, void* record) {
    return apikit::Call(selector, record);
}

// The record borrows the characters of `name` and the address of `entry`, so both must outlive the
// host call made with it. A null `entry` is allowed; RemoveAddOnData relies on it.
NlAddOnDataCall DataCall(const GS::UniString& name, NlAddOnDataEntry* entry) {
    auto r = Zeroed<NlAddOnDataCall>();
    r.name = reinterpret_cast<const std::uint16_t*>(name.ToUStr());
    r.nameLength = static_cast<std::uint32_t>(name.GetLength());
    r.entry = entry;
    return r;
}

} // namespace

GSErrCode GetPlace(PlaceRecord& place) {
    return Call(NL_SEL_GET_PLACE, &place);
}

GSErrCode ChangePlace(const PlaceRecord& place) {
    // The call takes a mutable pointer, so the host gets a copy and the caller's const record
    // stays as it was.
    PlaceRecord copy = place;
    return Call(NL_SEL_SET_PLACE, &copy);
}

// The answer is the error code alone; nothing is read back from the record.
GSErrCode CanChangePlace(bool interactive) {
    auto r = Zeroed<NlCanChangePlace>();
    r.interactive = interactive ? 1 : 0;
    return Call(NL_SEL_CAN_CHANGE_PLACE, &r);
}

GSErrCode GetGeoLocation(GeoLocation& geo) {
    return Call(NL_SEL_GET_GEO, &geo);
}

GSErrCode SetGeoLocation(const GeoLocation& geo) {
    GeoLocation copy = geo;
    return Call(NL_SEL_SET_GEO, &copy);
}

// Works on the caller's record itself, not on a copy as ChangePlace does, so whatever the host
// writes there is seen by the caller.
GSErrCode CalculateSun(PlaceRecord& place) {
    return Call(NL_SEL_CALC_SUN, &place);
}

GSErrCode Get3DProjection(Projection3D& settings) {
    return Call(NL_SEL_GET_3D, &settings);
}

GSErrCode Change3DProjection(const Projection3D& settings) {
    // Holds the address of the caller's settings, not a copy of them.
    NlSet3D r{&settings, nullptr};
    return Call(NL_SEL_SET_3D, &r);
}

GSErrCode GetActiveWindow(WindowIdentity& window) {
    return Call(NL_SEL_GET_WINDOW, &window);
}

GSErrCode GetNavigatorItem(const GS::Guid& guid, std::int32_t navigatorMap, NavigatorItem& item) {
    auto r = Zeroed<NlNavigatorQuery>();
    r.guid = guid.ToBytes();
    r.navigatorMap = navigatorMap;
    // The host fills the caller's item through this pointer, so there is nothing to copy back
    // afterwards.
    r.item = &item;
    return Call(NL_SEL_GET_NAV_ITEM, &r);
}

GSErrCode GetMenuItemFlags(std::int16_t menuResId, std::int32_t itemIndex, std::uint32_t& flags) {
    auto r = Zeroed<NlMenuItemFlags>();
    r.menuResId = menuResId;
    r.itemIndex = itemIndex;
    GSErrCode err = Call(NL_SEL_GET_MENU_FLAGS, &r);
    // On failure the caller's flags keep their earlier value.
    if (err == NoError)
        flags = r.flags;
    return err;
}

GSErrCode SetMenuItemFlags(std::int16_t menuResId, std::int32_t itemIndex, std::uint32_t flags) {
    auto r = Zeroed<NlMenuItemFlags>();
    r.menuResId = menuResId;
    r.itemIndex = itemIndex;
    r.flags = flags;
    return Call(NL_SEL_SET_MENU_FLAGS, &r);
}

GSErrCode WriteReport(const GS::UniString& text, bool alert) {
    auto r = Zeroed<NlReport>();
    r.text = reinterpret_cast<const std::uint16_t*>(text.ToUStr());
    r.length = static_cast<std::uint32_t>(text.GetLength());
    r.alert = alert ? 1 : 0;
    return Call(NL_SEL_REPORT, &r);
}

// Unlike GetMenuItemFlags, this overwrites all three fields of `entry` even on failure. A handle
// the caller still needs must not be left in `entry` before the call, since its value is lost.
GSErrCode GetAddOnData(const GS::UniString& name, AddOnDataEntry& entry) {
    auto record = Zeroed<NlAddOnDataEntry>();
    NlAddOnDataCall r = DataCall(name, &record);
    GSErrCode err = Call(NL_SEL_GET_ADDON_DATA, &r);
    // The handle is the caller's whenever the host gave one, even with an error code.
    entry.dataVersion = record.dataVersion;
    entry.platformSign = record.platformSign;
    entry.handle = record.handle;
    return err;
}

GSErrCode StoreAddOnData(const GS::UniString& name, const AddOnDataEntry& entry) {
    // The host sees this local record, so changes it makes to the fields do not reach the caller's
    // entry. The handle itself is passed on, not duplicated.
    auto record = Zeroed<NlAddOnDataEntry>();
    record.dataVersion = entry.dataVersion;
    record.platformSign = entry.platformSign;
    record.handle = entry.handle;
    NlAddOnDataCall r = DataCall(name, &record);
    return Call(NL_SEL_SET_ADDON_DATA, &r);
}

// Uses the same selector as StoreAddOnData; the null entry is what tells a removal from a store.
GSErrCode RemoveAddOnData(const GS::UniString& name) {
    NlAddOnDataCall r = DataCall(name, nullptr);
    return Call(NL_SEL_SET_ADDON_DATA, &r);
}

// `size` goes both ways: the buffer's capacity on entry, the host's figure on success. With a null
// buffer the capacity sent is 0 whatever `size` held, so 64 and nullptr send 0. On failure
// `version` and `size` are unchanged.
GSErrCode GetPreferences(std::int32_t& version, std::uint32_t& size, void* buffer) {
    auto r = Zeroed<NlPreferences>();
    r.size = buffer == nullptr ? 0 : size;
    r.buffer = buffer;
    GSErrCode err = Call(NL_SEL_GET_PREFS, &r);
    if (err == NoError) {
        version = r.version;
        size = r.size;
    }
    return err;
}

GSErrCode SetPreferences(std::int32_t version, std::uint32_t size, const void* buffer) {
    auto r = Zeroed<NlPreferences>();
    r.version = version;
    r.size = size;
    // NlPreferences also serves GetPreferences, where the buffer is written to, so its pointer is
    // not const and the cast is needed here.
    r.buffer = const_cast<void*>(buffer);
    return Call(NL_SEL_SET_PREFS, &r);
}

GSErrCode PostCommand(const ModuleId& target, std::uint32_t commandCode, std::int32_t commandVersion,
                      GSHandle parameters, bool silent) {
    auto r = Zeroed<NlPostCommand>();
    r.target = target;
    r.commandCode = commandCode;
    r.commandVersion = commandVersion;
    r.parameters = parameters;
    r.silent = silent ? 1 : 0;
    // With no completion given, the return code is all the caller learns from this call.
    r.completion = nullptr;
    return Call(NL_SEL_POST_COMMAND, &r);
}

GSErrCode RegisterMenu(std::int16_t menuResId, std::int16_t secondResId, std::int32_t menuGroupCode,
                       std::uint32_t flags) {
    auto r = Zeroed<NlMenuRegistration>();
    r.menuResId = menuResId;
    r.secondResId = secondResId;
    r.menuGroupCode = menuGroupCode;
    r.flags = flags;
    // Goes without the token, like DeclareCommand, whereas the matching InstallMenuHandler uses
    // the ordinary call.
    return apikit::CallWithoutToken(NL_SEL_REGISTER_MENU, &r);
}

GSErrCode DeclareCommand(std::uint32_t commandCode, std::int32_t commandVersion) {
    auto r = Zeroed<NlCommandDeclaration>();
    r.commandCode = commandCode;
    r.commandVersion = commandVersion;
    return apikit::CallWithoutToken(NL_SEL_DECLARE_COMMAND, &r);
}

GSErrCode InstallMenuHandler(std::int16_t menuResId, NlMenuHandler handler) {
    auto r = Zeroed<NlMenuHandlerInstall>();
    r.menuResId = menuResId;
    r.handler = handler;
    return Call(NL_SEL_INSTALL_MENU, &r);
}

// Takes the same pair of code and version as DeclareCommand; both go into the record, so a handler
// is installed for a given version of a command.
GSErrCode InstallCommandHandler(std::uint32_t commandCode, std::int32_t commandVersion,
                                NlCommandHandler handler) {
    auto r = Zeroed<NlCommandHandlerInstall>();
    r.commandCode = commandCode;
    r.commandVersion = commandVersion;
    r.handler = handler;
    return Call(NL_SEL_INSTALL_COMMAND, &r);
}

GSErrCode RegisterPalette(std::int32_t refId, NlPaletteHandler handler, std::uint64_t flags,
                          const GS::Guid& guid) {
    auto r = Zeroed<NlPaletteRegistration>();
    r.refId = refId;
    r.handler = handler;
    r.flags = flags;
    r.guid = guid.ToBytes();
    return Call(NL_SEL_REGISTER_PALETTE, &r);
}

GSErrCode UnregisterPalette(std::int32_t refId) {
    // Shares its record type with RegisterPalette, but only `refId` is filled in, so that number
    // alone says which palette is meant.
    auto r = Zeroed<NlPaletteRegistration>();
    r.refId = refId;
    return Call(NL_SEL_UNREGISTER_PALETTE, &r);
}

GSErrCode KeepLoaded(bool keep) {
    auto r = Zeroed<NlKeepLoaded>();
    r.keep = keep ? 1 : 0;
    return Call(NL_SEL_KEEP_LOADED, &r);
}

// Mask and handler are forwarded unchecked and not remembered, so a caller that needs to know its
// current subscription must keep it.
GSErrCode CatchProjectEvents(std::uint32_t mask, NlProjectEventHandler handler) {
    auto r = Zeroed<NlProjectEventSubscription>();
    r.mask = mask;
    r.handler = handler;
    return Call(NL_SEL_PROJECT_EVENTS, &r);
}

// As CatchProjectEvents, with `navigatorMap` as a further part of the subscription.
GSErrCode CatchViewEvents(std::uint32_t mask, std::int32_t navigatorMap, NlViewEventHandler handler) {
    auto r = Zeroed<NlViewEventSubscription>();
    r.mask = mask;
    r.navigatorMap = navigatorMap;
    r.handler = handler;
    return Call(NL_SEL_VIEW_EVENTS, &r);
}

} // namespace hostops
} // namespace nordlint
