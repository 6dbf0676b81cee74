/*
 * Paints a diagram and turns left-button mouse events into calls on the pressed shape's event
 * handler. A press finds the shape and captures the mouse, moves start and continue a drag, and
 * the release ends the drag or reports a click. The canvas keeps plain pointers to the pressed and
 * the outlined shape, so ForgetShapes has to run while those shapes still exist. Canvas and
 * diagram point at each other without owning, and whichever goes first clears the other's pointer.
 */
#include "shapecanvas.h"

#include "shape.h"
#include "shapediagram.h"

#include <wx/dcbuffer.h>

#include <cstdlib>

wxBEGIN_EVENT_TABLE(ShapeCanvas, wxScrolledCanvas)
    EVT_PAINT(ShapeCanvas::OnPaint)
    EVT_MOUSE_EVENTS(ShapeCanvas::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(ShapeCanvas::OnMouseCaptureLost)
wxEND_EVENT_TABLE()

ShapeCanvas::ShapeCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name) {
    // The whole window is painted by OnPaint, so the toolkit need not erase it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The base class is default-constructed and the window made only here, so the background style
    // is already set when it comes into being.
    Create(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL, name);
}

ShapeCanvas::~ShapeCanvas() {
    if (diagram_ && diagram_->GetCanvas() == this)
        diagram_->SetCanvas(nullptr);
}

void ShapeCanvas::SetDiagram(ShapeDiagram* diagram) {
    if (diagram == diagram_)
        return;
    ForgetShapes();
    // The diagram this canvas stops showing must not keep pointing at it: the canvas may go first.
    if (diagram_ && diagram_->GetCanvas() == this)
        diagram_->SetCanvas(nullptr);
    diagram_ = diagram;
    Refresh();
}

void ShapeCanvas::Redraw(wxDC& dc) {
    if (diagram_)
        diagram_->Redraw(dc);
}

Shape* ShapeCanvas::FindShape(double x, double y) const {
    if (!diagram_)
        return nullptr;
    const auto& shapes = diagram_->GetShapes();
    // Redraw paints the list front to back, so the search runs from the end: of two overlapping
    // shapes, the one added later is found.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if ((*it)->IsShown() && (*it)->HitTest(x, y))
            return it->get();
    return nullptr;
}

std::optional<wxRealPoint> ShapeCanvas::GetDragOutline() const {
    if (!outlineShape_)
        return std::nullopt;
    return outlineCentre_;
}

// Takes logical pixels, while RefreshRect wants window pixels: with the view scrolled 100 pixels
// right, a left edge at 130 becomes 30, then 28 after the inflation.
void ShapeCanvas::RefreshLogicalRect(const wxRect& rect) {
    if (rect.IsEmpty())
        return;
    // Two pixels around for the outline's pen and for rounding.
    wxRect device(CalcScrolledPosition(rect.GetTopLeft()), rect.GetSize());
    RefreshRect(device.Inflate(2));
}

void ShapeCanvas::ShowDragOutline(const Shape* shape, double x, double y) {
    HideDragOutline();
    outlineShape_ = shape;
    outlineCentre_ = wxRealPoint(x, y);
    RefreshLogicalRect(shape->GetOutlineRect(x, y));
}

void ShapeCanvas::HideDragOutline() {
    if (!outlineShape_)
        return;
    // The outline's old place is worked out from the shape itself, so the shape must still be
    // alive here.
    RefreshLogicalRect(outlineShape_->GetOutlineRect(outlineCentre_.x, outlineCentre_.y));
    outlineShape_ = nullptr;
}

void ShapeCanvas::ForgetShapes() {
    HideDragOutline();
    pressed_ = nullptr;
    dragging_ = false;
    if (HasCapture())
        ReleaseMouse();
}

void ShapeCanvas::OnPaint(wxPaintEvent&) {
    // GTK 3 buffers the window itself; where the toolkit does not, this paints through a bitmap.
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so that shapes and outline can be drawn in logical
    // coordinates.
    DoPrepareDC(dc);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    Redraw(dc);
    if (outlineShape_)
        outlineShape_->DrawOutline(dc, outlineCentre_.x, outlineCentre_.y);
}

void ShapeCanvas::OnMouse(wxMouseEvent& event) {
    event.Skip();
    const wxPoint point = CalcUnscrolledPosition(event.GetPosition());
    const double x = point.x;
    const double y = point.y;
    const int keys = (event.ShiftDown() ? SHAPE_KEY_SHIFT : 0) | (event.ControlDown() ? SHAPE_KEY_CTRL : 0);
    // Each axis is tested alone: after a press at (10, 10), the point (13, 13) is still near and
    // (14, 10) is not.
    const bool nearPress = std::abs(point.x - pressPoint_.x) <= DRAG_TOLERANCE &&
                           std::abs(point.y - pressPoint_.y) <= DRAG_TOLERANCE;

    if (event.LeftDown()) {
        ForgetShapes();
        pressed_ = FindShape(x, y);
        pressPoint_ = point;
        if (pressed_ && !HasCapture())
            CaptureMouse();
    } else if (event.Dragging() && event.LeftIsDown() && pressed_) {
        if (!dragging_) {
            if (nearPress || !pressed_->IsDraggable())
                return;
            dragging_ = true;
            pressed_->GetEventHandler()->OnBeginDragLeft(pressPoint_.x, pressPoint_.y, keys, 0);
            // The handler may have cleared the diagram.
            if (!pressed_)
                return;
        }
        pressed_->GetEventHandler()->OnDragLeft(x, y, keys, 0);
    } else if (event.LeftUp()) {
        // The press state is copied and cleared before any handler runs, so a handler that deletes
        // the shapes leaves no stale pressed_ behind.
        Shape* shape = pressed_;
        const bool dragged = dragging_;
        pressed_ = nullptr;
        dragging_ = false;
        if (HasCapture())
            ReleaseMouse();
        if (!shape)
            return;
        if (dragged) {
            shape->GetEventHandler()->OnEndDragLeft(x, y, keys, 0);
            // Also when a handler ended the drag without passing it on to the default behaviour.
            HideDragOutline();
        } else if (nearPress)
            shape->GetEventHandler()->OnLeftClick(x, y, keys, 0);
    }
}

void ShapeCanvas::OnMouseCaptureLost(wxMouseCaptureLostEvent&) {
    HideDragOutline();
    pressed_ = nullptr;
    dragging_ = false;
}
