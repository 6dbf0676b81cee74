// A network with one colour per vertex: the working copy of one colour-coding trial.
#pragma once

#include "graph.h"

class ColoredGraph : public Graph {
public:
    std::vector<unsigned> colors; // by vertex id

    // A copy of `g`'s adjacency lists with every colour 0; the vertex names are not copied.
    explicit ColoredGraph(const Graph& g);

    unsigned color(unsigned u) const {
        LOMBIX_ASSERT(u < num_vertices());
        return colors[u];
    }
    unsigned color_bit(unsigned u) const {
        LOMBIX_ASSERT(u < num_vertices());
        return 1u << colors[u];
    }
};
