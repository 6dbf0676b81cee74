#include "evthandler.h"

#include "graph.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "canvashost.h"
#include "nametext.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

namespace {

wxString NameOf(const Graph& graph, unsigned vertex) { return NameToText(graph.vertex_name(vertex)); }

// Takes one element equal to `value` out of `positions`; false when there is none.
bool EraseOne(std::multiset<int>& positions, int value) {
    const auto it = positions.find(value);
    if (it == positions.end())
        return false;
    positions.erase(it);
    return true;
}

// Takes out a control point's truncated coordinate, which may have been stored from a slightly smaller
// value one below.
void EraseCoordinate(std::multiset<int>& positions, double coordinate, const char* pointName,
                     const char* setName) {
    const int k = static_cast<int>(coordinate);
    if (EraseOne(positions, k) || EraseOne(positions, k - 1))
        return;
    std::cerr << pointName << (k - 1) << " is not stored in multiset " << setName << std::endl;
}

// asin of a ratio whose magnitude rounding may have pushed just past 1.
double SafeAsin(double ratio) { return std::asin(std::clamp(ratio, -1.0, 1.0)); }

// The handler of a line's end shape; null when the end is gone.
const CanvasEvtHandler* HandlerOfEnd(const Shape* end) {
    return end ? dynamic_cast<const CanvasEvtHandler*>(end->GetEventHandler()) : nullptr;
}

GraphDiagram* DiagramOf(const Shape* shape) { return dynamic_cast<GraphDiagram*>(shape->GetDiagram()); }

} // namespace

double getDist(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

CanvasEvtHandler::CanvasEvtHandler(ShapeEvtHandler* previous, Shape* shape, const unsigned& vertex,
                                   const Graph* graph)
    : ShapeEvtHandler(previous, shape), vertex(vertex), graph(graph) {}

CanvasEvtHandler::~CanvasEvtHandler() = default;

void CanvasEvtHandler::OnLeftClick(double, double, int, int) {
    const Shape* shape = GetShape();
    if (!shape || !graph)
        return;
    const ShapeCanvas* canvas = shape->GetCanvas();
    const auto* diagram = canvas ? dynamic_cast<const GraphDiagram*>(canvas->GetDiagram()) : nullptr;
    const bool probabilities = diagram && diagram->modIsQLV;

    wxString information;
    wxString status;
    if (const auto* line = dynamic_cast<const LineShape*>(shape)) {
        const CanvasEvtHandler* fromHandler = HandlerOfEnd(line->GetFrom());
        const CanvasEvtHandler* toHandler = HandlerOfEnd(line->GetTo());
        if (!fromHandler || !toHandler)
            return;
        const unsigned from = fromHandler->vertex;
        const unsigned to = toHandler->vertex;
        const double w = graph->edge_weight(to, from);
        const wxString value = wxString::Format("%g", probabilities ? std::exp(-w) : w);
        const wxString ends = NameOf(*graph, from) + " -- " + NameOf(*graph, to);
        information = "Edge:\n" + ends + (probabilities ? "\nProbability: " : "\nWeight: ") + value;
        status = "Edge: " + ends + (probabilities ? "\tProbability: " : "\tWeight: ") + value;
    } else {
        const wxString name = NameOf(*graph, vertex);
        information = "Vertex:\n" + name + "\nDegree: " + wxString::Format("%u", graph->deg(vertex));
        status = "Vertex: " + name;
    }

    if (CanvasHost* host = MainWindowOf(canvas))
        host->ShowInformation(information, status);
}

void CanvasEvtHandler::OnBeginDragLeft(double x, double y, int keys, int attachment) {
    if (const Shape* shape = GetShape()) {
        dragDx = shape->GetX() - x;
        dragDy = shape->GetY() - y;
    }
    ShapeEvtHandler::OnBeginDragLeft(x, y, keys, attachment);
}

// Why these formulas: each control point keeps the fraction of the way from the vertex to the line's
// other end, and its signed distance from the line between them, when that line turns and stretches
// from the old centre P0 to the new centre N. Angles are measured from P0 and from N with asin, which
// sees only y, so the side of P0 a point lies on (towards the other end B or away from it) is told apart
// by x.
void CanvasEvtHandler::OnEndDragLeft(double x, double y, int keys, int attachment) {
    Shape* shape = GetShape();
    if (!shape) {
        ShapeEvtHandler::OnEndDragLeft(x, y, keys, attachment);
        return;
    }
    GraphDiagram* diagram = DiagramOf(shape);
    const double nx = x + dragDx;
    const double ny = y + dragDy;

    // The centre's own entries; an entry that is missing takes nothing else out in its place.
    if (diagram) {
        EraseOne(diagram->xPos, static_cast<int>(x0));
        EraseOne(diagram->yPos, static_cast<int>(y0));
        diagram->xPos.insert(static_cast<int>(nx));
        diagram->yPos.insert(static_cast<int>(ny));
    }

    // Every attached line's control points.
    const double pi = 2 * std::asin(1.0);
    for (LineShape* line : shape->GetLines()) {
        const Shape* other = line->GetTo() == shape ? line->GetFrom() : line->GetTo();
        if (!other)
            continue;
        const double bx = other->GetX();
        const double by = other->GetY();
        const double g = getDist(x0, y0, bx, by);
        const double J = getDist(nx, ny, bx, by);
        // A line whose ends coincide, before or after the drag, has no direction to carry its points
        // along: they stay where they are.
        const bool degenerate = g == 0 || J == 0;
        const double a0 = degenerate ? 0 : SafeAsin((by - y0) / g);
        const double a1 = degenerate ? 0 : SafeAsin((by - ny) / J);

        const std::vector<wxRealPoint> points = line->GetControlPoints();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool interior = i > 0 && i + 1 < points.size();
            const double qx = points[i].x;
            const double qy = points[i].y;
            if (interior && diagram) {
                EraseCoordinate(diagram->xPos, qx, "pointXPos ", "xPos");
                EraseCoordinate(diagram->yPos, qy, "pointYPos ", "yPos");
            }

            wxRealPoint moved = points[i];
            const double d = getDist(x0, y0, qx, qy);
            if (!degenerate && d > 0) {
                const double s = SafeAsin((qy - y0) / d);
                const bool towardsB = bx > x0 ? qx > x0 : qx < x0;
                double beta = towardsB ? s : pi - s;
                beta -= a0;
                if (bx <= x0)
                    beta = -beta;
                const double u = std::cos(beta) * d * (J / g);
                const double w = std::sin(beta) * d;
                const double e = std::sqrt(u * u + w * w);
                const double c = e > 0 ? SafeAsin(w / e) : 0;
                const wxRealPoint candidate = nx <= bx ? wxRealPoint(nx + e * std::cos(a1 + c),
                                                                     ny + e * std::sin(a1 + c))
                                                       : wxRealPoint(nx - e * std::cos(a1 - c),
                                                                     ny + e * std::sin(a1 - c));
                if (std::isfinite(candidate.x) && std::isfinite(candidate.y))
                    moved = candidate;
            }
            line->SetControlPoint(i, moved);
            if (interior && diagram) {
                diagram->xPos.insert(static_cast<int>(moved.x));
                diagram->yPos.insert(static_cast<int>(moved.y));
            }
        }
    }

    // The default end of the drag moves the shape and lays the line ends onto the outlines.
    ShapeEvtHandler::OnEndDragLeft(nx - dragDx, ny - dragDy, keys, attachment);

    // The vertex's new centre, and the drawing's size from the centres' extremes.
    x0 = nx;
    y0 = ny;
    if (diagram && !diagram->xPos.empty() && !diagram->yPos.empty()) {
        diagram->layoutWidth = float(*diagram->xPos.rbegin() - *diagram->xPos.begin()) + diagram->nodeWidth;
        diagram->layoutHeight = float(*diagram->yPos.rbegin() - *diagram->yPos.begin()) + diagram->nodeHeight;
    }
    if (ShapeCanvas* canvas = shape->GetCanvas())
        canvas->Refresh(true);
}
