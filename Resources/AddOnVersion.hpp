// The add-on's version, written only here: the palette shows it with its stage, the version check
// compares it with the published one, the build takes it as the project's version and the
// resource compiler writes it into the module file's papers.
#pragma once

namespace nordlint {

constexpr const char* AddOnVersion = "0.1";
constexpr const char* AddOnVersionStage = "beta";

} // namespace nordlint
