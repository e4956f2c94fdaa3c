#pragma once

namespace nordlint {

// A point of the S-JTSK grid, oriented the usual map way: east = -Y, north = -X, in metres.
struct GridPoint {
    double east;
    double north;
};

// Křovák projection (Bessel 1841, S-JTSK parameters) of a latitude and longitude in degrees,
// taken directly as Bessel coordinates. Every finite input is computed; nothing is validated.
GridPoint ProjectKrovak(double latitude, double longitude);

} // namespace nordlint
