/*
 * Changes a menu item's check mark through hostops; it returns nothing, so a failed read or write
 * stays unknown to the caller.
 */
#include "AddOnMain/MenuCheck.hpp"

#include "HostOps/HostOps.hpp"

namespace nordlint {

void SetMenuItemChecked(std::int16_t menuResId, bool checked, std::int32_t itemIndex) {
    std::uint32_t flags = 0;
    if (hostops::GetMenuItemFlags(menuResId, itemIndex, flags) != NoError)
        return;
    flags = checked ? (flags | MenuItemChecked) : (flags & ~MenuItemChecked);
    hostops::SetMenuItemFlags(menuResId, itemIndex, flags);
}

} // namespace nordlint
