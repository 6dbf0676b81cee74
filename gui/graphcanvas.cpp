#include "graphcanvas.h"

#include "evthandler.h"
#include "graph.h"
#include "guiApp.h"
#include "canvashost.h"
#include "chosenpath.h"
#include "nametext.h"

#include <wx/bitmap.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A vertex ellipse is the layout's node size, 0.8 x 0.5 inch, at 72 points per inch.
constexpr float NODE_WIDTH = 57.6f;
constexpr float NODE_HEIGHT = 36.0f;
// Every call that sets the scroll bars counts in units of this many pixels.
constexpr int SCROLL_UNIT = 2;

// An edge's value on the colour scale, kept inside [0, 1]: a weight beyond the network's range, or a pair
// that is not an edge (+inf), must not reach the scale's integer conversion. NaN counts as 0.
double ClampColourValue(double v) {
    if (!(v >= 0))
        return 0;
    return std::min(v, 1.0);
}

// The view start is never before the first unit.
void SetScroll(wxScrolledCanvas* canvas, int unitsX, int unitsY, int startX, int startY, bool noRefresh) {
    canvas->SetScrollbars(SCROLL_UNIT, SCROLL_UNIT, unitsX, unitsY, std::max(startX, 0), std::max(startY, 0),
                          noRefresh);
}

// The settings keep any line width, 0 and below included; a pen of 0 pixels is the toolkit's thinnest
// line, and below that there is nothing thinner to draw.
int DrawnLineWidth() { return std::max(wxGetApp().lineWidth, 0); }

CanvasEvtHandler* HandlerOf(const Shape* shape) {
    return dynamic_cast<CanvasEvtHandler*>(shape->GetEventHandler());
}

} // namespace

wxBEGIN_EVENT_TABLE(GraphCanvas, ShapeCanvas)
    EVT_SIZE(GraphCanvas::OnSize)
wxEND_EVENT_TABLE()

GraphDiagram::~GraphDiagram() = default;

CanvasHost* MainWindowOf(const wxWindow* canvas) {
    wxWindow* top = canvas ? wxGetTopLevelParent(const_cast<wxWindow*>(canvas)) : nullptr;
    if (auto* host = dynamic_cast<CanvasHost*>(top))
        return host;
    return dynamic_cast<CanvasHost*>(wxGetApp().GetTopWindow());
}

GraphCanvas::GraphCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : ShapeCanvas(parent, id, pos, size, style, name) {
    exportDialog = new wxFileDialog(this, "Export graph to file", wxEmptyString, wxEmptyString,
                                    "PostScript (*.ps)|*.ps|Portable Network Graphics (*.png)|*.png|"
                                    "DOT Language (*.dot)|*.dot",
                                    wxFD_SAVE);
    // PostScript stays first among the types but writes nothing: the dialog starts at PNG.
    exportDialog->SetFilterIndex(1);
}

// Shows the busy notice of its canvas when it fires; a wxTimer of its own needs no event-table entry.
class GraphCanvas::BusyTimer : public wxTimer {
public:
    explicit BusyTimer(GraphCanvas* canvas) : canvas_(canvas) {}
    void Notify() override { canvas_->ShowBusy(); }

private:
    GraphCanvas* canvas_;
};

GraphCanvas::~GraphCanvas() {
    // A layout still running for this canvas is released unused when it ends.
    LayoutWorker::ForgetClient(this);
}

namespace {

wxString BusyText(std::size_t vertices, std::size_t edges) {
    return wxString::Format(wxString::FromUTF8("Laying out %lu vertices and %lu edges\u2026"),
                            static_cast<unsigned long>(vertices), static_cast<unsigned long>(edges));
}

// How often a shown busy notice is brought up to date: the layout running for the canvas may change.
constexpr int BUSY_UPDATE_MS = 250;

} // namespace

void GraphCanvas::RequestLayout(LayoutInput input, std::function<void(LayoutResult& result)> done) {
    busyText = BusyText(input.VertexCount(), input.EdgeCount());
    if (!busyTimer)
        busyTimer = std::make_unique<BusyTimer>(this);
    if (!busyTimer->IsRunning())
        busyTimer->StartOnce(BUSY_DELAY_MS);
    LayoutWorker::Submit(this, std::move(input), [this, done = std::move(done)](LayoutResult& result) {
        EndBusy();
        done(result);
    });
    if (!GetNotice().empty())
        ShowBusy();
}

bool GraphCanvas::IsLayingOut() const { return LayoutWorker::IsPending(this); }

void GraphCanvas::ShowPath(Graph* network, const std::vector<unsigned>& path, PathParam param, bool modIsQLV,
                           float minWeight, float maxWeight, std::function<void()> shown) {
    GraphDiagram* diagram = GetGraphDiagram();
    if (!diagram || !network)
        return;
    LayoutInput input = diagram->content.PrepareLayout(*network, path, param);
    RequestLayout(std::move(input), [this, network, modIsQLV, minWeight, maxWeight,
                                     shown = std::move(shown)](LayoutResult& result) {
        // The diagram, not one noted at the request: a tab's diagram may go before its canvas.
        GraphDiagram* d = GetGraphDiagram();
        if (!d)
            return;
        d->modIsQLV = modIsQLV;
        d->minWeight = minWeight;
        d->maxWeight = maxWeight;
        d->weightRange = maxWeight - minWeight;
        d->DeleteAllShapes();
        d->xPos.clear();
        d->yPos.clear();
        WriteDotText(result.dotText, "./currentgraph.dot");
        DrawGraph(result.layout, network);
        if (shown)
            shown();
    });
}

void GraphCanvas::ShowBusy() {
    if (!IsLayingOut()) {
        busyTimer->Stop();
        return;
    }
    if (GetNotice().empty()) {
        // The drawing of the row shown before goes now, as it would before any layout: a stale drawing
        // would be taken for the new one, and repainting a dense one holds the window up.
        if (GraphDiagram* diagram = GetGraphDiagram()) {
            diagram->DeleteAllShapes();
            diagram->xPos.clear();
            diagram->yPos.clear();
        }
        SetCursor(wxCursor(wxCURSOR_WATCH));
    }
    // What "dot" works on for this canvas, which is not the newest request while an earlier one ends;
    // the newest one while it waits for another canvas's layout.
    std::size_t vertices = 0;
    std::size_t edges = 0;
    SetNotice(LayoutWorker::RunningSize(this, &vertices, &edges) ? BusyText(vertices, edges) : busyText);
    if (!busyTimer->IsRunning())
        busyTimer->Start(BUSY_UPDATE_MS);
}

void GraphCanvas::EndBusy() {
    if (busyTimer)
        busyTimer->Stop();
    if (!GetNotice().empty()) {
        SetNotice(wxString());
        SetCursor(wxCursor(wxCURSOR_HAND));
    }
}

GraphCanvas* GraphCanvas::CreateCanvas(wxView*, wxWindow* parent) {
    auto* canvas = new GraphCanvas(parent, wxID_ANY, wxPoint(0, 0), parent->GetClientSize(), wxNO_BORDER);
    canvas->SetCursor(wxCursor(wxCURSOR_HAND));
    canvas->SetBackgroundColour(wxColour(255, 255, 255));
    return canvas;
}

GraphDiagram* GraphCanvas::GetGraphDiagram() const { return dynamic_cast<GraphDiagram*>(GetDiagram()); }

void GraphCanvas::DrawGraph(Agraph_t* graph, Graph* network) {
    if (!graph)
        return;
    DrawGraph(ReadLayout(graph), network);
}

void GraphCanvas::DrawGraph(const LaidOutGraph& graph, Graph* network) {
    GraphDiagram* diagram = GetGraphDiagram();
    if (!diagram || !network)
        return;
    const guiFrmApp& app = wxGetApp();
    const float zoom = diagram->zoom;

    // The layout's size; its lower left corner is always the origin.
    int left = 0;
    int bottom = 0;
    float width = 0;
    float height = 0;
    if (std::sscanf(graph.boundingBox.c_str(), "%d %d %f %f", &left, &bottom, &width, &height) != 4)
        width = height = 0;
    diagram->layoutWidth = width * zoom;
    diagram->layoutHeight = height * zoom;

    // Scroll range for the whole layout; the canvas area is at least the window.
    SetScroll(this, static_cast<int>(diagram->layoutWidth * 0.5) + 1,
              static_cast<int>(diagram->layoutHeight * 0.5) + 1, 0, 0, false);
    const wxSize window = GetSize();
    diagram->canvasWidth = diagram->layoutWidth <= window.x ? window.x : diagram->layoutWidth;
    diagram->canvasHeight = diagram->layoutHeight <= window.y ? window.y : diagram->layoutHeight;

    // Layout points (y up) to canvas pixels (y down), the layout centred in the canvas area.
    const float hw = diagram->canvasWidth * 0.5f;
    const float lw = diagram->layoutWidth * 0.5f;
    const float hh = diagram->canvasHeight * 0.5f;
    const float lh = diagram->layoutHeight * 0.5f;
    const auto mapX = [&](int gx) { return (hw - lw) + gx * zoom; };
    const auto mapY = [&](int gy) { return (hh + lh) - gy * zoom; };
    const int points = static_cast<int>(app.fontSize * zoom);
    std::vector<EllipseShape*> shapes(network->num_vertices(), nullptr);

    // The vertices, in node order.
    for (const LaidOutGraph::Node& node : graph.nodes) {
        const unsigned u = node.id;
        if (u >= network->num_vertices() || network->adjacency[u].empty())
            continue;
        auto ellipse = std::make_unique<EllipseShape>(NODE_WIDTH * zoom, NODE_HEIGHT * zoom);
        auto handler = std::make_unique<CanvasEvtHandler>(ellipse.get(), ellipse.get(), u, network);
        CanvasEvtHandler* h = handler.get();
        ellipse->SetEventHandler(std::move(handler));
        ellipse->SetCentreResize(false);
        ellipse->SetPen(*wxBLACK_PEN);
        ellipse->SetBrush(wxBrush(node.onPath ? app.colorSelV : app.colorDeSelV, wxBRUSHSTYLE_SOLID));
        ellipse->SetFontSize(points);
        h->label = NameToText(node.label);
        ellipse->AddText(h->label);

        const float x = mapX(node.centre.x);
        const float y = mapY(node.centre.y);
        ellipse->SetX(x);
        ellipse->SetY(y);
        diagram->xPos.insert(static_cast<int>(x));
        diagram->yPos.insert(static_cast<int>(y));
        h->x0 = x;
        h->y0 = y;
        shapes[u] = diagram->AddShape(std::move(ellipse));
        shapes[u]->Show(true);
    }

    // The edges, from each node's out-edges in the graph's order.
    for (const LaidOutGraph::Edge& edge : graph.edges) {
        const unsigned a = edge.head;
        const unsigned b = edge.tail;
        if (a >= shapes.size() || b >= shapes.size() || !shapes[a] || !shapes[b])
            continue;
        EllipseShape* tail = shapes[b];
        EllipseShape* head = shapes[a];

        const double w = network->edge_weight(a, b);
        double value = 1; // every edge alike when all weights are equal
        if (diagram->modIsQLV)
            value = std::exp(-w);
        else if (diagram->weightRange != 0)
            value = 1 - (w - diagram->minWeight) / diagram->weightRange;

        auto line = std::make_unique<LineShape>();
        line->SetEventHandler(std::make_unique<CanvasEvtHandler>(line.get(), line.get(), 0u, network));
        line->SetPen(wxPen(GetLineColor(ClampColourValue(value)), DrawnLineWidth()));
        line->SetBrush(*wxBLUE_BRUSH);

        // Control points at the midpoints of the first Bezier piece's points. An edge the layout left
        // unrouted runs straight from centre to centre.
        const std::vector<LayoutPoint>& piece = edge.piece;
        const int n = static_cast<int>(piece.size());
        line->MakeControlPoints(n ? n - 1 : 2);
        line->SetSpline(true);
        tail->AddLine(line.get(), head, 0, 0);
        LineShape* shown = diagram->AddShape(std::move(line));
        shown->Show(true);

        if (n) {
            for (int i = 0; i + 1 < n; ++i) {
                const int mx = (piece[i].x + piece[i + 1].x) / 2;
                const int my = (piece[i].y + piece[i + 1].y) / 2;
                const float x = mapX(mx);
                const float y = mapY(my);
                shown->SetControlPoint(i, wxRealPoint(x, y));
                if (i > 0 && i + 2 < n) {
                    diagram->xPos.insert(static_cast<int>(x));
                    diagram->yPos.insert(static_cast<int>(y));
                }
            }
        } else {
            shown->SetControlPoint(0, wxRealPoint(tail->GetX(), tail->GetY()));
            shown->SetControlPoint(1, wxRealPoint(head->GetX(), head->GetY()));
        }
        // Lays the line's ends onto the two outlines.
        tail->Move(tail->GetX(), tail->GetY(), true);
        head->Move(head->GetX(), head->GetY(), true);
    }

    // Shown at once; the node size at this zoom is what Zoom and the drags measure with.
    Refresh(true);
    diagram->nodeWidth = NODE_WIDTH * zoom;
    diagram->nodeHeight = NODE_HEIGHT * zoom;
}

void GraphCanvas::Zoom(double z) {
    GraphDiagram* diagram = GetGraphDiagram();
    // A factor of 0 or below would fold the drawing onto itself and make the next factor divide by zero.
    if (!diagram || !(z > 0) || !std::isfinite(z))
        return;
    const double f = z / diagram->zoom;
    diagram->zoom = static_cast<float>(z);
    if (diagram->GetCount() == 0 || diagram->xPos.empty() || diagram->yPos.empty())
        return;

    const wxSize window = GetSize();
    const int W = window.x;
    const int H = window.y;
    int vx = 0;
    int vy = 0;
    GetViewStart(&vx, &vy);
    const int cx = W / 2 + SCROLL_UNIT * vx;
    const int cy = H / 2 + SCROLL_UNIT * vy;

    diagram->layoutWidth = static_cast<float>(f * diagram->layoutWidth);
    diagram->layoutHeight = static_cast<float>(f * diagram->layoutHeight);
    diagram->canvasWidth = std::max(static_cast<int>(diagram->layoutWidth) + 1, W);
    diagram->canvasHeight = std::max(static_cast<int>(diagram->layoutHeight) + 1, H);

    // Where the old view centre lands when the old left and top edges go to 0; at least half a window is
    // left between the new edges and that point.
    const int oldMinX = *diagram->xPos.begin();
    const int oldMinY = *diagram->yPos.begin();
    const float L = oldMinX - diagram->nodeWidth * 0.5f;
    const float T = oldMinY - diagram->nodeHeight * 0.5f;
    const float A = static_cast<float>(f * (cx - L));
    const float B = static_cast<float>(f * (cy - T));
    float dx = static_cast<float>(-L * f);
    float dy = static_cast<float>(-T * f);
    if (W / 2 > A)
        dx += W / 2 - A;
    if (H / 2 > B)
        dy += H / 2 - B;

    RepositionShapes(dx, dy, W, H, static_cast<float>(f));

    const float ncx = static_cast<float>(*diagram->xPos.begin() + static_cast<float>(f * (cx - oldMinX)));
    const float ncy = static_cast<float>(*diagram->yPos.begin() + static_cast<float>(f * (cy - oldMinY)));
    const double ex = std::max(*diagram->xPos.rbegin() + diagram->nodeWidth * 0.5, double(W / 2 + ncx));
    const double ey = std::max(*diagram->yPos.rbegin() + diagram->nodeHeight * 0.5, double(H / 2 + ncy));
    SetScroll(this, static_cast<int>(ex * 0.5) + 1, static_cast<int>(ey * 0.5) + 1,
              static_cast<int>((ncx - W / 2) * 0.5), static_cast<int>((ncy - H / 2) * 0.5), true);
    Refresh(true);
}

void GraphCanvas::ZoomFit() {
    GraphDiagram* diagram = GetGraphDiagram();
    // Before the first drawing there is nothing to fit (and the layout size 0 would divide by zero).
    if (!diagram || diagram->GetCount() == 0 || diagram->xPos.empty() || diagram->yPos.empty() ||
        !(diagram->layoutWidth > 0) || !(diagram->layoutHeight > 0))
        return;
    const wxSize client = GetClientSize();
    const double zx = client.x * double(diagram->zoom) / diagram->layoutWidth;
    const double zy = double(diagram->zoom) * client.y / diagram->layoutHeight;
    double z = std::min(zx, zy) - 0.035;
    // A drawing more than about 28 windows wide or high has no room for the margin: it is fitted
    // exactly, never to a factor of 0 or below.
    if (!(z > 0))
        z = std::min(zx, zy);
    if (!(z > 0) || !std::isfinite(z))
        return;

    // The middle of the drawing at the middle of the window: Zoom reads this view centre back.
    const int minX = *diagram->xPos.begin();
    const int maxX = *diagram->xPos.rbegin();
    const int minY = *diagram->yPos.begin();
    const int maxY = *diagram->yPos.rbegin();
    SetScroll(this, static_cast<int>(maxX + diagram->nodeWidth * 0.5) + 1,
              static_cast<int>(maxY + diagram->nodeHeight * 0.5) + 1,
              static_cast<int>(((minX + maxX) / 2 - client.x / 2) * 0.5),
              static_cast<int>(((minY + maxY) / 2 - client.y / 2) * 0.5), false);
    Zoom(z);

    if (CanvasHost* host = MainWindowOf(this))
        host->SetZoomText(wxString::Format("%6.2f%%", diagram->zoom * 100.0));
}

void GraphCanvas::OnSize(wxSizeEvent& event) {
    int vx = 0;
    int vy = 0;
    GetViewStart(&vx, &vy);
    GraphDiagram* diagram = GetGraphDiagram();
    if (!diagram || diagram->GetCount() == 0 || diagram->xPos.empty() || diagram->yPos.empty())
        return;

    const int w = event.GetSize().x;
    const int h = event.GetSize().y;
    const int newW = std::max(static_cast<int>(diagram->layoutWidth) + 1, w);
    const int newH = std::max(static_cast<int>(diagram->layoutHeight) + 1, h);
    // Half the growth of the canvas area, but the leftmost and topmost vertex stay wholly inside.
    const float dx = std::max((newW - diagram->canvasWidth) * 0.5f,
                              diagram->nodeWidth * 0.5f - *diagram->xPos.begin());
    const float dy = std::max((newH - diagram->canvasHeight) * 0.5f,
                              diagram->nodeHeight * 0.5f - *diagram->yPos.begin());
    diagram->canvasWidth = newW;
    diagram->canvasHeight = newH;
    RepositionShapes(dx, dy, newW, newH, 1.0f);

    const double ex = std::max(*diagram->xPos.rbegin() + diagram->nodeWidth * 0.5, double(vx + w));
    const double ey = std::max(*diagram->yPos.rbegin() + diagram->nodeHeight * 0.5, double(vy + h));
    SetScroll(this, static_cast<int>(ex * 0.5) + 1, static_cast<int>(ey * 0.5) + 1, vx, vy, true);
    Refresh(true);
    event.Skip();
}

void GraphCanvas::RepositionShapes(float dx, float dy, float, float, float f) {
    GraphDiagram* diagram = GetGraphDiagram();
    if (!diagram)
        return;
    diagram->xPos.clear();
    diagram->yPos.clear();
    const int points = static_cast<int>(wxGetApp().fontSize * diagram->zoom);
    double w0 = 0;
    double h0 = 0;
    bool resized = false;
    for (const std::unique_ptr<Shape>& shape : diagram->GetShapes()) {
        if (auto* line = dynamic_cast<LineShape*>(shape.get())) {
            const std::vector<wxRealPoint> controlPoints = line->GetControlPoints();
            for (std::size_t i = 0; i < controlPoints.size(); ++i) {
                const wxRealPoint p(f * controlPoints[i].x + dx, f * controlPoints[i].y + dy);
                line->SetControlPoint(i, p);
                if (i > 0 && i + 1 < controlPoints.size()) {
                    diagram->xPos.insert(static_cast<int>(p.x));
                    diagram->yPos.insert(static_cast<int>(p.y));
                }
            }
        } else if (auto* ellipse = dynamic_cast<EllipseShape*>(shape.get())) {
            const double x = f * ellipse->GetX() + dx;
            const double y = f * ellipse->GetY() + dy;
            ellipse->SetX(x);
            ellipse->SetY(y);
            CanvasEvtHandler* handler = HandlerOf(ellipse);
            if (f != 1) {
                w0 = ellipse->GetWidth();
                h0 = ellipse->GetHeight();
                resized = true;
                ellipse->SetSize(f * w0, f * h0);
                ellipse->SetFontSize(points);
                ellipse->ClearText();
                if (handler)
                    ellipse->AddText(handler->label);
            }
            diagram->xPos.insert(static_cast<int>(x));
            diagram->yPos.insert(static_cast<int>(y));
            if (handler) {
                handler->x0 = x;
                handler->y0 = y;
            }
        }
    }
    if (resized) {
        diagram->nodeWidth = static_cast<float>(f * w0);
        diagram->nodeHeight = static_cast<float>(f * h0);
    }
}

void GraphCanvas::PrintGraph() {
    wxMessageDialog dialog(this, "Printing is not supported yet!", "Message", wxOK | wxCENTRE);
    dialog.ShowModal();
}

void GraphCanvas::ExportGraph() {
    if (exportDialog->ShowModal() != wxID_OK)
        return;
    wxString path = ChosenPath(*exportDialog);
    const int filter = exportDialog->GetFilterIndex();
    static const char* const extensions[] = {".ps", ".png", ".dot"};
    if (filter < 0 || filter > 2)
        return;
    const wxString extension = extensions[filter];
    if (path.Right(extension.length()).Lower() != extension)
        path += extension;

    if (filter == 0) {
        wxMessageBox("Unfortunately, the PostScript format is currently not supported.", "Error",
                     wxOK | wxICON_EXCLAMATION, this);
        return;
    }
    if (filter == 2) {
        wxCopyFile("./currentgraph.dot", path, true);
        return;
    }

    // PNG: draw the diagram into a bitmap with room to spare, then keep the part its drawing covers, the
    // pen's width and a pixel around included.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    GraphDiagram* diagram = GetGraphDiagram();
    const int maxX = diagram && !diagram->xPos.empty() ? *diagram->xPos.rbegin() : 0;
    const int maxY = diagram && !diagram->yPos.empty() ? *diagram->yPos.rbegin() : 0;
    const int width = std::max(maxX + 400, 1);
    const int height = std::max(maxY + 400, 1);
    wxBitmap canvasBitmap(width, height, wxBITMAP_SCREEN_DEPTH);
    wxMemoryDC dc(canvasBitmap);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(0, 0, width, height);
    dc.ResetBoundingBox();
    Redraw(dc);

    const int lineWidth = DrawnLineWidth();
    const int W = dc.MaxX() - dc.MinX() + lineWidth;
    const int H = dc.MaxY() - dc.MinY() + lineWidth;
    // The block of (W + 3) x (H + 3) pixels from (minX - lw div 2 - 1, minY - lw div 2) goes to (-1, -1) of
    // the picture, which keeps (W + 2) x (H + 2) of it. Outside the bitmap the picture stays white.
    const wxRect source(dc.MinX() - lineWidth / 2 - 1, dc.MinY() - lineWidth / 2, W + 3, H + 3);
    wxBitmap picture(std::max(W + 2, 1), std::max(H + 2, 1), wxBITMAP_SCREEN_DEPTH);
    {
        wxMemoryDC out(picture);
        out.SetBrush(*wxWHITE_BRUSH);
        out.SetPen(*wxWHITE_PEN);
        out.DrawRectangle(0, 0, picture.GetWidth(), picture.GetHeight());
        const wxRect copied = source.Intersect(wxRect(0, 0, width, height));
        if (!copied.IsEmpty())
            out.Blit(copied.x - source.x - 1, copied.y - source.y - 1, copied.width, copied.height, &dc,
                     copied.x, copied.y, wxCOPY, false);
    }
    dc.SelectObject(wxNullBitmap);
    picture.SaveFile(path, wxBITMAP_TYPE_PNG);
}

int GraphCanvas::GetFontSize(wxDC&, float, float) {
    const GraphDiagram* diagram = GetGraphDiagram();
    return static_cast<int>(wxGetApp().fontSize * (diagram ? diagram->zoom : 1.0f));
}

wxColour GraphCanvas::GetLineColor(double value) {
    const long double x = value;
    if (x < 0.5) {
        const auto s = static_cast<std::int16_t>(static_cast<long>(x * 400));
        const auto redBlue = static_cast<unsigned char>(200 - s);
        return wxColour(redBlue, 255, redBlue);
    }
    const auto s = static_cast<std::int16_t>(static_cast<long>((x - 0.5L) * 350));
    return wxColour(0, static_cast<unsigned char>(~s), 0);
}
