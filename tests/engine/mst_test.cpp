// Minimum spanning tree.
#include "mst.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A network from "a b w" lines, read in weight mode with the default columns.
Graph network(const std::string& text) {
    std::istringstream in(text);
    return Graph(in, true);
}

std::string edges(const Graph& g) {
    std::ostringstream out;
    out << g;
    return out.str();
}

TEST(MstTest, Cases) {
    struct Row {
        const char* name;
        std::string network;
        std::string tree; // as the text writer lists it
    };
    const Row rows[] = {
        {"Empty", "", ""},
        {"Triangle", "x y 1\ny z 2\nx z 3\n", "x y 1\ny z 2\n"},
        {"LighterSelfLoopAtStartIsIgnored", "s s 0.1\ns t 4\nt u 5\n", "s t 4\nt u 5\n"},
        {"OnlyTheLighterParallelEdge", "s t 5\ns t 2\n", "s t 2\n"},
        {"OnlyTheFirstComponent", "a b 1\nc d 1\nb e 2\n", "a b 1\nb e 2\n"},
        {"NegativeWeights", "a b -1\nb c -3\na c -2\n", "a c -2\nb c -3\n"},
    };
    for (const Row& r : rows) {
        Graph g = network(r.network);
        Graph t = mst(g);
        EXPECT_EQ(edges(t), r.tree) << r.name;
        EXPECT_EQ(t.vertex_names, g.vertex_names) << r.name;
    }
}

TEST(MstTest, TreeStartsAtTheFirstVertexWithAnEdge) {
    Graph g = network("a b 1\nc d 1\n");
    g.clear_edges();       // four isolated vertices ...
    g.connect(2, 3, 1.0f); // ... then only c-d
    Graph t = mst(g);
    EXPECT_EQ(t.num_vertices(), 4u);
    EXPECT_EQ(t.num_edges(), 1u);
    EXPECT_EQ(t.edge_weight(2, 3), 1.0f);

    Graph no_edges = g;
    no_edges.clear_edges();
    EXPECT_EQ(mst(no_edges).num_edges(), 0u);
}

TEST(MstTest, SpansAComponentWithTheLeastTotalWeight) {
    //  a --1-- b --1-- c
    //  |       |       |
    //  4       2       1
    //  |       |       |
    //  d --3-- e --5-- f
    Graph g = network("a b 1\nb c 1\na d 4\nb e 2\nc f 1\nd e 3\ne f 5\n");
    Graph t = mst(g);
    EXPECT_EQ(t.num_edges(), 5u);
    EXPECT_EQ(t.weight(), 8.0);
}

} // namespace
