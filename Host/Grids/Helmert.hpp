// Seven-parameter Helmert transformations between the geographic coordinates of two ellipsoids,
// as the national routes use them: EPSG's 8365 (ETRS89 to S-JTSK [JTSK03]) and 5226 (S-JTSK/05 to
// ETRS89), 8367 (S-JTSK [JTSK03] to ETRS89),
// all in the coordinate frame convention.
#pragma once

#include "Geodesy/Krovak.hpp"

namespace nordlint::host {

struct Ellipsoid {
    double a;  // semi-major axis, metres
    double e2; // first eccentricity squared
};

// Bessel 1841 (EPSG 7004) and GRS 1980 (EPSG 7019).
extern const Ellipsoid kBesselEllipsoid;
extern const Ellipsoid kGrs80Ellipsoid;

struct HelmertParameters {
    const Ellipsoid* source;
    const Ellipsoid* target;
    double tx, ty, tz; // metres
    double rx, ry, rz; // arc seconds, coordinate frame convention
    double ppm;        // scale difference, parts per million
};

// Source to target: X′ = T + (1 + s)·R·X, the point at `height` (metres) above the source
// ellipsoid; the height itself is kept, as PROJ's pipelines keep it.
GeographicPoint HelmertForward(const HelmertParameters& h, GeographicPoint p, double height);

// Target to source, as EPSG and PROJ reverse the small-angle form: the translation taken off
// first, then the transposed rotation (not quite the inverse: about 5 mm apart after a round trip).
GeographicPoint HelmertReverse(const HelmertParameters& h, GeographicPoint p, double height);

// EPSG transformation 8365, "ETRS89 to S-JTSK [JTSK03] (1)", as PROJ 9.1's database holds it
// (`projinfo -k operation EPSG:8365`).
extern const HelmertParameters kEtrs89ToJtsk03;
// EPSG transformation 8367, "S-JTSK [JTSK03] to ETRS89 (1)", the way back EPSG publishes on its own
// (`projinfo -k operation EPSG:8367`).
extern const HelmertParameters kJtsk03ToEtrs89;
// EPSG transformation 5226, "S-JTSK/05 to ETRS89 (1)" (`projinfo -k operation EPSG:5226`).
extern const HelmertParameters kSjtsk05ToEtrs89;

} // namespace nordlint::host
