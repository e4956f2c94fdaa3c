// The two functions the module exports and the entry-point wrappers behind them. Kept apart
// from the call wrapper so that in-process tests of the add-on's code need no entry points.
#include "APIKit/ApiKit.hpp"
#include "APIKit/Boundary.hpp"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#define NL_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define NL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace apikit {
namespace {

void CopyInto(std::uint16_t* target, std::size_t capacity, const GS::UniString& text) {
    std::size_t n = std::min(text.GetLength(), capacity - 1);
    for (std::size_t i = 0; i < n; ++i)
        target[i] = text[i];
    target[n] = 0;
}

std::int32_t EnvironmentEntry(NlEnvironment* environment) noexcept {
    if (!HasHostTable())
        return NL_ERR_NOT_INITIALISED;
    return GuardedCall([&] {
        EnvironmentInfo info;
        std::int32_t kind = ::ReportAddOnInfo(info);
        // The host's record is written only once both texts are complete.
        if (environment != nullptr) {
            CopyInto(environment->name, NL_ENV_NAME_CHARS, info.name);
            CopyInto(environment->description, NL_ENV_DESCRIPTION_CHARS, info.description);
        }
        return kind;
    });
}

std::int32_t DeclareEntry() noexcept {
    if (!HasHostTable())
        return NL_ERR_NOT_INITIALISED;
    return GuardedCall([] { return ::DeclareInterface(); });
}

std::int32_t StartUpEntry(void* token) noexcept {
    if (!HasHostTable())
        return NL_ERR_NOT_INITIALISED;
    SetHostToken(token);
    return GuardedCall([] { return ::StartUp(); });
}

std::int32_t ShutDownEntry() noexcept {
    if (!HasHostTable())
        return NL_ERR_NOT_INITIALISED;
    std::int32_t result = GuardedCall([] { return ::ShutDown(); });
    SetHostToken(nullptr);
    return result;
}

} // namespace
} // namespace apikit

NL_MODULE_EXPORT std::int32_t GetExportedFuncAddrs(std::uint32_t abiVersion, NlEntryTable* entries) noexcept {
    if (entries == nullptr || abiVersion != NL_ABI_VERSION)
        return NL_ERR_UNAVAILABLE;
    std::memset(entries, 0, sizeof *entries);
    entries->size = sizeof *entries;
    entries->version = NL_ABI_VERSION;
    entries->reportAddOnInfo = apikit::EnvironmentEntry;
    entries->declareInterface = apikit::DeclareEntry;
    entries->startUp = apikit::StartUpEntry;
    entries->shutDown = apikit::ShutDownEntry;
    return 0;
}

NL_MODULE_EXPORT std::int32_t SetImportedFuncAddrs(const NlHostTable* table) noexcept {
    // A table from a host built against another layout is refused rather than misread.
    if (table != nullptr && (table->size < sizeof(NlHostTable) || table->version != NL_ABI_VERSION))
        return NL_ERR_UNAVAILABLE;
    apikit::SetHostTable(table);
    return 0;
}
