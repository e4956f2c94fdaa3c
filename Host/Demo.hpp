// The session nordlint-host plays when it is started without arguments.
#pragma once

namespace nordlint::host {

const char* DemoScenario();
// Its last part, the version check against the host's manifest server; a host built without
// that server leaves it out.
const char* DemoUpdateSection();

} // namespace nordlint::host
