// The network model: adjacency bookkeeping, self-loops and parallel edges, subgraphs, colours.
#include "colored_graph.h"
#include "networks.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A network of `n` vertices named "v0", "v1", ... and no edges.
Graph make_vertices(unsigned n) { return testnet::make_network(n, {}); }

// Gives the network exactly as its stream operator prints it, one "name name weight" line per
// edge, so the string comparisons below also pin the order of edges and the number format.
std::string written(const Graph& g) {
    std::ostringstream out;
    out << g;
    return out.str();
}

TEST(GraphTest, SelfLoopCountsTwiceInDegreeOnceInEdgesAndIsNeverWrittenOrKept) {
    Graph g = make_vertices(2);
    g.connect(0, 0, 1.5f);
    EXPECT_EQ(g.deg(0), 2u);
    EXPECT_EQ(g.num_edges(), 1u);
    EXPECT_EQ(g.edge_weight(0, 0), 1.5f);
    // The total leaves the loop out, although edge_weight above still reports its 1.5.
    EXPECT_EQ(g.weight(), 0.0);
    EXPECT_EQ(written(g), "");
    Graph sub = g.induced_subgraph({0, 1});
    EXPECT_EQ(sub.deg(0), 0u);
}

TEST(GraphTest, ParallelEdgesAreKeptApartAndTheFirstGivesTheWeight) {
    Graph g = make_vertices(3);
    g.connect(0, 1, 0.5f);
    g.connect(0, 1, 2.0f);
    EXPECT_EQ(g.deg(0), 2u);
    EXPECT_EQ(g.deg(1), 2u);
    EXPECT_EQ(g.num_edges(), 2u);
    EXPECT_EQ(g.edge_weight(0, 1), 0.5f);
    EXPECT_EQ(g.edge_weight(1, 0), 0.5f);
    // Both parallel edges count towards the total, 0.5 + 2.0, while edge_weight reports just the
    // first.
    EXPECT_EQ(g.weight(), 2.5);
    EXPECT_EQ(written(g), "v0 v1 0.5\nv0 v1 2\n");

    Graph sub = g.induced_subgraph({0, 1});
    EXPECT_EQ(sub.num_edges(), 2u);
    g.set_weight(1, 0, 7.0f); // the first entry at each end changes
    // The call named the edge from vertex 1, yet the entry kept at vertex 0 has to change with it,
    // or the two ends would disagree about the weight.
    EXPECT_EQ(g.adjacency[0][0].weight, 7.0f);
    EXPECT_EQ(g.adjacency[0][1].weight, 2.0f);
    EXPECT_EQ(g.adjacency[1][0].weight, 7.0f);
}

TEST(GraphTest, LookupIsExactAndCaseSensitive) {
    Graph g = make_vertices(2);
    // A failed lookup gives a null pointer, so this has to be an ASSERT: the next line
    // dereferences the result.
    ASSERT_NE(g.lookup_vertex("v1"), nullptr);
    EXPECT_EQ(*g.lookup_vertex("v1"), 1u);
    EXPECT_EQ(g.lookup_vertex("V1"), nullptr);
    EXPECT_EQ(g.lookup_vertex("v1 "), nullptr);
    EXPECT_EQ(g.lookup_vertex(""), nullptr);
}

TEST(GraphTest, ClearEdgesKeepsVerticesAndNames) {
    Graph g = make_vertices(3);
    g.connect(0, 1, 1);
    g.connect(1, 2, 1);
    g.clear_edges();
    EXPECT_EQ(g.num_vertices(), 3u);
    EXPECT_EQ(g.num_edges(), 0u);
    for (unsigned u = 0; u < 3; ++u)
        EXPECT_EQ(g.deg(u), 0u);
    EXPECT_EQ(g.vertex_name(2), "v2");
    EXPECT_EQ(*g.lookup_vertex("v2"), 2u);
}

TEST(GraphTest, InducedSubgraphKeepsIdsAndOnlyEdgesAmongTheListedVertices) {
    //   v0 --1-- v1 --2-- v2 --3-- v3
    //    \______________4_______/
    Graph g = make_vertices(4);
    g.connect(0, 1, 1);
    g.connect(1, 2, 2);
    g.connect(2, 3, 3);
    g.connect(3, 0, 4);

    // The list is unsorted and names 3 twice, which must not double an edge. Edges 0-1 and 3-0
    // have both ends listed and stay; 1-2 and 2-3 go because 2 is missing.
    Graph sub = g.induced_subgraph({3, 0, 1, 3});
    EXPECT_EQ(sub.num_vertices(), 4u);
    EXPECT_EQ(sub.num_edges(), 2u);
    EXPECT_EQ(sub.edge_weight(0, 1), 1.0f);
    EXPECT_EQ(sub.edge_weight(0, 3), 4.0f);
    // Vertex 2 was not listed but keeps its place without edges, so ids mean the same in both
    // networks.
    EXPECT_EQ(sub.deg(2), 0u);
    EXPECT_EQ(sub.vertex_name(3), "v3");
    EXPECT_EQ(g.num_edges(), 4u); // the source is untouched

    Graph none = g.induced_subgraph({});
    EXPECT_EQ(none.num_vertices(), 4u);
    EXPECT_EQ(none.num_edges(), 0u);
}

TEST(GraphTest, EmptyNetwork) {
    Graph g;
    EXPECT_EQ(g.num_vertices(), 0u);
    EXPECT_EQ(g.num_edges(), 0u);
    EXPECT_EQ(g.weight(), 0.0);
    EXPECT_EQ(written(g), "");
}

TEST(GraphTest, CopiesAreDeepAndIndependent) {
    Graph g = make_vertices(2);
    g.connect(0, 1, 1);
    Graph copy = g;
    // The new loop would raise the degree of vertex 0 from 1 to 3 if the two networks shared their
    // adjacency lists.
    copy.connect(0, 0, 2);
    copy.vertex_names[0] = "x";
    EXPECT_EQ(g.deg(0), 1u);
    EXPECT_EQ(g.vertex_name(0), "v0");
}

TEST(GraphTest, ColoredGraphStartsWithEveryColourZero) {
    Graph g = make_vertices(4);
    g.connect(0, 3, 1);
    ColoredGraph cg(g);
    ASSERT_EQ(cg.colors.size(), 4u);
    for (unsigned u = 0; u < 4; ++u)
        EXPECT_EQ(cg.color(u), 0u);
    cg.colors[2] = 5;
    // The colour as a one-element set: colour 5 gives 1 << 5 = 32.
    EXPECT_EQ(cg.color_bit(2), 32u);
    EXPECT_EQ(cg.num_edges(), 1u);
}

TEST(GraphDeathTest, OutOfRangeIdsStopTheProgramNamingTheCheck) {
    Graph g = make_vertices(2);
    // The pattern is a regular expression, hence the escaped parentheses. Id 2 is the first one
    // past the range of a two-vertex network.
    EXPECT_DEATH(g.deg(2), "Assertion failed: u < num_vertices\\(\\), file .*graph.h, line [0-9]+");
    EXPECT_DEATH(g.vertex_name(5), "u < num_vertices\\(\\)");
    // The first id is valid here, so it must be the check on the second one that stops the
    // program.
    EXPECT_DEATH(g.connect(0, 2, 1), "v < num_vertices\\(\\)");
    ColoredGraph cg(g);
    EXPECT_DEATH(cg.color(2), "u < num_vertices\\(\\), file .*colored_graph.h");
}

} // namespace
