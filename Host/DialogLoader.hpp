// Until the dialog manager reads dialogs from the resource library itself, the host hands it a
// loader that does. Registered only when the dialog manager cannot build `probe` of `module` on
// its own, so a dialog manager that can is left as it is.
#pragma once

#include "RS/RS.hpp"

namespace nordlint::host {

void EnsureDialogTemplateLoader(GSResModule module, GSResID probe);

} // namespace nordlint::host
