// The add-on's module identifier: the developer's number, then the add-on's own. This is the
// only place the two numbers are written: the resource compiler reads them from here into
// MDID 32500, and the code that names the add-on to others includes this header.
#pragma once

#include <cstdint>

constexpr std::uint32_t NordlintDeveloperId = 0x746F6C76; // "tolv"
constexpr std::uint32_t NordlintAddOnId = 0x4E4C5431;     // "NLT1"
