// Writing the resource blob that RS reads (layout in Platform/RS/ResourceFormat.hpp). Plain
// standard C++, so the resource compiler stays a host tool and tests can build blobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct BlobResource {
    std::uint32_t type = 0; // rsformat::TypeCode
    std::int16_t id = 0;
    std::string bytes;
};

// Callers keep within the format's limits: at most 65535 items of at most 65535 bytes each.
std::string EncodeStringList(const std::vector<std::string>& items);
std::string EncodeModuleId(std::uint32_t developerId, std::uint32_t addOnId);

// In the order given; the caller has made (type, id) unique.
std::string WriteResourceBlob(const std::vector<BlobResource>& resources);

} // namespace rescomp
