// The host operations a switch of the north may call, every one of them: the fault sweeps fail
// each in turn.
#pragma once

#include "Abi/HostAbi.h"

#include <cstdint>

namespace nordlint::testing {

inline constexpr std::uint32_t kSwitchSelectors[] = {NL_SEL_CAN_CHANGE_PLACE,
                                                     NL_SEL_GET_PLACE,
                                                     NL_SEL_SET_PLACE,
                                                     NL_SEL_GET_GEO,
                                                     NL_SEL_SET_GEO,
                                                     NL_SEL_CALC_SUN,
                                                     NL_SEL_GET_3D,
                                                     NL_SEL_SET_3D,
                                                     NL_SEL_GET_ADDON_DATA,
                                                     NL_SEL_SET_ADDON_DATA,
                                                     NL_SEL_GET_MENU_FLAGS,
                                                     NL_SEL_SET_MENU_FLAGS,
                                                     NL_SEL_REPORT};

} // namespace nordlint::testing
