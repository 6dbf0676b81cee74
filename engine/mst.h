// Minimum spanning tree of a network (Prim).
#pragma once

#include "graph.h"

// A copy of `g` (same vertices, ids and names) whose edges form a minimum spanning tree of the connected
// component of the first vertex that has an edge; other components keep no edges. Self-loops never
// enter the tree; of parallel edges at most the lightest does. O(m log m).
Graph mst(const Graph& g);
