// A frame with one shape canvas showing one diagram, and helpers to build shapes and drive the mouse.
#pragma once

#include "shapes.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <vector>

// Lets the toolkit paint and handle what is pending.
inline void flush_events() {
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
}

class CanvasTest : public testing::Test {
protected:
    static constexpr int CANVAS_WIDTH = 400;
    static constexpr int CANVAS_HEIGHT = 300;

    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "shapes", wxPoint(0, 0), wxDefaultSize);
        frame->SetClientSize(CANVAS_WIDTH, CANVAS_HEIGHT);
        canvas = new ShapeCanvas(frame, wxID_ANY, wxPoint(0, 0), wxSize(CANVAS_WIDTH, CANVAS_HEIGHT),
                                 wxNO_BORDER);
        canvas->SetBackgroundColour(*wxWHITE);
        diagram.SetCanvas(canvas);
        canvas->SetDiagram(&diagram);
        frame->Show();
        flush_events();
    }

    void TearDown() override {
        delete frame; // and with it the canvas, which lets go of the diagram
        flush_events();
    }

    EllipseShape* add_ellipse(double x, double y, double width = 60, double height = 36) {
        auto* e = diagram.AddShape(std::make_unique<EllipseShape>(width, height));
        e->SetX(x);
        e->SetY(y);
        return e;
    }

    // A line from `from` to `to` through `interior`, its ends laid onto the outlines.
    LineShape* add_line(EllipseShape* from, EllipseShape* to, const std::vector<wxRealPoint>& interior = {},
                        bool spline = true) {
        auto* line = diagram.AddShape(std::make_unique<LineShape>());
        line->MakeControlPoints(interior.size() + 2);
        for (std::size_t i = 0; i < interior.size(); ++i)
            line->SetControlPoint(i + 1, interior[i]);
        line->SetSpline(spline);
        from->AddLine(line, to);
        from->Move(from->GetX(), from->GetY());
        return line;
    }

    // Sends a mouse event at the device point (x, y) to the canvas's handler.
    void mouse(wxEventType type, int x, int y, bool leftDown, bool shift = false) {
        wxMouseEvent event(type);
        event.SetEventObject(canvas);
        event.SetPosition(wxPoint(x, y));
        event.m_leftDown = leftDown;
        event.SetShiftDown(shift);
        canvas->ProcessWindowEvent(event);
    }
    void press(int x, int y) { mouse(wxEVT_LEFT_DOWN, x, y, true); }
    void move_to(int x, int y) { mouse(wxEVT_MOTION, x, y, true); }
    void release(int x, int y) { mouse(wxEVT_LEFT_UP, x, y, false); }
    void drag(int x0, int y0, int x1, int y1) {
        press(x0, y0);
        move_to((x0 + x1) / 2, (y0 + y1) / 2);
        move_to(x1, y1);
        release(x1, y1);
    }

    wxFrame* frame = nullptr;
    ShapeCanvas* canvas = nullptr;
    ShapeDiagram diagram; // outlives the frame, as a graph tab's diagram may outlive its canvas
};

// (x, y) lies on the outline of `e`, within `tolerance` in the ellipse's normalised terms.
inline bool on_outline(const EllipseShape& e, const wxRealPoint& p, double tolerance = 1e-9) {
    const double u = (p.x - e.GetX()) / (e.GetWidth() / 2);
    const double v = (p.y - e.GetY()) / (e.GetHeight() / 2);
    return std::abs(u * u + v * v - 1) <= tolerance;
}
