// The update check's constants, compiled into the add-on as one record; start-up copies it into
// the checker before the worker starts.
#pragma once

#include "GS/Allocator.hpp"
#include "HostOps/HostOps.hpp"

#include <cstdint>

namespace tolvo::update {

struct UpdateConfig {
    const char* manifestUrl;     // HTTPS address of the version manifest
    const char* productPageUrl;  // the page the dialog's link opens
    const char* linkLabel;       // UTF-8: the product page without scheme and leading "www."
    const char* productName;     // UTF-8
    const char* currentVersion;  // the running version
    nordlint::ModuleId moduleId; // as MDID 32500 holds it
    std::uint32_t commandCode;   // 'NLUP'
    std::int16_t dialogResourceId;
    GS::ByteString (*loadSkipped)();                     // may be null
    void (*storeSkipped)(const GS::ByteString& version); // may be null
};

extern const UpdateConfig BuiltInUpdateConfig;

} // namespace tolvo::update
