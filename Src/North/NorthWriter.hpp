// Setting a new project north in the host while keeping the 3D view's sun consistent.
#pragma once

#include "HostOps/HostOps.hpp"

namespace nordlint {

// The 3D view's sun as it was before a north change, so that putting the north back can put
// the sun back as well.
struct SunBefore {
    bool read = false; // the 3D settings could be read; nothing below counts otherwise
    Projection3D settings{};
    bool haveSun = false; // the site's sun before the change could be computed
    double sunA = 0.0, sunB = 0.0;
};

// 0 when the host now holds the north (degrees, host convention). `before` tells how the sun was.
GSErrCode ChangeProjectNorth(double north);
GSErrCode ChangeProjectNorth(double north, SunBefore& before);

// Puts back a north that ChangeProjectNorth replaced, and the sun as it was before that change
// (not as that change left it). `sunBack` is false when the sun could not be made so.
GSErrCode RestoreProjectNorth(double north, const SunBefore& before, bool& sunBack);

// The write alone: through the geo-location when the host has one, else the place settings.
GSErrCode WriteProjectNorth(double north);

// Whether the place settings read now hold the north (within 1e-6°); false when unreadable.
bool HostHoldsNorth(double north);

// After the north was written: put the 3D sun back as it was before (`before`), or recompute
// it for the new north when it followed the site. sunA/sunB: the site's sun before the change.
// False when the sun could not be read or written; true when it is as meant or is not the
// add-on's to touch (the projection kind changed).
bool RealignSun(const Projection3D& before, bool haveSun, double sunA, double sunB);

} // namespace nordlint
