// A diagram: the shapes of one drawing, in the order they were added, and the canvas that shows them.
#pragma once

#include "shape.h"

#include <wx/dc.h>

#include <cstddef>
#include <memory>
#include <vector>

class ShapeCanvas;

class ShapeDiagram {
public:
    ShapeDiagram() = default;
    // Deletes every shape and tells the canvas, if it still shows this diagram, that it is gone.
    virtual ~ShapeDiagram();
    ShapeDiagram(const ShapeDiagram&) = delete;
    ShapeDiagram& operator=(const ShapeDiagram&) = delete;

    // The canvas the shapes are shown on; not owned. The canvas learns of the diagram through
    // ShapeCanvas::SetDiagram: the two are joined by two calls.
    void SetCanvas(ShapeCanvas* canvas) { canvas_ = canvas; }
    ShapeCanvas* GetCanvas() const { return canvas_; }

    // Appends the shape to the list (it is drawn above every shape added before) and returns it.
    template <typename T> T* AddShape(std::unique_ptr<T> shape) {
        T* added = shape.get();
        Adopt(std::move(shape));
        return added;
    }

    // Deletes every shape, and with it its handlers, and repaints the canvas. A drag in progress on the
    // canvas is abandoned. O(shapes + lines).
    void DeleteAllShapes();

    std::size_t GetCount() const { return shapes_.size(); }
    // The shapes in the order they were added.
    const std::vector<std::unique_ptr<Shape>>& GetShapes() const { return shapes_; }

    // Draws every shown shape in list order into `dc`, in logical coordinates: no clearing, no scroll
    // offset (the caller prepares the context). O(shapes).
    void Redraw(wxDC& dc) const;

private:
    void Adopt(std::unique_ptr<Shape> shape);

    ShapeCanvas* canvas_ = nullptr; // not owned
    std::vector<std::unique_ptr<Shape>> shapes_;
};
