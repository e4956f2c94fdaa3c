#include "North/NorthWriter.hpp"

#include "North/Angles.hpp"

#include <cmath>
#include <cstring>

namespace nordlint {
namespace {

using hostops::Zeroed;

void TurnDirection(double d, double x, double y, double& outX, double& outY) {
    // A damaged geo-location north (not a number) says nothing of how far the direction should
    // turn: it is kept as it was rather than made a NaN too.
    if (!std::isfinite(d)) {
        outX = x;
        outY = y;
        return;
    }
    outX = std::cos(d) * x - std::sin(d) * y;
    outY = std::sin(d) * x + std::cos(d) * y;
}

void CopySunTime(const Projection3D& from, PlaceRecord& to) {
    to.dateTime = from.dateTime;
    to.dateTimeFlag = from.dateTimeFlag;
}

bool SameSun(const Projection3D& a, const Projection3D& b) {
    return a.sunKind == b.sunKind && a.sunAngleA == b.sunAngleA && a.sunAngleB == b.sunAngleB &&
           a.dateTimeFlag == b.dateTimeFlag && std::memcmp(&a.dateTime, &b.dateTime, sizeof a.dateTime) == 0;
}

void CopySun(const Projection3D& from, Projection3D& to) {
    to.sunKind = from.sunKind;
    to.sunAngleA = from.sunAngleA;
    to.sunAngleB = from.sunAngleB;
    to.dateTime = from.dateTime;
    to.dateTimeFlag = from.dateTimeFlag;
}

} // namespace

bool HostHoldsNorth(double north) {
    auto place = Zeroed<PlaceRecord>();
    return hostops::GetPlace(place) == NoError && std::fabs(ToDegrees(place.north) - north) < 1e-6;
}

GSErrCode ChangeProjectNorth(double north) {
    SunBefore before;
    return ChangeProjectNorth(north, before);
}

GSErrCode ChangeProjectNorth(double north, SunBefore& before) {
    before = SunBefore{};
    before.settings = Zeroed<Projection3D>();
    before.read = hostops::Get3DProjection(before.settings) == NoError;
    if (before.read) {
        auto place = Zeroed<PlaceRecord>();
        if (hostops::GetPlace(place) == NoError) {
            CopySunTime(before.settings, place);
            if (hostops::CalculateSun(place) == NoError) {
                before.haveSun = true;
                before.sunA = place.sunAngleA;
                before.sunB = place.sunAngleB;
            }
        }
    }
    GSErrCode result = WriteProjectNorth(north);
    if (before.read)
        RealignSun(before.settings, before.haveSun, before.sunA, before.sunB);
    return result;
}

GSErrCode RestoreProjectNorth(double north, const SunBefore& before, bool& sunBack) {
    GSErrCode result = WriteProjectNorth(north);
    // Realigned against the settings before the first change, a fixed sun returns to its angles
    // and one that followed the site is recomputed for the north the host now holds.
    sunBack = !before.read || RealignSun(before.settings, before.haveSun, before.sunA, before.sunB);
    return result;
}

GSErrCode WriteProjectNorth(double north) {
    const double rad = ToRadians(north);
    auto g0 = Zeroed<GeoLocation>();
    const bool haveGeo = hostops::GetGeoLocation(g0) == NoError;
    if (haveGeo) {
        GeoLocation g1 = g0;
        g1.north = rad;
        TurnDirection(rad - g0.north, g0.directionX, g0.directionY, g1.directionX, g1.directionY);
        // Its answer is not what decides: the place settings read back just below are.
        static_cast<void>(hostops::SetGeoLocation(g1));
        // Some hosts move the place north with the geo-location; then the work is done.
        if (HostHoldsNorth(north))
            return NoError;
    }

    auto place = Zeroed<PlaceRecord>();
    GSErrCode err = hostops::GetPlace(place);
    if (err != NoError)
        return err;
    place.north = rad;
    GSErrCode e = hostops::ChangePlace(place);
    // What counts is what the host holds afterwards, not what the write said.
    if (HostHoldsNorth(north))
        e = NoError;
    if (e != NoError)
        return e;

    if (haveGeo) {
        // The place write may have turned the geo-location's north without its direction.
        auto g2 = Zeroed<GeoLocation>();
        if (hostops::GetGeoLocation(g2) == NoError) {
            double x = 0.0, y = 0.0;
            TurnDirection(g2.north - g0.north, g0.directionX, g0.directionY, x, y);
            if (std::fabs(x - g2.directionX) > 1e-6 || std::fabs(y - g2.directionY) > 1e-6) {
                g2.directionX = x;
                g2.directionY = y;
                // The north is written already; a direction left unturned costs no data.
                static_cast<void>(hostops::SetGeoLocation(g2));
            }
        }
    }
    return NoError;
}

bool RealignSun(const Projection3D& before, bool haveSun, double sunA, double sunB) {
    auto current = Zeroed<Projection3D>();
    if (hostops::Get3DProjection(current) != NoError)
        return false;
    if (current.projectionKind != before.projectionKind)
        return true;

    Projection3D target = before;
    if (before.sunKind == NL_SUN_KIND_FOLLOWS_SITE) {
        if (current.sunKind == NL_SUN_KIND_FOLLOWS_SITE)
            return true; // the host keeps a site-following sun itself
        bool follows = false, inDegrees = false;
        if (haveSun) {
            if (std::fabs(before.sunAngleA - sunA) < 1e-4 && std::fabs(before.sunAngleB - sunB) < 1e-4) {
                follows = true;
            } else if (std::fabs(before.sunAngleA - ToDegrees(sunA)) < 0.01 &&
                       std::fabs(before.sunAngleB - ToDegrees(sunB)) < 0.01) {
                follows = true;
                inDegrees = true;
            }
        }
        if (follows) {
            auto place = Zeroed<PlaceRecord>();
            if (hostops::GetPlace(place) == NoError) {
                CopySunTime(before, place);
                if (hostops::CalculateSun(place) == NoError) {
                    target.sunAngleA = inDegrees ? ToDegrees(place.sunAngleA) : place.sunAngleA;
                    target.sunAngleB = inDegrees ? ToDegrees(place.sunAngleB) : place.sunAngleB;
                }
            }
        }
    }
    if (SameSun(current, target))
        return true;
    CopySun(target, current);
    return hostops::Change3DProjection(current) == NoError;
}

} // namespace nordlint
