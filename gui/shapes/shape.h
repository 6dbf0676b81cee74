// Shapes of a drawing and the chain of handlers that reacts to mouse actions on them.
//
// Every shape is the last link of its own handler chain: a handler installed on a shape passes the calls it
// does not consume to its previous handler, and the shape itself answers with the default behaviour (a click
// does nothing, a drag shows an outline and the end of a drag moves the shape).
#pragma once

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include <memory>
#include <vector>

class LineShape;
class Shape;
class ShapeCanvas;
class ShapeDiagram;

// Modifier keys held during a mouse action, or-ed into the handlers' `keys` argument.
enum ShapeKeys { SHAPE_KEY_SHIFT = 1, SHAPE_KEY_CTRL = 2 };

// One link of a shape's handler chain. Coordinates are the canvas's logical pixels (scrolling taken into
// account); `attachment` is always 0, since no shape has attachment points of its own.
class ShapeEvtHandler {
public:
    explicit ShapeEvtHandler(ShapeEvtHandler* previous = nullptr, Shape* shape = nullptr)
        : previous_(previous), shape_(shape) {}
    virtual ~ShapeEvtHandler() = default;
    ShapeEvtHandler(const ShapeEvtHandler&) = delete;
    ShapeEvtHandler& operator=(const ShapeEvtHandler&) = delete;

    ShapeEvtHandler* GetPreviousHandler() const { return previous_; }
    void SetPreviousHandler(ShapeEvtHandler* previous) { previous_ = previous; }
    Shape* GetShape() const { return shape_; }
    void SetShape(Shape* shape) { shape_ = shape; }

    // Each of these passes the call on to the previous handler, if there is one.
    virtual void OnLeftClick(double x, double y, int keys = 0, int attachment = 0);
    virtual void OnBeginDragLeft(double x, double y, int keys = 0, int attachment = 0);
    virtual void OnDragLeft(double x, double y, int keys = 0, int attachment = 0);
    virtual void OnEndDragLeft(double x, double y, int keys = 0, int attachment = 0);

private:
    ShapeEvtHandler* previous_; // not owned
    Shape* shape_;              // not owned
};

// A shape: its centre, pen and brush, visibility, the lines attached to it and its handler chain. The
// diagram owns its shapes; a shape owns the handlers installed on it, and pens, brushes and fonts are held
// by value, so they live exactly as long as the shape.
class Shape : public ShapeEvtHandler {
public:
    Shape();
    ~Shape() override;

    // Installs `handler` as the first link of the chain; it normally has this shape as its previous handler
    // and as its shape. Handlers installed earlier stay alive until the shape goes, since the new one may
    // pass calls on to them. Deleting the shape deletes them all.
    void SetEventHandler(std::unique_ptr<ShapeEvtHandler> handler);
    // The first link of the chain: the last handler installed, or the shape itself.
    ShapeEvtHandler* GetEventHandler() const { return handler_; }

    // The diagram holding the shape and that diagram's canvas; null while there is none.
    ShapeDiagram* GetDiagram() const { return diagram_; }
    ShapeCanvas* GetCanvas() const;

    // Hidden shapes are neither drawn nor found under the mouse. Shapes start shown.
    void Show(bool show);
    bool IsShown() const { return shown_; }

    // The centre. SetX and SetY only place the shape; Move also lays the ends of every attached line onto
    // the outlines again and, with `display`, repaints the canvas. A line is placed by its control points
    // instead, and its centre is not used.
    double GetX() const { return x_; }
    double GetY() const { return y_; }
    void SetX(double x) { x_ = x; }
    void SetY(double y) { y_ = y; }
    void Move(double x, double y, bool display = true);

    void SetPen(const wxPen& pen) { pen_ = pen; }
    const wxPen& GetPen() const { return pen_; }
    void SetBrush(const wxBrush& brush) { brush_ = brush; }
    const wxBrush& GetBrush() const { return brush_; }

    // Attaches `line` from this shape to `other` (attachments are recorded and passed on, nothing more) and
    // appends it to the line lists of both; a line already attached elsewhere is detached first.
    void AddLine(LineShape* line, Shape* other, int attachmentFrom = 0, int attachmentTo = 0);
    // The attached lines, in the order they were attached. Not owned: the diagram owns them.
    const std::vector<LineShape*>& GetLines() const { return lines_; }

    // Draws the shape in logical coordinates; the caller prepares the device context.
    virtual void Draw(wxDC& dc) const = 0;
    // Whether the point (in logical pixels) lies on the shape.
    virtual bool HitTest(double x, double y) const = 0;
    // Lines cannot be dragged; ellipses can.
    virtual bool IsDraggable() const = 0;

    // The drag outline with the centre at (x, y), and the logical rectangle it covers (empty: no outline).
    virtual void DrawOutline(wxDC& dc, double x, double y) const;
    virtual wxRect GetOutlineRect(double x, double y) const;

    // The default behaviour at the end of the chain: a click does nothing; a drag keeps the offset between
    // the mouse and the centre from its beginning, shows the outline where the shape would land, and its
    // end moves the shape there (Move with display).
    void OnLeftClick(double x, double y, int keys = 0, int attachment = 0) override;
    void OnBeginDragLeft(double x, double y, int keys = 0, int attachment = 0) override;
    void OnDragLeft(double x, double y, int keys = 0, int attachment = 0) override;
    void OnEndDragLeft(double x, double y, int keys = 0, int attachment = 0) override;

protected:
    // Where the ray from the centre towards (x, y) leaves the outline; the centre itself when the shape has
    // no extent or (x, y) is the centre.
    virtual wxRealPoint GetPerimeterPoint(double x, double y) const;

private:
    friend class LineShape;
    friend class ShapeDiagram;

    void DetachLine(LineShape* line);

    ShapeDiagram* diagram_ = nullptr; // set while a diagram holds the shape
    std::vector<std::unique_ptr<ShapeEvtHandler>> handlers_;
    ShapeEvtHandler* handler_;
    std::vector<LineShape*> lines_;
    double x_ = 0;
    double y_ = 0;
    bool shown_ = true;
    wxPen pen_;
    wxBrush brush_;
    double dragDx_ = 0; // centre minus mouse at the beginning of the drag
    double dragDy_ = 0;
};
