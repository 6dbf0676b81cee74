// Shared setup of the network-view tests: small networks from text, a frame holding one graph canvas
// with its diagram, drawings made the way a result row is shown, and checks of the diagram's bookkeeping.
#pragma once

#include "content.h"
#include "graph.h"
#include "graphcanvas.h"
#include "gui_testing.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CanvasEvtHandler;
class wxFrame;

// A network read from `text` (lines "name name value"): probabilities unless `weights`.
Graph NetworkFrom(const std::string& text, bool weights = false);

// The smallest and largest edge weight of a network.
float MinWeight(const Graph& network);
float MaxWeight(const Graph& network);

// A shown frame whose only child is a graph canvas of the given size, joined with its own diagram.
class ViewWindow {
public:
    explicit ViewWindow(int width = 600, int height = 400);
    ~ViewWindow();
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    // Resizes the frame so that the canvas has this size, and waits until it has.
    void Resize(int width, int height);

    // Shows `path` of `network` as a result row does: the mode and weight bounds into the diagram, the
    // old shapes gone, the layout computed (and written to "./currentgraph.dot" when `writeDot`), drawn
    // and released.
    void Show(Graph& network, const std::vector<unsigned>& path, PathParam param, bool probabilities = true,
              bool writeDot = false);
    // Removes every shape and empties xPos and yPos, as a new display does.
    void Clear();
    // Draws an already computed layout (the caller releases it).
    void Draw(Agraph_t* layout, Graph& network, bool probabilities = true);

    EllipseShape* VertexShape(unsigned vertex) const; // null when the vertex has no shape
    std::vector<EllipseShape*> Vertices() const;
    std::vector<LineShape*> Lines() const;
    wxPoint ViewCentre() const; // the window's centre in canvas pixels

    wxFrame* frame;
    GraphCanvas* canvas;
    std::unique_ptr<GraphDiagram> diagram;
};

CanvasEvtHandler* HandlerOf(const Shape* shape);

// xPos and yPos as the shapes say they must be: every vertex centre and every interior control point,
// truncated.
std::multiset<int> ExpectedXPos(const GraphDiagram& diagram);
std::multiset<int> ExpectedYPos(const GraphDiagram& diagram);

// Works in a new empty directory (for "./currentgraph.dot") for its lifetime, then goes back.
class ScopedWorkingDirectory {
public:
    ScopedWorkingDirectory();
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    std::filesystem::path previous_;
    TempDir dir_; // removed after the working directory has gone back
};

// The text of a file.
std::string ReadFile(const std::filesystem::path& path);
