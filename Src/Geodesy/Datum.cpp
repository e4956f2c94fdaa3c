#include "Geodesy/Datum.hpp"

#include "Geodesy/VectorMath.hpp"

#include "Geodesy/Degrees.hpp"
#include "Geodesy/GridConvergence.hpp"
#include "Geodesy/KrovakBlock.hpp"
#include "Geodesy/KrovakTerms.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace nordlint {

namespace {

// EPSG's transformations from S-JTSK (EPSG:4156) to ETRS89 (EPSG:4258) that need no grid file,
// with their parameters, areas of use and accuracies as PROJ 9.1.1's database gives them
// (`projinfo -k operation EPSG:CODE -o PROJ,WKT2_2019`). EPSG:4827 replaced EPSG:4829 "to use a
// more common method"; the two are different fits, some decimetres apart.
constexpr DatumTransformation kTransformations[] = {
    {1622,
     "S-JTSK to ETRS89 (1)",
     "Czechia",
     {48.58, 51.06, 12.09, 18.86},
     1.0,
     DatumTransformation::Method::PositionVector,
     570.8,
     85.7,
     462.8,
     4.998,
     1.587,
     5.261,
     3.56,
     0.0,
     0.0,
     0.0},
    {4827,
     "S-JTSK to ETRS89 (4)",
     "Slovakia",
     {47.73, 49.61, 16.84, 22.56},
     1.0,
     DatumTransformation::Method::PositionVector,
     485.0,
     169.5,
     483.8,
     7.786,
     4.398,
     4.103,
     0.0,
     0.0,
     0.0,
     0.0},
    {4829,
     "S-JTSK to ETRS89 (3)",
     "Slovakia",
     {47.73, 49.61, 16.84, 22.56},
     0.5,
     DatumTransformation::Method::CoordinateFrameAboutPivot,
     558.7,
     68.8,
     452.2,
     -8.025,
     -4.105,
     -4.295,
     5.74,
     3977358.114,
     1407223.203,
     4765441.589},
};
constexpr int kCount = static_cast<int>(sizeof kTransformations / sizeof kTransformations[0]);

struct Ellipsoid {
    double a;   // semi-major axis, metres
    double e2;  // first eccentricity squared
    double b;   // semi-minor axis
    double ep2; // second eccentricity squared
};

Ellipsoid FromInverseFlattening(double a, double inverseFlattening) {
    const double e2 = (2.0 - 1.0 / inverseFlattening) / inverseFlattening;
    return Ellipsoid{a, e2, a * std::sqrt(1.0 - e2), e2 / (1.0 - e2)};
}

// Bessel 1841 (EPSG 7004) and GRS 1980 (EPSG 7019).
const Ellipsoid& Bessel() {
    static const Ellipsoid el = FromInverseFlattening(6377397.155, 299.1528128);
    return el;
}
const Ellipsoid& Grs80() {
    static const Ellipsoid el = FromInverseFlattening(6378137.0, 298.257222101);
    return el;
}

constexpr double kArcSecond = DegreesToRadians / 3600.0;

// A transformation as X′ = M·X + t, both ways: folded once from the parameters, so that every
// point costs nine products whatever the method.
struct Affine {
    double m[9];
    double t[3];
};

struct Affines {
    Affine forward; // S-JTSK → ETRS89
    Affine reverse; // ETRS89 → S-JTSK
};

Affines MakeAffines(const DatumTransformation& h) {
    // The small-angle rotation of the position vector convention, R = I + [[0, −rz, ry], [rz, 0, −rx],
    // [−ry, rx, 0]]; the coordinate frame convention's is its transpose.
    double rx = h.rx * kArcSecond, ry = h.ry * kArcSecond, rz = h.rz * kArcSecond;
    if (h.method == DatumTransformation::Method::CoordinateFrameAboutPivot) {
        rx = -rx;
        ry = -ry;
        rz = -rz;
    }
    const double r[9] = {1.0, -rz, ry, rz, 1.0, -rx, -ry, rx, 1.0};
    const double scale = 1.0 + h.ppm * 1e-6;
    const double pivot[3] = {h.px, h.py, h.pz}, shift[3] = {h.tx, h.ty, h.tz};
    Affines a{};
    // Forward: X′ = T + P + (1 + s)·R·(X − P). Reverse: X = P + Rᵀ·(X′ − T − P)/(1 + s).
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            a.forward.m[3 * i + j] = scale * r[3 * i + j];
            a.reverse.m[3 * i + j] = r[3 * j + i] / scale;
        }
    }
    for (int i = 0; i < 3; ++i) {
        double mp = 0.0, nq = 0.0;
        for (int j = 0; j < 3; ++j) {
            mp += a.forward.m[3 * i + j] * pivot[j];
            nq += a.reverse.m[3 * i + j] * (shift[j] + pivot[j]);
        }
        a.forward.t[i] = shift[i] + (pivot[i] - mp);
        a.reverse.t[i] = pivot[i] - nq;
    }
    return a;
}

// The table's affines by coefficient: column[c][k] is coefficient c (m[0..8], then t[0..2]) of
// transformation k, so that a lane picks its own by index.
constexpr int kCoefficients = 12;
struct AffineTable {
    double toSjtsk[kCoefficients][kCount];
    double toEtrs89[kCoefficients][kCount];
};

const AffineTable& TheAffines() {
    static const AffineTable table = [] {
        AffineTable t{};
        for (int k = 0; k < kCount; ++k) {
            const Affines a = MakeAffines(kTransformations[k]);
            for (int c = 0; c < kCoefficients; ++c) {
                t.toSjtsk[c][k] = c < 9 ? a.reverse.m[c] : a.reverse.t[c - 9];
                t.toEtrs89[c][k] = c < 9 ? a.forward.m[c] : a.forward.t[c - 9];
            }
        }
        return t;
    }();
    return table;
}

// The steps of one point, on plain values so that a loop over them vectorises (see KrovakBlock.cpp).
// The cosines follow from the sines, |φ| ≤ 90° and the sign of cos λ from |λ| against 90°: the
// compiler would join a sine and a cosine of one angle into one call that has no vector form. Near
// the poles and at ±90° of longitude that costs digits (micrometres at 89.99°), not here.
NORDLINT_GEODESY_INLINE void ToCartesian(const Ellipsoid& el, double latitude, double longitude, double& x,
                                         double& y, double& z) {
    const double sinPhi = std::sin(ToRadians(latitude)), sinLambda = std::sin(ToRadians(longitude));
    const double cosPhi = std::sqrt((1.0 - sinPhi) * (1.0 + sinPhi));
    const double cosLambda =
        std::copysign(std::sqrt((1.0 - sinLambda) * (1.0 + sinLambda)), 90.0 - std::abs(longitude));
    const double nu = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
    x = nu * cosPhi * cosLambda;
    y = nu * cosPhi * sinLambda;
    z = nu * (1.0 - el.e2) * sinPhi;
}

// Bowring's formula for the start, then the usual fixed-point steps, each of which gains about
// e² (three digits): two leave nothing a double can show near the surface. The sines and cosines
// of the angles involved follow from their tangents' parts, so that only the results need atan2.
NORDLINT_GEODESY_INLINE void ToGeographic(const Ellipsoid& el, double x, double y, double z, double& latitude,
                                          double& longitude) {
    const double p = std::sqrt(x * x + y * y);
    const double zu = z * el.a, pu = p * el.b; // tan u = zu/pu
    const double ru = std::sqrt(zu * zu + pu * pu);
    const double sinU = zu / ru, cosU = pu / ru;
    double num = z + el.ep2 * el.b * sinU * sinU * sinU;
    const double den = p - el.e2 * el.a * cosU * cosU * cosU;
    double across = den; // the first step's denominator, later p
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 2
#endif
    for (int i = 0; i < 2; ++i) {
        const double sinPhi = num / std::sqrt(num * num + across * across);
        const double nu = el.a / std::sqrt(1.0 - el.e2 * sinPhi * sinPhi);
        num = z + el.e2 * nu * sinPhi;
        across = p;
    }
    latitude = ToDegrees(std::atan2(num, p));
    longitude = ToDegrees(std::atan2(y, x));
}

// One point through the affine whose coefficients are `c` (m[0..8], then t[0..2]), each `stride`
// apart.
NORDLINT_GEODESY_INLINE void Transform(const double* c, std::size_t stride, const Ellipsoid& from,
                                       const Ellipsoid& to, double latitude, double longitude,
                                       double& outLatitude, double& outLongitude) {
    double x, y, z;
    ToCartesian(from, latitude, longitude, x, y, z);
    const auto m = [&](int k) { return c[k * stride]; };
    const double x2 = m(9) + (m(0) * x + m(1) * y + m(2) * z);
    const double y2 = m(10) + (m(3) * x + m(4) * y + m(5) * z);
    const double z2 = m(11) + (m(6) * x + m(7) * y + m(8) * z);
    ToGeographic(to, x2, y2, z2, outLatitude, outLongitude);
}

void TransformPoint(bool toSjtsk, int index, double latitude, double longitude, GeographicPoint& p) {
    const AffineTable& table = TheAffines();
    const double(&column)[kCoefficients][kCount] = toSjtsk ? table.toSjtsk : table.toEtrs89;
    Transform(&column[0][index], kCount, toSjtsk ? Grs80() : Bessel(), toSjtsk ? Bessel() : Grs80(), latitude,
              longitude, p.latitude, p.longitude);
}

// Degrees from a point to an area, the longitude's shortened by the cosine of the latitude.
double DegreesToArea(const DatumArea& area, double latitude, double longitude) {
    const double dLatitude = std::max({area.minLatitude - latitude, 0.0, latitude - area.maxLatitude});
    const double dLongitude = std::max({area.minLongitude - longitude, 0.0, longitude - area.maxLongitude});
    return std::hypot(dLatitude, dLongitude * std::cos(ToRadians(latitude)));
}

bool Contains(const DatumArea& area, double latitude, double longitude) {
    return latitude >= area.minLatitude && latitude <= area.maxLatitude && longitude >= area.minLongitude &&
           longitude <= area.maxLongitude;
}

GeographicPoint NotAPoint() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return GeographicPoint{nan, nan};
}

// Points go through the vector loops in chunks of this many.
constexpr std::size_t kChunk = 256;

// Each point's coefficients, spelt out for the vector loop: coefficient k of point i at k·kChunk + i.
struct ChunkCoefficients {
    double c[kCoefficients * kChunk];
};

void FillCoefficients(bool toSjtsk, const std::int64_t* index, std::size_t count, ChunkCoefficients& out) {
    const AffineTable& table = TheAffines();
    const double(&column)[kCoefficients][kCount] = toSjtsk ? table.toSjtsk : table.toEtrs89;
    for (int k = 0; k < kCoefficients; ++k) {
        for (std::size_t i = 0; i < count; ++i) {
            out.c[static_cast<std::size_t>(k) * kChunk + i] = column[k][index[i]];
        }
    }
}

NORDLINT_BLOCK_TARGETS
void TransformChunk(const ChunkCoefficients& coefficients, bool toSjtsk, const double* __restrict latitude,
                    const double* __restrict longitude, double* __restrict outLatitude,
                    double* __restrict outLongitude, std::size_t count) {
    const double* __restrict c = coefficients.c;
    const Ellipsoid from = toSjtsk ? Grs80() : Bessel(),
                    to = toSjtsk ? Bessel() : Grs80(); // copies no store can alias
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        Transform(c + i, kChunk, from, to, latitude[i], longitude[i], outLatitude[i], outLongitude[i]);
    }
}

// What the blocks report of a point's choice.
unsigned char OutsideNote(const DatumChoice& choice) {
    return choice.inArea ? 0 : static_cast<unsigned char>(1 + choice.index);
}

// The areas from the most accurate transformation's to the least's (of two equally accurate, the
// first in the table first), with their transformations' indices.
struct AreasByAccuracy {
    double minLatitude[kCount], maxLatitude[kCount], minLongitude[kCount], maxLongitude[kCount];
    std::int64_t index[kCount];
};

const AreasByAccuracy& ByAccuracy() {
    static const AreasByAccuracy areas = [] {
        int order[kCount];
        for (int k = 0; k < kCount; ++k) {
            order[k] = k;
        }
        std::stable_sort(std::begin(order), std::end(order), [](int a, int b) {
            return kTransformations[a].accuracyMetres < kTransformations[b].accuracyMetres;
        });
        AreasByAccuracy a{};
        for (int k = 0; k < kCount; ++k) {
            const DatumArea& area = kTransformations[order[k]].area;
            a.minLatitude[k] = area.minLatitude;
            a.maxLatitude[k] = area.maxLatitude;
            a.minLongitude[k] = area.minLongitude;
            a.maxLongitude[k] = area.maxLongitude;
            a.index[k] = order[k];
        }
        return a;
    }();
    return areas;
}

// The most accurate transformation whose area holds each point, or −1.
NORDLINT_BLOCK_TARGETS
void ChooseInAreas(const AreasByAccuracy& areas, const double* __restrict latitude,
                   const double* __restrict longitude, std::int64_t* __restrict index, std::size_t count) {
    const AreasByAccuracy a = areas; // a copy no store can alias
    NORDLINT_SIMD_LOOP
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t chosen = -1;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC unroll 8
#endif
        for (int k = kCount - 1; k >= 0; --k) {
            const bool inside = (latitude[i] >= a.minLatitude[k]) & (latitude[i] <= a.maxLatitude[k]) &
                                (longitude[i] >= a.minLongitude[k]) & (longitude[i] <= a.maxLongitude[k]);
            chosen = inside ? a.index[k] : chosen;
        }
        index[i] = chosen;
    }
}

// The chosen transformations of a chunk of ETRS89 points, or the forced one: ChooseDatumTransformation's
// rule, without its call for the points in an area (the most accurate whose area holds the point).
void ChooseChunk(const double* __restrict latitude, const double* __restrict longitude, int forced,
                 std::int64_t* __restrict index, unsigned char* __restrict outside, std::size_t count) {
    if (forced != kChooseDatumPerPoint) {
        std::fill(index, index + count, forced);
        if (outside != nullptr) {
            std::fill(outside, outside + count, 0);
        }
        return;
    }
    ChooseInAreas(ByAccuracy(), latitude, longitude, index, count);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char note = 0;
        if (index[i] < 0) {
            const DatumChoice choice = ChooseDatumTransformation(latitude[i], longitude[i]);
            index[i] = choice.index;
            note = OutsideNote(choice);
        }
        if (outside != nullptr) {
            outside[i] = note;
        }
    }
}

} // namespace

const DatumTransformation* DatumTransformations() {
    return kTransformations;
}

std::size_t DatumTransformationCount() {
    return static_cast<std::size_t>(kCount);
}

int FindDatumTransformation(int epsgCode) {
    for (int k = 0; k < kCount; ++k) {
        if (kTransformations[k].epsgCode == epsgCode) {
            return k;
        }
    }
    return -1;
}

DatumChoice ChooseDatumTransformation(double latitude, double longitude) {
    int best = -1;
    for (int k = 0; k < kCount; ++k) {
        if (Contains(kTransformations[k].area, latitude, longitude) &&
            (best < 0 || kTransformations[k].accuracyMetres < kTransformations[best].accuracyMetres)) {
            best = k;
        }
    }
    if (best >= 0) {
        return DatumChoice{best, true};
    }
    // The nearest area; of two equally near, the more accurate transformation.
    best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int k = 0; k < kCount; ++k) {
        const double d = DegreesToArea(kTransformations[k].area, latitude, longitude);
        if (d < nearest ||
            (d == nearest && kTransformations[k].accuracyMetres < kTransformations[best].accuracyMetres)) {
            nearest = d;
            best = k;
        }
    }
    return DatumChoice{best, false};
}

GeographicPoint Etrs89ToSjtsk(double latitude, double longitude, int index) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return NotAPoint();
    }
    if (index == kChooseDatumPerPoint) {
        index = ChooseDatumTransformation(latitude, longitude).index;
    }
    GeographicPoint p{};
    TransformPoint(true, index, latitude, longitude, p);
    return p;
}

namespace {

// The per-point choice for the way back, given the answer `p` of the first choice `first` (made on
// the S-JTSK point, within about 0.002° of the answer): the choice the answer takes. Within a
// metre of an area's bound the two transformations may each send the point to the other's side;
// then the more accurate one is taken, as on the bound itself, which belongs to its area.
DatumChoice ChooseAgain(double latitude, double longitude, int first, GeographicPoint& p) {
    const DatumChoice again = ChooseDatumTransformation(p.latitude, p.longitude);
    if (again.index == first) {
        return again;
    }
    GeographicPoint other{};
    TransformPoint(false, again.index, latitude, longitude, other);
    const DatumChoice third = ChooseDatumTransformation(other.latitude, other.longitude);
    if (third.index == again.index) {
        p = other;
        return third;
    }
    if (kTransformations[again.index].accuracyMetres < kTransformations[first].accuracyMetres) {
        p = other;
        return DatumChoice{again.index, true};
    }
    return DatumChoice{first, true};
}

} // namespace

GeographicPoint SjtskToEtrs89(double latitude, double longitude, int index) {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return NotAPoint();
    }
    const bool chosen = index == kChooseDatumPerPoint;
    if (chosen) {
        index = ChooseDatumTransformation(latitude, longitude).index;
    }
    GeographicPoint p{};
    TransformPoint(false, index, latitude, longitude, p);
    if (chosen) {
        ChooseAgain(latitude, longitude, index, p);
    }
    return p;
}

void Etrs89ToSjtskBlock(const double* latitude, const double* longitude, double* sjtskLatitude,
                        double* sjtskLongitude, unsigned char* outside, std::size_t count, int index) {
    std::int64_t chosen[kChunk];
    ChunkCoefficients coefficients;
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        ChooseChunk(latitude + start, longitude + start, index, chosen,
                    outside != nullptr ? outside + start : nullptr, n);
        FillCoefficients(true, chosen, n, coefficients);
        TransformChunk(coefficients, true, latitude + start, longitude + start, sjtskLatitude + start,
                       sjtskLongitude + start, n);
    }
}

void SjtskToEtrs89Block(const double* latitude, const double* longitude, double* etrs89Latitude,
                        double* etrs89Longitude, unsigned char* outside, std::size_t count, int index) {
    std::int64_t chosen[kChunk], again[kChunk];
    ChunkCoefficients coefficients;
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        ChooseChunk(latitude + start, longitude + start, index, chosen, nullptr, n);
        FillCoefficients(false, chosen, n, coefficients);
        TransformChunk(coefficients, false, latitude + start, longitude + start, etrs89Latitude + start,
                       etrs89Longitude + start, n);
        if (index == kChooseDatumPerPoint) {
            // As SjtskToEtrs89: the choice made again for the answer, the long way only where it
            // differs or the answer lies in no area.
            ChooseInAreas(ByAccuracy(), etrs89Latitude + start, etrs89Longitude + start, again, n);
        }
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char out = 0;
            if (index == kChooseDatumPerPoint && again[i] != chosen[i]) {
                GeographicPoint p{etrs89Latitude[start + i], etrs89Longitude[start + i]};
                out = OutsideNote(
                    ChooseAgain(latitude[start + i], longitude[start + i], static_cast<int>(chosen[i]), p));
                etrs89Latitude[start + i] = p.latitude;
                etrs89Longitude[start + i] = p.longitude;
            }
            if (outside != nullptr) {
                outside[start + i] = out;
            }
        }
    }
}

void GridConvergenceFromEtrs89Block(const double* latitude, const double* longitude, double* convergence,
                                    unsigned char* outside, std::size_t count, int index) {
    std::int64_t chosen[kChunk];
    ChunkCoefficients coefficients;
    double stepped[kChunk], siteLatitude[kChunk], siteLongitude[kChunk], stepLatitude[kChunk],
        stepLongitude[kChunk], siteEast[kChunk], siteNorth[kChunk], stepEast[kChunk], stepNorth[kChunk];
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t n = std::min(kChunk, count - start);
        ChooseChunk(latitude + start, longitude + start, index, chosen,
                    outside != nullptr ? outside + start : nullptr, n);
        FillCoefficients(true, chosen, n, coefficients);
        for (std::size_t i = 0; i < n; ++i) {
            stepped[i] = latitude[start + i] + kConvergenceStep;
        }
        TransformChunk(coefficients, true, latitude + start, longitude + start, siteLatitude, siteLongitude,
                       n);
        TransformChunk(coefficients, true, stepped, longitude + start, stepLatitude, stepLongitude, n);
        ProjectKrovakBlock(siteLatitude, siteLongitude, siteEast, siteNorth, n);
        ProjectKrovakBlock(stepLatitude, stepLongitude, stepEast, stepNorth, n);
        for (std::size_t i = 0; i < n; ++i) {
            const bool inside =
                siteLatitude[i] >= kConvergenceMinLatitude && siteLatitude[i] <= kConvergenceMaxLatitude &&
                siteLongitude[i] >= kConvergenceMinLongitude && siteLongitude[i] <= kConvergenceMaxLongitude;
            convergence[start + i] =
                inside ? RoundConvergence(
                             ToDegrees(std::atan2(stepEast[i] - siteEast[i], stepNorth[i] - siteNorth[i])))
                       : std::numeric_limits<double>::quiet_NaN();
        }
    }
}

} // namespace nordlint
