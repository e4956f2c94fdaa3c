// The running program as the operating system sees it: its own file, the user's folders, its
// standard streams.
#pragma once

#include <filesystem>

namespace nordlint::host {

// The running program's own file; empty when the system does not say.
std::filesystem::path ProgramPath();

// Where the host keeps its per-user files unless told otherwise: %APPDATA%\nordlint-host on
// Windows, elsewhere $XDG_CONFIG_HOME/nordlint-host or ~/.config/nordlint-host.
std::filesystem::path UserProfileFolder();

// Sets the standard streams up as the host's verbs expect them before anything is read; on
// Windows std::cout and std::cerr write through the console's wide interface when they are a
// console, so that every letter shows whatever the console's code page.
void PrepareStandardStreams();

} // namespace nordlint::host
