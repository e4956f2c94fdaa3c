// The check marks of the add-on's menu items.
#pragma once

#include <cstdint>

namespace nordlint {

constexpr std::int16_t TrueNorthMenuId = 32500;
constexpr std::int16_t PaletteMenuId = 32501;

// Reads the item's flags and writes them back with only the check mark changed; nothing is
// written when the read fails.
void SetMenuItemChecked(std::int16_t menuResId, bool checked, std::int32_t itemIndex);

} // namespace nordlint
