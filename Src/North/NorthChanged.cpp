/*
 * Holds one listener and calls it directly on notification; installing another replaces it, and
 * null silences it.
 */
#include "North/NorthChanged.hpp"

namespace nordlint {
namespace {

NorthChangedHandler northChanged = nullptr;

} // namespace

void SetNorthChangedHandler(NorthChangedHandler handler) {
    northChanged = handler;
}

void NotifyNorthChanged(NorthChange change) {
    if (northChanged != nullptr)
        northChanged(change);
}

} // namespace nordlint
