// The compass: where a press or a drag turns the cartographic north, and what a paint draws.
#include "North/Angles.hpp"
#include "Palette/NordlintPalette.hpp"
#include "Palette/PaletteControl.hpp"
#include "tests/palette/PaletteFixture.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace nordlint {
namespace {

using testing::PaletteFixture;
using namespace testing;
using NewDisplay::Primitive;

const Gfx::Color kCircle(170, 170, 170, 255);
const Gfx::Color kBlue(47, 111, 208, 255);
const Gfx::Color kGreyInEffect(160, 160, 160, 255);
const Gfx::Color kOther(150, 150, 150, 255);

class CompassTest : public PaletteFixture {};

// ---- turning the north ----

struct Press {
    // Item coordinates with y growing downwards and the centre at (32, 32), so a smaller y lies
    // towards 90 degrees.
    short x, y;
    const char* angle; // the field while the button is down
};

TEST_F(CompassTest, APressAndReleaseTurnsTheNorthToTheWholeDegreeOfTheDirection) {
    SetPlace(50.0755, 14.4378, 100.0);
    // The angle runs counter-clockwise from the right. For (10, 10) the offsets are 22 left and 22
    // up, giving 135; for (33, 2) they are 1 right and 30 up, giving 88.09, which rounds to 88. By
    // direction alone (34, 30) would give 45, but it is under 3 pixels from the centre and is
    // ignored. The order matters, as that last entry relies on the 88 before it.
    const Press presses[] = {
        {32, 2, "90"},   {62, 32, "0"}, {32, 62, "270"}, {2, 32, "180"},
        {10, 10, "135"}, {33, 2, "88"}, {34, 30, "88"}, // near the centre: the field keeps what the last
                                                        // press left
    };
    OpenPalette();
    for (const Press& p : presses) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        bool processed = false;
        MouseDown(p.x, p.y, &processed);
        EXPECT_TRUE(processed);
        EXPECT_EQ(Text(AngleEdit), p.angle);
        EXPECT_TRUE(thePalette->dragging);
        // Cleared so that the release has to set it again by itself.
        processed = false;
        MouseUp(p.x, p.y, &processed);
        EXPECT_TRUE(processed);
        EXPECT_FALSE(thePalette->dragging);
        EXPECT_NEAR(NorthDegrees(), std::stod(p.angle), 1e-9);
    }
}

TEST_F(CompassTest, APressInTheDeadZoneKeepsTheAngleAndItsReleaseChangesNothing) {
    SetPlace(50.0755, 14.4378, 100.0);
    OpenPalette();
    const std::size_t reports = ReportCount();
    // Both points, (34, 30) and (30, 33), are within 3 pixels of the centre, so neither the press
    // nor the move yields an angle and the release has nothing to commit.
    MouseDown(34, 30);
    EXPECT_EQ(Text(AngleEdit), "100");
    MouseMove(30, 33);
    EXPECT_EQ(Text(AngleEdit), "100");
    MouseUp(30, 33);
    EXPECT_DOUBLE_EQ(NorthDegrees(), 100.0);
    EXPECT_EQ(ReportsSince(reports), 0u);
}

TEST_F(CompassTest, WholeDegreesRoundHalvesAwayFromZero) {
    // Rounding comes first and wrapping into 0 to 359 second: -0.5 becomes -1 and then 359, while
    // 359.5 becomes 360 and then 0. The -179.5 case becomes -180 and wraps to 180.
    const double cases[][2] = {{44.5, 45},   {-0.6, 359},   {-0.5, 359}, {-0.4, 0},
                               {179.5, 180}, {-179.5, 180}, {359.5, 0},  {135.49, 135}};
    for (const auto& c : cases)
        EXPECT_EQ(NordlintPalette::WholeDegreeAngle(c[0]), c[1]) << c[0];
}

TEST_F(CompassTest, ADragAsksTheHostNothingUntilItEndsAndLeavingTheItemEndsIt) {
    OpenPalette();
    // Lets the work left over from the opening run before anything is counted.
    IdleTick(kIdleTickNs);
    const std::size_t reports = ReportCount();
    MouseDown(62, 32);
    // Taken after the press, so calls made by the press itself are outside the count.
    const std::uint64_t calls = host->TotalCalls();
    MouseMove(10, 10);
    IdleFor(2500 * kMs); // several poll intervals
    MouseMove(32, 2);
    EXPECT_EQ(Text(AngleEdit), "90");
    MouseMove(2, 32);
    EXPECT_EQ(Text(AngleEdit), "180");
    // The dragged 180 less the convergence of 7.82 gives 172.18, although the project still holds
    // 90.
    EXPECT_EQ(Text(TrueNorthCheck), "Použít skutečný sever (172,18°)") << "the label follows the drag";
    EXPECT_EQ(host->TotalCalls(), calls) << "no host call while dragging";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0);

    // A refresh from elsewhere does not take the angle from under the mouse.
    host->FireProjectEvent(NL_EVENT_SHARED_CHANGES);
    // The event comes after the call count was checked, because a refresh may ask the host; what
    // matters here is only that the field keeps the dragged angle.
    EXPECT_EQ(Text(AngleEdit), "180");

    MouseExit();
    EXPECT_NEAR(NorthDegrees(), 180.0, 1e-9) << "the last position inside the item";
    EXPECT_FALSE(thePalette->dragging);
    EXPECT_EQ(ReportsSince(reports), 1u);
    // Starts as true so that the false expected below must come from the release being ignored.
    bool processed = true;
    MouseUp(32, 2, &processed);
    EXPECT_FALSE(processed) << "the drag is over";
    MouseMove(32, 62);
    EXPECT_EQ(Text(AngleEdit), "180");
    EXPECT_NEAR(NorthDegrees(), 180.0, 1e-9);
    EXPECT_EQ(ReportsSince(reports), 1u);
}

// The angle is committed only after the drag is over, so the refresh that follows a refused
// commit shows the project's angle again.
TEST_F(CompassTest, AnAngleTheHostRefusesSnapsBackToTheProjects) {
    OpenPalette();
    // Set after the opening: the palette itself works as usual, and only the commit is turned
    // down.
    Project().locationLocked = true;
    MouseDown(2, 32);
    MouseUp(2, 32);
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0);
    EXPECT_EQ(Text(AngleEdit), "90");
    MouseDown(2, 32);
    MouseExit();
    EXPECT_EQ(Text(AngleEdit), "90");
    Type("120");
    // A typed angle is applied after a pause, so time has to pass before the refusal can show in
    // the field.
    IdleFor(1000 * kMs);
    EXPECT_EQ(Text(AngleEdit), "90") << "a typed angle too";
    EXPECT_DOUBLE_EQ(NorthDegrees(), 90.0);
}

TEST_F(CompassTest, ADragOverAPendingEditAppliesWhereTheDragEnds) {
    OpenPalette();
    // Leaves an edit waiting for its pause. The drag must cancel it, or the 95 would overwrite the
    // 270 once the time ran out.
    Type("95");
    MouseDown(32, 62);
    MouseUp(32, 62);
    EXPECT_NEAR(NorthDegrees(), 270.0, 1e-9);
    EXPECT_FALSE(thePalette->editPending);
    const std::size_t reports = ReportCount();
    IdleFor(2000 * kMs);
    EXPECT_EQ(ReportsSince(reports), 0u) << "the typed 95 is not applied afterwards";
}

// ---- painting ----

double Direction(const Primitive& stroke, float cx, float cy) {
    // The first stroke of an arrow starts at its tip.
    return NormalizeAngle(std::atan2(cy - stroke.points[0].y, stroke.points[0].x - cx) / DegreesToRadians);
}

// Checks one arrow starting at index at. A filled arrow takes five primitives, a polygon and then
// four lines; an outline takes the four lines only. The asserts guard the indexing, but a failed
// one leaves just this helper, and the calling test goes on.
void ExpectArrow(const std::vector<Primitive>& d, std::size_t at, bool filled, const Gfx::Color& colour,
                 double angle) {
    SCOPED_TRACE("arrow at primitive " + std::to_string(at));
    std::size_t first = at;
    if (filled) {
        ASSERT_LT(at, d.size());
        EXPECT_EQ(d[at].kind, Primitive::Kind::Polygon);
        EXPECT_EQ(d[at].background, colour);
        ASSERT_EQ(d[at].points.size(), 4u);
        ++first;
    }
    ASSERT_LE(first + 4, d.size());
    for (std::size_t i = first; i < first + 4; ++i) {
        EXPECT_EQ(d[i].kind, Primitive::Kind::Line);
        EXPECT_EQ(d[i].foreground, colour);
        EXPECT_FLOAT_EQ(d[i].lineWidth, filled ? 1.2f : 1.0f);
    }
    EXPECT_NEAR(Direction(d[first], 32, 32), angle, 1e-3);
    // The tip's distance from the centre tells the two arrows apart: 0.86 * 30.5 = 26.23 for the
    // filled one and 0.80 * 30.5 = 24.4 for the outline.
    const float tip = std::hypot(d[first].points[0].x - 32, d[first].points[0].y - 32);
    EXPECT_NEAR(tip, (filled ? 0.86 : 0.80) * 30.5, 1e-4);
}

void ExpectCircle(const Primitive& p) {
    EXPECT_EQ(p.kind, Primitive::Kind::Arc);
    EXPECT_EQ(p.foreground, kCircle);
    EXPECT_FLOAT_EQ(p.lineWidth, 1.0f);
    EXPECT_FLOAT_EQ(p.centre.x, 32.0f);
    EXPECT_FLOAT_EQ(p.centre.y, 32.0f);
    EXPECT_FLOAT_EQ(p.radius, 30.5f);
    // Only the sweep has to be a full turn; the angle at which the arc starts is left open.
    EXPECT_DOUBLE_EQ(p.endAngle - p.startAngle, 2 * Pi);
}

TEST(CompassArrow, TheFilledArrowOfTheSquareItemPointingUp) {
    NewDisplay::NativeContext context;
    NordlintPalette::DrawNorthArrow(context, 32.0f, 32.0f, 30.5f, 90.0, true, kBlue);
    const NewDisplay::Drawing& d = context.GetDrawing();
    ASSERT_EQ(d.size(), 5u);
    struct P {
        float x, y;
    };
    // Tip, left wing, notch, tip: the left half is solid.
    const P polygon[] = {{32, 5.77f}, {26.815f, 47.25f}, {32, 32}, {32, 5.77f}};
    // With a radius of 30.5 the tip is 26.23 above the centre, at y = 5.77. The wing is 0.17 *
    // 30.5 = 5.185 to the side and 0.5 * 30.5 = 15.25 below, which gives (26.815, 47.25). The
    // notch is the centre itself.
    ASSERT_EQ(d[0].points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(d[0].points[i].x, polygon[i].x, 1e-4) << i;
        EXPECT_NEAR(d[0].points[i].y, polygon[i].y, 1e-4) << i;
    }
    EXPECT_EQ(d[0].background, kBlue);
    // The outline: tip, right wing, notch, left wing, back to the tip.
    const P outline[] = {{32, 5.77f}, {37.185f, 47.25f}, {32, 32}, {26.815f, 47.25f}, {32, 5.77f}};
    // Four lines join five listed points, so each line must start where the one before it ended.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(d[1 + i].points[0].x, outline[i].x, 1e-4);
        EXPECT_NEAR(d[1 + i].points[0].y, outline[i].y, 1e-4);
        EXPECT_NEAR(d[1 + i].points[1].x, outline[i + 1].x, 1e-4);
        EXPECT_NEAR(d[1 + i].points[1].y, outline[i + 1].y, 1e-4);
        EXPECT_FLOAT_EQ(d[1 + i].lineWidth, 1.2f);
        EXPECT_EQ(d[1 + i].foreground, kBlue);
    }

    NewDisplay::NativeContext narrow;
    NordlintPalette::DrawNorthArrow(narrow, 32.0f, 32.0f, 30.5f, 90.0, false, kOther);
    const NewDisplay::Drawing& o = narrow.GetDrawing();
    ASSERT_EQ(o.size(), 4u) << "an outline only";
    // The outline arrow is shorter and slimmer: its tip is at y = 7.6 and its right wing at x =
    // 35.66, against 5.77 and 37.185 for the filled one.
    EXPECT_NEAR(o[0].points[0].y, 32 - 0.80 * 30.5, 1e-4);
    EXPECT_NEAR(o[0].points[1].x, 32 + 0.12 * 30.5, 1e-4);
    EXPECT_FLOAT_EQ(o[0].lineWidth, 1.0f);
}

struct Paint {
    const char* label;
    bool trueNorth;
    double latitude, longitude;
    bool closed;
    // The outline arrow (or none), then the filled one.
    bool outline;
    // Not looked at when outline is false, so those cases simply carry 0.
    double outlineAngle;
    double filledAngle;
    Gfx::Color filledColour;
};

void PrintTo(const Paint& p, std::ostream* os) {
    *os << p.label;
}

class CompassPaint : public CompassTest, public ::testing::WithParamInterface<Paint> {};

TEST_P(CompassPaint, DrawsTheNorthInEffectFilledOverTheOther) {
    const Paint& p = GetParam();
    if (p.closed) {
        // Done before the palette opens, so the compass is painted without ever having had a place
        // to show.
        host->CloseProject();
    } else if (p.trueNorth) {
        // The project's north has to agree with the record written next: 90 less 7.8206 is
        // 82.1794.
        SetPlace(p.latitude, p.longitude, 82.1794);
        // The closing zero byte is appended as a string of its own, because a zero inside the
        // literal would end the text there and be lost.
        SetData(kRecordName, std::string("NLT2 1 7.8206000000 90.0000000000") + std::string(1, '\0'));
    } else {
        SetPlace(p.latitude, p.longitude, 90.0);
    }
    OpenPalette();
    const DG::Driver::ItemInfo compass = PaintCompass();
    const std::vector<Primitive>& d = compass.lastPaint;
    // One circle, five primitives for the filled arrow and, when the other north is known, four
    // for the outline: 10 or 6. The exact count also keeps the fixed indexes below within bounds.
    ASSERT_EQ(d.size(), p.outline ? 10u : 6u);
    ExpectCircle(d[0]);
    if (p.outline)
        ExpectArrow(d, 1, false, kOther, p.outlineAngle);
    // The filled arrow comes last so that it lies over the outline; it starts at index 5 after an
    // outline and at index 1 without one.
    ExpectArrow(d, p.outline ? 5 : 1, true, p.filledColour, p.filledAngle);
}

INSTANTIATE_TEST_SUITE_P(
    States, CompassPaint,
    ::testing::Values(
        // True north is the cartographic one turned clockwise by the convergence.
        Paint{"cartographic", false, 50.0755, 14.4378, false, true, 82.1794, 90.0, kBlue},
        Paint{"true_north", true, 50.0755, 14.4378, false, true, 90.0, 82.1794, kBlue},
        Paint{"outside_the_area", false, 48.8566, 2.3522, false, false, 0.0, 90.0, kBlue},
        // Outside the area in true north only the cartographic arrow is known.
        Paint{"outside_in_true_north", true, 48.8566, 2.3522, false, false, 0.0, 90.0, kBlue},
        Paint{"disabled_without_a_project", false, 0, 0, true, false, 0.0, 90.0, kGreyInEffect}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CompassTest, TheHostRepaintsItAfterEveryChangeOfTheAngle) {
    OpenPalette();
    IdleTick(kIdleTickNs);
    // The baseline is taken after a tick, so a repaint still due from the opening is not mistaken
    // for one caused by typing.
    std::uint32_t paints = Item(Compass).paints;
    Type("120");
    IdleTick(kIdleTickNs);
    EXPECT_GT(Item(Compass).paints, paints) << "typing redraws";
    // Index 5 is the polygon of the filled arrow, after the circle and four outline strokes. Its
    // first point is the tip too, so Direction works on it as on a stroke.
    EXPECT_NEAR(Direction(Item(Compass).lastPaint[5], 32, 32), 120.0, 1e-3);
    paints = Item(Compass).paints;
    // The button stays down across the tick, so this repaint happens during the drag and not
    // because of a commit.
    MouseDown(2, 32);
    IdleTick(kIdleTickNs);
    EXPECT_GT(Item(Compass).paints, paints) << "dragging redraws";
    EXPECT_NEAR(Direction(Item(Compass).lastPaint[5], 32, 32), 180.0, 1e-3);
    MouseUp(2, 32);
}

} // namespace
} // namespace nordlint
