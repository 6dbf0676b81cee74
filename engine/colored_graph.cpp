#include "colored_graph.h"

ColoredGraph::ColoredGraph(const Graph& g) : Graph(g), colors(g.num_vertices(), 0u) {}
