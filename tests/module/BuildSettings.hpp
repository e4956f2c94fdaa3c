// What the build gives the resource source for its settings (Resources/CMakeLists.txt passes the
// same to nordlint-rescomp), for tests that parse the source as the build does.
#pragma once

#include "UpdateSettings/UpdateAddresses.hpp"
#include "rescomp/ResourceSource.hpp"

namespace nordlint::testing {

inline rescomp::Settings ResourceBuildSettings() {
    return {{"LinkLabel", nordlint::settings::LinkLabel}, {"Copyright", NORDLINT_COPYRIGHT}};
}

} // namespace nordlint::testing
