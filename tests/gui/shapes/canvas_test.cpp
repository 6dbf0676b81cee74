// Mouse actions on the canvas: dispatch through the handler chains and the default drag behaviour.
#include "fixture.h"

#include <string>

namespace {

// One handler call as the tests compare it; the attachment is left out. The defaulted comparison
// matches the coordinates exactly, which works because the tests use whole pixels and whole
// logical positions.
struct Call {
    std::string what;
    double x, y;
    int keys;
    bool operator==(const Call&) const = default;
};

// GoogleTest finds this operator through the argument's namespace and prints a failed comparison
// as readable calls instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.what << "(" << c.x << ", " << c.y << ", keys " << c.keys << ")";
}

// Records every call; passes it on to the previous handler when asked to.
class RecordingHandler : public ShapeEvtHandler {
public:
    // The shape is passed twice: as the previous handler, which receives what is passed on, and as
    // the shape handled. A second handler on the same shape must have its previous handler
    // replaced, or it would bypass the first.
    RecordingHandler(Shape* shape, std::vector<Call>& calls, bool passOn)
        : ShapeEvtHandler(shape, shape), calls_(calls), passOn_(passOn) {}

    // Recording comes before passing on, so the order of entries is the order in which the calls
    // arrived, whatever the default then does to the shape.
    void OnLeftClick(double x, double y, int keys, int attachment) override {
        calls_.push_back({"click", x, y, keys});
        if (passOn_)
            ShapeEvtHandler::OnLeftClick(x, y, keys, attachment);
    }
    void OnBeginDragLeft(double x, double y, int keys, int attachment) override {
        calls_.push_back({"begin", x, y, keys});
        if (passOn_)
            ShapeEvtHandler::OnBeginDragLeft(x, y, keys, attachment);
    }
    void OnDragLeft(double x, double y, int keys, int attachment) override {
        calls_.push_back({"drag", x, y, keys});
        if (passOn_)
            ShapeEvtHandler::OnDragLeft(x, y, keys, attachment);
    }
    void OnEndDragLeft(double x, double y, int keys, int attachment) override {
        calls_.push_back({"end", x, y, keys});
        if (passOn_)
            ShapeEvtHandler::OnEndDragLeft(x, y, keys, attachment);
    }

private:
    // Held by reference because the handler itself is given away to the shape; the test reads its
    // own vector afterwards. That vector has to be alive for every mouse event sent to the shape.
    std::vector<Call>& calls_;
    bool passOn_;
};

using CanvasEventTest = CanvasTest;

TEST_F(CanvasEventTest, HandlerSeesClickAndDragInLogicalCoordinates) {
    // Scrolled by (20, 10) pixels: the ellipse at logical (150, 110) shows at device (130, 100).
    canvas->SetScrollbars(2, 2, 500, 500, 10, 5);
    EllipseShape* e = add_ellipse(150, 110);
    std::vector<Call> calls;
    e->SetEventHandler(std::make_unique<RecordingHandler>(e, calls, true));

    // Device (130, 100) plus the scroll offset (20, 10) is the centre, (150, 110). The release is
    // 1 and 2 pixels away, which still counts as a click, and the click reports the release point:
    // (151, 112).
    press(130, 100);
    release(131, 102);
    EXPECT_EQ(calls, (std::vector<Call>{{"click", 151, 112, 0}}));
    EXPECT_EQ(e->GetX(), 150) << "a click moves nothing";

    calls.clear();
    mouse(wxEVT_LEFT_DOWN, 130, 100, true, true);
    mouse(wxEVT_MOTION, 132, 103, true, true); // within the tolerance: still a click
    // Ten pixels from the press, so the drag starts here. This one motion yields two calls: a
    // begin with the press point, then a drag with the current point, logical (160, 114).
    mouse(wxEVT_MOTION, 140, 104, true, true);
    EXPECT_EQ(canvas->GetDragOutline(), wxRealPoint(160, 114));
    mouse(wxEVT_MOTION, 160, 110, true, true);
    EXPECT_EQ(canvas->GetDragOutline(), wxRealPoint(180, 120));
    EXPECT_EQ(e->GetX(), 150) << "only the outline moves during the drag";
    mouse(wxEVT_LEFT_UP, 160, 110, false, true);
    const std::vector<Call> expected = {
        {"begin", 150, 110, SHAPE_KEY_SHIFT}, // where the button went down
        {"drag", 160, 114, SHAPE_KEY_SHIFT},
        {"drag", 180, 120, SHAPE_KEY_SHIFT},
        {"end", 180, 120, SHAPE_KEY_SHIFT},
    };
    EXPECT_EQ(calls, expected);
    // Passed on, the default end of the drag moved the shape by the mouse's way.
    EXPECT_EQ(e->GetX(), 180);
    // The mouse went from logical (150, 110) to (180, 120), so the centre moves by (30, 10).
    EXPECT_EQ(e->GetY(), 120);
    EXPECT_FALSE(canvas->GetDragOutline());
}

// The fixture's drag sends a press, two motions and a release, which arrive as begin, drag, drag
// and end: four calls. The shape itself does not carry out the move; that is left to the default
// at the end of the chain, which this handler cuts off.
TEST_F(CanvasEventTest, HandlerThatDoesNotPassOnKeepsTheShapeInPlace) {
    EllipseShape* e = add_ellipse(100, 100);
    std::vector<Call> calls;
    e->SetEventHandler(std::make_unique<RecordingHandler>(e, calls, false));
    drag(100, 100, 200, 150);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(e->GetX(), 100);
    EXPECT_EQ(e->GetY(), 100);
    EXPECT_FALSE(canvas->GetDragOutline());
}

TEST_F(CanvasEventTest, TwoHandlersInAChainBothSeeTheCallBeforeTheDefault) {
    EllipseShape* e = add_ellipse(100, 100);
    std::vector<Call> inner, outer;
    e->SetEventHandler(std::make_unique<RecordingHandler>(e, inner, true));
    auto second = std::make_unique<RecordingHandler>(e, outer, true);
    // Links outer to inner to shape. This has to come before the installation below, after which
    // GetEventHandler would no longer return the inner handler, and the moved-from pointer could
    // not be used.
    second->SetPreviousHandler(e->GetEventHandler());
    e->SetEventHandler(std::move(second));
    drag(100, 100, 140, 100);
    EXPECT_EQ(outer.size(), 4u);
    EXPECT_EQ(inner, outer);
    EXPECT_EQ(e->GetX(), 140);
}

TEST_F(CanvasEventTest, DefaultEndOfDragMovesTheShapeAndLaysItsLinesOntoTheOutlines) {
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 100);
    EllipseShape* c = add_ellipse(100, 250);
    LineShape* ab = add_line(a, b, {}, false);
    LineShape* ca = add_line(c, a, {{60, 180}});

    // The press is (10, -5) from the centre (100, 100). The mouse travels (80, 60), so the centre
    // must end at (180, 160), still (10, -5) short of the release point (190, 155).
    drag(110, 95, 190, 155); // grabbed off-centre: the centre keeps its offset from the mouse
    EXPECT_EQ(a->GetX(), 180);
    EXPECT_EQ(a->GetY(), 160);

    const wxRealPoint abFirst = ab->GetControlPoints().front();
    const wxRealPoint abLast = ab->GetControlPoints().back();
    EXPECT_TRUE(on_outline(*a, abFirst));
    EXPECT_TRUE(on_outline(*b, abLast));
    // A straight two-point line: both ends lie on the segment between the centres.
    const double cross = (abLast.x - abFirst.x) * (b->GetY() - a->GetY()) -
                         (abLast.y - abFirst.y) * (b->GetX() - a->GetX());
    // The cross product of the line with the vector between the centres is zero when the two are
    // parallel. Ends on the far sides of the ellipses would pass that too, so the next two checks
    // require the sides that face each other.
    EXPECT_NEAR(cross, 0, 1e-6);
    EXPECT_GT(abFirst.x, a->GetX());
    EXPECT_LT(abLast.x, b->GetX());

    // Here the moved shape is the line's target, not its source: lines that arrive at a shape are
    // laid again just like those that leave it.
    EXPECT_TRUE(on_outline(*c, ca->GetControlPoints().front()));
    EXPECT_TRUE(on_outline(*a, ca->GetControlPoints().back()));
    EXPECT_EQ(ca->GetControlPoints()[1], wxRealPoint(60, 180)) << "interior points are the caller's";
}

// Moves the interior points of its shape's lines by the drag's way before passing the end on, as the
// network view carries a dragged vertex's lines along.
class CarryingHandler : public ShapeEvtHandler {
public:
    explicit CarryingHandler(Shape* shape) : ShapeEvtHandler(shape, shape) {}
    // Remembers the press point, from which the end of the drag computes the whole way. Without a
    // begin first, the end would shift the points by the full mouse position.
    void OnBeginDragLeft(double x, double y, int keys, int attachment) override {
        x0_ = x;
        y0_ = y;
        ShapeEvtHandler::OnBeginDragLeft(x, y, keys, attachment);
    }
    void OnEndDragLeft(double x, double y, int keys, int attachment) override {
        // Index 0 and the last index are the ends on the outlines and are skipped. Writing the
        // bound as i + 1 keeps the unsigned arithmetic from wrapping on an empty list.
        for (LineShape* line : GetShape()->GetLines())
            for (std::size_t i = 1; i + 1 < line->GetControlPoints().size(); ++i) {
                const wxRealPoint q = line->GetControlPoints()[i];
                line->SetControlPoint(i, wxRealPoint(q.x + x - x0_, q.y + y - y0_));
            }
        // Must stay after the loop: the default lays the line ends towards their neighbouring
        // points, so it needs those points in their final place.
        ShapeEvtHandler::OnEndDragLeft(x, y, keys, attachment);
    }

private:
    double x0_ = 0, y0_ = 0;
};

TEST_F(CanvasEventTest, EndsAreLaidAfterTheHandlerMovedTheInteriorPoints) {
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 100);
    LineShape* line = add_line(a, b, {{200, 100}});
    a->SetEventHandler(std::make_unique<CarryingHandler>(a));
    drag(100, 100, 100, 200);
    EXPECT_EQ(line->GetControlPoints()[1], wxRealPoint(200, 200));
    // Both ends aim at the moved point: the far end too, although its shape stayed.
    const wxRealPoint last = line->GetControlPoints().back();
    // From (300, 100) towards (200, 200) the outline is met at about (284.6, 115.4). Aimed at the
    // old point (200, 100), the end would have stayed at y = 100.
    EXPECT_TRUE(on_outline(*b, last));
    EXPECT_LT(last.x, 300);
    EXPECT_GT(last.y, 100);
    const wxRealPoint first = line->GetControlPoints().front();
    EXPECT_TRUE(on_outline(*a, first));
    EXPECT_NEAR(first.y, 200, 1e-9);
    EXPECT_NEAR(first.x, 130, 1e-9);
}

TEST_F(CanvasEventTest, LinesAreClickedButNotDragged) {
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 100);
    LineShape* line = add_line(a, b, {}, false);
    std::vector<Call> calls;
    line->SetEventHandler(std::make_unique<RecordingHandler>(line, calls, true));
    // A copy, so that a change made to the line by the drag would show in the comparison.
    const std::vector<wxRealPoint> before = line->GetControlPoints();

    // Starts on the line, which runs from x = 130 to 270 at y = 100. Moving past the tolerance
    // also rules out a click, so the handler hears nothing at all.
    drag(200, 100, 200, 160);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(line->GetControlPoints(), before);

    press(200, 101);
    release(200, 101);
    EXPECT_EQ(calls, (std::vector<Call>{{"click", 200, 101, 0}}));
}

TEST_F(CanvasEventTest, PressOnTheBackgroundReachesNoShape) {
    EllipseShape* e = add_ellipse(100, 100);
    std::vector<Call> calls;
    e->SetEventHandler(std::make_unique<RecordingHandler>(e, calls, true));
    // The shape under the press decides who gets the calls, not the one under the release.
    drag(250, 250, 100, 100); // ends over the shape
    press(250, 250);
    release(250, 250);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(canvas->HasCapture());
}

TEST_F(CanvasEventTest, LostCaptureAbandonsTheDrag) {
    EllipseShape* e = add_ellipse(100, 100);
    std::vector<Call> calls;
    e->SetEventHandler(std::make_unique<RecordingHandler>(e, calls, true));
    press(100, 100);
    move_to(150, 100);
    // Makes sure that a drag is really in progress; otherwise the checks after the lost capture
    // would pass without testing anything.
    ASSERT_TRUE(canvas->GetDragOutline());
    wxMouseCaptureLostEvent lost(canvas->GetId());
    lost.SetEventObject(canvas);
    canvas->ProcessWindowEvent(lost);
    EXPECT_FALSE(canvas->GetDragOutline());
    // The button comes up after the drag was abandoned: this must produce neither an end nor a
    // click.
    release(150, 100);
    EXPECT_EQ(calls.size(), 2u) << "begin and one drag, no end";
    EXPECT_EQ(e->GetX(), 100);
}

TEST_F(CanvasEventTest, ClearingTheDiagramDuringADragAbandonsIt) {
    // As a new drawing of the tab does; the canvas must not reach the deleted shape afterwards.
    add_ellipse(100, 100);
    press(100, 100);
    move_to(150, 100);
    diagram.DeleteAllShapes();
    EXPECT_FALSE(canvas->GetDragOutline());
    // The button is still reported as down here, yet the motion must not revive the drag on the
    // deleted shape.
    move_to(160, 100);
    release(160, 100);
    EXPECT_FALSE(canvas->HasCapture());
}

} // namespace
