// What the palette's event handlers share: the dialog manager calls them for the host, so they
// let no exception out, and the flags they set are cleared however they end.
#pragma once

#include "APIKit/Boundary.hpp"

namespace nordlint {

// Whatever the body did before an exception stays done; the exception goes no further.
template <typename Body> void GuardedPaletteEvent(Body&& body) noexcept {
    (void)apikit::GuardedHandler(body);
}

// Sets a flag for as long as it lives.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag(flag) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag;
};

} // namespace nordlint
