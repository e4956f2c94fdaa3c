// What shows the north to the user after the north switching is done: the check mark of
// "Použít skutečný sever" follows the record, and a visible palette is refreshed.
#pragma once

namespace nordlint {

// Makes the north switching call back here; start-up does it first of all.
void InstallNorthDisplay();
void UninstallNorthDisplay();

// The check mark from the record, read afresh, and a visible palette refreshed: what a project
// event shows as well.
void ShowRecordedNorth();

} // namespace nordlint
