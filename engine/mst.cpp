#include "mst.h"

#include <algorithm>
#include <vector>

namespace {

// An element of Prim's queue: u is on the tree side. Heavier compares smaller, so the standard (max-)heap
// keeps a lightest edge on top.
struct Edge {
    unsigned u;
    unsigned v;
    float weight;

    bool operator<(const Edge& other) const { return weight > other.weight; }
};

} // namespace

Graph mst(const Graph& g) {
    Graph tree(g);
    tree.clear_edges();

    unsigned s = 0;
    while (s < g.num_vertices() && g.deg(s) == 0)
        ++s;
    if (s == g.num_vertices())
        return tree;

    std::vector<bool> in_tree(g.num_vertices(), false);
    std::vector<Edge> queue;
    auto reach = [&](unsigned u) {
        in_tree[u] = true;
        for (const Graph::Edge& e : g.adjacency[u]) {
            queue.push_back(Edge{u, e.target, e.weight});
            std::push_heap(queue.begin(), queue.end());
        }
    };
    reach(s);
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end());
        Edge top = queue.back();
        queue.pop_back();
        if (in_tree[top.v])
            continue;
        tree.connect(top.u, top.v, top.weight);
        reach(top.v);
    }
    return tree;
}
