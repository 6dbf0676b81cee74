/*
 * Draws a vertex ellipse with its text and answers the geometric questions about it: whether a
 * point hits it, which rectangle it covers and where a line meets its outline. The centre comes
 * from Shape and the size is kept here, so each answer is computed afresh from the two. Draw and
 * the drag outline share BoundingRect, which makes them round to pixels in the same way.
 */
#include "ellipseshape.h"

#include <wx/math.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DEFAULT_FONT_SIZE = 10;

} // namespace

EllipseShape::EllipseShape(double width, double height)
    : width_(width), height_(height), font_(wxFontInfo(DEFAULT_FONT_SIZE)) {}

// Neither repaints nor touches attached lines; their ends stay where they were until the next
// Move.
void EllipseShape::SetSize(double width, double height) {
    width_ = width;
    height_ = height;
}

void EllipseShape::SetFontSize(int points) { font_ = wxFont(wxFontInfo(std::max(points, 1))); }

// Rounds the two edges rather than the size, so each edge lands on its nearest pixel. Centre 10
// and width 4.6 give edges 7.7 and 12.3, hence 8 to 12 and a width of 4.
wxRect EllipseShape::BoundingRect(double x, double y) const {
    const int left = wxRound(x - width_ / 2);
    const int top = wxRound(y - height_ / 2);
    return wxRect(left, top, wxRound(x + width_ / 2) - left, wxRound(y + height_ / 2) - top);
}

void EllipseShape::Draw(wxDC& dc) const {
    dc.SetPen(GetPen());
    dc.SetBrush(GetBrush());
    dc.DrawEllipse(BoundingRect(GetX(), GetY()));
    if (text_.empty())
        return;

    dc.SetFont(font_);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    std::vector<wxSize> extents;
    int total = 0;
    // Measured after SetFont, since extents depend on the current font. Two lines of 12 pixels
    // around y = 50 start at 38 and 50.
    for (const wxString& line : text_) {
        extents.push_back(dc.GetTextExtent(line));
        total += extents.back().y;
    }
    double top = GetY() - total / 2.0;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        dc.DrawText(text_[i], wxRound(GetX() - extents[i].x / 2.0), wxRound(top));
        top += extents[i].y;
    }
}

bool EllipseShape::HitTest(double x, double y) const {
    const double a = width_ / 2;
    const double b = height_ / 2;
    // An ellipse without extent is never hit, and the divisions below need non-zero half axes.
    if (a <= 0 || b <= 0)
        return false;
    const double u = (x - GetX()) / a;
    const double v = (y - GetY()) / b;
    return u * u + v * v <= 1;
}

void EllipseShape::DrawOutline(wxDC& dc, double x, double y) const {
    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawEllipse(BoundingRect(x, y));
}

wxRect EllipseShape::GetOutlineRect(double x, double y) const { return BoundingRect(x, y); }

// For a 40 by 20 ellipse at (0, 0), the target (30, 0) gives t = 2/3 and the point (20, 0). A
// target inside gives t above 1 and is pushed outwards to the outline.
wxRealPoint EllipseShape::GetPerimeterPoint(double x, double y) const {
    // The ray c + t (d) meets (dx/a)^2 + (dy/b)^2 = 1 at t = 1 / sqrt((dx/a)^2 + (dy/b)^2).
    const double a = width_ / 2;
    const double b = height_ / 2;
    const double dx = x - GetX();
    const double dy = y - GetY();
    if (a <= 0 || b <= 0 || (dx == 0 && dy == 0))
        return wxRealPoint(GetX(), GetY());
    const double t = 1 / std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    return wxRealPoint(GetX() + t * dx, GetY() + t * dy);
}
