// A resource blob parsed into its resources, checked once so that lookups need not distrust it.
#pragma once

#include "GS/Allocator.hpp"

#include <cstddef>
#include <cstdint>

namespace rs {

struct ResourceKey {
    std::uint32_t type = 0;
    std::int16_t id = 0;
    bool operator<(const ResourceKey& o) const { return type != o.type ? type < o.type : id < o.id; }
};

using ResourceTable = GS::Map<ResourceKey, GS::ByteString>;

// False with `why` set when the blob breaks its layout anywhere (see ResourceFormat.hpp);
// `out` is then left empty. May throw std::bad_alloc.
bool ParseResourceBlob(const unsigned char* data, std::size_t size, ResourceTable& out, const char*& why);

// The checks ParseResourceBlob makes of each payload and of the dialogs' help, for resources
// that reach RS another way (a Windows module's resources). False with `why` set.
bool CheckResourceTable(const ResourceTable& table, const char*& why);

// Item `index` (from 1) of a STR# payload that ParseResourceBlob accepted.
bool FindStringListItem(const GS::ByteString& payload, std::int32_t index, const char*& text,
                        std::size_t& length);

} // namespace rs
