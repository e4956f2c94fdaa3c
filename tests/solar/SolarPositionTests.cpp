#include "Host/Core/SolarPosition.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace nordlint::host {
namespace {

struct Site {
    const char* name;
    double latitude, longitude;
    int timeZoneMinutes;
};

constexpr Site Prague{"Prague", 50.0755, 14.4378, 60};
constexpr Site Denver{"Denver", 39.7392, -104.9903, -420};
constexpr Site Quito{"Quito", -0.1807, -78.4678, -300};
constexpr Site Sydney{"Sydney", -33.8688, 151.2093, 600};
constexpr Site Tromso{"Tromso", 69.6492, 18.9553, 60};

SolarQuery At(const Site& site, int year, int month, int day, double minutesAfterMidnight, bool dst = false) {
    SolarQuery q;
    q.latitude = site.latitude;
    q.longitude = site.longitude;
    q.year = year;
    q.month = month;
    q.day = day;
    q.hour = 0;
    q.minute = 0;
    q.second = minutesAfterMidnight * 60.0;
    q.timeZoneMinutes = site.timeZoneMinutes;
    q.daylightSaving = dst;
    return q;
}

// Solar noon of the day, taken with the sun's state at noon itself.
SolarQuery AtSolarNoon(const Site& site, int year, int month, int day, bool dst = false) {
    const double noon = ComputeSolarDayTimes(At(site, year, month, day, 720.0, dst)).solarNoon;
    return At(site, year, month, day, ComputeSolarDayTimes(At(site, year, month, day, noon, dst)).solarNoon,
              dst);
}

double AngleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

struct NoonCase {
    Site site;
    int year, month, day;
    bool dst;
    double expectedAzimuth;
};

void PrintTo(const NoonCase& c, std::ostream* os) {
    *os << c.site.name << ' ' << c.year << '-' << c.month << '-' << c.day << (c.dst ? " summer time" : "");
}

class SolarNoonTest : public testing::TestWithParam<NoonCase> {};

TEST_P(SolarNoonTest, SunStandsOnTheMeridianAndHighest) {
    const NoonCase& c = GetParam();
    const SolarQuery noon = AtSolarNoon(c.site, c.year, c.month, c.day, c.dst);
    const SolarPosition atNoon = ComputeSolarPosition(noon);
    EXPECT_LT(AngleBetween(atNoon.azimuth, c.expectedAzimuth), 0.05) << atNoon.azimuth;
    EXPECT_GE(atNoon.azimuth, 0.0);
    EXPECT_LT(atNoon.azimuth, 360.0);
    for (double shift : {-5.0, 5.0}) {
        SolarQuery other = noon;
        other.second += shift * 60.0;
        EXPECT_LT(ComputeSolarPosition(other).elevation, atNoon.elevation) << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Sites, SolarNoonTest,
                         testing::Values(NoonCase{Prague, 2024, 1, 15, false, 180.0},
                                         NoonCase{Prague, 2024, 7, 1, true, 180.0},
                                         NoonCase{Denver, 2023, 9, 10, true, 180.0},
                                         NoonCase{Tromso, 2024, 3, 1, false, 180.0},
                                         NoonCase{Sydney, 2024, 5, 20, false, 0.0}));

TEST(SolarNoonClockTest, FollowsTheEquationOfTimeExtremes) {
    // On the Greenwich meridian the sundial runs about 14 min 15 s slow in mid-February and
    // about 16 min 25 s fast in early November.
    const Site greenwich{"Greenwich", 51.4769, 0.0, 0};
    EXPECT_NEAR(ComputeSolarDayTimes(At(greenwich, 2024, 2, 11, 720.0)).solarNoon, 720.0 + 14.25, 0.25);
    EXPECT_NEAR(ComputeSolarDayTimes(At(greenwich, 2024, 11, 3, 720.0)).solarNoon, 720.0 - 16.42, 0.25);
}

TEST(SolarElevationTest, EquinoxNoonIsNinetyMinusLatitude) {
    // 2024-03-20, the March equinox fell at 03:06 UTC; by noon the declination is about 0.2°.
    for (const Site& site : {Prague, Denver, Quito, Sydney, Tromso}) {
        const SolarPosition p = ComputeSolarPosition(AtSolarNoon(site, 2024, 3, 20));
        EXPECT_NEAR(p.elevation, 90.0 - std::fabs(site.latitude), 0.5) << site.name;
    }
}

TEST(SolarElevationTest, SolsticeNoonIsNinetyMinusLatitudePlusOrMinusTheObliquity) {
    constexpr double Obliquity = 23.436;
    struct Case {
        int month, day;
        double expected;
    };
    // Refraction lifts the low winter sun by about 3 minutes of arc.
    const Case cases[] = {{6, 20, 90.0 - Prague.latitude + Obliquity},
                          {12, 21, 90.0 - Prague.latitude - Obliquity + 0.055}};
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeSolarPosition(AtSolarNoon(Prague, 2024, c.month, c.day)).elevation, c.expected,
                    0.05)
            << c.month << '-' << c.day;
}

TEST(SolarAzimuthTest, MorningAndAfternoonMirrorAboutSolarNoon) {
    // At the solstice the declination stands still, so the mirror is exact to the tolerance.
    for (const Site& site : {Prague, Denver, Sydney}) {
        const SolarQuery noon = AtSolarNoon(site, 2024, 6, 20);
        for (double hours : {1.0, 3.0, 5.0}) {
            SolarQuery before = noon, after = noon;
            before.second -= hours * 3600.0;
            after.second += hours * 3600.0;
            const SolarPosition am = ComputeSolarPosition(before), pm = ComputeSolarPosition(after);
            EXPECT_LT(AngleBetween(am.azimuth, 360.0 - pm.azimuth), 0.05) << site.name << ' ' << hours;
            EXPECT_NEAR(am.elevation, pm.elevation, 0.02) << site.name << ' ' << hours;
            // Outside the tropics the morning sun is in the east half of the sky.
            EXPECT_LT(am.azimuth, 180.0);
            EXPECT_GT(pm.azimuth, 180.0);
        }
    }
}

TEST(SolarElevationTest, AtTheComputedSunriseTheDiscTouchesTheHorizon) {
    // Sunrise puts the centre 0.833° below the horizon without refraction; refraction there
    // lifts it by about 0.4°, so the apparent centre sits near -0.44°.
    for (const Site& site : {Prague, Denver, Sydney}) {
        for (int month : {3, 6, 12}) {
            const SolarDayTimes times = ComputeSolarDayTimes(At(site, 2024, month, 21, 720.0));
            ASSERT_TRUE(times.hasSunrise);
            const SolarDayTimes atSunrise = ComputeSolarDayTimes(At(site, 2024, month, 21, times.sunrise));
            const SolarPosition p = ComputeSolarPosition(At(site, 2024, month, 21, atSunrise.sunrise));
            EXPECT_NEAR(p.elevation, -0.44, 0.05) << site.name << " month " << month;
            EXPECT_GT(ComputeSolarPosition(At(site, 2024, month, 21, atSunrise.sunrise + 10.0)).elevation,
                      0.5);
        }
    }
}

TEST(SolarDayTimesTest, NoSunriseInPolarNight) {
    EXPECT_FALSE(ComputeSolarDayTimes(At(Tromso, 2024, 12, 21, 720.0)).hasSunrise);
    EXPECT_FALSE(ComputeSolarDayTimes(At(Tromso, 2024, 6, 21, 720.0)).hasSunrise);
}

TEST(SolarQueryTest, SummerTimeIsOneHourMoreOffset) {
    // The same instant written three ways: 09:00 summer time in zone +1, 09:00 in zone +2,
    // 07:00 UTC.
    SolarQuery summer = At(Prague, 2024, 7, 1, 9 * 60.0, true);
    SolarQuery zoneTwo = summer;
    zoneTwo.daylightSaving = false;
    zoneTwo.timeZoneMinutes = 120;
    SolarQuery utc = At(Prague, 2024, 7, 1, 7 * 60.0);
    utc.timeZoneMinutes = 0;
    const SolarPosition a = ComputeSolarPosition(summer);
    for (const SolarQuery& q : {zoneTwo, utc}) {
        const SolarPosition b = ComputeSolarPosition(q);
        EXPECT_NEAR(a.azimuth, b.azimuth, 1e-9);
        EXPECT_NEAR(a.elevation, b.elevation, 1e-9);
    }
    // Four hours before solar noon: an eastern sun well below its noon height.
    EXPECT_LT(a.azimuth, 180.0);
    EXPECT_LT(a.elevation, ComputeSolarPosition(AtSolarNoon(Prague, 2024, 7, 1, true)).elevation - 2.0);
}

} // namespace
} // namespace nordlint::host
