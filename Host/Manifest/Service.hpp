// The manifest server lent to a host that cannot run it itself: the Windows host under wine has
// no TLS library, so a native nordlint-host runs the server and the Windows one drives it over a
// loopback control connection (Host/ManifestWire.hpp). The server also answers as the HTTPS
// proxy of the Windows side, which is how its fetches of the manifest host reach it there.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nordlint::host {

// manifest-service AUTHORITY_FILE: starts the server, writes its test authority (PEM) to the
// file, prints "ready control=PORT proxy=PORT" and serves one control connection after another,
// each a fresh session, until standard input ends. 0 then, 2 for bad arguments, 1 when the
// server cannot start. manifest-service --issuer KEY CERT: the same, with certificates issued by
// that authority (PEM files), which the caller has trusted already.
int RunManifestService(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace nordlint::host
