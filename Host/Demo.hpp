// The session nordlint-host plays when it is started without arguments.
#pragma once

namespace nordlint::host {

const char* DemoScenario();

} // namespace nordlint::host
