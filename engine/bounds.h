// Lower bounds on the weight that a partial path still has to gain before it is complete, built once
// per search and read by every trial of it.
#pragma once

#include <algorithm>
#include <vector>

struct Problem;

class Bounds {
public:
    // Every value of 2 and above behaves as DYNPROG.
    enum Mode : unsigned { NONE = 0, MIN_EDGE = 1, DYNPROG = 2 };

    unsigned depth;                  // walk levels (edges) of the walk tables
    float min_edge = 0;              // smallest weight of any adjacency entry (0 without edges)
    std::vector<float> min_incident; // per vertex, its smallest entry weight (DYNPROG); FLT_MAX: none
    std::vector<std::vector<float>> end_walk; // [l][s]: lightest walk of l+1 edges from s to an end vertex
    std::vector<std::vector<float>> any_walk; // [l][s]: lightest walk of l+1 edges from s
    std::vector<float> min_end_walk;          // [l]: minimum of end_walk[l] over all s
    std::vector<float> min_any_walk;          // [l]: minimum of any_walk[l] over all s
    // [t][v]: lower bound on the weight still to come after a partial path that ends at v when t more
    // vertices are to follow. k rows; row 0 stays 0.
    std::vector<std::vector<float>> lb;
    // [t][d]: with t query positions left of which at most d may be skipped, the least that the matched
    // ones cost. Built only in DYNPROG mode for a problem with a query; empty otherwise.
    std::vector<std::vector<float>> query_bound;

    // Builds every table from the whole network of P, its end vertices, its path length k and its query.
    //
    // NONE leaves every bound at 0. MIN_EDGE gives row j the weight of j - 1 lightest edges. DYNPROG
    // finds, for every vertex s and every l < depth, the lightest walks of l + 1 edges from s (sums
    // rounded to float as they are formed along the walk) and composes each row of lb from such walks:
    // the first stretch from v itself, middle stretches from anywhere and a last stretch that ends at an
    // end vertex, the largest of these compositions being the bound.
    //
    // Why lightest walks and no floor at 0: a bound must never exceed what the lightest completion
    // still weighs, or the trials would prune the very path they should find. Parallel edges therefore
    // count with their lightest entry, and negative weights take the walks below 0. In every mode a
    // row leaves some of the edges still to come out of its bound (DYNPROG and MIN_EDGE one, NONE all);
    // when the network has negative weights each of them may weigh as little as the lightest edge, so
    // min_edge is added for each. Without negative weights nothing is added. A bound that comes out NaN
    // (infinite weights of both signs) is -infinity: no pruning rather than pruning everything.
    //
    // Inputs the search never builds fall back to NONE: a network without edges, DYNPROG with depth 0.
    // A path length of 0 gives no rows.
    //
    // Cost: O(n x k + m) for NONE and MIN_EDGE; DYNPROG adds O(n x k x depth) for the composition and,
    // per start vertex, the work of expanding its walks up to depth - 1 edges (O(m) in all at depth 2,
    // since the last edge of every walk comes from the per-vertex minima).
    Bounds(const Problem& P, Mode mode, unsigned depth);

    // Fills column s of any_walk and end_walk for every level. Called by the constructor, once per
    // vertex in ascending order; needs min_incident and the end-vertex minima filled first.
    void dynprog(const Problem& P, unsigned s);

    // The bound for a partial path that ends at v with t further positions to come, at most d of which
    // may be skipped. Without a query table that is lb[t - d][v] (lb[t][v] for the plain trial's d = 0):
    // skipped positions add no vertex, so only t - d more vertices are sure to follow. Two look-ups and
    // one addition.
    float h(unsigned v, unsigned t, unsigned d) const {
        if (query_bound.empty())
            return lb[t - std::min(d, t)][v];
        if (d >= t)
            return 0.0f;
        return query_bound[t][d] + lb[t - d][v];
    }

private:
    void compose(unsigned k);
    void build_query_table(const std::vector<std::vector<float>>& query);

    // Working storage of dynprog(), released when the constructor returns: per vertex the lightest
    // entry and the lightest entry to an end vertex (+infinity: none), and the lightest prefix weight
    // per vertex of the current and the next level with the vertices it reaches.
    std::vector<float> lightest_entry, lightest_end_entry;
    std::vector<float> prefix, next_prefix;
    std::vector<unsigned> reached, next_reached;
};
