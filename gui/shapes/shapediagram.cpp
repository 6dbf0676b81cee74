/*
 * Owns the shapes of a drawing and paints them in list order. Before shapes are destroyed, a
 * canvas that still shows this diagram is made to drop its pointers to them.
 */
#include "shapediagram.h"

#include "shapecanvas.h"

ShapeDiagram::~ShapeDiagram() {
    // SetDiagram calls back into SetCanvas on this object and may query the outlined shape, so it
    // comes before the list is cleared.
    if (canvas_ && canvas_->GetDiagram() == this)
        canvas_->SetDiagram(nullptr);
    shapes_.clear();
}

void ShapeDiagram::Adopt(std::unique_ptr<Shape> shape) {
    wxCHECK_RET(shape && !shape->diagram_, "a shape belongs to one diagram");
    shape->diagram_ = this;
    shapes_.push_back(std::move(shape));
}

void ShapeDiagram::DeleteAllShapes() {
    const bool shown = canvas_ && canvas_->GetDiagram() == this;
    if (shown)
        canvas_->ForgetShapes();
    // Taken out first, so that nothing a handler's destructor reaches sees half a list.
    std::vector<std::unique_ptr<Shape>> doomed;
    doomed.swap(shapes_);
    doomed.clear();
    if (shown)
        canvas_->Refresh();
}

void ShapeDiagram::Redraw(wxDC& dc) const {
    for (const std::unique_ptr<Shape>& shape : shapes_)
        if (shape->IsShown())
            shape->Draw(dc);
}
