// A line between two shapes through a list of control points: the edge shape of a network drawing.
#pragma once

#include "shape.h"

#include <cstddef>
#include <vector>

class LineShape : public Shape {
public:
    LineShape() = default;
    // Detaches the line from both of its shapes.
    ~LineShape() override;

    // Replaces the control points by `n` points at (0, 0). The first and the last point are the line's
    // ends; moving one of its shapes lays them onto the shapes' outlines. A line with fewer than two points
    // is not drawn.
    void MakeControlPoints(std::size_t n);
    // The control points, first end first. SetControlPoint moves point i (0-based) and nothing else; the
    // caller repaints.
    const std::vector<wxRealPoint>& GetControlPoints() const { return points_; }
    void SetControlPoint(std::size_t i, const wxRealPoint& point);

    // In spline mode the line is a smooth curve through all control points, otherwise straight segments
    // from point to point.
    void SetSpline(bool spline) { spline_ = spline; }
    bool IsSpline() const { return spline_; }

    // The shapes the line runs between (null until it is attached, see Shape::AddLine) and the attachments
    // given there.
    Shape* GetFrom() const { return from_; }
    Shape* GetTo() const { return to_; }
    int GetAttachmentFrom() const { return attachmentFrom_; }
    int GetAttachmentTo() const { return attachmentTo_; }

    // The points drawn: the control points themselves, or in spline mode the curve through them taken as
    // short straight pieces.
    std::vector<wxRealPoint> GetDrawnPoints() const;

    // Draws with the pen only; the brush is kept but no part of a line is filled.
    void Draw(wxDC& dc) const override;
    // Within half the pen width, and at least 4 pixels, of the drawn line.
    bool HitTest(double x, double y) const override;
    bool IsDraggable() const override { return false; }

private:
    friend class Shape;

    // Puts the first point onto the from-shape's outline, on the ray from its centre towards the second
    // point, and the last point onto the to-shape's outline towards the last but one. A line of two points
    // aims at the other shape's centre.
    void LayEnds();
    // Forgets `shape` as an end, without touching the shape's line list.
    void Unlink(const Shape* shape);

    std::vector<wxRealPoint> points_;
    bool spline_ = false;
    Shape* from_ = nullptr; // not owned
    Shape* to_ = nullptr;   // not owned
    int attachmentFrom_ = 0;
    int attachmentTo_ = 0;
};
