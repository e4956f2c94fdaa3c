// The Modified Křovák projection of S-JTSK/05 (EPSG conversion 5512, the grid of EPSG:5516 "S-JTSK/05
// / Modified Krovak East North"), after EPSG Guidance Note 7-2: the Křovák projection of S-JTSK with
// a polynomial correction of its southing and westing, and a false origin of 5 000 000 m each way.
#pragma once

#include "Geodesy/Krovak.hpp"

namespace nordlint::host {

// The correction alone: the ordinary projection's east and north (EPSG:5514's signs) to
// EPSG:5516's, and the way back (the correction at the modified point, added).
GridPoint ModifiedFromOrdinary(GridPoint ordinary);
GridPoint OrdinaryFromModified(GridPoint modified);

// Latitude and longitude on the Bessel ellipsoid of S-JTSK/05 to EPSG:5516's east and north.
GridPoint ProjectModifiedKrovak(GeographicPoint p);

// The way back, as the Guidance Note gives it: the correction evaluated at the modified
// coordinates and added (exact to well under a millimetre over the country).
GeographicPoint UnprojectModifiedKrovak(GridPoint p);

} // namespace nordlint::host
