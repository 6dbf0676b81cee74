// Layouts made on the worker thread: the same drawing and DOT text as a layout made on the GUI thread,
// a window that keeps handling events meanwhile, a busy notice only for long layouts, the newest request
// of a canvas winning, results for a canvas that has gone released unused; and in the main window, rows
// clicked during a layout, a graph tab deleted during its layout and a program left while "dot" runs.
#include "app_frame_testing.h"
#include "gui_testing.h"
#include "view_testing.h"

#include "evthandler.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "guiFrm.h"
#include "layoutworker.h"
#include "resultlist.h"

#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A near-complete network of `n` vertices "D0", "D1", ...: every pair linked with probability `density`
// (the path D0 - D1 - ... - D7 always), interaction probabilities between 0.3 and 0.99. Like the protein
// complexes of the bootstrap network. Below DENSE_LAYOUT_EDGES edges "dot" lays them out at full effort:
// 32 vertices (450 edges) take it one to two seconds, 33 two to four. Above, its effort limits bound the
// layout, which still takes seconds on DENSE_PART vertices (1100 edges), mostly to route the edges.
std::string DenseText(unsigned n, double density = 0.9) {
    std::mt19937 random(16);
    std::uniform_real_distribution<double> unit(0, 1);
    std::ostringstream text;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = i + 1; j < n; ++j)
            if ((j == i + 1 && j < 8) || unit(random) < density)
                text << "D" << i << " D" << j << " " << 0.3 + 0.69 * unit(random) << "\n";
    return text.str();
}

Graph DenseNetwork(unsigned n, double density = 0.9) { return NetworkFrom(DenseText(n, density)); }

// The vertices of a dense neighbourhood that is laid out with dot's effort limits and still takes seconds.
const unsigned DENSE_PART = 50;

const std::vector<unsigned> DENSE_PATH = {0, 1, 2, 3, 4, 5, 6, 7};
// Every neighbour of the path: the whole near-complete network.
const PathParam ONE_HOP = {0, 1, 0.0f};
const PathParam PATH_ONLY = {0, 0, 0.0f};

// Settings the drawing reads, fixed for the comparisons and put back afterwards.
class LayoutWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        app.fontSize = 6;
        app.lineWidth = 2;
        app.colorSelV = wxColour(0, 190, 0);
        app.colorDeSelV = wxColour(0, 255, 0);
    }
    void TearDown() override {
        // No test leaves a layout behind for the next one.
        EXPECT_TRUE(PumpUntil([] { return !LayoutWorker::IsRunning(); }, 120000));
        app.fontSize = saved.fontSize;
        app.lineWidth = saved.lineWidth;
        app.colorSelV = saved.colorSelV;
        app.colorDeSelV = saved.colorDeSelV;
    }

    // Shows the row as the result list does, with the layout made on the worker; `arrivals` counts the
    // drawings made.
    static void ShowOffThread(ViewWindow& view, Graph& network, const std::vector<unsigned>& path,
                              PathParam param, int* arrivals = nullptr) {
        view.canvas->ShowPath(&network, path, param, true, MinWeight(network), MaxWeight(network), [=] {
            if (arrivals)
                ++*arrivals;
        });
    }

    static bool WaitForLayout(const ViewWindow& view, int timeout_ms = 120000) {
        return PumpUntil([&] { return !view.canvas->IsLayingOut(); }, timeout_ms);
    }

    guiFrmApp& app = wxGetApp();
    struct {
        int fontSize, lineWidth;
        wxColour colorSelV, colorDeSelV;
    } saved{wxGetApp().fontSize, wxGetApp().lineWidth, wxGetApp().colorSelV, wxGetApp().colorDeSelV};
};

// Every property of every shape that the drawing sets, in the diagram's order, and the diagram's
// bookkeeping, as text.
std::string Signature(const GraphDiagram& diagram) {
    std::ostringstream out;
    out.precision(17);
    out << "layout " << diagram.layoutWidth << " x " << diagram.layoutHeight << ", canvas "
        << diagram.canvasWidth << " x " << diagram.canvasHeight << ", node " << diagram.nodeWidth << " x "
        << diagram.nodeHeight << "\n";
    for (const auto& shape : diagram.GetShapes()) {
        const CanvasEvtHandler* handler = HandlerOf(shape.get());
        if (auto* line = dynamic_cast<const LineShape*>(shape.get())) {
            out << "line " << line->GetPen().GetColour().GetAsString(wxC2S_HTML_SYNTAX) << " "
                << line->GetPen().GetWidth() << ":";
            for (const wxRealPoint& p : line->GetControlPoints())
                out << " (" << p.x << ", " << p.y << ")";
        } else if (auto* ellipse = dynamic_cast<const EllipseShape*>(shape.get())) {
            out << "vertex " << handler->vertex << " \"" << handler->label.utf8_string() << "\" at ("
                << ellipse->GetX() << ", " << ellipse->GetY() << ") " << ellipse->GetWidth() << " x "
                << ellipse->GetHeight() << " "
                << ellipse->GetBrush().GetColour().GetAsString(wxC2S_HTML_SYNTAX) << " "
                << ellipse->GetFont().GetPointSize() << "pt, " << ellipse->GetLines().size() << " lines";
        }
        out << "\n";
    }
    out << "xPos";
    for (int x : diagram.xPos)
        out << " " << x;
    out << "\nyPos";
    for (int y : diagram.yPos)
        out << " " << y;
    return out.str();
}

// The diagram drawn into a white bitmap of the canvas's extent.
wxImage Picture(GraphCanvas* canvas, const GraphDiagram& diagram) {
    const int width = *diagram.xPos.rbegin() + 100;
    const int height = *diagram.yPos.rbegin() + 100;
    wxBitmap bitmap(width, height, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        canvas->Redraw(dc);
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b) {
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

// The drawing, its bookkeeping, its pixels and "./currentgraph.dot" are those of the same row laid out on
// the GUI thread, for a path shown with a selected path beside it.
TEST_F(LayoutWorkerTest, SameDrawingAndDotTextAsOnTheGuiThread) {
    ScopedWorkingDirectory cwd;
    Graph network = DenseNetwork(24, 0.5);
    ViewWindow view(700, 500);
    view.diagram->content.selectedPaths[{10, 11, 12}] = {1, 0, 0.5f};

    view.Show(network, DENSE_PATH, ONE_HOP, true, true);
    const std::string signature = Signature(*view.diagram);
    const wxImage picture = Picture(view.canvas, *view.diagram);
    const std::string dot = ReadFile("currentgraph.dot");
    ASSERT_GT(view.Lines().size(), 100u);
    std::filesystem::remove("currentgraph.dot");

    int arrivals = 0;
    ShowOffThread(view, network, DENSE_PATH, ONE_HOP, &arrivals);
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(ReadFile("currentgraph.dot"), dot);
    EXPECT_EQ(Signature(*view.diagram), signature);
    EXPECT_TRUE(SamePixels(Picture(view.canvas, *view.diagram), picture));
}

// The worker's own step gives what the GUI thread's layout gives, read the same way.
TEST_F(LayoutWorkerTest, RunLayoutReadsWhatTheDrawingReads) {
    Graph network = DenseNetwork(16, 0.4);
    Content content;
    const LayoutInput input = content.PrepareLayout(network, DENSE_PATH, ONE_HOP);
    Agraph_t* g = content.ComputeLayout(network, DENSE_PATH, ONE_HOP);
    const std::string dot = DotText(g);
    const LaidOutGraph read = ReadLayout(g);
    ReleaseLayout(g);

    const LayoutResult result = RunLayout(input);
    EXPECT_EQ(result.dotText, dot);
    EXPECT_EQ(result.layout.boundingBox, read.boundingBox);
    ASSERT_EQ(result.layout.nodes.size(), read.nodes.size());
    EXPECT_EQ(result.layout.nodes.size(), input.VertexCount());
    EXPECT_EQ(result.layout.edges.size(), input.EdgeCount());
    for (std::size_t i = 0; i < read.nodes.size(); ++i) {
        EXPECT_EQ(result.layout.nodes[i].id, read.nodes[i].id);
        EXPECT_EQ(result.layout.nodes[i].label, read.nodes[i].label);
        EXPECT_EQ(result.layout.nodes[i].centre.x, read.nodes[i].centre.x);
        EXPECT_EQ(result.layout.nodes[i].centre.y, read.nodes[i].centre.y);
    }
    EXPECT_TRUE(result.layout.nodes[0].onPath);
    EXPECT_EQ(result.layout.nodes[0].label, " 1 D0");
}

// While "dot" works on a dense neighbourhood, timers fire and the canvas repaints within 100 ms, and
// after half a second the canvas says what it lays out, with a busy cursor; the notice goes with the
// drawing's arrival.
TEST_F(LayoutWorkerTest, WindowKeepsHandlingEventsDuringALongLayout) {
    ScopedWorkingDirectory cwd;
    Graph network = DenseNetwork(33);
    ViewWindow view(700, 500);
    int paints = 0;
    view.canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    wxTimer timer;
    std::vector<Clock::time_point> ticks;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ticks.push_back(Clock::now()); });

    view.Show(network, {8, 9}, PATH_ONLY); // a drawing of another row, which the notice replaces
    ASSERT_FALSE(view.Vertices().empty());
    int arrivals = 0;
    const Clock::time_point requested = Clock::now();
    ShowOffThread(view, network, DENSE_PATH, ONE_HOP, &arrivals);
    const LayoutInput input = view.diagram->content.PrepareLayout(network, DENSE_PATH, ONE_HOP);
    timer.Start(20);
    double slowestPaint = 0;
    while (MillisecondsSince(requested) < 900) {
        const int before = paints;
        const Clock::time_point refreshed = Clock::now();
        view.canvas->Refresh();
        ASSERT_TRUE(PumpUntil([&] { return paints > before; }, 1000)) << "no paint";
        slowestPaint = std::max(slowestPaint, MillisecondsSince(refreshed));
        PumpEvents(60);
    }
    timer.Stop();
    ASSERT_TRUE(view.canvas->IsLayingOut()) << "the layout ended too soon to show anything";
    ASSERT_GE(ticks.size(), 10u);
    double longestGap = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        longestGap = std::max(longestGap,
                              std::chrono::duration<double, std::milli>(ticks[i] - ticks[i - 1]).count());
    EXPECT_LT(longestGap, 100) << "timer events " << longestGap << " ms apart";
    EXPECT_LT(slowestPaint, 100) << "a paint took " << slowestPaint << " ms to come";

    const wxString notice = view.canvas->GetNotice();
    EXPECT_EQ(notice.utf8_string(), "Laying out " + std::to_string(input.VertexCount()) + " vertices and " +
                                        std::to_string(input.EdgeCount()) + " edges\u2026");
    EXPECT_EQ(input.VertexCount(), 33u);
    EXPECT_FALSE(IsDenseLayout(input.VertexCount(), input.EdgeCount())) << "laid out at dot's full effort";
    EXPECT_EQ(view.diagram->GetCount(), 0u) << "the old drawing stays";
    EXPECT_EQ(view.canvas->GetCursor().GetCursor(), wxCursor(wxCURSOR_WATCH).GetCursor());
    SaveScreenshot(view.frame, "layout-busy.png");
    ASSERT_TRUE(WaitForLayout(view));
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(view.canvas->GetNotice().empty());
    EXPECT_EQ(view.canvas->GetCursor().GetCursor(), wxCursor(wxCURSOR_HAND).GetCursor());
    EXPECT_NE(wxCursor(wxCURSOR_HAND).GetCursor(), wxCursor(wxCURSOR_WATCH).GetCursor());
    EXPECT_EQ(view.Vertices().size(), 33u);
}

// A small layout, the common case, never shows the notice.
TEST_F(LayoutWorkerTest, SmallLayoutShowsNoNotice) {
    ScopedWorkingDirectory cwd;
    Graph network = DenseNetwork(12, 0.3);
    ViewWindow view;
    for (int row = 0; row < 3; ++row) {
        ShowOffThread(view, network, {static_cast<unsigned>(row), static_cast<unsigned>(row + 1)}, ONE_HOP);
        bool noticed = false;
        ASSERT_TRUE(PumpUntil([&] {
            noticed = noticed || !view.canvas->GetNotice().empty();
            return !view.canvas->IsLayingOut();
        }));
        EXPECT_FALSE(noticed) << "row " << row;
        EXPECT_FALSE(view.Vertices().empty());
    }
}

// Clicking down the list during a long layout: the second and third rows, and a request of another
// canvas, wait; the second row is never laid out, the first row's result is released unused, and the
// other canvas and the third row are laid out in the order they first came.
TEST_F(LayoutWorkerTest, NewestRequestOfACanvasWins) {
    ScopedWorkingDirectory cwd;
    Graph network = DenseNetwork(32);
    ViewWindow view(700, 500);
    ViewWindow other(300, 200);
    const unsigned before = LayoutWorker::LayoutsStarted();

    int first = 0;
    int second = 0;
    int third = 0;
    int others = 0;
    ShowOffThread(view, network, DENSE_PATH, ONE_HOP, &first);
    ASSERT_TRUE(PumpUntil([] { return LayoutWorker::IsRunning(); }));
    ShowOffThread(other, network, {20, 21}, PATH_ONLY, &others);
    ShowOffThread(view, network, {8, 9}, PATH_ONLY, &second);
    ShowOffThread(view, network, {10, 11, 12}, PATH_ONLY, &third);
    EXPECT_TRUE(view.canvas->IsLayingOut());

    ASSERT_TRUE(WaitForLayout(view));
    ASSERT_TRUE(WaitForLayout(other));
    PumpEvents(50);
    EXPECT_EQ(LayoutWorker::LayoutsStarted() - before, 3u);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_EQ(others, 1);
    ASSERT_EQ(view.Vertices().size(), 3u);
    EXPECT_EQ(HandlerOf(view.Vertices()[0])->label, " 1 D10");
    EXPECT_EQ(other.Vertices().size(), 2u);
}

// A canvas destroyed during its layout (its tab deleted): the result is released unused once "dot" ends,
// and the next canvas at work is served as usual.
TEST_F(LayoutWorkerTest, ResultForADestroyedCanvasIsReleasedUnused) {
    ScopedWorkingDirectory cwd;
    Graph network = DenseNetwork(32);
    int arrivals = 0;
    {
        ViewWindow view;
        ShowOffThread(view, network, DENSE_PATH, ONE_HOP, &arrivals);
        ASSERT_TRUE(PumpUntil([] { return LayoutWorker::IsRunning(); }));
        ShowOffThread(view, network, {8, 9}, PATH_ONLY, &arrivals); // waiting, dropped with the canvas
    }
    const unsigned started = LayoutWorker::LayoutsStarted();
    ASSERT_TRUE(PumpUntil([] { return !LayoutWorker::IsRunning(); }, 120000));
    PumpEvents(100);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(LayoutWorker::LayoutsStarted(), started);

    ViewWindow next;
    ShowOffThread(next, network, {8, 9}, PATH_ONLY, &arrivals);
    ASSERT_TRUE(WaitForLayout(next));
    EXPECT_EQ(arrivals, 1);
}

// The main window with result lists whose rows are laid out off the GUI thread.
//
// The network: a near-complete part D0 ... D49 and a chain v0 - v1 - ... - v11 with a side vertex s_i on
// each chain vertex. A list holds the path D0 ... D7 and the chain paths v0 ... v7 to v3 ... v10. At its
// default parameters every row is quick to lay out; with "MaxDist Uncon" 1 and "Min Prob" 0 the dense row
// takes in all of D0 ... D49, on which "dot" takes seconds even with its effort limits.
std::string ChainText() {
    std::string text;
    for (unsigned i = 0; i + 1 < 12; ++i)
        text += "v" + std::to_string(i) + " v" + std::to_string(i + 1) + " " +
                std::to_string(0.95 - 0.01 * i) + "\n";
    for (unsigned i = 0; i < 12; ++i)
        text += "v" + std::to_string(i) + " s" + std::to_string(i) + " 0.5\n";
    return text;
}

std::vector<unsigned> PathOf(const Graph& network, const std::string& prefix, unsigned first) {
    std::vector<unsigned> path;
    for (unsigned i = first; i < first + 8; ++i)
        path.push_back(*network.lookup_vertex(prefix + std::to_string(i)));
    return path;
}

// Fills a new graph tab and a new result-list tab of `frame` as a search's hand-over does and builds
// the grid, whose row 0 is then laid out.
ResultList* NewMixedList(guiFrm* frame, Graph& network) {
    PathSet set(50, 8);
    for (const std::vector<unsigned>& path :
         {PathOf(network, "D", 0), PathOf(network, "v", 0), PathOf(network, "v", 1), PathOf(network, "v", 2),
          PathOf(network, "v", 3)}) {
        float weight = 0;
        for (std::size_t i = 1; i < path.size(); ++i)
            weight += network.edge_weight(path[i - 1], path[i]);
        set.add(path, weight);
    }
    frame->AddGraphTab(frame->ntbGraphs);
    frame->AddResListTab(frame->ntbResults);
    ResultList* list = frame->resultLists.back();
    list->paths = std::make_unique<PathSet>(set);
    list->graph = &network;
    list->modIsQLV = true;
    wxCommandEvent create(EVT_CREATE_LIST, 0);
    list->GetEventHandler()->ProcessEvent(create);
    return list;
}

// The row of the list whose path starts at the vertex named `name`.
int RowOf(const ResultList* list, const std::string& name) {
    for (int r = 0; r < list->GetNumberRows(); ++r)
        if (list->GetCellValue(r, 1).utf8_string() == name)
            return r;
    ADD_FAILURE() << "no row starts at " << name;
    return 0;
}

// Writes `text` into a cell and reports the change, as the cell editor does.
void EditCell(ResultList* list, int row, int col, const char* text) {
    list->SetCellValue(row, col, text);
    wxGridEvent changed(list->GetId(), wxEVT_GRID_CELL_CHANGED, list, row, col);
    list->GetEventHandler()->ProcessEvent(changed);
}

// Re-parameterises the dense row so that its neighbourhood is the whole dense part, and waits until
// "dot" works on it.
void StartDenseLayout(ResultList* list) {
    const int dense = RowOf(list, "D0");
    EditCell(list, dense, 12, "0");
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 60000));
    EditCell(list, dense, 11, "1");
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsRunning));
}

class ResultRowLayoutTest : public AppFrameTest {
protected:
    void TearDown() override {
        EXPECT_TRUE(PumpUntil([] { return !LayoutWorker::IsRunning(); }, 120000));
        AppFrameTest::TearDown();
    }
    static std::vector<std::string> Labels(const GraphDiagram& diagram) {
        std::vector<std::string> labels;
        for (const auto& shape : diagram.GetShapes())
            if (dynamic_cast<const EllipseShape*>(shape.get()))
                labels.push_back(HandlerOf(shape.get())->label.utf8_string());
        return labels;
    }

    ScopedWorkingDirectory cwd; // for "./currentgraph.dot"
    Graph network = NetworkFrom(DenseText(DENSE_PART) + ChainText());
};

// A researcher clicks down the list while a dense row is laid out (with dot's effort limits, for seconds
// still): the busy notice shows, and the second and third rows clicked lead to exactly one more layout, the
// third row's, which is drawn and written to "./currentgraph.dot".
TEST_F(ResultRowLayoutTest, RowsClickedDuringALayoutLeadToOneMoreLayout) {
    ResultList* list = NewMixedList(frm, network);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle));
    GraphCanvas* canvas = frm->graphCanvases.back();
    GraphDiagram* diagram = frm->graphDiagrams.back().get();
    EXPECT_FALSE(diagram->xPos.empty()) << "row 0 drawn";
    StartDenseLayout(list);
    const unsigned started = LayoutWorker::LayoutsStarted();

    const int second = RowOf(list, "v1");
    const int third = RowOf(list, "v2");
    list->SetGridCursor(second, 0);
    // Half a second into the layout the tab says what "dot" lays out, the dense row still, over an
    // emptied canvas.
    ASSERT_TRUE(PumpUntil([&] { return !canvas->GetNotice().empty(); }));
    const int dense = RowOf(list, "D0");
    const LayoutInput input = diagram->content.PrepareLayout(
        network, std::next(list->paths->entries.begin(), dense)->path, list->RowParam(dense));
    ASSERT_EQ(input.VertexCount(), DENSE_PART);
    ASSERT_TRUE(IsDenseLayout(input.VertexCount(), input.EdgeCount())) << "laid out with dot's effort limits";
    EXPECT_EQ(canvas->GetNotice().utf8_string(), "Laying out " + std::to_string(DENSE_PART) +
                                                     " vertices and " + std::to_string(input.EdgeCount()) +
                                                     " edges\u2026");
    EXPECT_EQ(diagram->GetCount(), 0u);
    SaveScreenshot(frm, "layout-busy-window.png");
    list->SetGridCursor(third, 0);
    EXPECT_EQ(list->lastRow, third);
    EXPECT_TRUE(canvas->IsLayingOut());
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle, 120000));
    PumpEvents(50);
    EXPECT_EQ(LayoutWorker::LayoutsStarted() - started, 1u);

    const std::vector<std::string> labels = Labels(*diagram);
    ASSERT_EQ(labels.size(), 8u); // the third row's path at its default parameters
    EXPECT_EQ(labels.front(), " 1 v2");
    const std::string dot = ReadFile(cwd.path() / "currentgraph.dot");
    EXPECT_NE(dot.find("\" 8 v9\""), std::string::npos) << dot;
    EXPECT_EQ(dot.find("D1"), std::string::npos);
    EXPECT_TRUE(frm->legendLabels.front()->IsShown());
}

// The graph tab is deleted while its dense row is laid out: the result is released unused when "dot"
// ends, "./currentgraph.dot" is not rewritten, and a new tab is served as usual.
TEST_F(ResultRowLayoutTest, GraphTabDeletedDuringItsLayout) {
    ResultList* list = NewMixedList(frm, network);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle));
    StartDenseLayout(list);
    std::filesystem::remove(cwd.path() / "currentgraph.dot");

    wxCommandEvent none;
    frm->OnBtnDelGraphTabClick(none);
    ASSERT_TRUE(frm->graphCanvases.empty());
    EXPECT_TRUE(LayoutWorker::IsIdle());
    list->SetGridCursor(RowOf(list, "v1"), 0); // no graph tab: nothing to draw in
    ASSERT_TRUE(PumpUntil([] { return !LayoutWorker::IsRunning(); }, 120000));
    PumpEvents(100);
    EXPECT_FALSE(std::filesystem::exists(cwd.path() / "currentgraph.dot"));

    frm->AddGraphTab(frm->ntbGraphs);
    list->SetGridCursor(RowOf(list, "v3"), 0);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle));
    EXPECT_EQ(Labels(*frm->graphDiagrams.back()).front(), " 1 v3");
    EXPECT_TRUE(std::filesystem::exists(cwd.path() / "currentgraph.dot"));
}

// A row drawn by the list (off the GUI thread) and the same row laid out and drawn on the GUI thread, on
// the same canvas at the same zoom, give the same drawing and the same "./currentgraph.dot".
TEST_F(ResultRowLayoutTest, ListDrawingEqualsTheGuiThreadLayout) {
    ResultList* list = NewMixedList(frm, network);
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle));
    const int row = RowOf(list, "v1");
    EditCell(list, row, 12, "0.4");
    EditCell(list, row, 11, "2");
    ASSERT_TRUE(PumpUntil(LayoutWorker::IsIdle));
    GraphCanvas* canvas = frm->graphCanvases.back();
    GraphDiagram* diagram = frm->graphDiagrams.back().get();
    const std::string signature = Signature(*diagram);
    const std::string dot = ReadFile(cwd.path() / "currentgraph.dot");
    ASSERT_GT(diagram->GetCount(), 30u);

    diagram->DeleteAllShapes();
    diagram->xPos.clear();
    diagram->yPos.clear();
    Agraph_t* layout = diagram->content.ComputeLayout(
        network, std::next(list->paths->entries.begin(), row)->path, list->RowParam(row));
    ASSERT_TRUE(WriteLayout(layout, "./currentgraph.dot"));
    canvas->DrawGraph(layout, &network);
    ReleaseLayout(layout);
    EXPECT_EQ(Signature(*diagram), signature);
    EXPECT_EQ(ReadFile(cwd.path() / "currentgraph.dot"), dot);
}

// Closing the main window, or File > Exit, while "dot" runs on a dense row ends the program at once and
// cleanly, the layout left unfinished. Each case runs in a process of its own.
TEST(LayoutWorkerExit, LeavingTheProgramDuringALayout) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "File > Exit" : "window closed");
        EXPECT_EXIT(
            {
                ScopedWorkingDirectory cwd;
                Graph network = NetworkFrom(DenseText(DENSE_PART) + ChainText());
                guiFrm* frame = wxGetApp().frame;
                frame->Show();
                ResultList* list = NewMixedList(frame, network);
                StartDenseLayout(list);
                if (!LayoutWorker::IsRunning())
                    std::_Exit(3);
                PumpEvents(300);

                // As the program leaves: the window goes, the event loop ends, the toolkit cleans up.
                const Clock::time_point left = Clock::now();
                wxTheApp->CallAfter([frame, byMenu] {
                    if (byMenu) {
                        wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
                        frame->GetEventHandler()->ProcessEvent(exit);
                    } else {
                        frame->Close();
                    }
                });
                wxTheApp->OnRun();
                wxTheApp->OnExit();
                wxEntryCleanup();
                if (!LayoutWorker::IsRunning())
                    std::_Exit(4); // the layout was waited for
                if (MillisecondsSince(left) > 2000)
                    std::_Exit(5);
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
}

} // namespace
