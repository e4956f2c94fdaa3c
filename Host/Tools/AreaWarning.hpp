// The warning for points far outside the area of S-JTSK, which are computed all the same: most
// are a mistake in the input's order (latitude and longitude swapped, an axis order read as
// another). The first few are named by line, the rest counted, so that a wrong file does not
// flood the terminal.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <iosfwd>
#include <string>

namespace nordlint::host::cli {

// The area of use of EPSG:5514 (Czechia; Slovakia), as the EPSG dataset bounds it.
constexpr double kAreaSouth = 47.73, kAreaNorth = 51.06, kAreaWest = 12.09, kAreaEast = 22.56;
// How far beyond it a point counts as far outside: about 100 km.
constexpr double kAreaMarginDegrees = 1.0;

inline bool FarOutsideArea(double latitude, double longitude) {
    return !(latitude >= kAreaSouth - kAreaMarginDegrees && latitude <= kAreaNorth + kAreaMarginDegrees &&
             longitude >= kAreaWest - kAreaMarginDegrees && longitude <= kAreaEast + kAreaMarginDegrees);
}

class AreaWarnings {
public:
    // Names this many points; the rest are counted.
    static constexpr int kNamed = 5;

    // `input`: a latitude and longitude are the input's, a grid point's are its answer's.
    explicit AreaWarnings(InputKind input) : input(input) {}

    // The warning for the point at `latitude` `longitude` on line `line` (0: given as arguments,
    // `prefix` then starts the message), when it is far outside.
    void Check(long long line, const std::string& prefix, double latitude, double longitude,
               std::ostream& err);

    // After the last line: how many more there were.
    void Summarise(std::ostream& err) const;

private:
    InputKind input;
    long long count = 0;
    long long firstUnnamed = 0, lastUnnamed = 0;
};

} // namespace nordlint::host::cli
