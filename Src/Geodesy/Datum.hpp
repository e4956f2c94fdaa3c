#pragma once

#include "Geodesy/Krovak.hpp"

#include <cstddef>

namespace nordlint {

// Latitude and longitude (degrees) in ETRS89, as GNSS receivers give them (WGS 84 agrees with it
// to well under a metre here), to S-JTSK's own on the Bessel ellipsoid (EPSG:4156), which
// ProjectKrovak and GridConvergence take, and back. Taken as they are, ETRS89 values land 80 to
// 175 m off in the grid over the convergence's area (about 117 m at Prague).
//
// EPSG publishes several transformations between the two, each for its area of use and with its
// stated accuracy; all are seven-parameter ones between geocentric coordinates (a Helmert
// transformation, or Molodensky–Badekas: the same about a pivot point), with the small-angle
// rotation matrix. Points are taken on the ellipsoid (height 0), whose height changes their
// latitude and longitude by far less than the transformations' accuracy; PROJ does the same for
// these 2D operations. Each transformation is defined S-JTSK → ETRS89; the other way is its reverse
// as EPSG (and PROJ) take it for the small-angle form, the transposed matrix, which is not quite
// its inverse: a round trip comes back within millimetres, not exactly.

// A bounding box of latitudes and longitudes, degrees, bounds included.
struct DatumArea {
    double minLatitude, maxLatitude;
    double minLongitude, maxLongitude;
};

struct DatumTransformation {
    enum class Method { PositionVector, CoordinateFrameAboutPivot };
    int epsgCode;
    const char* name;     // EPSG's
    const char* areaName; // EPSG's name of the area of use
    DatumArea area;       // the area's bounding box in EPSG's extent, as PROJ tests points against it
    double accuracyMetres;
    Method method;
    double tx, ty, tz; // metres
    double rx, ry, rz; // arc seconds
    double ppm;        // scale difference, parts per million
    double px, py, pz; // the pivot point (Molodensky–Badekas), metres; 0 otherwise
};

// The published transformations, in the order of their EPSG codes.
const DatumTransformation* DatumTransformations();
std::size_t DatumTransformationCount();

// The index of the transformation with this EPSG code, or −1.
int FindDatumTransformation(int epsgCode);

// The transformation an ETRS89 point takes unless one is forced, as PROJ chooses without grid
// files: of those whose area contains the point, the most accurate (EPSG:4829 wherever Slovakia's
// area contains it, part of Moravia included; EPSG:1622 over the rest of Czechia). A point in no
// area takes the transformation of the nearest area, `inArea` false.
struct DatumChoice {
    int index;
    bool inArea;
};
DatumChoice ChooseDatumTransformation(double etrs89Latitude, double etrs89Longitude);

// Any index of the table, or this: each point takes ChooseDatumTransformation's.
constexpr int kChooseDatumPerPoint = -1;

// One point by the transformation of `index` (or the chosen one). Non-finite values give NaN.
GeographicPoint Etrs89ToSjtsk(double latitude, double longitude, int index = kChooseDatumPerPoint);
// The way back. Chosen per point, the transformation is the one ChooseDatumTransformation gives
// for the answer, so that it is the one the answer takes the other way (within a metre of an
// area's bound, where each of two transformations may send the point to the other's side, the more
// accurate one, as on the bound itself).
GeographicPoint SjtskToEtrs89(double latitude, double longitude, int index = kChooseDatumPerPoint);

// The same for many points, with the platform's vector maths where there is one; within 1e-12° of
// the one-point functions. `outside` (may be null) gets, for each point whose transformation was
// chosen per point and whose ETRS89 position lies in no area, 1 + the index of the transformation
// taken, and 0 for every other point. Output arrays may not overlap the input ones.
void Etrs89ToSjtskBlock(const double* latitude, const double* longitude, double* sjtskLatitude,
                        double* sjtskLongitude, unsigned char* outside, std::size_t count, int index);
void SjtskToEtrs89Block(const double* latitude, const double* longitude, double* etrs89Latitude,
                        double* etrs89Longitude, unsigned char* outside, std::size_t count, int index);

// The S-JTSK grid convergence of the ETRS89 meridian, the north a GNSS position means: the
// direction of the grid image of the kConvergenceStep step north in ETRS89, both points
// transformed (by the site's transformation) and projected, rounded as GridConvergence rounds. NaN
// where GridConvergence of the transformed site is. It differs from GridConvergence of the
// transformed site (the S-JTSK meridian's north) by 0.0025° to 0.0042° over the two areas of use.
void GridConvergenceFromEtrs89Block(const double* latitude, const double* longitude, double* convergence,
                                    unsigned char* outside, std::size_t count, int index);

} // namespace nordlint
