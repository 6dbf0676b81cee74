// Drawing: the window and a memory context show the same picture, the context's bounding box spans the
// drawing, labels survive tiny font sizes, and a screenshot of a small diagram.
#include "fixture.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <cstdlib>

namespace {

using DrawingTest = CanvasTest;

// Three labelled vertices and three spline edges of different pens.
void build_demo(ShapeDiagram& diagram, std::vector<EllipseShape*>& vertices) {
    const struct {
        double x, y;
        const char* label;
        wxColour fill;
    } nodes[] = {
        {90, 80, " 1 YAL001C", wxColour(255, 120, 120)},
        {300, 90, " 2 YBR160W", wxColour(255, 120, 120)},
        {190, 230, "YGL092W", wxColour(170, 200, 255)},
    };
    for (const auto& n : nodes) {
        EllipseShape* e = diagram.AddShape(std::make_unique<EllipseShape>(115.2, 72));
        e->SetCentreResize(false);
        e->SetBrush(wxBrush(n.fill));
        e->SetFontSize(10);
        e->AddText(n.label);
        e->SetX(n.x);
        e->SetY(n.y);
        vertices.push_back(e);
    }
    const struct {
        int from, to;
        std::vector<wxRealPoint> interior;
        wxPen pen;
    } edges[] = {
        {0, 1, {{195, 40}}, wxPen(wxColour(0, 80, 0), 3)},
        {0, 2, {{110, 170}}, wxPen(wxColour(0, 255, 0), 2)},
        {1, 2, {{280, 160}, {240, 200}}, wxPen(wxColour(200, 255, 200), 5)},
    };
    for (const auto& edge : edges) {
        LineShape* line = diagram.AddShape(std::make_unique<LineShape>());
        line->SetPen(edge.pen);
        line->SetBrush(*wxBLUE_BRUSH);
        line->MakeControlPoints(edge.interior.size() + 2);
        for (std::size_t i = 0; i < edge.interior.size(); ++i)
            line->SetControlPoint(i + 1, edge.interior[i]);
        line->SetSpline(true);
        vertices[edge.from]->AddLine(line, vertices[edge.to]);
    }
    for (EllipseShape* v : vertices)
        v->Move(v->GetX(), v->GetY());
}

wxImage draw_into_memory(ShapeCanvas& canvas, int width, int height) {
    wxBitmap bitmap(width, height, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    canvas.Redraw(dc);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

wxImage capture_window(wxWindow& window) {
    window.Refresh();
    window.Update();
    flush_events();
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    wxScreenDC screen;
    const wxPoint origin = window.GetScreenPosition();
    dc.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    dc.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool differs(const wxImage& a, const wxImage& b, int x, int y, int slack) {
    return std::abs(a.GetRed(x, y) - b.GetRed(x, y)) > slack ||
           std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) > slack ||
           std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > slack;
}

// Pixels outside `skipped` whose channels differ by more than `slack` in any channel.
int differing_pixels(const wxImage& a, const wxImage& b, int slack, const std::vector<wxRect>& skipped = {}) {
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            bool skip = false;
            for (const wxRect& r : skipped)
                skip = skip || r.Contains(x, y);
            if (!skip && differs(a, b, x, y, slack))
                ++count;
        }
    return count;
}

// Pixels inside `r` at least as dark as text.
int dark_pixels(const wxImage& image, const wxRect& r) {
    int count = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200)
                ++count;
    return count;
}

int non_white_pixels(const wxImage& image) {
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 250 || image.GetGreen(x, y) < 250 || image.GetBlue(x, y) < 250)
                ++count;
    return count;
}

TEST_F(DrawingTest, MemoryContextShowsWhatTheWindowShows) {
    std::vector<EllipseShape*> vertices;
    build_demo(diagram, vertices);
    const wxImage window = capture_window(*canvas);
    const wxImage memory = draw_into_memory(*canvas, CANVAS_WIDTH, CANVAS_HEIGHT);
    ASSERT_EQ(window.GetSize(), memory.GetSize());
    EXPECT_GT(non_white_pixels(window), 5000) << "the window shows the drawing";

    // The window's text is hinted for the screen, the memory context's is not: glyphs may sit a pixel
    // apart. Outside the labels the two pictures agree up to antialiasing; inside, both hold the text.
    std::vector<wxRect> labels;
    wxMemoryDC measure;
    for (const EllipseShape* v : vertices) {
        measure.SetFont(v->GetFont());
        const wxSize extent = measure.GetTextExtent(v->GetText().front());
        labels.emplace_back(
            wxRect(wxPoint(wxRound(v->GetX() - extent.x / 2.0), wxRound(v->GetY() - extent.y / 2.0)), extent)
                .Inflate(3));
    }
    EXPECT_LE(differing_pixels(window, memory, 64, labels), 10);
    for (const wxRect& label : labels) {
        const int inWindow = dark_pixels(window, label);
        EXPECT_GT(inWindow, 40);
        const int inMemory = dark_pixels(memory, label);
        EXPECT_GT(inMemory, inWindow / 2);
        EXPECT_LT(inMemory, inWindow * 2);
    }

    // A vertex moved off its place shows up: the comparison sees the drawing.
    vertices[2]->Move(200, 200);
    EXPECT_GT(differing_pixels(window, draw_into_memory(*canvas, CANVAS_WIDTH, CANVAS_HEIGHT), 64, labels),
              500);
}

TEST_F(DrawingTest, BoundingBoxOfARedrawSpansTheShapes) {
    // What the PNG export cuts out of its bitmap.
    EllipseShape* a = add_ellipse(100, 100);
    EllipseShape* b = add_ellipse(300, 200);
    a->SetFontSize(10);
    a->AddText("A");
    add_line(a, b, {{250, 120}});
    wxBitmap bitmap(500, 400);
    wxMemoryDC dc(bitmap);
    dc.ResetBoundingBox();
    canvas->Redraw(dc);
    EXPECT_EQ(dc.MinX(), 70);
    EXPECT_EQ(dc.MinY(), 82);
    EXPECT_EQ(dc.MaxX(), 330);
    EXPECT_EQ(dc.MaxY(), 218);
}

TEST_F(DrawingTest, LabelsAtTinyOrZeroSizeAreDrawnAtOnePoint) {
    // trunc(font size x zoom): 6 at 10 % gives 0; a stored size of 0; anything negative.
    const struct { int requested, drawn; } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {4, 4}, {15, 15}};
    wxBitmap bitmap(200, 100);
    wxMemoryDC dc(bitmap);
    for (const auto& c : cases) {
        EllipseShape e(57.6 * 0.1, 36 * 0.1);
        e.SetX(50);
        e.SetY(50);
        e.SetFontSize(c.requested);
        e.AddText("YAL001C");
        EXPECT_EQ(e.GetFont().GetPointSize(), c.drawn) << c.requested;
        e.Draw(dc);
        dc.SetFont(e.GetFont());
        EXPECT_GT(dc.GetTextExtent("YAL001C").x, 0) << c.requested;
    }
}

TEST_F(DrawingTest, ScreenshotOfASmallDiagram) {
    std::vector<EllipseShape*> vertices;
    build_demo(diagram, vertices);
    // Half-way through a drag of the third vertex, to show the outline too.
    press(190, 230);
    move_to(230, 250);
    const wxImage shot = capture_window(*canvas);
    release(230, 250);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(shot.SaveFile("shapes-demo.png", wxBITMAP_TYPE_PNG));
    EXPECT_GT(non_white_pixels(shot), 5000);
}

} // namespace
