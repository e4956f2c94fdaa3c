// The one conversion between degrees and radians, for the add-on and the host alike.
#pragma once

namespace nordlint {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesToRadians = Pi / 180.0; // 0.017453292519943295

constexpr double ToRadians(double degrees) {
    return degrees * DegreesToRadians;
}
constexpr double ToDegrees(double radians) {
    return radians / DegreesToRadians;
}

} // namespace nordlint
