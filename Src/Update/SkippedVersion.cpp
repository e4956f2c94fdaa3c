/*
 * Keeps one text in a fixed-size preference block, which is read in two steps: version and size
 * first, the bytes only when both match.
 */
#include "Update/SkippedVersion.hpp"

#include "HostOps/HostOps.hpp"
#include "Resources/StoredData.hpp"

#include <cstdint>
#include <cstdio>

namespace tolvo::update {
namespace {

using nordlint::SkippedRecordSize;
using nordlint::SkippedRecordVersion;

} // namespace

GS::ByteString loadSkippedVersion() {
    std::int32_t version = 0;
    std::uint32_t size = 0;
    if (nordlint::hostops::GetPreferences(version, size, nullptr) != nordlint::NoError ||
        version != SkippedRecordVersion || size != SkippedRecordSize)
        return {};
    char record[SkippedRecordSize] = {};
    size = SkippedRecordSize;
    if (nordlint::hostops::GetPreferences(version, size, record) != nordlint::NoError)
        return {};
    // A block stored without a terminator would otherwise let the string constructor read past the
    // array.
    record[SkippedRecordSize - 1] = '\0';
    return GS::ByteString(record);
}

void storeSkippedVersion(const GS::ByteString& version) {
    char record[SkippedRecordSize] = {};
    // A text of 30 bytes is cut to 23 plus the NUL; after a shorter one the array's zeros fill the
    // rest.
    std::snprintf(record, sizeof record, "%s", version.c_str());
    // A skip that is not stored only means the version is announced again at the next load.
    static_cast<void>(nordlint::hostops::SetPreferences(SkippedRecordVersion, SkippedRecordSize, record));
}

} // namespace tolvo::update
