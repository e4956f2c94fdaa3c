// The Křovák projection's point scale factor, for reducing measured distances to the grid, and the
// earth's radius that reduces them to the ellipsoid first. The projection is conformal: at a point
// the scale is the same in every direction, so one number serves.
#pragma once

namespace nordlint {

// The scale of ProjectKrovak at a latitude and longitude in degrees on the Bessel ellipsoid of
// S-JTSK: a short distance on the grid over the same distance on the ellipsoid (0.999903 at
// Prague; 0.9999 along the pseudo-standard parallel). NaN for a latitude beyond ±90, at the poles
// and for a value that is not finite.
double KrovakScaleFactor(double latitude, double longitude);

// The Gaussian mean radius √(M·N) of the Bessel ellipsoid at a latitude in degrees, metres: the
// radius by which a distance measured at height h above the ellipsoid shrinks by R/(R + h) onto it.
double BesselMeanRadius(double latitude);

} // namespace nordlint
