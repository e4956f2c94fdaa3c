// Both per-project records share one stored form: data version 1, platform sign 0x5757, a text
// followed by one NUL in a host memory handle.
#pragma once

#include "GS/Allocator.hpp"

namespace nordlint {

constexpr std::int32_t StoredDataVersion = 1;
constexpr std::int32_t StoredPlatformSign = 0x5757;

// The entry's text without its trailing NULs. False (text left empty) when the host has no
// entry, reports an error, gives no handle or the data version is not 1. Whatever handle the
// host handed over is released on every path.
bool ReadAddOnDataText(const char* nameUtf8, GS::ByteString& text);

// Stores text + NUL under the name. False when the handle could not be had or the host
// refused the store; nothing is reported.
bool StoreAddOnDataText(const char* nameUtf8, const GS::ByteString& text);

// Removes the entry. False when the host refused.
bool RemoveAddOnDataEntry(const char* nameUtf8);

} // namespace nordlint
