// How long the network view takes to show a neighbourhood, for neighbourhoods of about 50, 150 and 400
// vertices of the real networks at hop limits 1 and 2, shown as a result row is: the neighbourhood
// collected on the GUI thread (Content::PrepareLayout), laid out with "dot" on the layout worker while
// the GUI thread goes on handling events, turned into shapes on arrival (GraphCanvas::DrawGraph), fitted
// and painted once. Besides the times it notes the longest time the GUI thread went without handling an
// event from the request to the drawing (a 5 ms timer's longest gap, or the collection of the
// neighbourhood if that took longer), and how long the GUI thread was held before, when it collected,
// laid out and drew in one go.
//
// Neighbourhoods are looked for at the row's default minimum probability 0.7 first. The bootstrap network
// is dense: its neighbourhoods of 50 vertices already hold around 1000 edges, on which "dot" spent minutes
// before such graphs got its effort limits, so each of its cases is laid out once. The "dot effort" column
// says whether a case's graph got them (IsDenseLayout).
//
// After the drawing the view is fitted to the 1000 x 800 window, as a result list does after its first
// path, and painted once on the screen.
//
// Needs a display (xvfb-run). Usage: lombix-layout-bench [data directory [network file name]]
#include "content.h"
#include "graph.h"
#include "graphcanvas.h"
#include "guiApp.h"
#include "layoutworker.h"

#include <wx/frame.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(guiFrmApp);

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A path of `length` vertices from `start`, each step to the most probable edge not yet on the path
// (the first such entry on ties). Empty when the walk gets stuck.
std::vector<unsigned> GreedyPath(const Graph& network, unsigned start, unsigned length) {
    std::vector<unsigned> path = {start};
    while (path.size() < length) {
        const unsigned last = path.back();
        float best = 0;
        bool found = false;
        unsigned next = 0;
        for (const Graph::Edge& e : network.adjacency[last]) {
            if (std::find(path.begin(), path.end(), e.target) != path.end())
                continue;
            if (!found || e.weight < best) {
                best = e.weight;
                next = e.target;
                found = true;
            }
        }
        if (!found)
            return {};
        path.push_back(next);
    }
    return path;
}

struct Case {
    std::vector<unsigned> path;
    PathParam param;
    std::size_t vertices;
};

// A greedy path of the default length (8) whose neighbourhood at `hops` unconditional hops has within 10 %
// of `target` distinct vertices, at the first of `thresholds` (minimum probabilities) that gives one; the
// first start vertex by id.
bool FindCase(const Graph& network, unsigned hops, std::size_t target, const std::vector<float>& thresholds,
              Case* found) {
    for (float minProb : thresholds) {
        for (unsigned start = 0; start < network.num_vertices(); ++start) {
            const std::vector<unsigned> path = GreedyPath(network, start, 8);
            if (path.empty())
                continue;
            const PathParam param{0, hops, minProb};
            const std::vector<unsigned> list = GetEnvironment(path, param, network);
            const std::size_t n = std::set<unsigned>(list.begin(), list.end()).size();
            if (n * 10 >= target * 9 && n * 10 <= target * 11) {
                *found = {path, param, n};
                return true;
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : LOMBIX_DATA_DIR;
    const std::string only = argc > 2 ? argv[2] : "";
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start the toolkit: is there a display (xvfb-run)?\n");
        return 1;
    }
    // The application object keeps its built-in settings: font size 6, line width 2. No settings file is
    // read or written.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "layout bench", wxDefaultPosition, wxSize(1000, 800));
    GraphCanvas* canvas = GraphCanvas::CreateCanvas(nullptr, frame);
    GraphDiagram diagram;
    diagram.SetCanvas(canvas);
    canvas->SetDiagram(&diagram);
    frame->Show();
    wxTheApp->Yield(true);

    // The DOT text goes where the program writes it, but not into the working directory.
    const std::string dotFile =
        (std::filesystem::temp_directory_path() / "lombix-bench-currentgraph.dot").string();

    std::printf(
        "| network | hops | min prob | vertices | edges | dot effort | layout (s) | shapes (s) | fit (s) "
        "| paint (s) | GUI pause before (s) | GUI pause now (ms) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    struct Network {
        const char* name;
        std::vector<float> thresholds; // minimum probabilities, in the order they are tried
        int runs;                      // layouts per case below 400 vertices (the median is shown)
    };
    const Network networks[] = {
        {"yeast-krogan.txt", {0.7f, 0.8f, 0.9f, 0.95f, 0.5f, 0.3f}, 3},
        {"yeast-bootstrap.txt", {0.7f, 0.8f, 0.9f, 0.95f, 0.5f, 0.3f, 0.1f, 0.0f}, 1},
    };
    for (const Network& net : networks) {
        const char* name = net.name;
        if (!only.empty() && only != name)
            continue;
        std::ifstream file(dataDir + "/" + name);
        if (!file) {
            std::fprintf(stderr, "cannot read %s/%s\n", dataDir.c_str(), name);
            return 1;
        }
        Graph network(file, false);
        float minWeight = 1e30f;
        float maxWeight = -1e30f;
        for (const auto& list : network.adjacency)
            for (const Graph::Edge& e : list) {
                minWeight = std::min(minWeight, e.weight);
                maxWeight = std::max(maxWeight, e.weight);
            }
        for (unsigned hops : {1u, 2u}) {
            for (std::size_t target : {50u, 150u, 400u}) {
                Case c;
                if (!FindCase(network, hops, target, net.thresholds, &c)) {
                    std::printf("| %s | %u | - | no neighbourhood near %zu | | | | | | | | |\n", name, hops,
                                target);
                    std::fflush(stdout);
                    continue;
                }
                std::vector<double> prepareTimes;
                std::vector<double> layoutTimes;
                std::vector<double> shapeTimes;
                std::vector<double> fitTimes;
                std::vector<double> paintTimes;
                double longestPause = 0;
                std::size_t edges = 0;
                bool limited = false;
                const int runs = target >= 400 ? 1 : net.runs;
                for (int run = 0; run < runs; ++run) {
                    diagram.zoom = 1;

                    // The GUI thread's part of the request: the neighbourhood collected and copied.
                    Clock::time_point t = Clock::now();
                    LayoutInput input = diagram.content.PrepareLayout(network, c.path, c.param);
                    prepareTimes.push_back(Seconds(t));
                    limited = IsDenseLayout(input.VertexCount(), input.EdgeCount());

                    // Then "dot" on the worker while the GUI thread goes on handling events: a timer
                    // every 5 ms notes how long the thread went without handling one.
                    bool arrived = false;
                    Clock::time_point lastTick = Clock::now();
                    double pause = 0;
                    wxTimer ticker;
                    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                        pause = std::max(pause, Seconds(lastTick));
                        lastTick = Clock::now();
                    });
                    t = Clock::now();
                    canvas->RequestLayout(std::move(input), [&](LayoutResult& result) {
                        layoutTimes.push_back(Seconds(t));
                        pause = std::max(pause, Seconds(lastTick));
                        diagram.DeleteAllShapes();
                        diagram.xPos.clear();
                        diagram.yPos.clear();
                        diagram.modIsQLV = true;
                        diagram.minWeight = minWeight;
                        diagram.maxWeight = maxWeight;
                        diagram.weightRange = maxWeight - minWeight;
                        WriteDotText(result.dotText, dotFile.c_str());
                        const Clock::time_point drawn = Clock::now();
                        canvas->DrawGraph(result.layout, &network);
                        shapeTimes.push_back(Seconds(drawn));
                        arrived = true;
                    });
                    ticker.Start(5);
                    lastTick = Clock::now();
                    while (!arrived) {
                        wxTheApp->Yield(true);
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    ticker.Stop();
                    // Collecting the neighbourhood held the GUI thread too.
                    longestPause = std::max({longestPause, pause, prepareTimes.back()});

                    t = Clock::now();
                    canvas->ZoomFit();
                    fitTimes.push_back(Seconds(t));

                    // The whole window painted at once, as after a drag or a zoom.
                    wxTheApp->Yield(true);
                    t = Clock::now();
                    canvas->Refresh();
                    canvas->Update();
                    paintTimes.push_back(Seconds(t));
                    edges = 0;
                    for (const auto& shape : diagram.GetShapes())
                        if (dynamic_cast<LineShape*>(shape.get()))
                            ++edges;
                }
                // Before, the GUI thread collected, laid out and drew in one go.
                const double before = Median(prepareTimes) + Median(layoutTimes) + Median(shapeTimes);
                std::printf("| %s | %u | %.2f | %zu | %zu | %s | %.3f | %.3f | %.3f | %.3f | %.3f | %.1f |\n",
                            name, hops, c.param.minProb, c.vertices, edges, limited ? "limited" : "full",
                            Median(layoutTimes), Median(shapeTimes), Median(fitTimes), Median(paintTimes),
                            before, 1000 * longestPause);
                std::fflush(stdout);
            }
        }
    }

    diagram.DeleteAllShapes();
    frame->Destroy();
    wxTheApp->Yield(true);
    wxEntryCleanup();
    return 0;
}
