// The grid convergence at a site: the angle between true north and the S-JTSK grid's north,
// for the area of the Czech Republic and Slovakia.
#pragma once

#include <cmath>

namespace nordlint {

// Inclusive bounds of the accepted area (encloses the Czech Republic and Slovakia), in degrees.
constexpr double kConvergenceMinLatitude = 47.7;
constexpr double kConvergenceMaxLatitude = 51.1;
constexpr double kConvergenceMinLongitude = 12.0;
constexpr double kConvergenceMaxLongitude = 22.6;

// The convergence is the direction of the grid image of a step this long (degrees) north along the
// site's meridian.
constexpr double kConvergenceStep = 0.001;

// Angle in degrees, rounded half up to 4 decimals, by which true north is turned clockwise from
// the S-JTSK grid north at the given latitude and longitude (degrees, on the Bessel ellipsoid of
// S-JTSK). Quiet NaN when an argument is not finite or the point lies outside the accepted area.
// Pure; safe from any thread.
//
// Accuracy. The angle is that of the grid image of the 0.001° step north from the site, worked out
// from the site's own terms by short exact series rather than by projecting the second point
// afresh. Over a grid of 1 501 × 1 501 sites spanning the area it lies within 1.1e-12° of projecting
// both points with the textbook formulas in 80-bit long double and taking the direction between
// them, and within 2.2e-9° of the same in double, whose own rounding makes up all of that: there
// the textbook formulas lose up to 3e-9 m at each point. The rounding is kept as it is: at sites
// within 1e-9° of a rounding boundary the value equals a 40-digit evaluation of the textbook steps
// (the tests hold it to one in binary128 at every such site of that grid, 50 of them), while the
// textbook steps in plain double arithmetic round such sites either way (7 of those 50 the other
// way, with glibc's maths library).
//
// The step itself is what sets the angle apart from the true convergence, the direction of the
// meridian's image at the site: the image of the step curves, and its chord leans by about half
// the step's turning. Over the area the 0.001° chord lies up to 9.7e-6° from the true
// convergence (the direction at step → 0), far below the 4 decimals returned.
double GridConvergence(double latitude, double longitude);

// The longest step GridConvergenceAngle takes, degrees: its series are cut for small steps, and
// beyond this they fall short (3.8e-6° at a 1° step, 0.19° at 5°).
constexpr double kMaxConvergenceStep = 0.1;

// The unrounded direction, in degrees, of the grid image of a step of `stepDegrees` north from the
// site, without any check of the area; NaN for a step that is not in (0, kMaxConvergenceStep].
// GridConvergence is RoundConvergence of this with kConvergenceStep, inside the area. Over the area
// it lies within 1.5e-13° of the same chord from the textbook steps in binary128 for steps up to
// 0.03°, and within 1e-12° up to 0.1°. The chord leans from the true convergence by about
// 9.7e-3 times the step (9.7e-6° for 0.001°): a step of 1e-7° gives the true convergence to about
// 1e-9°, one of 1e-9° to about 1e-11°.
double GridConvergenceAngle(double latitude, double longitude, double stepDegrees);

// Rounded half up to 4 decimals. Inline: a block of points rounds each of its answers.
inline double RoundConvergence(double degrees) {
    return std::floor(degrees * 10000.0 + 0.5) / 10000.0;
}

} // namespace nordlint
