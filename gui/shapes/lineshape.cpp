#include "lineshape.h"

#include <wx/math.h>

#include <algorithm>
#include <cmath>

namespace {

// Straight pieces per stretch of the curve between two control points.
constexpr int CURVE_STEPS = 16;
constexpr double HIT_TOLERANCE = 4;

// Uniform Catmull-Rom piece from p1 to p2, with p0 and p3 as neighbours, at t in [0, 1].
wxRealPoint catmull_rom(const wxRealPoint& p0, const wxRealPoint& p1, const wxRealPoint& p2,
                        const wxRealPoint& p3, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    auto axis = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (3 * b - a - 3 * c + d) * t3);
    };
    return wxRealPoint(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y));
}

double segment_distance(const wxRealPoint& p, const wxRealPoint& a, const wxRealPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0;
    if (length2 > 0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

} // namespace

LineShape::~LineShape() {
    if (from_)
        from_->DetachLine(this);
    if (to_ && to_ != from_)
        to_->DetachLine(this);
}

void LineShape::MakeControlPoints(std::size_t n) { points_.assign(n, wxRealPoint(0, 0)); }

void LineShape::SetControlPoint(std::size_t i, const wxRealPoint& point) {
    wxCHECK_RET(i < points_.size(), "control point index out of range");
    points_[i] = point;
}

std::vector<wxRealPoint> LineShape::GetDrawnPoints() const {
    if (!spline_ || points_.size() < 3)
        return points_;
    // Why Catmull-Rom: the curve passes through every control point, so a point the caller moves drags
    // the curve exactly there, and the ends stay where they were laid on the outlines.
    std::vector<wxRealPoint> drawn;
    drawn.reserve((points_.size() - 1) * CURVE_STEPS + 1);
    const std::size_t last = points_.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        const wxRealPoint& p0 = points_[i == 0 ? 0 : i - 1];
        const wxRealPoint& p3 = points_[i + 1 == last ? last : i + 2];
        for (int step = 0; step < CURVE_STEPS; ++step)
            drawn.push_back(catmull_rom(p0, points_[i], points_[i + 1], p3, double(step) / CURVE_STEPS));
    }
    drawn.push_back(points_[last]);
    return drawn;
}

void LineShape::Draw(wxDC& dc) const {
    if (points_.size() < 2)
        return;
    std::vector<wxPoint> drawn;
    for (const wxRealPoint& p : GetDrawnPoints())
        drawn.emplace_back(wxRound(p.x), wxRound(p.y));
    dc.SetPen(GetPen());
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawLines(int(drawn.size()), drawn.data());
}

bool LineShape::HitTest(double x, double y) const {
    if (points_.size() < 2)
        return false;
    const double tolerance = std::max(HIT_TOLERANCE, GetPen().GetWidth() / 2.0);
    const std::vector<wxRealPoint> drawn = GetDrawnPoints();
    const wxRealPoint p(x, y);
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i)
        if (segment_distance(p, drawn[i], drawn[i + 1]) <= tolerance)
            return true;
    return false;
}

void LineShape::LayEnds() {
    if (points_.size() < 2 || !from_ || !to_)
        return;
    // Aim at the neighbouring control point; when that sits on the centre, at the other shape's centre.
    auto aim = [](const Shape* end, const wxRealPoint& neighbour, const Shape* other) {
        if (neighbour.x != end->GetX() || neighbour.y != end->GetY())
            return end->GetPerimeterPoint(neighbour.x, neighbour.y);
        return end->GetPerimeterPoint(other->GetX(), other->GetY());
    };
    const std::size_t last = points_.size() - 1;
    const wxRealPoint toCentre(to_->GetX(), to_->GetY());
    const wxRealPoint fromCentre(from_->GetX(), from_->GetY());
    points_[0] = aim(from_, last > 1 ? points_[1] : toCentre, to_);
    points_[last] = aim(to_, last > 1 ? points_[last - 1] : fromCentre, from_);
}

void LineShape::Unlink(const Shape* shape) {
    if (from_ == shape)
        from_ = nullptr;
    if (to_ == shape)
        to_ = nullptr;
}
