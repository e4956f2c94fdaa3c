// The add-on's own resource module: the id every resource, dialog and icon lookup of the
// add-on names. -1 (InvalidResModule) when there is none.
//
// In the module the library load hooks set it (LibraryHooks.cpp, linked only into the module).
// Programs that run the add-on's code in-process have no load hooks; they open resources
// themselves and hand the id over with SetResourceModule.
#pragma once

#include "RS/RS.hpp"

namespace nordlint {

GSResModule ResourceModule();
void SetResourceModule(GSResModule module);

} // namespace nordlint
