/*
 * Runs ChangeProjectNorth against a simulated host and checks what it leaves in the project: the
 * north of the place, the north and direction of the geo-location, and the sun of the 3D view. A
 * test sets host switches or faults, asks for a new north, then reads the project's records and
 * the host's call counts, so both the result and the route to it are checked. The fixture starts
 * at 90 degrees with a sun computed for the site, because the sun tests compare that sun before
 * and after the turn. Faults and switches have to be in place before the change is asked for.
 */
#include "North/Angles.hpp"
#include "North/NorthWriter.hpp"
#include "tests/support/HostFixture.hpp"

#include <cmath>

namespace nordlint {
namespace {

using testing::HostFixture;
using testing::kDeg;

class Writer : public HostFixture {
protected:
    void SetUp() override {
        // The base fixture goes first: the lines after it already work on the host's project.
        HostFixture::SetUp();
        SetPlace(50.0755, 14.4378, 90.0);
        // The project's own sun for its 3D view time, as the host keeps a site-following sun.
        NlPlaceRecord at = Project().place;
        // The sun depends on the moment as well as the place, so the copy takes the 3D view's own
        // date and time before the angles are computed.
        at.dateTime = Project().view3d.dateTime;
        at.dateTimeFlag = Project().view3d.dateTimeFlag;
        host::SimHost::ComputeSun(at, Project().view3d.sunAngleA, Project().view3d.sunAngleB);
    }
    // The place and the geo-location both at `north`, the direction (0, 1) of a geo-location at
    // 90 degrees turned with it.
    void ExpectTurnedFromUpTo(double north) {
        EXPECT_NEAR(NorthDegrees(), north, 1e-9);
        EXPECT_NEAR(Project().geo.north / kDeg, north, 1e-9);
        // The direction turns by the difference from 90 degrees. For 82.1794 that is -7.8206
        // degrees, which takes (0, 1) to about (0.1361, 0.9907).
        const double d = (north - 90.0) * kDeg;
        EXPECT_NEAR(Project().geo.directionX, -std::sin(d), 1e-12);
        EXPECT_NEAR(Project().geo.directionY, std::cos(d), 1e-12);
    }
    // The site's sun for the 3D view's time at the project's current north.
    void SiteSun(double& a, double& b) {
        // The copy carries the project's north of this moment, so a call before the change and one
        // after it give different suns.
        NlPlaceRecord at = Project().place;
        at.dateTime = Project().view3d.dateTime;
        at.dateTimeFlag = Project().view3d.dateTimeFlag;
        host::SimHost::ComputeSun(at, a, b);
    }
};

TEST_F(Writer, WritesThroughTheGeoLocationAndTurnsItsDirection) {
    Project().geo.directionX = 0.0;
    Project().geo.directionY = 1.0;
    ASSERT_EQ(ChangeProjectNorth(82.1794), NoError);
    ExpectTurnedFromUpTo(82.1794);
    // The count tells the two routes apart: the north alone would look the same after a redundant
    // place write.
    EXPECT_EQ(host->CallCount(NL_SEL_SET_PLACE), 0u) << "the geo-location already moved the place north";
}

TEST_F(Writer, FallsBackToThePlaceSettingsAndFixesTheDirection) {
    // With this switch off the geo-location write leaves the place's north behind, so the writer
    // has to follow it with one place write.
    host->switches.geoWriteMovesPlaceNorth = false;
    ASSERT_EQ(ChangeProjectNorth(82.1794), NoError);
    EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_PLACE), 1u);
    const double d = (82.1794 - 90.0) * kDeg;
    EXPECT_NEAR(Project().geo.directionX, -std::sin(d), 1e-12);
}

// The geo-location write refused: the place write then turns the geo-location's north with it (the
// host keeps the two together) but not its direction, which the writer turns afterwards.
TEST_F(Writer, ARefusedGeoLocationWriteStillTurnsItsDirection) {
    for (const bool moves : {true, false}) {
        SCOPED_TRACE(moves ? "moving" : "not moving");
        host->switches.geoWriteMovesPlaceNorth = moves;
        // The second round needs 90 degrees again. Left at 82.1794 by the first, it would have
        // nothing to turn.
        SetPlace(50.0755, 14.4378, 90.0);
        Project().geo.directionX = 0.0;
        Project().geo.directionY = 1.0;
        // Only the first geo-location write fails, so the later one that carries the turned
        // direction gets through.
        host->SetFault(NL_SEL_SET_GEO, host::FaultMode::Once);
        ASSERT_EQ(ChangeProjectNorth(82.1794), NoError);
        ExpectTurnedFromUpTo(82.1794);
    }
}

TEST_F(Writer, ADamagedGeoLocationNorthLeavesItsDirectionAsItWas) {
    // The turn is new north minus old north, and with NaN or an infinity as the old one it has no
    // finite value. The place must still get its north.
    for (const double damaged : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        for (const bool moves : {true, false}) {
            host->switches.geoWriteMovesPlaceNorth = moves;
            Project().geo.north = damaged;
            Project().geo.directionX = 0.6;
            Project().geo.directionY = 0.8;
            ASSERT_EQ(ChangeProjectNorth(82.1794), NoError);
            EXPECT_NEAR(NorthDegrees(), 82.1794, 1e-9);
            // Compared exactly: even a turn by zero degrees that rounded the numbers would count
            // as touching the direction.
            EXPECT_EQ(Project().geo.directionX, 0.6) << damaged << (moves ? " moving" : " not moving");
            EXPECT_EQ(Project().geo.directionY, 0.8) << damaged << (moves ? " moving" : " not moving");
            SetPlace(50.0755, 14.4378, 90.0);
        }
    }
}

TEST_F(Writer, WithoutAGeoLocationOnlyThePlaceIsWritten) {
    // With no geo-location to read there is nothing to write back, so the place settings are the
    // only route.
    host->SetFault(NL_SEL_GET_GEO, host::FaultMode::Always);
    ASSERT_EQ(ChangeProjectNorth(100.0), NoError);
    EXPECT_NEAR(NorthDegrees(), 100.0, 1e-9);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_GEO), 0u);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_PLACE), 1u);
}

TEST_F(Writer, WhatTheHostHoldsDecidesNotWhatTheWriteSaid) {
    host->switches.geoWriteMovesPlaceNorth = false;
    // A served fault carries the write out and still returns an error. The north reads back as
    // 100, so the change counts as done.
    host->SetFault(NL_SEL_SET_PLACE, host::FaultMode::Once, host::ErrInjected, 0, /*served=*/true);
    EXPECT_EQ(ChangeProjectNorth(100.0), NoError);
    EXPECT_NEAR(NorthDegrees(), 100.0, 1e-9);

    // The literal does not fit a signed 32-bit integer, hence the cast from unsigned.
    const std::int32_t code = static_cast<std::int32_t>(0x81065555u);
    // This time the write is not carried out: the north stays at 100 instead of 120, and the
    // caller gets the host's own code.
    host->SetFault(NL_SEL_SET_PLACE, host::FaultMode::Once, code);
    EXPECT_EQ(ChangeProjectNorth(120.0), code);
    EXPECT_NEAR(NorthDegrees(), 100.0, 1e-9);
}

TEST_F(Writer, WithoutThe3DSettingsTheNorthIsStillWrittenAndTheSunLeftAlone) {
    // Without the 3D settings there is no earlier sun to compare or restore, so the sun is not
    // even computed.
    host->SetFault(NL_SEL_GET_3D, host::FaultMode::Always);
    ASSERT_EQ(ChangeProjectNorth(100.0), NoError);
    EXPECT_NEAR(NorthDegrees(), 100.0, 1e-9);
    EXPECT_EQ(host->CallCount(NL_SEL_CALC_SUN), 0u);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_3D), 0u);
}

TEST_F(Writer, AProjectionKindThatChangedLeavesTheSunAlone) {
    host->switches.projectionKindFlips = true;
    // The host's reset gives the writer a reason to restore the sun. That sunKind stays 0 shows it
    // held back because the projection kind differed.
    host->switches.northChangeResetsSunKind = true;
    ASSERT_EQ(ChangeProjectNorth(100.0), NoError);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_3D), 0u);
    EXPECT_EQ(Project().view3d.sunKind, 0);
}

TEST_F(Writer, ASiteFollowingSunBothBeforeAndAfterIsLeftToTheHost) {
    ASSERT_EQ(ChangeProjectNorth(100.0), NoError);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_3D), 0u);
    double a, b;
    SiteSun(a, b);
    // The host has recomputed the sun itself, so it already matches the site at the new north
    // without a 3D write.
    EXPECT_NEAR(Project().view3d.sunAngleA, a, 1e-12);
}

// Sun kind 1 before the change, reset by the host afterwards.
struct SunCase {
    const char* label;
    bool matchesSite; // the 3D sun equals the site's sun before the change
    bool inDegrees;   // the 3D record holds degrees
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SunCase& c, std::ostream* os) {
    *os << c.label;
}

class ResetSunKind : public Writer, public ::testing::WithParamInterface<SunCase> {};

TEST_P(ResetSunKind, RecomputesAFollowingSunAndRestoresAnOtherOne) {
    const SunCase& c = GetParam();
    host->switches.northChangeResetsSunKind = true;
    double a0, b0;
    SiteSun(a0, b0);
    // ComputeSun's radians are brought to the unit of the record: 1 / kDeg is about 57.3, and the
    // tolerances below that use it grow with it.
    const double scale = c.inDegrees ? 1.0 / kDeg : 1.0;
    // 1.25 and 0.5 stand for a sun set by hand, one that does not match the site's.
    Project().view3d.sunAngleA = c.matchesSite ? a0 * scale : 1.25;
    Project().view3d.sunAngleB = c.matchesSite ? b0 * scale : 0.5;
    // A copy, taken once the angles are set. `after` below is a reference into the live project
    // instead.
    const NlProjection3D before = Project().view3d;

    ASSERT_EQ(ChangeProjectNorth(82.1794), NoError);
    const NlProjection3D& after = Project().view3d;
    EXPECT_EQ(after.sunKind, 1);
    EXPECT_EQ(after.dateTime.hour, before.dateTime.hour);
    if (c.matchesSite) {
        double a1, b1;
        SiteSun(a1, b1);
        EXPECT_NEAR(after.sunAngleA, a1 * scale, 1e-9);
        EXPECT_NEAR(after.sunAngleB, b1 * scale, 1e-9);
        // Guards against a pass in which the old angles were merely put back.
        EXPECT_GT(std::fabs(after.sunAngleA - before.sunAngleA), 1e-3 * scale)
            << "the sun turned with the north";
    } else {
        // A fixed sun returns bit for bit, with no conversion between degrees and radians on the
        // way.
        EXPECT_EQ(after.sunAngleA, before.sunAngleA);
        EXPECT_EQ(after.sunAngleB, before.sunAngleB);
    }
}

INSTANTIATE_TEST_SUITE_P(Suns, ResetSunKind,
                         ::testing::Values(SunCase{"following_radians", true, false},
                                           SunCase{"following_degrees", true, true},
                                           SunCase{"fixed", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Writer, AFixedSunIsPutBackWithItsKindDateAndTime) {
    // The host moves the sun along with the north here, so a sun of kind 0 keeps its angles only
    // if the writer puts them back, in one 3D write.
    host->switches.sunTurnsWithNorth = true;
    Project().view3d.sunKind = 0;
    Project().view3d.sunAngleA = 1.0;
    Project().view3d.sunAngleB = 0.4;
    const NlProjection3D before = Project().view3d;
    ASSERT_EQ(ChangeProjectNorth(82.1794), NoError);
    EXPECT_EQ(host->CallCount(NL_SEL_SET_3D), 1u);
    EXPECT_EQ(Project().view3d.sunKind, 0);
    EXPECT_EQ(Project().view3d.sunAngleA, before.sunAngleA);
    EXPECT_EQ(Project().view3d.sunAngleB, before.sunAngleB);
}

} // namespace
} // namespace nordlint
