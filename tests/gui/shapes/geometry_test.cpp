// Hit-testing, control points and line ends on the ellipse outlines.
#include "fixture.h"

#include <cmath>

namespace {

using GeometryTest = CanvasTest;

// Compares each axis separately, so the tolerance describes a square around the point, not a
// circle.
bool near(const wxRealPoint& a, const wxRealPoint& b, double tolerance = 1e-9) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST_F(GeometryTest, EllipseIsHitInsideOnly) {
    // A 60 x 36 ellipse at (100, 100): semi-axes 30 and 18.
    const EllipseShape* e = add_ellipse(100, 100);
    // A point is inside when the squares of its offsets, each divided by its semi-axis, add up to
    // less than 1. (120, 110) gives 0.44 + 0.31 = 0.75 and is hit; (125, 113) gives 0.69 + 0.52 =
    // 1.22 and is not.
    const struct {
        double x, y;
        bool hit;
    } cases[] = {
        {100, 100, true},    {129.9, 100, true}, {130.1, 100, false}, {100, 117.9, true},
        {100, 118.1, false}, {125, 113, false}, // inside the bounding box, outside the ellipse
        {120, 110, true},    {70.5, 100, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(e->HitTest(c.x, c.y), c.hit) << "(" << c.x << ", " << c.y << ")";
}

TEST_F(GeometryTest, LineIsHitNearItsCurveOnly) {
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 100);
    LineShape* straight = add_line(a, b, {}, false);
    // The line runs from x = 130 to 270 at y = 100. With its initial pen, 3 units off is a hit and
    // 5 is a miss; a pen of width 12 reaches 6 to each side, so the same 5 then hits.
    EXPECT_TRUE(straight->HitTest(200, 103));
    EXPECT_FALSE(straight->HitTest(200, 105));
    EXPECT_FALSE(straight->HitTest(120, 100)) << "the line ends on the outline, not at the centre";
    straight->SetPen(wxPen(*wxRED, 12));
    EXPECT_TRUE(straight->HitTest(200, 105)) << "a thick line is hit within half its width";

    EllipseShape* c = add_ellipse(100, 250);
    EllipseShape* d = add_ellipse(300, 250);
    LineShape* curve = add_line(c, d, {{200, 190}});
    // The curve passes through its interior point (200, 190), while both ends sit near y = 250.
    // The misses below it show that neither the chord nor the area under the curve counts.
    EXPECT_TRUE(curve->HitTest(200, 190));
    EXPECT_TRUE(curve->HitTest(200, 193));
    EXPECT_FALSE(curve->HitTest(200, 250)) << "the chord between the ends is not the curve";
    EXPECT_FALSE(curve->HitTest(200, 220));
}

TEST_F(GeometryTest, TopmostShownShapeWins) {
    EllipseShape* below = add_ellipse(100, 100);
    EllipseShape* above = add_ellipse(130, 100);
    EllipseShape* far = add_ellipse(300, 100);
    // At y = 100 the two ellipses cover x from 70 to 130 and from 100 to 160, so 115 lies in both
    // and the one added later wins, while 80 lies in the first alone.
    EXPECT_EQ(canvas->FindShape(115, 100), above);
    EXPECT_EQ(canvas->FindShape(80, 100), below);
    EXPECT_EQ(canvas->FindShape(200, 200), nullptr);

    above->Show(false);
    EXPECT_EQ(canvas->FindShape(115, 100), below);
    // Needed for the last check, which expects this ellipse to be found again.
    above->Show(true);

    // A line added later lies above the ellipses it crosses.
    LineShape* line = add_line(below, far, {}, false);
    EXPECT_EQ(canvas->FindShape(150, 100), line);
    // Ten units beside the line is out of its reach, so the search goes on to the ellipse below
    // it.
    EXPECT_EQ(canvas->FindShape(150, 110), above);
}

TEST_F(GeometryTest, LineEndsLieOnTheOutlines) {
    // Each case: the two centres, the interior control points, where the ends must be (NaN: only checked
    // to lie on the outline, on the ray towards the neighbouring point).
    const double any = std::nan("");
    // Semi-axes are 30 and 18, so an end on a horizontal ray is 30 from its centre and one on a
    // vertical ray 18: 50 + 18 = 68 and 250 - 18 = 232. In the last row the neighbour coincides
    // with the source's centre and gives no direction; the end is expected on the side of the
    // other centre.
    const struct {
        wxRealPoint from, to;
        std::vector<wxRealPoint> interior;
        wxRealPoint first, last;
    } cases[] = {
        {{100, 100}, {300, 100}, {}, {130, 100}, {270, 100}},           // left and right extremes
        {{300, 100}, {100, 100}, {{200, 100}}, {270, 100}, {130, 100}}, // the other way, through the middle
        {{100, 50}, {100, 250}, {{100, 150}}, {100, 68}, {100, 232}},   // bottom and top extremes
        {{100, 100}, {200, 200}, {}, {any, any}, {any, any}},
        {{100, 100}, {300, 100}, {{150, 20}, {250, 180}}, {any, any}, {any, any}},
        {{100, 100}, {300, 100}, {{100, 100}}, {130, 100}, {270, 100}}, // neighbour on a centre
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Each case starts from an empty diagram, which makes the shape pointers of the previous
        // round invalid.
        diagram.DeleteAllShapes();
        EllipseShape* from = add_ellipse(c.from.x, c.from.y);
        EllipseShape* to = add_ellipse(c.to.x, c.to.y);
        LineShape* line = add_line(from, to, c.interior);
        const std::vector<wxRealPoint>& points = line->GetControlPoints();
        // Stops the test before the front, back and index accesses below could run past a list of
        // the wrong length.
        ASSERT_EQ(points.size(), c.interior.size() + 2);
        const wxRealPoint& first = points.front();
        const wxRealPoint& last = points.back();
        EXPECT_TRUE(on_outline(*from, first)) << "case " << i;
        EXPECT_TRUE(on_outline(*to, last)) << "case " << i;
        // NaN compares unequal even to itself, hence isnan. Testing one coordinate is enough
        // because each row gives either both ends or neither.
        if (!std::isnan(c.first.x)) {
            EXPECT_TRUE(near(first, c.first)) << "case " << i << ": " << first.x << ", " << first.y;
            EXPECT_TRUE(near(last, c.last)) << "case " << i << ": " << last.x << ", " << last.y;
        } else {
            // On the ray from the centre towards the neighbouring point (or the other centre).
            auto aims = [](const wxRealPoint& centre, const wxRealPoint& end, const wxRealPoint& target) {
                // A cross product near zero puts the end on the line through centre and target;
                // the positive dot product then excludes the opposite side of the ellipse.
                const double cross = (end.x - centre.x) * (target.y - centre.y) -
                                     (end.y - centre.y) * (target.x - centre.x);
                const double dot = (end.x - centre.x) * (target.x - centre.x) +
                                   (end.y - centre.y) * (target.y - centre.y);
                return std::abs(cross) < 1e-6 && dot > 0;
            };
            const wxRealPoint towardFirst = c.interior.empty() ? c.to : c.interior.front();
            const wxRealPoint towardLast = c.interior.empty() ? c.from : c.interior.back();
            EXPECT_TRUE(aims(c.from, first, towardFirst)) << "case " << i;
            EXPECT_TRUE(aims(c.to, last, towardLast)) << "case " << i;
        }
        for (std::size_t k = 0; k < c.interior.size(); ++k)
            EXPECT_TRUE(near(points[k + 1], c.interior[k])) << "case " << i << ": interior point " << k;
    }
}

TEST_F(GeometryTest, ControlPointsStayInOrderAndMoveOnlyAsSet) {
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 100);
    LineShape* line = add_line(a, b, {{150, 60}, {200, 50}, {250, 60}});
    // Indices count the end on the outline as 0, so 2 is the middle interior point, which goes
    // from (200, 50) to (200, 40).
    line->SetControlPoint(2, wxRealPoint(200, 40));
    const std::vector<wxRealPoint> interior = {{150, 60}, {200, 40}, {250, 60}};
    for (std::size_t k = 0; k < interior.size(); ++k)
        EXPECT_TRUE(near(line->GetControlPoints()[k + 1], interior[k])) << k;

    // SetX and SetY place the shape only; Move lays the ends again and leaves the interior points alone.
    const wxRealPoint firstBefore = line->GetControlPoints().front();
    a->SetX(80);
    a->SetY(140);
    EXPECT_TRUE(near(line->GetControlPoints().front(), firstBefore));
    // The shape is already at (80, 140), so Move has to lay the ends even when the position does
    // not change. The fixture's add_line relies on the same behaviour to lay a new line.
    a->Move(80, 140);
    EXPECT_TRUE(on_outline(*a, line->GetControlPoints().front()));
    for (std::size_t k = 0; k < interior.size(); ++k)
        EXPECT_TRUE(near(line->GetControlPoints()[k + 1], interior[k])) << k;
    EXPECT_TRUE(on_outline(*b, line->GetControlPoints().back()));
}

TEST_F(GeometryTest, SplineRunsThroughEveryControlPoint) {
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 200);
    LineShape* line = add_line(a, b, {{150, 40}, {220, 260}, {260, 120}});
    const std::vector<wxRealPoint> drawn = line->GetDrawnPoints();
    ASSERT_GT(drawn.size(), line->GetControlPoints().size());
    // The drawn points are a finer list than the control points, and each control point must
    // appear in it, ends included. A curve that is merely pulled towards its interior points would
    // fail here.
    for (const wxRealPoint& p : line->GetControlPoints()) {
        bool found = false;
        for (const wxRealPoint& d : drawn)
            found = found || near(d, p, 1e-9);
        EXPECT_TRUE(found) << p.x << ", " << p.y;
        EXPECT_TRUE(line->HitTest(p.x, p.y));
    }
    line->SetSpline(false);
    // Without the spline the line is drawn straight from one control point to the next, with
    // nothing added: five points here, three interior ones and two ends.
    EXPECT_EQ(line->GetDrawnPoints().size(), line->GetControlPoints().size());
}

} // namespace
