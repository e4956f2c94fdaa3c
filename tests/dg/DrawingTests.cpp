// One paint of a user item, recorded primitive by primitive.
#include "tests/dg/DgFixture.hpp"

namespace dgtest {
namespace {

using NewDisplay::Primitive;

// Setting a style or moving the pen records nothing. The six primitives are the arc, two lines,
// two polygons and the line after them, each with the colours and width set when it was drawn.
TEST(NativeContext, RecordsEachPrimitiveWithTheStyleInForce) {
    NewDisplay::NativeContext c;
    const Gfx::Color grey(150, 150, 150), blue(47, 111, 208);
    c.SetForeColor(grey);
    c.SetLineWidth(1.0f);
    c.Arc(NewDisplay::DisplayArc::CreateFullCircle({32.0f, 32.0f}, 30.5f));
    c.MoveTo(1, 2);
    c.LineTo(3, 4);
    c.LineTo(5, 6);
    c.SetForeColor(blue);
    c.SetBackColor(blue);
    c.SetLineWidth(1.2f);
    c.BeginPolygon();
    c.MoveTo(32, 5.77f);
    c.LineTo(37.185f, 47.25f);
    c.LineTo(32, 32);
    c.LineTo(32, 5.77f);
    // Moving inside an open polygon finishes the current one and starts the next, so a single
    // begin and end pair yields d[3] with four points and d[4] with three.
    c.MoveTo(0, 0); // a second polygon
    c.LineTo(1, 0);
    c.LineTo(0, 1);
    c.EndPolygon();
    c.EndPolygon(); // unmatched: nothing
    // With the polygon ended this is a plain line again, from (0, 1) to (9, 9).
    c.LineTo(9, 9);

    const NewDisplay::Drawing& d = c.GetDrawing();
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0].kind, Primitive::Kind::Arc);
    EXPECT_EQ(d[0].foreground, grey);
    EXPECT_EQ(d[0].centre.x, 32.0f);
    EXPECT_EQ(d[0].radius, 30.5f);
    EXPECT_EQ(d[0].startAngle, 0.0);
    EXPECT_DOUBLE_EQ(d[0].endAngle, 2 * 3.141592653589793);

    EXPECT_EQ(d[1].kind, Primitive::Kind::Line);
    ASSERT_EQ(d[1].points.size(), 2u);
    EXPECT_EQ(d[1].points[0].x, 1);
    EXPECT_EQ(d[1].points[1].y, 4);
    EXPECT_EQ(d[2].points[0].x, 3) << "the next line starts where the last ended";
    EXPECT_EQ(d[2].foreground, grey);

    EXPECT_EQ(d[3].kind, Primitive::Kind::Polygon);
    EXPECT_EQ(d[3].background, blue);
    EXPECT_EQ(d[3].lineWidth, 1.2f);
    ASSERT_EQ(d[3].points.size(), 4u);
    EXPECT_EQ(d[3].points[1].x, 37.185f);
    EXPECT_EQ(d[3].points[3].y, 5.77f);
    EXPECT_EQ(d[4].kind, Primitive::Kind::Polygon);
    EXPECT_EQ(d[4].points.size(), 3u);

    EXPECT_EQ(d[5].kind, Primitive::Kind::Line);
    EXPECT_EQ(d[5].points[0].x, 0) << "from the last point of the polygon";
    EXPECT_EQ(d[5].points[1].x, 9);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one.
DG::Driver::ItemInfo Compass(const TestPalette& p) {
    DG::Driver::ItemInfo info;
    EXPECT_TRUE(DG::Driver::GetItem(p, CompassId, info));
    return info;
}

TEST_F(DgTest, TheHostPaintsWhatWasInvalidatedAndKeepsTheLastPaint) {
    TestPalette p;
    EXPECT_EQ(DG::Driver::PaintPending(p), 0) << "hidden";
    p.Show();
    EXPECT_TRUE(Compass(p).paintPending) << "a palette that appears paints";
    EXPECT_EQ(DG::Driver::PaintPending(p), 1);
    EXPECT_EQ(DG::Driver::PaintPending(p), 0) << "nothing left to paint";

    DG::Driver::ItemInfo first = Compass(p);
    EXPECT_EQ(first.paints, 1u);
    ASSERT_EQ(first.lastPaint.size(), 2u);
    EXPECT_EQ(first.lastPaint[0].kind, NewDisplay::Primitive::Kind::Arc);
    EXPECT_EQ(first.lastPaint[0].centre.x, 32.0f);
    EXPECT_EQ(first.lastPaint[1].kind, NewDisplay::Primitive::Kind::Polygon);
    EXPECT_EQ(first.lastPaint[1].background, Gfx::Color(47, 111, 208));

    p.compass.Invalidate();
    // Disabling asks for a paint too, but the two requests merge into one, and only the explicit
    // Invalidate counts in `invalidations`.
    p.compass.Disable(); // repainted once, in the disabled look
    EXPECT_EQ(DG::Driver::PaintPending(p), 1);
    DG::Driver::ItemInfo second = Compass(p);
    EXPECT_EQ(second.paints, 2u);
    EXPECT_EQ(second.invalidations, 1u);
    ASSERT_EQ(second.lastPaint.size(), 2u) << "a paint replaces the one before";
    EXPECT_EQ(second.lastPaint[1].background, Gfx::Color(160, 160, 160));

    // With false as second argument the paint stays pending; with true, below, it happens before
    // the call returns. Both count as redraws.
    p.compass.Redraw(true, false);
    EXPECT_TRUE(Compass(p).paintPending);
    p.events.clear();
    p.compass.Redraw(true, true);
    EXPECT_EQ(p.events, (std::vector<std::string>{"paint"})) << "at once";
    EXPECT_FALSE(Compass(p).paintPending);
    EXPECT_EQ(Compass(p).redraws, 2u);

    p.Hide();
    p.compass.Redraw(true, true);
    EXPECT_TRUE(Compass(p).paintPending) << "hidden: painted when shown";
    EXPECT_EQ(DG::Driver::Paint(p, CompassId), DG::Driver::Result::NotVisible);
    // Visibility is checked before the kind of item: the same call on the label gives WrongKind
    // once the palette is shown.
    EXPECT_EQ(DG::Driver::Paint(p, LabelId), DG::Driver::Result::NotVisible);
    p.Show();
    EXPECT_EQ(DG::Driver::Paint(p, LabelId), DG::Driver::Result::WrongKind);
    EXPECT_EQ(DG::Driver::Paint(p, CompassId), DG::Driver::Result::Done);
    // The first show, the disabled look, the immediate Redraw and the explicit Paint make four;
    // the Redraw while hidden and the refused calls add none.
    EXPECT_EQ(Compass(p).paints, 4u);
}

TEST_F(DgTest, AContextOutsideAPaintOrOutlivingItsDialogDrawsNowhere) {
    auto p = std::make_unique<TestPalette>();
    // An event made by hand, outside any paint of the host: the context still records its own
    // line, but nothing reaches the item's lastPaint.
    DG::UserItemUpdateEvent stray(&p->compass);
    {
        NewDisplay::UserItemUpdateNativeContext c(stray);
        c.MoveTo(0, 0);
        c.LineTo(1, 1);
        EXPECT_EQ(c.GetDrawing().size(), 1u);
    }
    EXPECT_TRUE(Compass(*p).lastPaint.empty());

    // An observer that closes the dialog in the middle of its paint.
    struct Closer : DG::UserItemObserver {
        // Points at the test's own unique_ptr, so that the handler can destroy the palette and the
        // test can see it gone.
        std::unique_ptr<TestPalette>* owner;
        void UserItemUpdate(const DG::UserItemUpdateEvent& ev) override {
            NewDisplay::UserItemUpdateNativeContext c(ev);
            c.MoveTo(0, 0);
            // Destroys the dialog and the item being painted while the context is still in use;
            // the next LineTo and the context's destructor must cope without them.
            owner->reset();
            c.LineTo(2, 2);
        }
    } closer;
    closer.owner = &p;
    p->compass.Detach(*p);
    // Attached before Show, so that the very first paint goes to the closer and not to the
    // palette's own handler.
    p->compass.Attach(closer);
    p->Show();
    // The palette dies during this call, yet the paint still counts as one.
    EXPECT_EQ(DG::Driver::PaintPending(*p), 1);
    EXPECT_EQ(p, nullptr);
}

} // namespace
} // namespace dgtest
