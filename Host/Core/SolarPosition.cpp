#include "SolarPosition.hpp"

#include <algorithm>
#include <cmath>

namespace nordlint::host {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double MinutesPerDay = 1440.0;
// Zenith of the centre when the upper limb touches the horizon: 34' of refraction plus the
// 16' semi-diameter of the disc.
constexpr double SunriseZenith = 90.833;

double Rad(double degrees) {
    return degrees * (Pi / 180.0);
}
double Deg(double radians) {
    return radians * (180.0 / Pi);
}

// The spreadsheet's MOD: the result takes the sign of the divisor.
double Mod(double x, double m) {
    const double r = std::fmod(x, m);
    return r < 0.0 ? r + m : r;
}

double AcosDeg(double x) {
    return Deg(std::acos(std::clamp(x, -1.0, 1.0)));
}

// Days from 1970-01-01 in the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
long DaysFromCivil(int year, int month, int day) {
    const long y = static_cast<long>(year) - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

double OffsetMinutes(const SolarQuery& q) {
    return q.timeZoneMinutes + (q.daylightSaving ? 60.0 : 0.0);
}

double LocalMinutes(const SolarQuery& q) {
    return q.hour * 60.0 + q.minute + q.second / 60.0;
}

struct Sun {
    double declination;    // degrees
    double equationOfTime; // minutes, apparent minus mean solar time
};

// The spreadsheet's columns F to V for the query's instant.
Sun SunAt(const SolarQuery& q) {
    constexpr double JulianDayOfUnixEpoch = 2440587.5;
    const double julianDay = JulianDayOfUnixEpoch + DaysFromCivil(q.year, q.month, q.day) +
                             (LocalMinutes(q) - OffsetMinutes(q)) / MinutesPerDay;
    const double t = (julianDay - 2451545.0) / 36525.0; // Julian centuries from J2000.0

    const double meanLongitude = Mod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = 357.52911 + t * (35999.05029 - 0.0001537 * t);
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double m = Rad(meanAnomaly);
    const double centre = std::sin(m) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2 * m) * (0.019993 - 0.000101 * t) + std::sin(3 * m) * 0.000289;
    const double trueLongitude = meanLongitude + centre;
    const double omega = Rad(125.04 - 1934.136 * t);
    const double apparentLongitude = trueLongitude - 0.00569 - 0.00478 * std::sin(omega);
    const double meanObliquity =
        23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = meanObliquity + 0.00256 * std::cos(omega);

    const double declination = Deg(std::asin(std::sin(Rad(obliquity)) * std::sin(Rad(apparentLongitude))));

    const double y = std::pow(std::tan(Rad(obliquity / 2.0)), 2);
    const double l0 = Rad(meanLongitude);
    const double e = eccentricity;
    const double equationOfTime =
        4.0 * Deg(y * std::sin(2 * l0) - 2 * e * std::sin(m) + 4 * e * y * std::sin(m) * std::cos(2 * l0) -
                  0.5 * y * y * std::sin(4 * l0) - 1.25 * e * e * std::sin(2 * m));
    return {declination, equationOfTime};
}

// The sheet's piecewise fit, in degrees, for an elevation without refraction.
double Refraction(double elevation) {
    double arcSeconds = 0.0;
    if (elevation > 85.0) {
        arcSeconds = 0.0;
    } else if (elevation > 5.0) {
        const double te = std::tan(Rad(elevation));
        arcSeconds = 58.1 / te - 0.07 / std::pow(te, 3) + 0.000086 / std::pow(te, 5);
    } else if (elevation > -0.575) {
        arcSeconds =
            1735.0 + elevation * (-518.2 + elevation * (103.4 + elevation * (-12.79 + elevation * 0.711)));
    } else {
        arcSeconds = -20.772 / std::tan(Rad(elevation));
    }
    return arcSeconds / 3600.0;
}

} // namespace

SolarPosition ComputeSolarPosition(const SolarQuery& q) {
    const Sun sun = SunAt(q);
    const double trueSolarTime =
        Mod(LocalMinutes(q) + sun.equationOfTime + 4.0 * q.longitude - OffsetMinutes(q), MinutesPerDay);
    // Degrees west of the meridian. The sheet also has a branch for a negative true solar time,
    // which its own MOD never yields.
    const double hourAngle = trueSolarTime / 4.0 - 180.0;

    const double lat = Rad(q.latitude);
    const double dec = Rad(sun.declination);
    const double zenith =
        AcosDeg(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(Rad(hourAngle)));
    const double elevation = 90.0 - zenith;

    SolarPosition position;
    position.elevation = elevation + Refraction(elevation);

    const double denominator = std::cos(lat) * std::sin(Rad(zenith));
    if (std::fabs(denominator) < 1e-12) {
        // At a pole or with the sun overhead the direction is undefined; take the meridian.
        position.azimuth = q.latitude >= 0.0 ? 180.0 : 0.0;
        return position;
    }
    const double fromNorth = AcosDeg((std::sin(lat) * std::cos(Rad(zenith)) - std::sin(dec)) / denominator);
    double azimuth = hourAngle > 0.0 ? Mod(fromNorth + 180.0, 360.0) : Mod(540.0 - fromNorth, 360.0);
    if (azimuth >= 360.0) // fmod can round up to the divisor
        azimuth = 0.0;
    position.azimuth = azimuth;
    return position;
}

SolarDayTimes ComputeSolarDayTimes(const SolarQuery& q) {
    const Sun sun = SunAt(q);
    SolarDayTimes times;
    times.solarNoon = 720.0 - 4.0 * q.longitude - sun.equationOfTime + OffsetMinutes(q);

    const double lat = Rad(q.latitude);
    const double dec = Rad(sun.declination);
    const double cosHourAngle =
        std::cos(Rad(SunriseZenith)) / (std::cos(lat) * std::cos(dec)) - std::tan(lat) * std::tan(dec);
    if (!(cosHourAngle >= -1.0 && cosHourAngle <= 1.0))
        return times;
    const double sunriseHourAngle = Deg(std::acos(cosHourAngle));
    times.hasSunrise = true;
    times.sunrise = times.solarNoon - 4.0 * sunriseHourAngle;
    times.sunset = times.solarNoon + 4.0 * sunriseHourAngle;
    return times;
}

} // namespace nordlint::host
