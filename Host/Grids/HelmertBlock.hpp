// HelmertForward (or, with `reverse`, HelmertReverse) over `count` points; `height` may be null
// (all 0). The outputs may not overlap the inputs.
#pragma once

#include "Host/Grids/Helmert.hpp"

#include <cstddef>

namespace nordlint::host {

void HelmertBlock(const HelmertParameters& h, bool reverse, const double* latitude, const double* longitude,
                  const double* height, double* outLatitude, double* outLongitude, std::size_t count);

} // namespace nordlint::host
