#pragma once

namespace nordlint {

// Inclusive bounds of the accepted area (encloses the Czech Republic and Slovakia), in degrees.
constexpr double kConvergenceMinLatitude = 47.7;
constexpr double kConvergenceMaxLatitude = 51.1;
constexpr double kConvergenceMinLongitude = 12.0;
constexpr double kConvergenceMaxLongitude = 22.6;

// Angle in degrees, rounded half up to 4 decimals, by which true north is turned clockwise from
// the S-JTSK grid north at the given latitude and longitude (degrees). Quiet NaN when an argument
// is not finite or the point lies outside the accepted area. Pure; safe from any thread.
double GridConvergence(double latitude, double longitude);

} // namespace nordlint
