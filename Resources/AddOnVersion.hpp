// The add-on's version as it runs, beside its module id: shown by the palette, compared by the
// version check with the published one.
#pragma once

namespace nordlint {

constexpr const char* AddOnVersion = "0.1";
constexpr const char* AddOnVersionStage = "beta";

} // namespace nordlint
