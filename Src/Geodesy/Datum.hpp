// The datum shift between ETRS89, the GNSS receivers' latitude and longitude, and S-JTSK's own
// on the Bessel ellipsoid, both ways.
#pragma once

#include "Geodesy/Krovak.hpp"

namespace nordlint {

// Latitude and longitude (degrees) in ETRS89, as GNSS receivers give them (WGS 84 agrees with it
// to well under a metre here), to S-JTSK's own on the Bessel ellipsoid (EPSG:4156), which
// ProjectKrovak and GridConvergence take. Taken as they are, ETRS89 values land 80 to 175 m off
// in the grid over the convergence's area (about 117 m at Prague).
//
// The transformation is EPSG's 4827, "S-JTSK to ETRS89 (4)", a seven-parameter Helmert
// transformation (position vector convention) of accuracy 1 m, used the reverse way; the point is
// taken on the ellipsoid (height 0), whose height changes its latitude and longitude by far less.
// Non-finite values give NaN.
GeographicPoint Etrs89ToSjtsk(double latitude, double longitude);

// The reverse: S-JTSK (Bessel) to ETRS89 by EPSG transformation 4827.
GeographicPoint SjtskToEtrs89(double latitude, double longitude);

} // namespace nordlint
