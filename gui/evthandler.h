// What clicks and drags do to the shapes of a network drawing: a click shows a vertex's or an edge's
// information, a dragged vertex carries the lines attached to it along.
#pragma once

#include "shapes/shapes.h"

#include <wx/string.h>

class Graph;

// The handler of every shape of a drawing, installed as the first link of its chain; the shape owns it.
// Whatever it passes on reaches the shape's default behaviour.
class CanvasEvtHandler : public ShapeEvtHandler {
public:
    CanvasEvtHandler(ShapeEvtHandler* previous, Shape* shape, const unsigned& vertex, const Graph* graph);
    ~CanvasEvtHandler() override;

    // Writes the vertex's name and degree, or the edge's ends and its probability or weight, into the
    // main window's information field and status-bar field 0. Not passed on.
    void OnLeftClick(double x, double y, int keys = 0, int attachment = 0) override;
    // Records the offset of the shape's centre from the mouse, then passes the call on.
    void OnBeginDragLeft(double x, double y, int keys = 0, int attachment = 0) override;
    // Carries the interior points of the attached lines along with the vertex, passes the call on (which
    // moves the vertex and lays the line ends) and keeps the diagram's extent current.
    // O(control points of the attached lines x log points of the drawing).
    void OnEndDragLeft(double x, double y, int keys = 0, int attachment = 0) override;

    double x0 = 0; // the centre as last placed: by the drawing, a reposition or the last drag
    double y0 = 0;
    wxString label;     // a vertex's label, added again after a zoom; empty for a line
    unsigned vertex;    // the vertex id of a vertex shape, 0 for a line
    const Graph* graph; // the network: names, degrees, weights; not owned
    double dragDx = 0;  // centre minus mouse at the beginning of a drag
    double dragDy = 0;
};

// The distance between two points.
double getDist(double x1, double y1, double x2, double y2);
