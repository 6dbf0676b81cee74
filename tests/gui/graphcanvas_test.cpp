// The drawing of a laid-out neighbourhood: the edge colour scale, the mapping of layout points to canvas
// pixels, fills, pens, label sizes and the diagram's bookkeeping, zoom, fit, resize and export.
#include "app_frame_testing.h"
#include "gui_testing.h"
#include "view_testing.h"

#include "evthandler.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>
#include <fstream>

// Graphviz last: its headers define TRUE, FALSE, MIN and MAX.
#include <gvc.h>

namespace {

TEST(GraphCanvasLineColor, Scale) {
    struct Case {
        double value;
        wxColour colour;
    };
    const Case cases[] = {
        {0.0, wxColour(200, 255, 200)},
        {0.1, wxColour(160, 255, 160)},
        {0.25, wxColour(100, 255, 100)},
        // 0.3 x 400 and 0.49 x 400 fall just below 120 and 196 in extended precision.
        {0.3, wxColour(81, 255, 81)},
        {0.49, wxColour(5, 255, 5)},
        {0.5, wxColour(0, 255, 0)},
        {0.75, wxColour(0, 168, 0)},
        {0.9, wxColour(0, 115, 0)},
        {1.0, wxColour(0, 80, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphCanvas::GetLineColor(c.value), c.colour) << "value " << c.value;
}

// Settings the drawing reads from the application, put back after each test.
class DrawingTest : public testing::Test {
protected:
    void SetUp() override {
        app.fontSize = 6;
        app.lineWidth = 2;
        app.colorSelV = wxColour(0, 190, 0);
        app.colorDeSelV = wxColour(0, 255, 0);
    }
    void TearDown() override {
        app.fontSize = saved.fontSize;
        app.lineWidth = saved.lineWidth;
        app.colorSelV = saved.colorSelV;
        app.colorDeSelV = saved.colorDeSelV;
    }

    guiFrmApp& app = wxGetApp();
    struct {
        int fontSize, lineWidth;
        wxColour colorSelV, colorDeSelV;
    } saved{app.fontSize, app.lineWidth, app.colorSelV, app.colorDeSelV};
};

// A path A - B - C with D and E beside it.
const char* const SMALL = "A B 0.9\n"
                          "B C 0.5\n"
                          "C D 1\n"
                          "A E 0.6\n"
                          "D E 0.7\n";
enum { A, B, C, D, E };

std::string Rgb(const wxColour& c) {
    return wxString::Format("(%d, %d, %d)", c.Red(), c.Green(), c.Blue()).utf8_string();
}

void SetBoundingBox(Agraph_t* g, const char* bb) { agset(g, const_cast<char*>("bb"), const_cast<char*>(bb)); }

Agnode_t* Node(Agraph_t* g, const char* name) { return agnode(g, const_cast<char*>(name), 0); }

// A layout whose "bb" holds 0 0 300 200, in a 600 x 400 window: at zoom 1 the layout is centred, its
// origin at (150, 300); at zoom 2 it fills the window, the origin at (0, 400).
TEST_F(DrawingTest, LayoutPointsToCanvasPixels) {
    ViewWindow view(600, 400);
    Graph network = NetworkFrom("A B 0.9\n");
    Agraph_t* layout = view.diagram->content.ComputeLayout(network, {0, 1}, {0, 0, 0});
    SetBoundingBox(layout, "0 0 300 200");
    ND_coord(Node(layout, "    0")) = pointf{0, 0};
    ND_coord(Node(layout, "    1")) = pointf{300, 200};

    struct Case {
        float zoom;
        float layoutWidth, canvasWidth;
        wxRealPoint a, b;
        double width, height;
        int points;
    };
    const Case cases[] = {
        {1, 300, 600, {150, 300}, {450, 100}, 57.6, 36, 6},
        {2, 600, 600, {0, 400}, {600, 0}, 115.2, 72, 12},
    };
    for (const Case& c : cases) {
        view.diagram->zoom = c.zoom;
        view.Draw(layout, network);
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom);
        EXPECT_FLOAT_EQ(view.diagram->layoutWidth, c.layoutWidth);
        EXPECT_FLOAT_EQ(view.diagram->layoutHeight, 200 * c.zoom);
        EXPECT_FLOAT_EQ(view.diagram->canvasWidth, c.canvasWidth);
        EXPECT_FLOAT_EQ(view.diagram->canvasHeight, 400);
        EllipseShape* a = view.VertexShape(0);
        EllipseShape* b = view.VertexShape(1);
        ASSERT_TRUE(a && b);
        EXPECT_DOUBLE_EQ(a->GetX(), c.a.x);
        EXPECT_DOUBLE_EQ(a->GetY(), c.a.y);
        EXPECT_DOUBLE_EQ(b->GetX(), c.b.x);
        EXPECT_DOUBLE_EQ(b->GetY(), c.b.y);
        EXPECT_NEAR(a->GetWidth(), c.width, 1e-4);
        EXPECT_NEAR(a->GetHeight(), c.height, 1e-4);
        EXPECT_NEAR(view.diagram->nodeWidth, c.width, 1e-4);
        EXPECT_EQ(a->GetFont().GetPointSize(), c.points);
        EXPECT_EQ(HandlerOf(a)->x0, c.a.x);
        EXPECT_EQ(HandlerOf(a)->y0, c.a.y);
    }
    ReleaseLayout(layout);
}

// Shapes, their order, labels, fills, pens and control points, and xPos / yPos holding exactly the
// vertex centres and the interior control points.
TEST_F(DrawingTest, ShapesOfADrawing) {
    app.colorSelV = wxColour(10, 20, 30);
    app.colorDeSelV = wxColour(40, 50, 60);
    app.lineWidth = 3;
    ViewWindow view;
    Graph network = NetworkFrom(SMALL);
    Agraph_t* layout = view.diagram->content.ComputeLayout(network, {A, B, C}, {0, 1, 0});
    view.Draw(layout, network);

    const auto& shapes = view.diagram->GetShapes();
    ASSERT_EQ(shapes.size(), 5u + 5u);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        EXPECT_EQ(dynamic_cast<EllipseShape*>(shapes[i].get()) != nullptr, i < 5) << "vertices come first";

    struct VertexCase {
        unsigned vertex;
        const char* label;
        wxColour fill;
    };
    const VertexCase vertices[] = {
        {A, " 1 A", app.colorSelV}, {B, " 2 B", app.colorSelV}, {C, " 3 C", app.colorSelV},
        {D, "D", app.colorDeSelV},  {E, "E", app.colorDeSelV},
    };
    for (const VertexCase& c : vertices) {
        EllipseShape* e = view.VertexShape(c.vertex);
        ASSERT_NE(e, nullptr) << c.label;
        ASSERT_EQ(e->GetText().size(), 1u);
        EXPECT_EQ(e->GetText()[0], c.label);
        EXPECT_EQ(HandlerOf(e)->label, c.label);
        EXPECT_EQ(e->GetBrush().GetColour(), c.fill) << c.label;
        EXPECT_EQ(e->GetPen().GetColour(), *wxBLACK);
        EXPECT_FALSE(e->GetCentreResize());
        EXPECT_EQ(HandlerOf(e)->graph, &network);
    }

    for (LineShape* line : view.Lines()) {
        const unsigned from = HandlerOf(line->GetFrom())->vertex;
        const unsigned to = HandlerOf(line->GetTo())->vertex;
        EXPECT_EQ(HandlerOf(line)->vertex, 0u);
        EXPECT_TRUE(line->IsSpline());
        EXPECT_EQ(line->GetPen().GetWidth(), 3);
        EXPECT_EQ(line->GetBrush().GetColour(), *wxBLUE);
        EXPECT_EQ(line->GetPen().GetColour(),
                  GraphCanvas::GetLineColor(std::exp(-double(network.edge_weight(from, to)))));
        // n - 1 control points for the n points of the first Bezier piece.
        Agedge_t* e = agedge(layout, Node(layout, wxString::Format("%5u", from).c_str()),
                             Node(layout, wxString::Format("%5u", to).c_str()), nullptr, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(line->GetControlPoints().size(), std::size_t(ED_spl(e)->list[0].size - 1));
        // The tail is the from-shape.
        EXPECT_STREQ(agnameof(agtail(e)), wxString::Format("%5u", from).utf8_string().c_str());
    }
    EXPECT_EQ(view.diagram->xPos, ExpectedXPos(*view.diagram));
    EXPECT_EQ(view.diagram->yPos, ExpectedYPos(*view.diagram));
    ReleaseLayout(layout);

    SaveScreenshot(view.frame, "small-drawing.png");
}

// Probability 1 dark green; in the weight mode the lightest edge dark green, the middle one pure green and
// the heaviest light green, all alike when the weights are; a weight beyond the range and a pair that is
// no edge are clamped into the scale.
TEST_F(DrawingTest, EdgeColours) {
    ViewWindow view;
    struct Case {
        const char* what;
        const char* network;
        bool weights;
        bool probabilities;
        std::vector<unsigned> path;
        float maxWeightOverride;       // 0: the network's own
        std::vector<wxColour> colours; // of the lines in drawing order
    };
    const wxColour dark(0, 80, 0), green(0, 255, 0), light(200, 255, 200);
    // The probability 0.5 is stored as the float weight -ln 0.5, which comes back as a probability just
    // below 0.5.
    const wxColour nearlyGreen(1, 255, 1);
    const Case cases[] = {
        {"probabilities", "A B 1\nB C 0.5\n", false, true, {0, 1, 2}, 0, {dark, nearlyGreen}},
        {"weights", "A B 1\nB C 2\nC D 3\n", true, false, {0, 1, 2, 3}, 0, {dark, green, light}},
        {"equal weights", "A B 2\nB C 2\n", true, false, {0, 1, 2}, 0, {dark, dark}},
        {"weight beyond the range", "A B 1\nB C 3\n", true, false, {0, 1, 2}, 2, {dark, light}},
        // The path A - C is no edge of the network; A - B and C - D are drawn as selected paths.
        {"no edge, probabilities",
         "A B 0.5\nC D 0.5\n",
         false,
         true,
         {0, 2},
         0,
         {nearlyGreen, light, nearlyGreen}},
        {"no edge, weights", "A B 1\nC D 3\n", true, false, {0, 2}, 0, {dark, light, light}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph network = NetworkFrom(c.network, c.weights);
        Agraph_t* layout = view.diagram->content.ComputeLayout(network, c.path, {0, 0, 0});
        if (c.path.size() == 2) { // the two edges besides the path's non-edge
            ReleaseLayout(layout);
            Content content;
            content.selectedPaths[{0, 1}] = {0, 0, 0};
            content.selectedPaths[{2, 3}] = {0, 0, 0};
            layout = content.ComputeLayout(network, c.path, {0, 0, 0});
        }
        view.Draw(layout, network, c.probabilities);
        if (c.maxWeightOverride != 0) {
            view.diagram->maxWeight = c.maxWeightOverride;
            view.diagram->weightRange = view.diagram->maxWeight - view.diagram->minWeight;
            view.Clear();
            view.canvas->DrawGraph(layout, &network);
        }
        ReleaseLayout(layout);
        std::vector<std::string> colours;
        for (LineShape* line : view.Lines())
            colours.push_back(Rgb(line->GetPen().GetColour()));
        std::vector<std::string> expected;
        for (const wxColour& colour : c.colours)
            expected.push_back(Rgb(colour));
        EXPECT_EQ(colours, expected);
    }
}

// trunc(fontSize x zoom) points; a size that truncates to 0 is drawn at 1 point.
TEST_F(DrawingTest, LabelSizes) {
    ViewWindow view;
    Graph network = NetworkFrom("A B 0.9\n");
    struct Case {
        int fontSize;
        float zoom;
        int points;
    };
    const Case cases[] = {{10, 1.5f, 15}, {10, 0.44f, 4}, {6, 0.1f, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        app.fontSize = c.fontSize;
        view.diagram->zoom = c.zoom;
        view.Show(network, {0, 1}, {0, 0, 0});
        EXPECT_EQ(view.VertexShape(0)->GetFont().GetPointSize(), c.points)
            << c.fontSize << " points at zoom " << c.zoom;
    }
}

// Positions of the vertex shapes relative to a point.
std::vector<wxRealPoint> RelativeTo(const ViewWindow& view, const wxPoint& origin) {
    std::vector<wxRealPoint> result;
    for (EllipseShape* e : view.Vertices())
        result.emplace_back(e->GetX() - origin.x, e->GetY() - origin.y);
    return result;
}

void ExpectPositionsKept(const GraphDiagram& diagram) {
    EXPECT_EQ(diagram.xPos, ExpectedXPos(diagram));
    EXPECT_EQ(diagram.yPos, ExpectedYPos(diagram));
}

// Left and top edges of the drawing.
double LeftEdge(const GraphDiagram& d) { return *d.xPos.begin() - d.nodeWidth * 0.5; }

// Zooming from 1 to 2 keeps the view centre on the same part of the drawing and doubles every distance
// from it; zooming back restores the drawing.
TEST_F(DrawingTest, ZoomAboutTheViewCentre) {
    ViewWindow view;
    Graph network = NetworkFrom(SMALL);
    view.Show(network, {A, B, C}, {0, 1, 0});
    const std::vector<wxRealPoint> before = RelativeTo(view, view.ViewCentre());
    const float layoutWidth = view.diagram->layoutWidth;

    view.canvas->Zoom(2);
    EXPECT_FLOAT_EQ(view.diagram->zoom, 2);
    EXPECT_FLOAT_EQ(view.diagram->layoutWidth, 2 * layoutWidth);
    EXPECT_NEAR(view.diagram->nodeWidth, 115.2, 1e-3);
    EXPECT_NEAR(view.VertexShape(A)->GetWidth(), 115.2, 1e-3);
    EXPECT_NEAR(view.VertexShape(A)->GetHeight(), 72, 1e-3);
    EXPECT_EQ(view.VertexShape(A)->GetFont().GetPointSize(), 12);
    EXPECT_EQ(view.VertexShape(A)->GetText().at(0), " 1 A");
    ExpectPositionsKept(*view.diagram);
    const std::vector<wxRealPoint> zoomed = RelativeTo(view, view.ViewCentre());
    ASSERT_EQ(zoomed.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(zoomed[i].x, 2 * before[i].x, 2) << "vertex " << i;
        EXPECT_NEAR(zoomed[i].y, 2 * before[i].y, 2) << "vertex " << i;
    }
    for (EllipseShape* e : view.Vertices())
        EXPECT_EQ(HandlerOf(e)->x0, e->GetX());

    view.canvas->Zoom(1);
    const std::vector<wxRealPoint> back = RelativeTo(view, view.ViewCentre());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(back[i].x, before[i].x, 2) << "vertex " << i;
        EXPECT_NEAR(back[i].y, before[i].y, 2) << "vertex " << i;
    }
    EXPECT_NEAR(view.VertexShape(A)->GetWidth(), 57.6, 1e-3);
}

// Zooming to the current factor (Redraw) pulls the drawing's left and top edges back to 0 unless the view
// centre needs half a window of room; the view centre stays on the same vertex and nothing is rescaled.
TEST_F(DrawingTest, ZoomToTheCurrentFactor) {
    ViewWindow view;
    Graph network = NetworkFrom(SMALL);
    view.Show(network, {A, B, C}, {0, 1, 0});

    // Centred and narrower than the window: the view centre needs the room, nothing moves.
    const std::vector<wxRealPoint> centred = RelativeTo(view, wxPoint(0, 0));
    view.canvas->Zoom(1);
    const std::vector<wxRealPoint> redrawn = RelativeTo(view, wxPoint(0, 0));
    for (std::size_t i = 0; i < centred.size(); ++i)
        EXPECT_NEAR(redrawn[i].x, centred[i].x, 1) << "vertex " << i;

    // Pushed far to the right and down, with the view centre more than half a window from the left and
    // top edges.
    view.canvas->RepositionShapes(900, 700, 0, 0, 1);
    const GraphDiagram& d = *view.diagram;
    const int left = static_cast<int>(LeftEdge(d));
    const int top = static_cast<int>(*d.yPos.begin() - d.nodeHeight * 0.5);
    view.canvas->SetScrollbars(2, 2, 1500, 1500, (left + 400 - 300) / 2, (top + 250 - 200) / 2);
    const wxPoint centreBefore = view.ViewCentre();
    const std::vector<wxRealPoint> before = RelativeTo(view, centreBefore);
    view.canvas->Zoom(1);
    EXPECT_NEAR(LeftEdge(d), 0, 1);
    EXPECT_NEAR(*d.yPos.begin() - d.nodeHeight * 0.5, 0, 1);
    EXPECT_NEAR(view.VertexShape(A)->GetWidth(), 57.6, 1e-3);
    const std::vector<wxRealPoint> after = RelativeTo(view, view.ViewCentre());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 2) << "vertex " << i;
        EXPECT_NEAR(after[i].y, before[i].y, 2) << "vertex " << i;
    }
    ExpectPositionsKept(d);
}

// A zoom without shapes only records the factor; a factor that is not positive is ignored.
TEST_F(DrawingTest, ZoomWithoutShapesOrWithABadFactor) {
    ViewWindow view;
    view.canvas->Zoom(0.5);
    EXPECT_FLOAT_EQ(view.diagram->zoom, 0.5f);
    Graph network = NetworkFrom(SMALL);
    view.Show(network, {A, B, C}, {0, 0, 0});
    const double x = view.VertexShape(A)->GetX();
    for (double bad : {0.0, -1.0, std::nan("")}) {
        view.canvas->Zoom(bad);
        EXPECT_FLOAT_EQ(view.diagram->zoom, 0.5f);
        EXPECT_EQ(view.VertexShape(A)->GetX(), x);
    }
}

// The whole drawing lies within the visible part of the canvas.
void CheckFitInView(const ViewWindow& view);

// A drawing 1000 pixels wide and 100 high in a 500 x 400 window at zoom 1 fits at 0.5 - 0.035 = 0.465;
// the zoom box shows it as " 46.50%", and the whole drawing is in view.
TEST_F(DrawingTest, ZoomFit) {
    guiFrm* frame = wxGetApp().frame;
    const wxString boxText = frame->cbx_Zoom->GetValue();
    ViewWindow view(500, 400);
    view.canvas->ZoomFit(); // never drawn: nothing happens
    EXPECT_FLOAT_EQ(view.diagram->zoom, 1);
    EXPECT_EQ(frame->cbx_Zoom->GetValue(), boxText);

    Graph network = NetworkFrom("A B 0.9\n");
    Agraph_t* layout = view.diagram->content.ComputeLayout(network, {0, 1}, {0, 0, 0});
    SetBoundingBox(layout, "0 0 1000 100");
    ND_coord(Node(layout, "    0")) = pointf{29, 50};
    ND_coord(Node(layout, "    1")) = pointf{971, 50};
    view.Draw(layout, network);
    ReleaseLayout(layout);

    // The fit reads the client area, from which the scroll bars take their room while they are shown:
    // make it 500 x 400.
    for (int attempt = 0; attempt < 4 && view.canvas->GetClientSize() != wxSize(500, 400); ++attempt) {
        const wxSize bars = view.canvas->GetSize() - view.canvas->GetClientSize();
        view.Resize(500 + bars.x, 400 + bars.y);
    }
    const wxSize client = view.canvas->GetClientSize();
    ASSERT_EQ(client, wxSize(500, 400));
    view.canvas->ZoomFit();
    EXPECT_NEAR(view.diagram->zoom, 0.465, 1e-6);
    EXPECT_EQ(frame->cbx_Zoom->GetValue(), " 46.50%");
    ExpectPositionsKept(*view.diagram);
    CheckFitInView(view);

    // A drawing 40 windows wide has no room for the margin and is fitted exactly.
    layout = view.diagram->content.ComputeLayout(network, {0, 1}, {0, 0, 0});
    SetBoundingBox(layout, "0 0 20000 100");
    ND_coord(Node(layout, "    0")) = pointf{29, 50};
    ND_coord(Node(layout, "    1")) = pointf{19971, 50};
    view.diagram->zoom = 1;
    view.Draw(layout, network);
    ReleaseLayout(layout);
    const int clientWidth = view.canvas->GetClientSize().x;
    view.canvas->ZoomFit();
    EXPECT_NEAR(view.diagram->zoom, clientWidth / 20000.0, 1e-6);
    CheckFitInView(view);
    frame->cbx_Zoom->SetValue(boxText);
}

void CheckFitInView(const ViewWindow& view) {
    const wxSize client = view.canvas->GetClientSize();
    int vx = 0;
    int vy = 0;
    view.canvas->GetViewStart(&vx, &vy);
    const GraphDiagram& d = *view.diagram;
    EXPECT_GE(LeftEdge(d), 2 * vx - 1);
    EXPECT_LE(*d.xPos.rbegin() + d.nodeWidth * 0.5, 2 * vx + client.x + 1);
}

// Growing the window by 100 pixels moves a narrower drawing 50 pixels right; shrinking it never pushes the
// leftmost vertex out of the window's left edge.
TEST_F(DrawingTest, ResizeKeepsTheDrawingCentred) {
    ViewWindow view(600, 400);
    Graph network = NetworkFrom(SMALL);
    view.Show(network, {A, B, C}, {0, 1, 0});
    const std::vector<wxRealPoint> before = RelativeTo(view, wxPoint(0, 0));

    view.Resize(700, 400);
    EXPECT_FLOAT_EQ(view.diagram->canvasWidth, 700);
    const std::vector<wxRealPoint> grown = RelativeTo(view, wxPoint(0, 0));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(grown[i].x, before[i].x + 50, 1) << "vertex " << i;
        EXPECT_NEAR(grown[i].y, before[i].y, 1) << "vertex " << i;
    }
    ExpectPositionsKept(*view.diagram);

    view.Resize(120, 400);
    EXPECT_GE(LeftEdge(*view.diagram), -1);
    ExpectPositionsKept(*view.diagram);
}

// The export writes a PNG picture of just the drawing, or copies the DOT text of the last layout; the
// extension is completed; PostScript is refused; a cancelled dialog writes nothing.
class ExportTest : public DrawingTest {
protected:
    // Answers the export dialog with `name` in the temporary directory and the filter `filter`.
    void Export(ViewWindow& view, const std::string& name, int filter) {
        view.canvas->exportDialog->SetFilterIndex(filter);
        const wxString path = (dir.path() / name).string();
        if (filter == 0) {
            wxTEST_DIALOG(view.canvas->ExportGraph(), ExpectFileChoice(path),
                          wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the PostScript refusal"));
        } else {
            wxTEST_DIALOG(view.canvas->ExportGraph(), ExpectFileChoice(path));
        }
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScopedWorkingDirectory cwd; // for "./currentgraph.dot"
    TempDir dir;
};

// With line width 3 and a drawing whose bounding box is (100, 80) - (500, 380) the picture is 405 x 305,
// the drawing in its top-left corner.
TEST_F(ExportTest, PngOfTheDrawingOnly) {
    app.lineWidth = 3;
    ViewWindow view;
    auto* ellipse = view.diagram->AddShape(std::make_unique<EllipseShape>(400, 300));
    ellipse->SetX(300);
    ellipse->SetY(230);
    view.diagram->xPos.insert(300);
    view.diagram->yPos.insert(230);
    Export(view, "picture", 1);
    ASSERT_EQ(Files(), std::vector<std::string>{"picture.png"});

    wxImage image;
    ASSERT_TRUE(image.LoadFile((dir.path() / "picture.png").string(), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetWidth(), 405);
    EXPECT_EQ(image.GetHeight(), 305);
    // The picture starts one pixel left of the outline's leftmost pixel and on its topmost row.
    const auto dark = [&](int x, int y) { return image.GetRed(x, y) < 128; };
    EXPECT_FALSE(dark(0, 151));
    EXPECT_TRUE(dark(1, 151));
    EXPECT_TRUE(dark(201, 0));
    EXPECT_FALSE(dark(201, 2));
    EXPECT_FALSE(dark(201, 151)); // the white inside
    EXPECT_TRUE(dark(201, 300));  // the bottom of the outline, source row 380
}

TEST_F(ExportTest, FileNamesAndDotCopy) {
    ViewWindow view;
    Graph network = NetworkFrom(SMALL);
    view.Show(network, {A, B, C}, {0, 1, 0}, true, true);
    const std::string dot = ReadFile("currentgraph.dot");
    ASSERT_NE(dot.find("strict graph G"), std::string::npos);

    struct Case {
        const char* name;
        int filter;
        const char* written;
    };
    const Case cases[] = {
        {"a.PNG", 1, "a.PNG"},     {"b.pNg", 1, "b.pNg"}, {"c", 1, "c.png"},
        {"d.txt", 2, "d.txt.dot"}, {"e.DOT", 2, "e.DOT"},
    };
    for (const Case& c : cases) {
        Export(view, c.name, c.filter);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / c.written)) << c.name << " -> " << c.written;
        if (c.filter == 2) {
            EXPECT_EQ(ReadFile(dir.path() / c.written), dot);
        }
    }
    EXPECT_EQ(Files().size(), std::size(cases));

    // The dialog keeps the last directory, name and type.
    EXPECT_EQ(view.canvas->exportDialog->GetFilterIndex(), 2);
}

// The dialog opens with PNG chosen, the first type that writes something; the types keep their order.
TEST_F(ExportTest, PostScriptRefusedAndCancelWritesNothing) {
    ViewWindow view;
    EXPECT_EQ(view.canvas->exportDialog->GetFilterIndex(), 1);
    EXPECT_EQ(Utf8(view.canvas->exportDialog->GetWildcard()),
              "PostScript (*.ps)|*.ps|Portable Network Graphics (*.png)|*.png|DOT Language (*.dot)|*.dot");
    Graph network = NetworkFrom(SMALL);
    view.Show(network, {A, B, C}, {0, 1, 0}, true, true);
    view.canvas->exportDialog->SetFilterIndex(0);
    ShownMessage refusal;
    wxTEST_DIALOG(view.canvas->ExportGraph(), ExpectFileChoice((dir.path() / "drawing").string()),
                  ExpectMessage(&refusal));
    EXPECT_EQ(refusal.text, "Unfortunately, the PostScript format is currently not supported.");
    EXPECT_EQ(refusal.caption, "Error");
    EXPECT_EQ(refusal.style, wxOK | wxICON_EXCLAMATION);
    wxTEST_DIALOG(view.canvas->ExportGraph(), wxExpectModal<wxFileDialog>(wxString(), wxID_CANCEL));
    EXPECT_TRUE(Files().empty());
}

} // namespace
