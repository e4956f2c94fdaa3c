// The module's load and unload hooks: the add-on's resource module is opened when the library
// is attached and released when it is detached. Only the module links these; everything else
// reads the id through ResourceModule() (Wiring.hpp).
#pragma once

#include "AddOnMain/Wiring.hpp"

namespace nordlint {

// What the platform's attach and detach hooks (a shared-object constructor and destructor,
// or DllMain) do with the module's instance handle.
void AttachLibrary(void* instanceHandle);
void DetachLibrary();

} // namespace nordlint
