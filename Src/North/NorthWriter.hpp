// Setting a new project north in the host while keeping the 3D view's sun consistent.
#pragma once

#include "HostOps/HostOps.hpp"

namespace nordlint {

// 0 when the host now holds the north (degrees, host convention).
GSErrCode ChangeProjectNorth(double north);

// The write alone: through the geo-location when the host has one, else the place settings.
GSErrCode WriteProjectNorth(double north);

// After the north was written: put the 3D sun back as it was before (`before`), or recompute
// it for the new north when it followed the site. sunA/sunB: the site's sun before the change.
void RealignSun(const Projection3D& before, bool haveSun, double sunA, double sunB);

} // namespace nordlint
