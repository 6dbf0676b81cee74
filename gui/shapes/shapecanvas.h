// A scrolled window that shows a diagram and turns mouse actions on its shapes into calls of their
// handler chains.
#pragma once

#include <wx/scrolwin.h>

#include <optional>

class Shape;
class ShapeDiagram;

// Mouse handling, in logical pixels (the view start taken into account):
// - left button down on a shown shape picks the topmost one (the last in the diagram's list) under it;
// - moving more than DRAG_TOLERANCE pixels away with the button held starts a drag of a draggable shape:
//   OnBeginDragLeft at the point where the button went down, then OnDragLeft at every move;
// - releasing the button ends it with OnEndDragLeft at the release point, or, when no drag started and
//   the pointer is still within DRAG_TOLERANCE of where it went down, calls OnLeftClick there.
// Calls go to the first link of the shape's handler chain. The mouse is captured from the press to the
// release; losing the capture abandons the drag without OnEndDragLeft.
class ShapeCanvas : public wxScrolledCanvas {
public:
    static constexpr int DRAG_TOLERANCE = 3;

    // The window always has the horizontal and vertical scroll styles, whatever `style` holds, and paints
    // its own background in its background colour.
    ShapeCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = wxASCII_STR("shapeCanvas"));
    // Tells the diagram, if it still names this canvas, that the canvas is gone.
    ~ShapeCanvas() override;

    // The diagram shown; not owned. Setting another one abandons a drag in progress.
    void SetDiagram(ShapeDiagram* diagram);
    ShapeDiagram* GetDiagram() const { return diagram_; }

    // Draws the diagram into `dc` (see ShapeDiagram::Redraw); nothing without a diagram.
    void Redraw(wxDC& dc);

    // The topmost shown shape at the logical point, or null. O(shapes).
    Shape* FindShape(double x, double y) const;

    // The centre of the drag outline while one is shown.
    std::optional<wxRealPoint> GetDragOutline() const;

    // A line of text shown in a box at the top left of the visible area, above the diagram, whatever the
    // scroll position; none while empty. Repaints the window when it changes.
    void SetNotice(const wxString& text);
    const wxString& GetNotice() const { return notice_; }

private:
    friend class Shape;
    friend class ShapeDiagram;

    // Used by the shapes' default drag behaviour.
    void ShowDragOutline(const Shape* shape, double x, double y);
    void HideDragOutline();
    // Drops every reference to the diagram's shapes, which are about to go.
    void ForgetShapes();
    void RefreshLogicalRect(const wxRect& rect);

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    ShapeDiagram* diagram_ = nullptr; // not owned
    Shape* pressed_ = nullptr;        // shape under the press, until the release
    wxPoint pressPoint_;
    bool dragging_ = false;
    const Shape* outlineShape_ = nullptr;
    wxRealPoint outlineCentre_;
    wxString notice_;

    wxDECLARE_EVENT_TABLE();
};
