// Where the simulated host's sun stands: NOAA's solar position equations (those of its Solar
// Calculator spreadsheet), meant for dates between 1800 and 2100.
#pragma once

namespace nordlint::host {

struct SolarQuery {
    double latitude = 0.0;  // degrees, north positive
    double longitude = 0.0; // degrees, east positive
    // Local civil date and time as the project's clock shows it.
    int year = 2000, month = 1, day = 1;
    int hour = 12, minute = 0;
    double second = 0.0;
    int timeZoneMinutes = 0;     // east of UTC, without summer time
    bool daylightSaving = false; // the clock runs one hour ahead of the zone
};

struct SolarPosition {
    double azimuth = 0.0;   // degrees clockwise from geographic north, [0, 360)
    double elevation = 0.0; // degrees above the horizon, refraction included
};

// Local civil times of the query's day, in minutes after midnight, computed as the
// spreadsheet does: from the declination and equation of time at the query's instant.
struct SolarDayTimes {
    double solarNoon = 0.0;
    bool hasSunrise = false; // false on a polar day or night; sunrise and sunset are then 0
    double sunrise = 0.0;    // upper limb on the horizon, refraction included (zenith 90.833°)
    double sunset = 0.0;
};

SolarPosition ComputeSolarPosition(const SolarQuery& query);
SolarDayTimes ComputeSolarDayTimes(const SolarQuery& query);

} // namespace nordlint::host
