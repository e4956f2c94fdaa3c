// A geodesy verb's command line read by the option table: its options, then the point or nothing;
// and the verbs' part of --help, written from the same tables.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace nordlint::host {

// Takes the options at the front of `args` into `options` and leaves the rest in `positional`.
// False, with a message, for an option unknown or not for this verb, or an argument it does not take.
bool ReadGeodesyOptions(const std::string& verbName, GeodesyVerb verb, const std::vector<std::string>& args,
                        GeodesyOptions& options, std::vector<std::string>& positional, std::ostream& err);

// The verbs' lines of the program's --help: each verb with what it takes and gives, then each
// option with the verbs it serves.
const std::string& GeodesyHelpText();

namespace cli {

// The options that are only for lines on standard input, in words: "--csv and --numbered".
std::string LinesOnlyOptions();

} // namespace cli
} // namespace nordlint::host
