// The north choice of the current view, as the person picks it in the palette's view popup.
#pragma once

namespace nordlint {

// The popup's selection-changed handler: stores the choice of the current view (none when no
// view of the View Map is current) and switches the north when the choice asks for the other
// one. Does nothing while the palette writes its own items.
void SetViewChoice();

} // namespace nordlint
