// A lever on the WinINet stand-in for tests and fuzzers of how it reads a server's raw HTTP
// answer: its requests then reach no network and speak no TLS. Their connections stay inside the
// process, and each one's far end sends the bytes given here and closes, so a fetch costs what
// reading the answer costs. Only the host's side can reach it; the add-on's fetch is the same
// call either way.
#pragma once

#include "GS/PlatformExport.hpp"

#include <string>

namespace nlwin {

// From now on, every request the stand-in opens (the add-on's too) speaks plain HTTP over a
// connection of its own within this process, whatever its address: the far end sends `response`
// as the whole of what a server answered and then closes; what the request sends is taken and
// dropped. Certificates, trusted authorities and mapped host names play no part meanwhile, and a
// redirection to another https address fails as a connection nobody answers would.
NL_PLATFORM_API void AnswerEveryRequestWith(std::string response);

// Back to the network (and TLS) for requests opened from now on.
NL_PLATFORM_API void UseNetwork();

} // namespace nlwin
