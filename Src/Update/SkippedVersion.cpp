#include "Update/SkippedVersion.hpp"

#include "HostOps/HostOps.hpp"

#include <cstdint>
#include <cstdio>

namespace tolvo::update {
namespace {

constexpr std::int32_t kRecordVersion = 1;
constexpr std::uint32_t kRecordSize = 24;

} // namespace

GS::ByteString loadSkippedVersion() {
    std::int32_t version = 0;
    std::uint32_t size = 0;
    if (nordlint::hostops::GetPreferences(version, size, nullptr) != nordlint::NoError ||
        version != kRecordVersion || size != kRecordSize)
        return {};
    char record[kRecordSize] = {};
    size = kRecordSize;
    if (nordlint::hostops::GetPreferences(version, size, record) != nordlint::NoError)
        return {};
    record[kRecordSize - 1] = '\0';
    return GS::ByteString(record);
}

void storeSkippedVersion(const GS::ByteString& version) {
    char record[kRecordSize] = {};
    std::snprintf(record, sizeof record, "%s", version.c_str());
    nordlint::hostops::SetPreferences(kRecordVersion, kRecordSize, record);
}

} // namespace tolvo::update
