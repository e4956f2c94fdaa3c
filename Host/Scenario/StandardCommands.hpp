// The domains of commands a scenario runner is built with. Each adds its rows (commands, and the
// expectations and printables of its domain) and the state it keeps through a run.
//
// Places in --help, in steps of 10 so that a row fits between two: commands go by domain
// (project 10-90, ui 100-160, view 170-200, update 210-240, the runner's own 250-270); the
// expectations and printables of the domains interleave, each kind from 10 on.
#pragma once

#include "Host/Scenario/Registry.hpp"

namespace nordlint::host::scenario {

// The project and the host: project, place, geo, view3d, teamwork, host, fail, idle, menu.
void AddProjectCommands(Registry& registry);
// A person at the palette: palette-message, click, type, choose, closebox, mouse, render.
void AddUiCommands(Registry& registry);
// Views, windows and the add-on's stored data: view, window, viewtable, data.
void AddViewCommands(Registry& registry);
// The update check: manifest, dialog, prefs, restart.
void AddUpdateCommands(Registry& registry);
// The runner's own, say, print and expect: last, as print and expect list what the others added.
void AddRunnerCommands(Registry& registry);

// Every domain above, made once.
const Registry& StandardRegistry();

} // namespace nordlint::host::scenario
