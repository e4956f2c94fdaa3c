#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace nordlint::host {

// The host program's geodesy verbs, "convergence" and "krovak". With two arguments (LAT LON) one
// answer is printed; without arguments every line of `in` is a point and gets one answer line, in
// order. Returns the process exit status: 0, or 2 after bad arguments or any malformed input line.
int RunGeodesyVerb(const std::string& verb, const std::vector<std::string>& args, std::istream& in,
                   std::ostream& out, std::ostream& err);

} // namespace nordlint::host
