// The projection, its way back, the convergence and the scale factor for many points at once, for the batch
// verbs. Each gives what the one-point function gives, within 1e-6 m and 1e-9° (the vector maths library
// rounds a little differently from the scalar one); over the globe too (tested on a global grid and
// along the curve where D reaches ±90°). Points outside the rewritten formulas' range (near the
// poles, at the cone's apex, D beyond about ±64°, far longitudes) and values that are not finite go
// the one-point way.
// Input and output arrays may not overlap.
#pragma once

#include <cstddef>

namespace nordlint {

void ProjectKrovakBlock(const double* latitude, const double* longitude, double* east, double* north,
                        std::size_t count);

void UnprojectKrovakBlock(const double* east, const double* north, double* latitude, double* longitude,
                          std::size_t count);

// GridConvergence of each point: rounded to 4 decimals, NaN outside the accepted area (there is no
// one-point way for it: inside the area the vector loop's series hold).
void GridConvergenceBlock(const double* latitude, const double* longitude, double* convergence,
                          std::size_t count);

// KrovakScaleFactor of each point, within 2e-15 of it relative (the vector maths' rounding).
void KrovakScaleFactorBlock(const double* latitude, const double* longitude, double* scale,
                            std::size_t count);

// Whether the block functions use the platform's vector maths library (glibc's libmvec), for the
// benchmarks to say.
bool BlockMathIsVectorised();

} // namespace nordlint
