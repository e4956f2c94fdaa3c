#pragma once

namespace nordlint {

// A point of the S-JTSK grid, oriented the usual map way: east = -Y, north = -X, in metres.
struct GridPoint {
    double east;
    double north;
};

// Křovák projection (Bessel 1841, S-JTSK parameters) of a latitude and longitude in degrees,
// taken directly as Bessel coordinates. Every latitude in [−90, 90] is computed, the poles included
// (each pole has one image, whatever the longitude), and any finite longitude, taken within ±180°
// of the central meridian as PROJ takes it (λ and λ ± 360° are one point). Where the method's D
// reaches ±90°, far from the area, its sine may round above 1: D then comes from its sine and
// cosine, as the method's steps give it in higher precision. A latitude beyond ±90 or a value that
// is not finite gives NaN for both coordinates.
GridPoint ProjectKrovak(double latitude, double longitude);

// A latitude and longitude in degrees on the Bessel ellipsoid of S-JTSK.
struct GeographicPoint {
    double latitude;
    double longitude;
};

// The way back: the latitude and longitude whose image ProjectKrovak gives as (east, north). Over
// the convergence's area and its surroundings a round trip through both stays within a micrometre.
// Any finite point is computed (far from the area the result is the projection's, however
// meaningless), the poles' images included, which give the pole at the central meridian; a value
// that is not finite gives NaN for both.
GeographicPoint UnprojectKrovak(double east, double north);

} // namespace nordlint
