// The add-on's side of the host interface: the stored host table, the call wrapper and the
// entry points the add-on itself defines.
#pragma once

#include "Abi/HostAbi.h"

#include "GS/UniString.hpp"

#include <cstdint>

namespace apikit {

// Filled by the kit's environment-check wrapper and copied into the host's record.
struct EnvironmentInfo {
    GS::UniString name;
    GS::UniString description;
};

// One host operation. NL_ERR_UNAVAILABLE when the host handed over no table or its table does
// not offer the selector.
[[nodiscard]] std::int32_t Call(std::uint32_t selector, void* record);
// The same without the host token: interface registration runs before there is one.
[[nodiscard]] std::int32_t CallWithoutToken(std::uint32_t selector, void* record);

bool HasHostTable();
void* HostToken();

// What the exported functions store.
void SetHostTable(const NlHostTable* table);
void SetHostToken(void* token);

// For tests that drive the add-on's code in-process: what SetImportedFuncAddrs and the start-up
// wrapper would store. Null table clears both.
void InstallHostForTesting(const NlHostTable* table, void* token);

} // namespace apikit

// Defined by the add-on; the host reaches them through the kit's exported entry table.
[[nodiscard]] std::int32_t ReportAddOnInfo(apikit::EnvironmentInfo& environment);
[[nodiscard]] std::int32_t DeclareInterface();
[[nodiscard]] std::int32_t StartUp();
[[nodiscard]] std::int32_t ShutDown();
