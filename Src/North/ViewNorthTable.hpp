// The per-view north choices as the project stores them (NLTV1 text) and the keys that name
// views and windows. Pure functions: reading and writing the project is done elsewhere.
#pragma once

#include "Abi/HostAbi.h"
#include "GS/Allocator.hpp"
#include "GS/Guid.hpp"
#include "Resources/StoredData.hpp" // ViewNorthTableName

#include <cstdint>

namespace nordlint {

enum class ViewNorthChoice : std::int32_t { Keep = 0, Cartographic = 1, True = 2 };

// The text of a View Map item's GUID; compared byte by byte with what is stored.
using ViewKey = GS::ByteString;

// Unsigned byte order, a prefix first. Spelled out rather than left to char_traits so the
// stored order never depends on whether char is signed.
struct ByteWiseLess {
    bool operator()(const GS::ByteString& a, const GS::ByteString& b) const;
};

// Holds Cartographic and True only; Keep is the absence of the key.
using ViewNorthTable = GS::Map<ViewKey, ViewNorthChoice, ByteWiseLess>;

// False (table untouched) when the header line is not exactly "NLTV1". Otherwise the table is
// replaced by the pairs read up to the first malformed one, and the result is true.
bool ParseViewNorthTable(const GS::ByteString& text, ViewNorthTable& table);

// "NLTV1\n" and one "key value\n" line per entry in key order. Entries whose value is not
// Cartographic or True, or whose key holds a space or an LF, are left out.
GS::ByteString FormatViewNorthTable(const ViewNorthTable& table);

// The stored choice, Keep when the key has none.
ViewNorthChoice ChoiceForView(const ViewNorthTable& table, const GS::ByteString& viewKey);

// The GUID as the host writes it, narrowed byte for byte.
GS::ByteString ViewKeyOf(const GS::Guid& guid);

// "<type code> <database GUID>", the type code in signed decimal.
GS::ByteString MakeWindowKey(const NlWindowIdentity& identity);

} // namespace nordlint
