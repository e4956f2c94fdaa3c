#include "AddOnMain/ResourceModule.hpp"

#include <atomic>

namespace nordlint {
namespace {

// Atomic: set while the loader runs the module's constructor, read later from any thread.
std::atomic<GSResModule> resourceModule{InvalidResModule};

} // namespace

GSResModule ResourceModule() {
    return resourceModule.load(std::memory_order_acquire);
}

void SetResourceModule(GSResModule module) {
    resourceModule.store(module, std::memory_order_release);
}

} // namespace nordlint
