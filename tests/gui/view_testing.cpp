/*
 * Builds small networks from text and draws them in a real frame, then reads back the shapes that
 * resulted. Showing a path computes a layout, copies the mode and weight bounds into the diagram,
 * clears the old shapes, draws and releases the layout. The shape queries hand out pointers that
 * the diagram owns, so they end with the next clear or draw. The expected positions are recomputed
 * from the shapes alone, independently of the lists the diagram keeps.
 */
#include "view_testing.h"

#include "evthandler.h"
#include "gui_testing.h"

#include <wx/frame.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

Graph NetworkFrom(const std::string& text, bool weights) {
    std::istringstream in(text);
    return Graph(in, weights);
}

// Starts from the largest float so that the first edge replaces it; a network without edges
// returns that start value.
float MinWeight(const Graph& network) {
    float w = std::numeric_limits<float>::max();
    for (const auto& list : network.adjacency)
        for (const Graph::Edge& e : list)
            w = std::min(w, e.weight);
    return w;
}

float MaxWeight(const Graph& network) {
    // lowest() is the most negative float. min() would be the smallest positive one and would hide
    // negative weights.
    float w = std::numeric_limits<float>::lowest();
    for (const auto& list : network.adjacency)
        for (const Graph::Edge& e : list)
            w = std::max(w, e.weight);
    return w;
}

ViewWindow::ViewWindow(int width, int height) {
    frame = new wxFrame(nullptr, wxID_ANY, "network view");
    canvas = GraphCanvas::CreateCanvas(nullptr, frame);
    diagram = std::make_unique<GraphDiagram>();
    diagram->SetCanvas(canvas);
    canvas->SetDiagram(diagram.get());
    frame->Show();
    Resize(width, height);
}

ViewWindow::~ViewWindow() {
    // Released by hand because the member would otherwise outlive this body, and with it the frame
    // and the canvas the diagram points to.
    diagram.reset();
    DestroyFrame(frame);
}

void ViewWindow::Resize(int width, int height) {
    // The frame's only child fills its client area.
    frame->SetClientSize(width, height);
    // The window system applies a new size only while events are handled, so the canvas is polled
    // until it matches.
    const bool sized = PumpUntil([&] { return canvas->GetSize() == wxSize(width, height); });
    EXPECT_TRUE(sized) << "canvas is " << canvas->GetSize().x << " x " << canvas->GetSize().y;
    PumpEvents(30);
}

void ViewWindow::Clear() {
    diagram->DeleteAllShapes();
    diagram->xPos.clear();
    diagram->yPos.clear();
}

void ViewWindow::Draw(Agraph_t* layout, Graph& network, bool probabilities) {
    // Mode and bounds have to be in the diagram before DrawGraph runs. Weights from 0.2 to 0.9
    // give a range of 0.7.
    diagram->modIsQLV = probabilities;
    diagram->minWeight = MinWeight(network);
    diagram->maxWeight = MaxWeight(network);
    diagram->weightRange = diagram->maxWeight - diagram->minWeight;
    Clear();
    canvas->DrawGraph(layout, &network);
}

void ViewWindow::Show(Graph& network, const std::vector<unsigned>& path, PathParam param, bool probabilities,
                      bool writeDot) {
    Agraph_t* layout = diagram->content.ComputeLayout(network, path, param);
    if (writeDot)
        WriteLayout(layout, "./currentgraph.dot");
    Draw(layout, network, probabilities);
    ReleaseLayout(layout);
}

// Searches the ellipses one by one; each must carry a CanvasEvtHandler, since the handler is used
// without a null check.
EllipseShape* ViewWindow::VertexShape(unsigned vertex) const {
    for (EllipseShape* e : Vertices())
        if (HandlerOf(e)->vertex == vertex)
            return e;
    return nullptr;
}

namespace {

// The diagram's shapes of type T, in the diagram's order.
template <typename T> std::vector<T*> ShapesOfType(const ShapeDiagram& diagram) {
    std::vector<T*> result;
    for (const auto& shape : diagram.GetShapes())
        if (auto* typed = dynamic_cast<T*>(shape.get()))
            result.push_back(typed);
    return result;
}

} // namespace

std::vector<EllipseShape*> ViewWindow::Vertices() const { return ShapesOfType<EllipseShape>(*diagram); }

std::vector<LineShape*> ViewWindow::Lines() const { return ShapesOfType<LineShape>(*diagram); }

wxPoint ViewWindow::ViewCentre() const {
    int vx = 0;
    int vy = 0;
    canvas->GetViewStart(&vx, &vy);
    // The view start is in scroll units, taken as 2 pixels each: a 600 x 400 canvas scrolled to
    // (10, 5) has its centre at (320, 210).
    return wxPoint(canvas->GetSize().x / 2 + 2 * vx, canvas->GetSize().y / 2 + 2 * vy);
}

CanvasEvtHandler* HandlerOf(const Shape* shape) {
    return dynamic_cast<CanvasEvtHandler*>(shape->GetEventHandler());
}

namespace {

// A multiset, because two shapes may share a coordinate and both must count.
std::multiset<int> Expected(const GraphDiagram& diagram, bool x) {
    std::multiset<int> result;
    for (const auto& shape : diagram.GetShapes()) {
        if (auto* line = dynamic_cast<LineShape*>(shape.get())) {
            const auto& points = line->GetControlPoints();
            // Skips the two end points: of four control points, 1 and 2 are taken. Writing i + 1
            // on the left avoids an unsigned wrap when there are no points.
            for (std::size_t i = 1; i + 1 < points.size(); ++i)
                result.insert(static_cast<int>(x ? points[i].x : points[i].y));
        } else {
            result.insert(static_cast<int>(x ? shape->GetX() : shape->GetY()));
        }
    }
    return result;
}

} // namespace

std::multiset<int> ExpectedXPos(const GraphDiagram& diagram) { return Expected(diagram, true); }
std::multiset<int> ExpectedYPos(const GraphDiagram& diagram) { return Expected(diagram, false); }

// The old directory is stored before the change, as the destructor needs it to go back.
ScopedWorkingDirectory::ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // The overload with an error code does not throw, which would end the program from within a
    // destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

// Binary mode keeps line ends as stored, so two files can be compared exactly. A file that cannot
// be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
