// The neighbourhood of a shown path and its layout: which vertices and edges around the path (and around
// every path ticked "Selected" in the result list) are drawn, and the Graphviz graph laid out with "dot".
//
// Graphviz's own headers stay out of this one (they define TRUE, FALSE, MIN and MAX): its graph and
// context types are only named here.
#pragma once

#include "graph.h"

#include <cstdint>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct Agraph_s Agraph_t;
typedef struct GVC_s GVC_t;

// The display parameters of one result row.
struct PathParam {
    std::uint32_t maxDistCon;   // most non-path vertices on a detour that leaves the path and comes back
    std::uint32_t maxDistUncon; // hop radius taken in whether or not it leads back ("MaxDist Uncon")
    float minProb;              // smallest probability exp(-w) of an edge that is followed
};

// One edge of the layout graph, oriented from the end that was processed first.
struct LayoutEdge {
    unsigned u;
    unsigned v;
    float weight; // 10 x exp(-w) of the network edge
};

// Orders layout edges by (u, v); the weight takes no part, so the first edge inserted for a key stays.
struct ltedge {
    bool operator()(const LayoutEdge& a, const LayoutEdge& b) const {
        return a.u < b.u || (a.u == b.u && a.v < b.v);
    }
};

using LayoutEdgeSet = std::set<LayoutEdge, ltedge>;

// The one Graphviz context of the run: created by the first layout, never released.
extern GVC_t* gvc;

// Everything a layout reads, copied out of the network and the tab, so that the layout can run on
// another thread while the network view goes on: the collected edges, the shown path and the selected
// paths (only those whose vertex ids the network has), the names of the edges' ends and the label size.
struct LayoutInput {
    LayoutEdgeSet edges;
    std::vector<unsigned> path;                // numbered and coloured; empty when not in the network
    std::vector<std::vector<unsigned>> pulled; // the selected paths in map order, pulled straight too
    std::map<unsigned, std::string> names;     // vertex names of the edges' ends
    unsigned vertexCount = 0;                  // vertices of the network
    int fontSize = 0;                          // the application's label size at the time

    // The vertices and the edges the laid-out graph will hold. O(edges x log edges).
    std::size_t VertexCount() const;
    std::size_t EdgeCount() const;
};

// A graph as the layout left it, read out into plain values: what the drawing needs, so that drawing
// reads no Graphviz graph.
struct LayoutPoint {
    int x; // whole points, y upwards
    int y;
};
struct LaidOutGraph {
    struct Node {
        unsigned id;       // the node name read back as a vertex id
        bool onPath;       // its "color" is "red"
        std::string label; // its "label"
        LayoutPoint centre;
    };
    struct Edge {
        unsigned tail;
        unsigned head;
        // The points of the first Bezier piece of the edge's spline; empty when the layout left the edge
        // unrouted (or with fewer than 3 points).
        std::vector<LayoutPoint> piece;
    };
    std::string boundingBox; // the graph attribute "bb"; empty when there is none
    std::vector<Node> nodes; // in the graph's node order
    std::vector<Edge> edges; // each node's out-edges in the graph's order
};

class Content {
public:
    // Every path ticked "Selected" in the result list shown with this graph tab, with its parameters.
    std::map<std::vector<unsigned>, PathParam> selectedPaths;

    // Collects the neighbourhoods of the selected paths and of `path` and lays them out. The caller owns
    // the graph and releases it with ReleaseLayout after drawing. Dominated by the "dot" layout.
    Agraph_t* ComputeLayout(const Graph& network, std::vector<unsigned> path, PathParam param) const;

    // What ComputeLayout lays out, without laying it out: LayOut of the result is ComputeLayout. No
    // Graphviz call. O(neighbourhood) plus the induced subgraphs.
    LayoutInput PrepareLayout(const Graph& network, std::vector<unsigned> path, PathParam param) const;

    // A new strict undirected graph of the edges, with the fixed attributes, `path` marked and the path
    // edges of `path` and of every selected path weighted 10000, laid out with "dot".
    Agraph_t* LayoutAlgo(const LayoutEdgeSet& edges, const std::vector<unsigned>& path,
                         const Graph& network) const;

private:
    LayoutInput InputOf(LayoutEdgeSet edges, const std::vector<unsigned>& path, const Graph& network) const;
};

// The graph of LayoutAlgo built from `input` and laid out with "dot"; the caller releases it with
// ReleaseLayout. Touches nothing but `input` and Graphviz, so it may run on any one thread at a time.
// A dense graph (IsDenseLayout) also gets dot's effort limits "mclimit" and "nslimit" as graph attributes,
// which its DOT text then shows; any other graph is laid out at dot's full effort.
Agraph_t* LayOut(const LayoutInput& input);

// Whether a layout graph of this many vertices and edges is laid out with dot's effort limits. At full
// effort "dot" takes minutes on the dense neighbourhoods of protein complexes (50 to 150 vertices with 1000
// to 2000 edges, 13 to 26 edges per vertex) but a second or two on those of fewer than 500 edges. Sparse
// networks give neighbourhoods of fewer than 5 edges per vertex even at 1500 edges, and these keep dot's full
// effort, and so their layout, however long it takes. O(1).
constexpr std::size_t DENSE_LAYOUT_EDGES = 500;
constexpr std::size_t DENSE_LAYOUT_EDGES_PER_VERTEX = 8;
bool IsDenseLayout(std::size_t vertices, std::size_t edges);

// What the drawing reads from a laid-out graph. O(nodes + edges).
LaidOutGraph ReadLayout(Agraph_t* g);

// The DOT text that WriteLayout writes.
std::string DotText(Agraph_t* g);

// Writes DOT text to `fileName`, replacing it; false, with nothing written, when it cannot be opened.
bool WriteDotText(const std::string& text, const char* fileName);

// The vertices of the neighbourhood of `path`: each path vertex in order, each followed by what the
// searches from its neighbours found (post-order, the last neighbour's search first). Vertices may
// repeat. Each vertex is entered at most once, except that every direct neighbour is searched again.
std::vector<unsigned> GetEnvironment(const std::vector<unsigned>& path, const PathParam& param,
                                     const Graph& network);

// The depth-first search from `v` at `depth` hops from the path: appends what it keeps to `out` (after
// its children) and returns whether it reached a path vertex not yet visited within the detour limit.
bool RecursiveEnvSearch(const PathParam& param, unsigned depth, unsigned v, const std::set<unsigned>& pathSet,
                        std::set<unsigned>& visited, std::vector<unsigned>& out, const Graph& network);

// Adds every edge of `subgraph` (whose edges are those among `list`) once, oriented from the end that
// comes first in `list`.
void GetEdges(LayoutEdgeSet& edges, const std::vector<unsigned>& list, const Graph& subgraph);

// Numbers the path's nodes (" 1 ", " 2 ", ... before the label) and colours them "red".
void SetSelection(Agraph_t* g, const std::vector<unsigned>& path);

// Sets the weight of the edges between consecutive path vertices to `weight`, creating missing ones.
void SetWeight(Agraph_t* g, const std::vector<unsigned>& path, float weight);

// Writes the DOT text of a layout to `fileName` ("./currentgraph.dot" for the shown one), replacing it.
// False, with nothing written, when the file cannot be opened.
bool WriteLayout(Agraph_t* g, const char* fileName);

// Frees a layout's data on the one context, then the graph itself.
void ReleaseLayout(Agraph_t* g);

// Graphviz keeps global state and is not thread-safe. Every function above that calls it holds this
// (recursive) lock meanwhile, so that layouts made on two threads never run inside it at once. Code that
// calls Graphviz itself holds it too.
std::recursive_mutex& GraphvizLock();
