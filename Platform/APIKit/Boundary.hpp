// Everything the host calls is a C function; no C++ exception may leave one, since the host may
// come from another compiler. Each such function runs its body through one of these guards.
#pragma once

#include "Abi/HostAbi.h"

#include <cstdint>

namespace apikit {

// The body returns the host code to answer; any exception becomes NL_ERR_ADDON_FAILED. The
// body is responsible for leaving what it changed consistent when it throws.
template <typename Body> [[nodiscard]] std::int32_t GuardedCall(Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return NL_ERR_ADDON_FAILED;
    }
}

// For handlers whose answer is 0 whenever they return normally.
template <typename Body> [[nodiscard]] std::int32_t GuardedHandler(Body&& body) noexcept {
    return GuardedCall([&]() -> std::int32_t {
        body();
        return 0;
    });
}

} // namespace apikit
