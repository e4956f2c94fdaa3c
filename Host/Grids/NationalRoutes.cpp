/*
 * Takes points between ETRS89 and S-JTSK by the Czech table where it has data and by the Slovak
 * shift grid elsewhere, singly or in blocks. Load must succeed first: it reads the grids and works
 * out the latitude and longitude box by which ToSjtskGridBlock picks its Czech candidates. The
 * one-point methods write their output only on success, which lets ToSjtsk and ToEtrs89 try one
 * route after the other on the same variable. Both grids are undone by one iteration, UndoShift,
 * each in its own unit. The block methods pack the points of a route together and carry the
 * results back by index.
 */
#include "Host/Grids/NationalRoutes.hpp"

#include "Geodesy/KrovakBlock.hpp"
#include "Host/Grids/Helmert.hpp"
#include "Host/Grids/HelmertBlock.hpp"
#include "Host/Grids/ModifiedKrovak.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nordlint::host {

namespace {

// The Czech table's offsets carry this constant as well: EPSG:5516's false origin.
constexpr double kTableConstant = -5000000.0;
// The iterations stop when a step moves the point by less than this: 1e-6 m, or about 1e-11°.
constexpr double kTableTolerance = 1e-6;
constexpr double kShiftTolerance = 1e-11;
// Twenty steps without settling count as failure, so a caller never gets a half-converged point.
constexpr int kMaxIterations = 20;

// A grid's shift undone: the point p with p + shift(p) = target, by the steps p := target − shift(p)
// from p = target. `shift(a, b, offset)` samples the grid at p's two coordinates, false off it; the
// steps end when one moves neither coordinate by `tolerance`.
template <typename Shift>
bool UndoShift(double targetA, double targetB, double tolerance, Shift shift, double& a, double& b) {
    double pa = targetA, pb = targetB;
    for (int i = 0; i < kMaxIterations; ++i) {
        double offset[2];
        // Every trial point has to lie on the grid, so a target near the edge can fail although
        // the target itself is covered.
        if (!shift(pa, pb, offset))
            return false;
        const double nextA = targetA - offset[0], nextB = targetB - offset[1];
        // With a target of 10 and a constant shift of 2, the first pass goes from 10 to 8 and is
        // not done; the second finds 8 again and ends. A NaN makes the comparison false, so it
        // never passes as settled.
        const bool done = std::abs(nextA - pa) < tolerance && std::abs(nextB - pb) < tolerance;
        pa = nextA;
        pb = nextB;
        if (done) {
            a = pa;
            b = pb;
            return true;
        }
    }
    return false;
}

// The area of use of EPSG:8365 and 8364 (Slovakia), as PROJ 9.1's database bounds it: the JTSK03
// grid's rectangle reaches farther, over Austria, Hungary and Poland, where PROJ takes no such route.
struct Area {
    double south, west, north, east;
    // The edges belong to the area, and a NaN coordinate fails its comparisons and so lies
    // outside.
    bool Contains(GeographicPoint p) const {
        return p.latitude >= south && p.latitude <= north && p.longitude >= west && p.longitude <= east;
    }
};
constexpr Area kSlovakArea{47.73, 16.84, 49.61, 22.56};

} // namespace

bool NationalGrids::Load(const std::filesystem::path& folder, std::string& error) {
    // The chain stops at the first file that fails, before the bounds below are worked out.
    if (!czechTable.Load(folder / kCzechTable, error) ||
        !czechQuasigeoid.Load(folder / kCzechQuasigeoid, error) ||
        !slovakShift.Load(folder / kSlovakShift, error) ||
        !slovakQuasigeoid.Load(folder / kSlovakQuasigeoid, error))
        return false;
    // The table's data extent in grid coordinates, then the latitudes and longitudes along its
    // edges (every node's spacing; the projection bends the edges by far less than the margin).
    // The datums differ by about 0.002° here; half a degree is margin enough.
    constexpr double kMargin = 0.5;
    // The extents start inside out, so the first node with data sets all four.
    double minEast = 1e300, maxEast = -1e300, minNorth = 1e300, maxNorth = -1e300;
    double offsets[2];
    for (std::size_t r = 0; r < czechTable.Rows(); ++r) {
        for (std::size_t c = 0; c < czechTable.Columns(); ++c) {
            const double e = czechTable.FirstX() + static_cast<double>(c) * czechTable.StepX();
            // Northing falls as the row number grows: with FirstY 100 and StepY 10, row 3 lies at
            // 70.
            const double n = czechTable.FirstY() - static_cast<double>(r) * czechTable.StepY();
            // Only nodes with data widen the extent, so empty parts of the grid's rectangle do not
            // count.
            if (czechTable.Sample(e, n, offsets)) {
                minEast = std::min(minEast, e);
                maxEast = std::max(maxEast, e);
                minNorth = std::min(minNorth, n);
                maxNorth = std::max(maxNorth, n);
            }
        }
    }
    // Inside out again. If no node has data, the edge loops below do not run, these limits stay,
    // and the forward block sends no point to the Czech table.
    czechSouth = czechWest = 1e9;
    czechNorth = czechEast = -1e9;
    const auto take = [&](double e, double n) {
        const GeographicPoint p = UnprojectKrovak(e, n);
        czechSouth = std::min(czechSouth, p.latitude - kMargin);
        czechNorth = std::max(czechNorth, p.latitude + kMargin);
        czechWest = std::min(czechWest, p.longitude - kMargin);
        czechEast = std::max(czechEast, p.longitude + kMargin);
    };
    const double step = czechTable.StepX();
    // The half step allows for rounding in the running sum: for a last node at 10 and a step of 2
    // the limit is 11, so 10.0000001 is still taken and 12 is not.
    for (double e = minEast; e <= maxEast + step / 2; e += step) {
        take(e, minNorth);
        take(e, maxNorth);
    }
    for (double n = minNorth; n <= maxNorth + step / 2; n += step) {
        take(minEast, n);
        take(maxEast, n);
    }
    return true;
}

GeographicPoint NationalGrids::Etrs89ToSjtsk05(GeographicPoint etrs89, double height) {
    return HelmertReverse(kSjtsk05ToEtrs89, etrs89, height);
}

GeographicPoint NationalGrids::Sjtsk05ToEtrs89(GeographicPoint sjtsk05, double height) {
    return HelmertForward(kSjtsk05ToEtrs89, sjtsk05, height);
}

bool NationalGrids::TableForward(GridPoint sjtsk, GridPoint& sjtsk05) const {
    double offset[2];
    if (!czechTable.Sample(sjtsk.east, sjtsk.north, offset))
        return false;
    // The table's own offset is small beside the constant: an east of -700000 with an offset of
    // 0.1 becomes -5699999.9.
    sjtsk05 = GridPoint{sjtsk.east + offset[0] + kTableConstant, sjtsk.north + offset[1] + kTableConstant};
    return true;
}

bool NationalGrids::TableReverse(GridPoint sjtsk05, GridPoint& sjtsk) const {
    // The offsets change by millimetres over kilometres, so each step gains about three digits.
    const double east = sjtsk05.east - kTableConstant, north = sjtsk05.north - kTableConstant;
    // With the constant taken off, the target is p + offset(p), the form UndoShift solves, and it
    // lies close to p. Left in, it would put the first sample thousands of kilometres off the
    // table.
    return UndoShift(
        east, north, kTableTolerance,
        [this](double e, double n, double offset[2]) { return czechTable.Sample(e, n, offset); }, sjtsk.east,
        sjtsk.north);
}

bool NationalGrids::SlovakForward(GeographicPoint jtsk03, GeographicPoint& sjtsk) const {
    double shift[2]; // arc seconds: latitude, longitude (east positive)
    // The grid is sampled with longitude first, but its shifts come back with latitude first.
    if (!slovakShift.Sample(jtsk03.longitude, jtsk03.latitude, shift))
        return false;
    // A shift of 3.6 arc seconds adds 0.001°.
    sjtsk = GeographicPoint{jtsk03.latitude + shift[0] / 3600.0, jtsk03.longitude + shift[1] / 3600.0};
    return true;
}

bool NationalGrids::SlovakReverse(GeographicPoint sjtsk, GeographicPoint& jtsk03) const {
    return UndoShift(
        sjtsk.latitude, sjtsk.longitude, kShiftTolerance,
        [this](double latitude, double longitude, double shift[2]) {
            if (!slovakShift.Sample(longitude, latitude, shift)) // arc seconds, as SlovakForward reads them
                return false;
            // UndoShift subtracts the shift from degrees and compares steps with a tolerance in
            // degrees, so the seconds must be converted here.
            shift[0] /= 3600.0;
            shift[1] /= 3600.0;
            return true;
        },
        jtsk03.latitude, jtsk03.longitude);
}

bool NationalGrids::ToSjtskBy(NationalRoute route, GeographicPoint etrs89, double height,
                              GeographicPoint& sjtsk) const {
    // An infinite or NaN height would spread through the Helmert transformation into both
    // coordinates, so it is refused with them.
    if (!std::isfinite(etrs89.latitude) || !std::isfinite(etrs89.longitude) || !std::isfinite(height))
        return false;
    if (route == NationalRoute::Czech) {
        // A local result keeps `sjtsk` untouched when the table does not reach the point.
        GridPoint grid{};
        if (!TableReverse(ProjectModifiedKrovak(Etrs89ToSjtsk05(etrs89, height)), grid))
            return false;
        sjtsk = UnprojectKrovak(grid.east, grid.north);
        return true;
    }
    // Route None fails at the first test, and the area is judged on the ETRS89 point before the
    // grid is sampled. SlovakForward writes `sjtsk` only when it succeeds.
    return route == NationalRoute::Slovak && kSlovakArea.Contains(etrs89) &&
           SlovakForward(HelmertForward(kEtrs89ToJtsk03, etrs89, height), sjtsk);
}

bool NationalGrids::ToEtrs89By(NationalRoute route, GeographicPoint sjtsk, double height,
                               GeographicPoint& etrs89) const {
    if (!std::isfinite(sjtsk.latitude) || !std::isfinite(sjtsk.longitude) || !std::isfinite(height))
        return false;
    if (route == NationalRoute::Czech) {
        GridPoint sjtsk05{};
        if (!TableForward(ProjectKrovak(sjtsk.latitude, sjtsk.longitude), sjtsk05))
            return false;
        etrs89 = Sjtsk05ToEtrs89(UnprojectModifiedKrovak(sjtsk05), height);
        return true;
    }
    GeographicPoint jtsk03{};
    if (route != NationalRoute::Slovak || !SlovakReverse(sjtsk, jtsk03))
        return false;
    // The area is given for ETRS89 points, so on the way back it can be tested only after the
    // conversion; until then the result stays in `p`.
    const GeographicPoint p = HelmertForward(kJtsk03ToEtrs89, jtsk03, height);
    if (!kSlovakArea.Contains(p))
        return false;
    etrs89 = p;
    return true;
}

NationalRoute NationalGrids::ToSjtsk(GeographicPoint etrs89, double height, GeographicPoint& sjtsk) const {
    // The order of this list is the rule of precedence: a point that both routes cover goes by the
    // Czech one.
    for (const NationalRoute route : {NationalRoute::Czech, NationalRoute::Slovak}) {
        if (ToSjtskBy(route, etrs89, height, sjtsk))
            return route;
    }
    return NationalRoute::None;
}

NationalRoute NationalGrids::ToEtrs89(GeographicPoint sjtsk, double height, GeographicPoint& etrs89) const {
    for (const NationalRoute route : {NationalRoute::Czech, NationalRoute::Slovak}) {
        if (ToEtrs89By(route, sjtsk, height, etrs89))
            return route;
    }
    return NationalRoute::None;
}

void NationalGrids::ToSjtskGridBlock(const double* latitude, const double* longitude, const double* height,
                                     double* east, double* north, NationalRoute* routes,
                                     std::size_t count) const {
    // The points near enough to the Czech table, gathered for its Helmert and projection in blocks.
    std::vector<std::size_t> near;
    std::vector<double> nLat, nLon, nHeight;
    near.reserve(count);
    nLat.reserve(count);
    nLon.reserve(count);
    nHeight.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        routes[i] = NationalRoute::None;
        // The box is only a sieve and the table decides below; a point that passes here may still
        // take the Slovak route. NaN coordinates do not pass.
        if (latitude[i] >= czechSouth && latitude[i] <= czechNorth && longitude[i] >= czechWest &&
            longitude[i] <= czechEast) {
            near.push_back(i);
            nLat.push_back(latitude[i]);
            nLon.push_back(longitude[i]);
            nHeight.push_back(height != nullptr ? height[i] : 0.0);
        }
    }
    const std::size_t nearCount = near.size();
    std::vector<double> lat05(nearCount), lon05(nearCount), e(nearCount), n(nearCount);
    // The flag asks for the reverse, since the parameters run from S-JTSK/05 to ETRS89, as in
    // Etrs89ToSjtsk05.
    HelmertBlock(kSjtsk05ToEtrs89, true, nLat.data(), nLon.data(), nHeight.data(), lat05.data(), lon05.data(),
                 nearCount);
    ProjectKrovakBlock(lat05.data(), lon05.data(), e.data(), n.data(), nearCount);
    for (std::size_t k = 0; k < nearCount; ++k) {
        GridPoint g{};
        // Heights were packed unchecked, so the refusal that ToSjtskBy makes at its start is made
        // here.
        if (std::isfinite(nHeight[k]) && std::isfinite(e[k]) && std::isfinite(n[k]) &&
            TableReverse(ModifiedFromOrdinary(GridPoint{e[k], n[k]}), g)) {
            east[near[k]] = g.east;
            north[near[k]] = g.north;
            routes[near[k]] = NationalRoute::Czech;
        }
    }
    // The points off the Czech table, gathered for the Slovak route's Helmert in one block.
    std::vector<std::size_t> others;
    std::vector<double> oLat, oLon, oHeight;
    others.reserve(count);
    oLat.reserve(count);
    oLon.reserve(count);
    oHeight.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double h = height != nullptr ? height[i] : 0.0;
        // Points outside the box and points inside it that the table refused both go on to the
        // Slovak route.
        if (routes[i] == NationalRoute::Czech)
            continue;
        if (std::isfinite(h) && kSlovakArea.Contains(GeographicPoint{latitude[i], longitude[i]})) {
            others.push_back(i);
            oLat.push_back(latitude[i]);
            oLon.push_back(longitude[i]);
            oHeight.push_back(h);
        }
    }
    const std::size_t m = others.size();
    if (m == 0)
        return;
    std::vector<double> lat03(m), lon03(m);
    HelmertBlock(kEtrs89ToJtsk03, false, oLat.data(), oLon.data(), oHeight.data(), lat03.data(), lon03.data(),
                 m);
    std::size_t shifted = 0;
    for (std::size_t k = 0; k < m; ++k) {
        GeographicPoint s{};
        if (SlovakForward(GeographicPoint{lat03[k], lon03[k]}, s)) {
            // Closes the gaps in place. `shifted` never exceeds k, so no entry is overwritten
            // before it is read: of three points with the middle one off the grid, entry 2 moves
            // to slot 1 and `shifted` ends at 2.
            others[shifted] = others[k];
            lat03[shifted] = s.latitude;
            lon03[shifted] = s.longitude;
            ++shifted;
        }
    }
    // oLat and oLon are reused for east and north here, their Helmert input being spent.
    ProjectKrovakBlock(lat03.data(), lon03.data(), oLat.data(), oLon.data(), shifted);
    for (std::size_t k = 0; k < shifted; ++k) {
        east[others[k]] = oLat[k];
        north[others[k]] = oLon[k];
        routes[others[k]] = NationalRoute::Slovak;
    }
}

void NationalGrids::ToEtrs89FromGridBlock(const double* east, const double* north, const double* height,
                                          double* latitude, double* longitude, NationalRoute* routes,
                                          std::size_t count) const {
    std::vector<double> e(count), n(count), lat05(count), lon05(count);
    for (std::size_t i = 0; i < count; ++i) {
        GridPoint m{};
        const bool czech =
            (height == nullptr || std::isfinite(height[i])) && TableForward(GridPoint{east[i], north[i]}, m);
        routes[i] = czech ? NationalRoute::Czech : NationalRoute::None;
        // Czech points go on in the ordinary projection's coordinates of S-JTSK/05, the others as
        // they came, so one unprojection serves both.
        const GridPoint g = czech ? OrdinaryFromModified(m) : GridPoint{east[i], north[i]};
        e[i] = g.east;
        n[i] = g.north;
    }
    // The Czech points' S-JTSK/05 positions and the others' S-JTSK ones, in one block.
    UnprojectKrovakBlock(e.data(), n.data(), lat05.data(), lon05.data(), count);
    std::vector<std::size_t> others;
    std::vector<double> oLat, oLon, oHeight;
    others.reserve(count);
    oLat.reserve(count);
    oLon.reserve(count);
    oHeight.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (routes[i] == NationalRoute::Czech)
            continue;
        GeographicPoint jtsk03{};
        const double h = height != nullptr ? height[i] : 0.0;
        // For these points lat05 and lon05 hold S-JTSK positions, which is what SlovakReverse
        // takes.
        if (std::isfinite(h) && SlovakReverse(GeographicPoint{lat05[i], lon05[i]}, jtsk03)) {
            others.push_back(i);
            oLat.push_back(jtsk03.latitude);
            oLon.push_back(jtsk03.longitude);
            oHeight.push_back(h);
        }
    }
    // Runs over the whole block; e and n now receive latitudes and longitudes, and the results of
    // points that are not Czech are dropped below.
    HelmertBlock(kSjtsk05ToEtrs89, false, lat05.data(), lon05.data(), height, e.data(), n.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        if (routes[i] == NationalRoute::Czech) {
            latitude[i] = e[i];
            longitude[i] = n[i];
        }
    }
    const std::size_t m = others.size();
    std::vector<double> outLat(m), outLon(m);
    HelmertBlock(kJtsk03ToEtrs89, false, oLat.data(), oLon.data(), oHeight.data(), outLat.data(),
                 outLon.data(), m);
    for (std::size_t k = 0; k < m; ++k) {
        // The route is set only once the ETRS89 result lies in the area; a point that fails keeps
        // None and the caller's old values.
        if (kSlovakArea.Contains(GeographicPoint{outLat[k], outLon[k]})) {
            latitude[others[k]] = outLat[k];
            longitude[others[k]] = outLon[k];
            routes[others[k]] = NationalRoute::Slovak;
        }
    }
}

bool NationalGrids::QuasigeoidHeight(GeographicPoint etrs89, NationalRoute route, double& undulation) const {
    // Route None starts with the Czech model, just as Czech does.
    const GeoGrid& first = route == NationalRoute::Slovak ? slovakQuasigeoid : czechQuasigeoid;
    const GeoGrid& second = route == NationalRoute::Slovak ? czechQuasigeoid : slovakQuasigeoid;
    if (first.Sample(etrs89.longitude, etrs89.latitude, &undulation))
        return true;
    return second.Sample(etrs89.longitude, etrs89.latitude, &undulation);
}

} // namespace nordlint::host
