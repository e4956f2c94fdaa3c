// Angles in degrees, host convention: counter-clockwise from the project X axis, 90 = north up.
#pragma once

#include "GS/Allocator.hpp"
#include "Geodesy/Degrees.hpp"

namespace nordlint {

// Folds into [0, 359.999999999); values just below a full turn become 0 so that a north that
// went round by rounding noise reads as 0, not 360. Never -0.
double NormalizeAngle(double degrees);

// Two decimals, decimal comma and a degree sign: 82.1794 -> "82,18°". UTF-8, without a minus sign
// when it prints as zero, and at most 31 bytes: a longer text is cut there, or before the
// character the cut would split.
GS::ByteString FormatAngle(double degrees);

// Equal within 1e-9 after normalising.
bool SameAngle(double a, double b);

} // namespace nordlint
