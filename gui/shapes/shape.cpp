/*
 * Implements the handler chain of a shape, its default dragging and its links to lines. A mouse
 * call enters at the handler installed last and travels back through the previous handlers until
 * one keeps it or the shape itself answers. A drag relies on the offset stored at its beginning,
 * so OnBeginDragLeft must come before the other two drag calls. An attached line is known on both
 * sides, by its end pointers and by the shapes' lists, and attaching, detaching and destruction
 * have to keep the two in step.
 */
#include "shape.h"

#include "lineshape.h"
#include "shapecanvas.h"
#include "shapediagram.h"

#include <algorithm>

void ShapeEvtHandler::OnLeftClick(double x, double y, int keys, int attachment) {
    if (previous_)
        previous_->OnLeftClick(x, y, keys, attachment);
}

void ShapeEvtHandler::OnBeginDragLeft(double x, double y, int keys, int attachment) {
    if (previous_)
        previous_->OnBeginDragLeft(x, y, keys, attachment);
}

void ShapeEvtHandler::OnDragLeft(double x, double y, int keys, int attachment) {
    if (previous_)
        previous_->OnDragLeft(x, y, keys, attachment);
}

void ShapeEvtHandler::OnEndDragLeft(double x, double y, int keys, int attachment) {
    if (previous_)
        previous_->OnEndDragLeft(x, y, keys, attachment);
}

Shape::Shape() : ShapeEvtHandler(nullptr, this), handler_(this), pen_(*wxBLACK_PEN), brush_(*wxWHITE_BRUSH) {}

Shape::~Shape() {
    // Lines may outlive their shapes for a moment while a diagram is cleared: they must not point here.
    for (LineShape* line : lines_)
        line->Unlink(this);
    // Newest first: each handler goes before the ones it passes calls on to.
    handler_ = this;
    // Popped one by one because the vector's own destructor promises no order.
    while (!handlers_.empty())
        handlers_.pop_back();
}

// Does not set the handler's previous link. A handler without one ends the chain, and the shape's
// default behaviour is then lost.
void Shape::SetEventHandler(std::unique_ptr<ShapeEvtHandler> handler) {
    wxCHECK_RET(handler, "a shape needs an event handler");
    handler_ = handler.get();
    handlers_.push_back(std::move(handler));
}

ShapeCanvas* Shape::GetCanvas() const { return diagram_ ? diagram_->GetCanvas() : nullptr; }

void Shape::Show(bool show) {
    if (show == shown_)
        return;
    shown_ = show;
    if (ShapeCanvas* canvas = GetCanvas())
        canvas->Refresh();
}

void Shape::Move(double x, double y, bool display) {
    x_ = x;
    y_ = y;
    // Follows the new centre, because LayEnds reads the centres of both shapes. On a two-point
    // line the far end turns as well, since it aims at this centre.
    for (LineShape* line : lines_)
        line->LayEnds();
    if (display)
        if (ShapeCanvas* canvas = GetCanvas())
            canvas->Refresh();
}

void Shape::AddLine(LineShape* line, Shape* other, int attachmentFrom, int attachmentTo) {
    wxCHECK_RET(line && other, "a line needs two shapes");
    // A line attached twice would otherwise stay in its old shapes' lists. For a loop the second
    // call finds nothing to erase, which is harmless.
    if (line->from_)
        line->from_->DetachLine(line);
    if (line->to_)
        line->to_->DetachLine(line);
    line->from_ = this;
    line->to_ = other;
    line->attachmentFrom_ = attachmentFrom;
    line->attachmentTo_ = attachmentTo;
    lines_.push_back(line);
    // A loop from a shape to itself is listed once, so Move lays its ends only once.
    if (other != this)
        other->lines_.push_back(line);
}

// Changes only this shape's list; the line's end pointers are left to the caller.
void Shape::DetachLine(LineShape* line) { std::erase(lines_, line); }

void Shape::DrawOutline(wxDC&, double, double) const {}

wxRect Shape::GetOutlineRect(double, double) const { return wxRect(); }

wxRealPoint Shape::GetPerimeterPoint(double, double) const { return wxRealPoint(x_, y_); }

void Shape::OnLeftClick(double, double, int, int) {}

// With the centre at x = 100 and the mouse at 104 the offset is -4, so a mouse at 150 puts the
// outline at 146 and the shape does not jump to the pointer.
void Shape::OnBeginDragLeft(double x, double y, int, int) {
    dragDx_ = x_ - x;
    dragDy_ = y_ - y;
    if (ShapeCanvas* canvas = GetCanvas())
        canvas->ShowDragOutline(this, x + dragDx_, y + dragDy_);
}

void Shape::OnDragLeft(double x, double y, int, int) {
    if (ShapeCanvas* canvas = GetCanvas())
        canvas->ShowDragOutline(this, x + dragDx_, y + dragDy_);
}

void Shape::OnEndDragLeft(double x, double y, int, int) {
    if (ShapeCanvas* canvas = GetCanvas())
        canvas->HideDragOutline();
    Move(x + dragDx_, y + dragDy_, true);
}
