// The host program's geodesy verbs, as the program and the tests start them. The verbs and their
// options are the rows of GeodesyVerbs.hpp; docs/cli.md describes them for their users.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace nordlint::host {

// Runs the verb named `verb` with `args` (its options first). With two numbers left after the
// options one answer is printed; without them every line of the input is a point and gets one
// answer line, in order. Numbers are read the same way whatever the locale. Returns the process
// exit status: 0; 2 after bad arguments or any line that was not a point; 1 when the input could
// not be read or the answers not written.
int RunGeodesyVerb(const std::string& verb, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err);

// The same on file descriptors, as the program runs it: the input is read in large blocks, and the
// answers go out in large blocks too unless `outFd` is a terminal, which gets every line at once.
int RunGeodesyVerbOnDescriptors(const std::string& verb, const std::vector<std::string>& args, int inFd,
                                int outFd, std::ostream& err);

} // namespace nordlint::host
