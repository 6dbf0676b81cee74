// The drawing of a graph tab: the canvas that shows a laid-out neighbourhood as ellipses and spline lines,
// and the diagram that holds those shapes with the drawing's bookkeeping.
#pragma once

#include "content.h"
#include "shapes/shapes.h"

#include <wx/colour.h>

#include <set>

class Graph;
class guiFrm;
class wxFileDialog;
class wxView;

// The shapes of one graph tab and what zoom, resize and drag need to know about them. The sizes, the
// mode and the weight bounds mean something only after a first drawing.
class GraphDiagram : public ShapeDiagram {
public:
    GraphDiagram() = default;
    ~GraphDiagram() override;

    float zoom = 1.0f;     // 1.0: one Graphviz point is one pixel
    float layoutWidth = 0; // size of the laid-out graph in pixels at the current zoom
    float layoutHeight = 0;
    float canvasWidth = 0; // the area the drawing is centred in: at least the window
    float canvasHeight = 0;
    // The truncated coordinates of every vertex centre and of every interior control point of every line;
    // the first and last elements give the drawing's extent. Kept current by zoom, resize and drag.
    std::multiset<int> xPos;
    std::multiset<int> yPos;
    float nodeWidth = 0; // size of a vertex ellipse in pixels (57.6 x 36 at zoom 1)
    float nodeHeight = 0;
    bool modIsQLV = false; // true: edges are coloured and described by probability, false: by weight
    float minWeight = 0;   // lightest and heaviest edge of the shown list's network
    float maxWeight = 0;
    float weightRange = 0; // maxWeight - minWeight
    Content content;       // the tab's selected paths
};

class GraphCanvas : public ShapeCanvas {
public:
    GraphCanvas(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxString& name = wxASCII_STR("shapeCanvas"));
    ~GraphCanvas() override;

    // A new canvas filling `parent` (its client size at the time), with the hand cursor on white. The view
    // is not used.
    static GraphCanvas* CreateCanvas(wxView* view, wxWindow* parent);

    // The diagram this canvas shows, or null.
    GraphDiagram* GetGraphDiagram() const;

    // Turns a laid-out graph of `network` into shapes in the (empty) diagram, at the diagram's zoom and
    // centred in the window: one ellipse per vertex with edges, one spline line per edge.
    // O(vertices + edges of the layout).
    void DrawGraph(Agraph_t* graph, Graph* network);

    // Sets the zoom factor to `z` and rescales the drawing in place about the view centre; no layout is
    // made again, so dragged vertices keep their places. A factor that is not positive is ignored.
    // O(shapes).
    void Zoom(double z);

    // Zooms so that the whole drawing fits the window, with a margin of 0.035 taken off the factor where
    // that leaves it positive, and shows the new percentage in the main window's zoom box. Does nothing
    // before the first drawing. O(shapes).
    void ZoomFit();

    // Keeps the drawing centred when the window's size changes.
    void OnSize(wxSizeEvent& event);

    // Maps every shape point p to f p + (dx, dy) and rebuilds xPos and yPos; for f != 1 the ellipses and
    // their labels are rescaled too. w and h are not used. Nothing is redrawn. O(shapes).
    void RepositionShapes(float dx, float dy, float w, float h, float f);

    // Tells the user that printing is not available.
    void PrintGraph();

    // Asks for a file and writes the drawing there as PNG, or the DOT text of the last layout.
    void ExportGraph();

    // The label size at the diagram's zoom, trunc(fontSize x zoom). The arguments are not used.
    int GetFontSize(wxDC& dc, float x, float y);

    // The edge colour scale shared by the legend and the drawing, for a value in [0, 1]: from
    // (200, 255, 200) at 0 through (0, 255, 0) at 0.5 to (0, 80, 0) at 1. The product of value and scale is
    // formed in extended precision and truncated to 16 bits, so 0.3 gives red and blue 81, not 80.
    static wxColour GetLineColor(double value);

    // The save dialog of ExportGraph, kept so that it remembers the last directory, name and type.
    wxFileDialog* exportDialog;

private:
    wxDECLARE_EVENT_TABLE();
};
