// Clicks on vertices and edges of a drawing, and dragging a vertex with its lines, driven through the
// canvas's mouse handling.
#include "gui_testing.h"
#include "view_testing.h"

#include "evthandler.h"
#include "guiApp.h"
#include "guiFrm.h"

#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {

// A mouse event at a point given in canvas pixels (the scroll offset taken off).
void Mouse(GraphCanvas* canvas, wxEventType type, wxRealPoint at, bool leftDown) {
    wxMouseEvent event(type);
    const wxPoint device = canvas->CalcScrolledPosition(wxPoint(wxRound(at.x), wxRound(at.y)));
    event.SetPosition(device);
    event.m_leftDown = leftDown;
    event.SetEventObject(canvas);
    canvas->GetEventHandler()->ProcessEvent(event);
}

void Click(GraphCanvas* canvas, wxRealPoint at) {
    Mouse(canvas, wxEVT_LEFT_DOWN, at, true);
    Mouse(canvas, wxEVT_LEFT_UP, at, false);
}

// A drag from `from` to `to` in whole pixels, through a point in between.
void Drag(GraphCanvas* canvas, wxRealPoint from, wxRealPoint to) {
    Mouse(canvas, wxEVT_LEFT_DOWN, from, true);
    Mouse(canvas, wxEVT_MOTION, (from + to) / 2, true);
    Mouse(canvas, wxEVT_MOTION, to, true);
    Mouse(canvas, wxEVT_LEFT_UP, to, false);
}

wxRealPoint Centre(const Shape* shape) { return wxRealPoint(shape->GetX(), shape->GetY()); }

double Distance(wxRealPoint a, wxRealPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string InformationText() { return wxGetApp().frame->edt_NodeEdgeInfo->GetValue().utf8_string(); }
std::string StatusText() { return wxGetApp().frame->GetStatusBar()->GetStatusText(0).utf8_string(); }

LineShape* LineBetween(const ViewWindow& view, unsigned a, unsigned b) {
    for (LineShape* line : view.Lines()) {
        const unsigned from = HandlerOf(line->GetFrom())->vertex;
        const unsigned to = HandlerOf(line->GetTo())->vertex;
        if ((from == a && to == b) || (from == b && to == a))
            return line;
    }
    return nullptr;
}

// A vertex of degree 3 (two parallel edges count twice) and an edge of probability 0.9, in both modes.
TEST(CanvasClicks, VertexAndEdgeInformation) {
    ViewWindow view;
    Graph network = NetworkFrom("ABC D 0.5\nABC D 0.4\nABC E 0.9\n");
    view.Show(network, {0, 2}, {0, 1, 0});

    Click(view.canvas, Centre(view.VertexShape(0)));
    EXPECT_EQ(InformationText(), "Vertex:\nABC\nDegree: 3");
    EXPECT_EQ(StatusText(), "Vertex: ABC");
    Click(view.canvas, Centre(view.VertexShape(1)));
    EXPECT_EQ(InformationText(), "Vertex:\nD\nDegree: 2");

    LineShape* line = LineBetween(view, 0, 2);
    ASSERT_NE(line, nullptr);
    const auto& points = line->GetControlPoints();
    const wxRealPoint onLine = points[points.size() / 2];
    struct Case {
        bool probabilities;
        const char* information;
        const char* status;
    };
    const Case cases[] = {
        {true, "Edge:\nABC -- E\nProbability: 0.9", "Edge: ABC -- E\tProbability: 0.9"},
        {false, "Edge:\nABC -- E\nWeight: 0.105361", "Edge: ABC -- E\tWeight: 0.105361"},
    };
    for (const Case& c : cases) {
        view.diagram->modIsQLV = c.probabilities;
        Click(view.canvas, onLine);
        EXPECT_EQ(InformationText(), c.information);
        EXPECT_EQ(StatusText(), c.status);
    }
}

// Two vertices one above the other, joined by a straight line whose interior points lie between them.
class DragTest : public testing::Test {
protected:
    void SetUp() override {
        view.Show(network, {0, 1}, {0, 0, 0});
        a = view.VertexShape(0);
        b = view.VertexShape(1);
        line = LineBetween(view, 0, 1);
        ASSERT_TRUE(a && b && line);
        ASSERT_GE(line->GetControlPoints().size(), 3u);
    }

    void ExpectPositionsKept() {
        EXPECT_EQ(view.diagram->xPos, ExpectedXPos(*view.diagram));
        EXPECT_EQ(view.diagram->yPos, ExpectedYPos(*view.diagram));
    }

    // The interior control points.
    std::vector<wxRealPoint> Interior() const {
        const auto& points = line->GetControlPoints();
        return std::vector<wxRealPoint>(points.begin() + 1, points.end() - 1);
    }

    ViewWindow view;
    Graph network = NetworkFrom("A B 0.9\n");
    EllipseShape* a = nullptr;
    EllipseShape* b = nullptr;
    LineShape* line = nullptr;
};

// Dragging A straight away from B to twice the distance moves every interior point at distance t g from B
// to 2 t g from B on the same ray, and the diagram's extent follows.
TEST_F(DragTest, PointsAlongTheLineStretch) {
    const wxRealPoint p0 = Centre(a);
    const wxRealPoint bCentre = Centre(b);
    const wxRealPoint n = bCentre + (p0 - bCentre) * 2;
    const std::vector<wxRealPoint> before = Interior();

    Drag(view.canvas, p0, n);
    EXPECT_DOUBLE_EQ(a->GetX(), n.x);
    EXPECT_DOUBLE_EQ(a->GetY(), n.y);
    EXPECT_EQ(HandlerOf(a)->x0, n.x);
    EXPECT_EQ(HandlerOf(a)->y0, n.y);
    const std::vector<wxRealPoint> after = Interior();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(Distance(after[i], bCentre), 2 * Distance(before[i], bCentre), 1e-6) << "point " << i;
        EXPECT_NEAR(after[i].x, bCentre.x, 1e-6) << "point " << i;
    }
    // The ends lie on the outlines again.
    EXPECT_NEAR(Distance(line->GetControlPoints().front(), Centre(line->GetFrom())), 18, 1e-6);
    ExpectPositionsKept();
    const GraphDiagram& d = *view.diagram;
    EXPECT_FLOAT_EQ(d.layoutHeight, float(*d.yPos.rbegin() - *d.yPos.begin()) + d.nodeHeight);
    EXPECT_FLOAT_EQ(d.layoutWidth, float(*d.xPos.rbegin() - *d.xPos.begin()) + d.nodeWidth);
}

// A sideways drag turns the line: the points keep their fraction of the way to B.
TEST_F(DragTest, PointsFollowATurn) {
    const wxRealPoint p0 = Centre(a);
    const wxRealPoint bCentre = Centre(b);
    const wxRealPoint n = p0 + wxRealPoint(120, 30);
    const std::vector<wxRealPoint> before = Interior();
    Drag(view.canvas, p0, n);
    const std::vector<wxRealPoint> after = Interior();
    const double g = Distance(p0, bCentre);
    const double J = Distance(n, bCentre);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double t = Distance(before[i], bCentre) / g;
        const wxRealPoint expected = bCentre + (n - bCentre) * t;
        EXPECT_NEAR(after[i].x, expected.x, 1e-6 * J) << "point " << i;
        EXPECT_NEAR(after[i].y, expected.y, 1e-6 * J) << "point " << i;
    }
    ExpectPositionsKept();
}

// Dropping a vertex where it was leaves every point on B's side in place, curved edges too.
TEST(CanvasDrag, DropInPlace) {
    ViewWindow view;
    Graph network = NetworkFrom("A B 0.9\nB C 0.5\nC D 1\nA E 0.6\nD E 0.7\n");
    view.Show(network, {0, 1, 2}, {0, 1, 0});
    EllipseShape* e = view.VertexShape(4);
    std::vector<std::vector<wxRealPoint>> before;
    for (LineShape* line : e->GetLines())
        before.push_back(line->GetControlPoints());
    CanvasEvtHandler* handler = HandlerOf(e);
    handler->OnBeginDragLeft(e->GetX() + 3, e->GetY() - 2);
    handler->OnEndDragLeft(e->GetX() + 3, e->GetY() - 2);
    for (std::size_t l = 0; l < before.size(); ++l) {
        const auto& points = e->GetLines()[l]->GetControlPoints();
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, before[l][i].x, 1e-9) << "line " << l << " point " << i;
            EXPECT_NEAR(points[i].y, before[l][i].y, 1e-9) << "line " << l << " point " << i;
        }
    }
    EXPECT_EQ(view.diagram->xPos, ExpectedXPos(*view.diagram));
}

// A point whose x truncates one above its stored value is found through k - 1; one whose value is not
// stored at all is reported on the standard error stream and still moved.
TEST_F(DragTest, StoredCoordinatesOfMovedPoints) {
    const wxRealPoint p0 = Centre(a);
    const wxRealPoint stored = line->GetControlPoints()[1];
    line->SetControlPoint(1, wxRealPoint(std::floor(stored.x) + 1.5, stored.y));
    testing::internal::CaptureStderr();
    Drag(view.canvas, p0, p0 + wxRealPoint(0, -40));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ExpectPositionsKept();

    const wxRealPoint moved = line->GetControlPoints()[1];
    line->SetControlPoint(1, moved + wxRealPoint(50, 70));
    const int k = static_cast<int>(moved.x + 50);
    const int ky = static_cast<int>(moved.y + 70);
    testing::internal::CaptureStderr();
    Drag(view.canvas, Centre(a), Centre(a) + wxRealPoint(0, -20));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pointXPos " + std::to_string(k - 1) + " is not stored in multiset xPos\n" + "pointYPos " +
                  std::to_string(ky - 1) + " is not stored in multiset yPos\n");
    // The stale entries stay; the moved point's new ones are in.
    EXPECT_EQ(view.diagram->xPos.count(static_cast<int>(moved.x)), 1u);
    EXPECT_EQ(view.diagram->xPos.count(static_cast<int>(line->GetControlPoints()[1].x)), 1u);
}

// Degenerate geometry leaves the points where they were: a drop on the other end's centre (J = 0), and
// a point on the dragged vertex's old centre (d = 0).
TEST_F(DragTest, DegenerateGeometry) {
    const std::vector<wxRealPoint> before = Interior();
    CanvasEvtHandler* handler = HandlerOf(a);
    handler->OnBeginDragLeft(a->GetX(), a->GetY());
    handler->OnEndDragLeft(b->GetX(), b->GetY());
    std::vector<wxRealPoint> after = Interior();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]) << "point " << i;
    }
    ExpectPositionsKept();

    a->Move(b->GetX(), b->GetY() - 100);
    view.canvas->RepositionShapes(0, 0, 0, 0, 1); // puts x0, y0 and the sets in step with the move
    line->SetControlPoint(1, Centre(a));
    view.canvas->RepositionShapes(0, 0, 0, 0, 1);
    handler->OnBeginDragLeft(a->GetX(), a->GetY());
    handler->OnEndDragLeft(a->GetX() + 30, a->GetY() - 30);
    EXPECT_EQ(line->GetControlPoints()[1], Centre(a) - wxRealPoint(30, -30));
    for (const wxRealPoint& p : line->GetControlPoints())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    ExpectPositionsKept();
}

} // namespace
