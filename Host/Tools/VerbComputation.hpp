// What each geodesy verb computes over a block of points, as its row in the verb table names it:
// the datum shift its options ask for, the axis order, then the geodesy's block functions.
#pragma once

#include "Host/Tools/GeodesyVerbs.hpp"

#include <cstddef>
#include <string>

namespace nordlint::host::cli {

// Each is a Computation: (first, second) in, which the datum shift may overwrite, the answer out.
void ComputeConvergence(const GeodesyOptions& options, double* latitude, double* longitude,
                        const double* height, double* convergence, double* unused, unsigned char* outside,
                        std::size_t count);
void ComputeKrovak(const GeodesyOptions& options, double* latitude, double* longitude, const double* height,
                   double* east, double* north, unsigned char* outside, std::size_t count);
void ComputeKrovakInverse(const GeodesyOptions& options, double* east, double* north, const double* height,
                          double* latitude, double* longitude, unsigned char* outside, std::size_t count);
void ComputeScale(const GeodesyOptions& options, double* latitude, double* longitude, const double* height,
                  double* scale, double* unused, unsigned char* outside, std::size_t count);

// The message for a point whose note from a computation is `outside` (not 0): in no area of the
// transformations, and which one it took.
std::string OutsideAreasMessage(unsigned char outside);

// The grid point as EAST NORTH from the axis order the options name, in place, and back.
void ToEastNorth(const GeodesyOptions& options, double* first, double* second, std::size_t count);
void FromEastNorth(const GeodesyOptions& options, double* east, double* north, std::size_t count);

} // namespace nordlint::host::cli
