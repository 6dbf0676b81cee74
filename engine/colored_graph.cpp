#include "colored_graph.h"

// The names and the name index stay behind: the trials read only the lists, and a large network's names
// would double what a search holds.
ColoredGraph::ColoredGraph(const Graph& g) : colors(g.num_vertices(), 0u) { adjacency = g.adjacency; }
