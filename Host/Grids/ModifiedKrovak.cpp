#include "Host/Grids/ModifiedKrovak.hpp"

namespace nordlint::host {

namespace {

// EPSG Guidance Note 7-2, the Modified Krovák: the reference point of the correction (X0, Y0), its
// coefficients C1 to C10, and the false easting and northing of EPSG:5512.
constexpr double kX0 = 1089000.0;
constexpr double kY0 = 654000.0;
constexpr double kC[10] = {2.946529277e-02,  2.515965696e-02, 1.193845912e-07, -4.668270147e-07,
                           9.233980362e-12,  1.523735715e-12, 1.696780024e-18, 4.408314235e-18,
                           -8.331083518e-24, -3.689471323e-24};
constexpr double kFalseOrigin = 5000000.0;

struct Correction {
    double dX, dY;
};

// dX, dY at a southing X and westing Y of the ordinary projection, metres.
Correction CorrectionAt(double x, double y) {
    const double xr = x - kX0, yr = y - kY0;
    const double xr2 = xr * xr, yr2 = yr * yr;
    const double c1 = kC[0], c2 = kC[1], c3 = kC[2], c4 = kC[3], c5 = kC[4], c6 = kC[5], c7 = kC[6],
                 c8 = kC[7], c9 = kC[8], c10 = kC[9];
    const double dX = c1 + c3 * xr - c4 * yr - 2.0 * c6 * xr * yr + c5 * (xr2 - yr2) +
                      c7 * xr * (xr2 - 3.0 * yr2) - c8 * yr * (3.0 * xr2 - yr2) +
                      4.0 * c9 * xr * yr * (xr2 - yr2) + c10 * (xr2 * xr2 + yr2 * yr2 - 6.0 * xr2 * yr2);
    const double dY = c2 + c3 * yr + c4 * xr + 2.0 * c5 * xr * yr + c6 * (xr2 - yr2) +
                      c8 * xr * (xr2 - 3.0 * yr2) + c7 * yr * (3.0 * xr2 - yr2) -
                      4.0 * c10 * xr * yr * (xr2 - yr2) + c9 * (xr2 * xr2 + yr2 * yr2 - 6.0 * xr2 * yr2);
    return Correction{dX, dY};
}

} // namespace

GridPoint ModifiedFromOrdinary(GridPoint g) {
    const double x = -g.north, y = -g.east;
    const Correction d = CorrectionAt(x, y);
    return GridPoint{-(y - d.dY + kFalseOrigin), -(x - d.dX + kFalseOrigin)};
}

GridPoint OrdinaryFromModified(GridPoint p) {
    const double xm = -p.north - kFalseOrigin, ym = -p.east - kFalseOrigin;
    const Correction d = CorrectionAt(xm, ym);
    return GridPoint{-(ym + d.dY), -(xm + d.dX)};
}

GridPoint ProjectModifiedKrovak(GeographicPoint p) {
    return ModifiedFromOrdinary(ProjectKrovak(p.latitude, p.longitude));
}

GeographicPoint UnprojectModifiedKrovak(GridPoint p) {
    const GridPoint g = OrdinaryFromModified(p);
    return UnprojectKrovak(g.east, g.north);
}

} // namespace nordlint::host
