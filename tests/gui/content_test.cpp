// The neighbourhood of a shown path and the Graphviz graph made of it.
#include "gui_testing.h"
#include "view_testing.h"

#include "content.h"
#include "debug.h"
#include "guiApp.h"

#include <cmath>
#include <sstream>

// Graphviz last: its headers define TRUE, FALSE, MIN and MAX.
#include <gvc.h>

namespace {

// The path P0 - P1 - P2 - P3 (ids 0 to 3) and around it:
//
//        V          X is a detour from P0 back to the later P2;
//        |          V hangs off P0 alone, U off P3 alone;
//   X -- P0 -- P1 -- P2 -- P3 -- U
//   |          |     |
//   +----------------+          Z hangs off P1, and W is two hops out behind Z.
//              Z -- W
const char* const AROUND_PATH = "P0 P1 0.9\n"
                                "P1 P2 0.9\n"
                                "P2 P3 0.9\n"
                                "P0 X 0.8\n"
                                "X P2 0.8\n"
                                "P1 Z 0.7\n"
                                "Z W 0.6\n"
                                "P3 U 0.5\n"
                                "P0 V 0.95\n";
enum { P0, P1, P2, P3, X, Z, W, U, V };

TEST(Neighbourhood, HopLimits) {
    const Graph network = NetworkFrom(AROUND_PATH);
    const std::vector<unsigned> path = {P0, P1, P2, P3};
    struct Case {
        const char* what;
        PathParam param;
        std::vector<unsigned> expected;
    };
    const Case cases[] = {
        {"no hops: the path alone", {0, 0, 0}, {P0, P1, P2, P3}},
        // Direct neighbours, the last neighbour's first (V before X); X again after P2; W is two hops out.
        {"one unconditional hop", {0, 1, 0}, {P0, V, X, P1, Z, P2, X, P3, U}},
        // Only X leads back, and only to the later P2; seen again from P2 it leads nowhere new.
        {"one-vertex detours", {1, 0, 0}, {P0, X, P1, P2, P3}},
        // Two hops take in W behind Z, and P2 behind X: beyond the detour limit a later path vertex is
        // entered like any other vertex, and listed again in its own turn.
        {"two unconditional hops", {0, 2, 0}, {P0, V, X, P2, P1, Z, W, P2, X, P3, U}},
        // An edge below minProb is not followed: U (0.5) and Z (0.7) stay out at 0.75.
        {"minProb 0.75", {0, 1, 0.75f}, {P0, V, X, P1, P2, X, P3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetEnvironment(path, c.param, network), c.expected) << c.what;
}

// A minProb exactly at an edge's probability follows the edge. In the weight mode the threshold is the
// float exp(-"Max Weight"): just above exp(-1) for 1, just below exp(-2) for 2.
TEST(Neighbourhood, MinProbBoundaryInWeightMode) {
    const Graph network = NetworkFrom("A B 0.5\nB C 1\nA D 2\n", true);
    enum { A, B, C, D };
    const std::vector<unsigned> path = {A, B};
    EXPECT_EQ(GetEnvironment(path, {0, 1, static_cast<float>(std::exp(-1.0))}, network),
              (std::vector<unsigned>{A, B}));
    EXPECT_EQ(GetEnvironment(path, {0, 1, static_cast<float>(std::exp(-2.0))}, network),
              (std::vector<unsigned>{A, D, B, C}));
}

// A triangle A - B - C with the path A - B. Beyond the detour limit (0) the search from A enters B
// through C and lists it there; B's own turn lists it again, and C once more as B's direct neighbour.
TEST(Neighbourhood, LaterPathVertexBeyondTheDetourLimit) {
    const Graph network = NetworkFrom("A B 0.9\nA C 0.9\nC B 0.9\n");
    enum { A, B, C };
    EXPECT_EQ(GetEnvironment({A, B}, {0, 2, 0}, network), (std::vector<unsigned>{A, C, B, B, C}));
    // Within the detour limit C counts as a detour and B is left for its turn.
    EXPECT_EQ(GetEnvironment({A, B}, {1, 0, 0}, network), (std::vector<unsigned>{A, C, B}));
}

TEST(Neighbourhood, EdgesOncePerCallOrientedByListOrder) {
    const Graph network = NetworkFrom(AROUND_PATH);
    const std::vector<unsigned> list = {P2, X, P0, X};
    LayoutEdgeSet edges;
    GetEdges(edges, list, network.induced_subgraph(list));
    ASSERT_EQ(edges.size(), 2u);
    // X -- P2 from P2, P0 -- X from X; 10 times the probability.
    EXPECT_EQ(edges.begin()->u, unsigned(P2));
    EXPECT_EQ(edges.begin()->v, unsigned(X));
    EXPECT_FLOAT_EQ(edges.begin()->weight, 8.0f);
    EXPECT_EQ(std::next(edges.begin())->u, unsigned(X));
    EXPECT_EQ(std::next(edges.begin())->v, unsigned(P0));

    // The edge list goes to the debug channel only while it is enabled.
    std::ostringstream trace;
    const LogChannel saved = debug;
    debug = LogChannel{&trace, false};
    GetEdges(edges, list, network.induced_subgraph(list));
    EXPECT_EQ(trace.str(), "");
    debug.enabled = true;
    GetEdges(edges, list, network.induced_subgraph(list));
    debug = saved;
    EXPECT_EQ(trace.str(), "P2->X\nX->P0\n\n");
}

std::string Attribute(void* object, const char* name) {
    const char* value = agget(object, const_cast<char*>(name));
    return value ? value : "(none)";
}

Agnode_t* Node(Agraph_t* g, const char* name) { return agnode(g, const_cast<char*>(name), 0); }

// The shown path gets numbered red nodes and weight 10000.00 on its edges; every other edge ten times its
// probability; the nodes are named by the padded id; the DOT text carries the fixed attributes and "bb".
TEST(Layout, GraphAndDotText) {
    ScopedWorkingDirectory cwd;
    const int savedFontSize = wxGetApp().fontSize;
    wxGetApp().fontSize = 6;
    const std::string longName(100, 'q');
    Graph network = NetworkFrom(std::string(AROUND_PATH) + longName + " P3 0.3\n");
    Content content;
    Agraph_t* g = content.ComputeLayout(network, {P0, P1, P2, P3}, {0, 1, 0});
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(WriteLayout(g, "./currentgraph.dot"));

    EXPECT_EQ(agnnodes(g), 9); // the path, its seven neighbours, not W
    struct NodeCase {
        const char* name;
        std::string label;
        std::string colour;
    };
    const NodeCase nodes[] = {
        {"    0", " 1 P0", "red"}, {"    3", " 4 P3", "red"},    {"    4", "X", "green"},
        {"    8", "V", "green"},   {"    9", longName, "green"},
    };
    for (const NodeCase& c : nodes) {
        Agnode_t* n = Node(g, c.name);
        ASSERT_NE(n, nullptr) << c.name;
        EXPECT_EQ(Attribute(n, "label"), c.label) << c.name;
        EXPECT_EQ(Attribute(n, "color"), c.colour) << c.name;
    }
    EXPECT_EQ(Node(g, "    6"), nullptr); // W

    struct EdgeCase {
        const char* tail;
        const char* head;
        const char* weight;
    };
    const EdgeCase edges[] = {
        {"    0", "    1", "10000.00"}, {"    1", "    2", "10000.00"}, {"    2", "    3", "10000.00"},
        {"    0", "    8", "9.500"},    {"    0", "    4", "8.000"},    {"    3", "    7", "5.000"},
    };
    for (const EdgeCase& c : edges) {
        Agedge_t* e = agedge(g, Node(g, c.tail), Node(g, c.head), nullptr, 0);
        ASSERT_NE(e, nullptr) << c.tail << " -- " << c.head;
        EXPECT_EQ(Attribute(e, "weight"), c.weight) << c.tail << " -- " << c.head;
    }

    const std::string dot = ReadFile("currentgraph.dot");
    for (const char* text : {"strict graph G {", "splines=true", "bb=\"0 0 ", "color=green", "fixedsize=true",
                             "fontsize=\"  6\"", "height=0.5", "width=0.8", "edge [weight=0]",
                             "\"    0\" -- \"    1\"", "weight=10000.00", "label=\" 1 P0\"", "color=red"})
        EXPECT_NE(dot.find(text), std::string::npos) << text << " in\n" << dot;
    EXPECT_EQ(dot.find("pos="), std::string::npos) << "no node positions in the DOT text";

    GVC_t* context = gvc;
    ReleaseLayout(g);
    g = content.ComputeLayout(network, {P0, P1}, {0, 0, 0});
    EXPECT_EQ(gvc, context) << "one Graphviz context for the whole run";
    ReleaseLayout(g);
    wxGetApp().fontSize = savedFontSize;
}

// A selected path's edges are collected first and pulled straight too. The same edge met as (3, 2) from
// the selected path and as (2, 3) from the shown one becomes one edge whose tail is the smaller id.
TEST(Layout, SelectedPaths) {
    Graph network = NetworkFrom(AROUND_PATH);
    Content content;
    content.selectedPaths[{P3, P2}] = {0, 0, 0};
    content.selectedPaths[{P0, X}] = {0, 0, 0};
    Agraph_t* g = content.ComputeLayout(network, {P1, P2, P3}, {0, 0, 0});
    Agedge_t* e = agedge(g, Node(g, "    3"), Node(g, "    2"), nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(agnameof(agtail(e)), "    2");
    Agedge_t* detour = agedge(g, Node(g, "    0"), Node(g, "    4"), nullptr, 0);
    ASSERT_NE(detour, nullptr);
    EXPECT_EQ(Attribute(detour, "weight"), "10000.00");
    EXPECT_EQ(Attribute(Node(g, "    0"), "color"), "green"); // only the shown path is marked
    EXPECT_EQ(agnedges(g), 3);                                // P1-P2, P2-P3 and P0-X
    ReleaseLayout(g);

    // A path ticked in the list of a larger network holds ids this one lacks: it is left out.
    content.selectedPaths[{P0, 40, 41}] = {0, 1, 0};
    g = content.ComputeLayout(network, {P1, P2, P3}, {0, 0, 0});
    EXPECT_EQ(agnedges(g), 3);
    EXPECT_EQ(agnnodes(g), 5);
    ReleaseLayout(g);
}

// Path vertices that the network does not join (a list loaded for a changed network file): the path
// edges add their nodes, which carry their names like every other vertex.
TEST(Layout, PathVerticesWithoutACollectedEdgeAreNamed) {
    Graph network = NetworkFrom(AROUND_PATH);
    Content content;
    content.selectedPaths[{V, Z}] = {0, 0, 0};
    Agraph_t* g = content.ComputeLayout(network, {P0, U, W}, {0, 0, 0});
    const std::pair<const char*, const char*> labels[] = {
        {"    0", " 1 P0"}, {"    7", " 2 U"}, {"    6", " 3 W"}, {"    8", "V"}, {"    5", "Z"}};
    for (const auto& [name, label] : labels) {
        Agnode_t* n = Node(g, name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_EQ(Attribute(n, "label"), label) << name;
    }
    EXPECT_EQ(agnnodes(g), 5);
    EXPECT_EQ(agnedges(g), 3); // P0-U, U-W and V-Z
    ReleaseLayout(g);
}

// A network of `vertices` vertices N0, N1, ... and `edges` edges, each vertex linked to the next one, then
// to the one after it, and so on around the ring (at most half way round), in that order.
Graph NetworkOfSize(unsigned vertices, unsigned edges) {
    std::string text;
    unsigned added = 0;
    for (unsigned step = 1; added < edges && 2 * step < vertices; ++step)
        for (unsigned i = 0; i < vertices && added < edges; ++i, ++added)
            text += "N" + std::to_string(i) + " N" + std::to_string((i + step) % vertices) + " 0.8\n";
    return NetworkFrom(text);
}

// The attributes of a DOT text's graph block, name=value each.
std::vector<std::string> GraphAttributes(const std::string& dot) {
    const std::size_t begin = dot.find("graph [");
    const std::size_t end = dot.find("];", begin);
    std::vector<std::string> attributes;
    if (begin == std::string::npos || end == std::string::npos)
        return attributes;
    std::istringstream block(dot.substr(begin + 7, end - begin - 7));
    std::string attribute;
    while (std::getline(block, attribute, ',')) {
        const std::size_t first = attribute.find_first_not_of(" \t\n");
        const std::size_t last = attribute.find_last_not_of(" \t\n");
        attributes.push_back(attribute.substr(first, last - first + 1));
    }
    return attributes;
}

// Only a dense layout graph, of at least DENSE_LAYOUT_EDGES edges and DENSE_LAYOUT_EDGES_PER_VERTEX edges
// per vertex, gets dot's effort limits, and "./currentgraph.dot" shows them; below either bound the graph
// keeps dot's defaults, and its DOT text has no graph attribute beyond the two it always had.
TEST(Layout, EffortLimitsOnlyForDenseGraphs) {
    ScopedWorkingDirectory cwd;
    const unsigned perVertex = DENSE_LAYOUT_EDGES_PER_VERTEX;
    const unsigned enough = DENSE_LAYOUT_EDGES;
    const unsigned denseVertices = enough / perVertex; // 62
    struct Case {
        const char* what;
        unsigned vertices;
        unsigned edges;
        bool limited;
    };
    const Case cases[] = {
        {"enough edges, dense enough", denseVertices, enough, true},
        {"one edge fewer", denseVertices, enough - 1, false},
        {"exactly the edges per vertex", denseVertices + 1, perVertex * (denseVertices + 1), true},
        {"one vertex more", denseVertices + 2, perVertex * (denseVertices + 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Graph network = NetworkOfSize(c.vertices, c.edges);
        Content content;
        Agraph_t* g = content.ComputeLayout(network, {0, 1, 2}, {0, c.vertices, 0}); // the whole network
        ASSERT_EQ(static_cast<unsigned>(agnnodes(g)), c.vertices);
        ASSERT_EQ(static_cast<unsigned>(agnedges(g)), c.edges);
        ASSERT_TRUE(WriteLayout(g, "./currentgraph.dot"));
        const std::vector<std::string> attributes = GraphAttributes(ReadFile("currentgraph.dot"));
        ASSERT_EQ(attributes.size(), c.limited ? 4u : 2u) << ReadFile("currentgraph.dot").substr(0, 200);
        EXPECT_EQ(attributes.front().substr(0, 4), "bb=\"");
        if (c.limited) {
            EXPECT_EQ(attributes[1], "mclimit=0.1");
            EXPECT_EQ(attributes[2], "nslimit=1");
        }
        EXPECT_EQ(attributes.back(), "splines=true");
        ReleaseLayout(g);
    }
}

} // namespace
