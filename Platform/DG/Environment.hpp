// Inside the dialog manager: what the host decides (theme, docking, alert answers, the person's
// queued actions for modal dialogs). The host sets it through DG/Driver.hpp.
#pragma once

#include "DG/Dialogs.hpp"

namespace DG::detail {

bool PalettesDocked();
// The nested loop of ModalDialog::Invoke.
bool RunModal(ModalDialog& dialog);

} // namespace DG::detail
