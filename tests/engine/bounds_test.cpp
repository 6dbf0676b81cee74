// The lower bounds: worked tables, equality with the walk-class formulation where that one is sound,
// lightest walks against an enumeration of all walks, and soundness on networks with parallel edges,
// self-loops and negative weights.
#include "bounds.h"
#include "networks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <set>

namespace {

using testnet::below;
using testnet::bits_of;
using testnet::EdgeSpec;
using testnet::make_network;
using testnet::make_problem;

std::vector<bool> all_bits(unsigned n) { return std::vector<bool>(n, true); }

TEST(BoundsTest, PathLengthOneAndTwoGiveZeroBoundsInEveryMode) {
    const Graph g = make_network(3, {{0, 1, 3}, {1, 2, 2}});
    for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG, Bounds::Mode(7)}) {
        Bounds one(make_problem(g, all_bits(3), all_bits(3), 1), mode, 2);
        ASSERT_EQ(one.lb.size(), 1u);
        EXPECT_EQ(one.lb[0], std::vector<float>(3, 0.0f));
        Bounds two(make_problem(g, all_bits(3), all_bits(3), 2), mode, 2);
        ASSERT_EQ(two.lb.size(), 2u);
        EXPECT_EQ(two.lb[1], std::vector<float>(3, 0.0f)) << "mode " << mode;
    }
}

TEST(BoundsTest, MinEdgeRowsAreMultiplesOfTheLightestEdge) {
    const Graph g = make_network(4, {{0, 1, 2}, {1, 2, 0.5f}, {2, 3, 1}});
    Bounds b(make_problem(g, all_bits(4), all_bits(4), 4), Bounds::MIN_EDGE, 2);
    EXPECT_EQ(b.min_edge, 0.5f);
    const std::vector<float> expected = {0.0f, 0.0f, 0.5f, 1.0f};
    for (unsigned j = 0; j < 4; ++j)
        EXPECT_EQ(b.lb[j], std::vector<float>(4, expected[j])) << "row " << j;
    EXPECT_EQ(b.h(2, 3, 0), 1.0f);
}

//   u --3-- v --2-- w      every vertex an end vertex, depth 2, path length 4
TEST(BoundsTest, WorkedExampleOfTwoEdges) {
    const Graph g = make_network(3, {{0, 1, 3}, {1, 2, 2}});
    Bounds b(make_problem(g, all_bits(3), all_bits(3), 4), Bounds::DYNPROG, 2);
    EXPECT_EQ(b.any_walk[0], (std::vector<float>{3, 2, 2}));
    EXPECT_EQ(b.any_walk[1][0], 5.0f); // u-v-w; u-v-u weighs 6
    EXPECT_EQ(b.any_walk[1][1], 4.0f); // v-w-v
    EXPECT_EQ(b.min_end_walk, (std::vector<float>{2, 4}));
    EXPECT_EQ(b.lb[2], (std::vector<float>{3, 2, 2}));
    EXPECT_EQ(b.lb[3][0], 5.0f);
    EXPECT_EQ(b.min_incident, (std::vector<float>{3, 2, 2}));
}

// Row 5 at depth 2 is the largest of min_any_walk[1] + min_end_walk[1] (6 here),
// any_walk[0][v] + min_any_walk[0] + min_end_walk[1] and any_walk[1][v] + min_end_walk[1].
TEST(BoundsTest, RowFiveComposesTheThreeSplitsOfFourEdges) {
    //   0 --5-- 1 --1-- 2 --1-- 3 --3-- 4 --2-- 5      end vertex 5
    const Graph g = make_network(6, {{0, 1, 5}, {1, 2, 1}, {2, 3, 1}, {3, 4, 3}, {4, 5, 2}});
    const Bounds b(make_problem(g, all_bits(6), bits_of(6, {5}), 6), Bounds::DYNPROG, 2);
    EXPECT_EQ(b.any_walk[0], (std::vector<float>{5, 1, 1, 1, 2, 2}));
    EXPECT_EQ(b.any_walk[1], (std::vector<float>{6, 2, 2, 2, 4, 4}));
    EXPECT_EQ(b.min_any_walk, (std::vector<float>{1, 2}));
    EXPECT_EQ(b.min_end_walk, (std::vector<float>{2, 4}));
    EXPECT_EQ(b.lb[2], (std::vector<float>{5, 2, 2, 2, 2, 2}));
    EXPECT_EQ(b.lb[5], (std::vector<float>{10, 6, 6, 6, 8, 8}));
}

// The walk-class formulation: classes (last vertex, visited set) that keep the
// heaviest of their sums, floored at 0, and bounds floored at 0. Where every class holds a single walk
// and no weight is negative it is sound, and the tables must agree with it exactly.
struct ClassTables {
    std::vector<std::vector<float>> any_walk, end_walk, lb;
    std::vector<float> min_any_walk, min_end_walk;
};

ClassTables class_tables(const Problem& P, unsigned depth) {
    const Graph& g = P.graph;
    const unsigned n = g.num_vertices(), k = P.path_length;
    ClassTables t;
    t.any_walk.assign(depth, std::vector<float>(n, FLT_MAX));
    t.end_walk.assign(depth, std::vector<float>(n, FLT_MAX));
    for (unsigned s = 0; s < n; ++s) {
        std::map<unsigned, std::map<std::set<unsigned>, float>> cur = {{s, {{{s}, 0.0f}}}};
        for (unsigned l = 0; l < depth; ++l) {
            std::map<unsigned, std::map<std::set<unsigned>, float>> next;
            for (const auto& [x, classes] : cur)
                for (const auto& [S, W] : classes)
                    for (const Graph::Edge& e : g.adjacency[x]) {
                        std::set<unsigned> S2 = S;
                        S2.insert(e.target);
                        float& value = next[e.target].try_emplace(S2, 0.0f).first->second;
                        if (W + e.weight > value)
                            value = W + e.weight;
                    }
            for (const auto& [y, classes] : next)
                for (const auto& [S2, W2] : classes) {
                    t.any_walk[l][s] = std::min(t.any_walk[l][s], W2);
                    if (P.end_vertices[y])
                        t.end_walk[l][s] = std::min(t.end_walk[l][s], W2);
                }
            cur = std::move(next);
        }
    }
    for (unsigned l = 0; l < depth; ++l) {
        t.min_any_walk.push_back(*std::min_element(t.any_walk[l].begin(), t.any_walk[l].end()));
        t.min_end_walk.push_back(*std::min_element(t.end_walk[l].begin(), t.end_walk[l].end()));
    }
    t.lb.assign(k, std::vector<float>(n, 0.0f));
    for (unsigned v = 0; v < n; ++v)
        for (unsigned r = 0; r + 2 <= k; ++r)
            for (unsigned s = 0; s <= std::min(r, depth); ++s) {
                float b = 0.0f;
                unsigned rem = r;
                if (s > 0) {
                    rem = r - s;
                    b = b + t.any_walk[s - 1][v];
                }
                while (rem > depth) {
                    unsigned step = std::min(rem - depth, depth);
                    rem -= step;
                    b = b + t.min_any_walk[step - 1];
                }
                if (rem > 0)
                    b = b + t.min_end_walk[rem - 1];
                if (b > t.lb[r + 1][v])
                    t.lb[r + 1][v] = b;
            }
    return t;
}

// A random simple network (no parallel edges, no self-loops) with probability weights, some of them 1.
Graph clean_network(std::mt19937& rng, unsigned n, unsigned m) {
    std::set<std::pair<unsigned, unsigned>> pairs;
    std::vector<EdgeSpec> edges;
    while (edges.size() < m) {
        unsigned u = below(rng, n), v = below(rng, n);
        if (u == v || !pairs.insert({std::min(u, v), std::max(u, v)}).second)
            continue;
        float p = below(rng, 10) == 0 ? 1.0f : float(1 + below(rng, 1000)) / 1001.0f;
        edges.push_back({u, v, testnet::weight_of_probability(p)});
    }
    return make_network(n, edges);
}

TEST(BoundsTest, AgreesWithWalkClassesOnSimpleNetworksWithoutNegativeWeights) {
    std::mt19937 rng(105);
    for (unsigned trial = 0; trial < 60; ++trial) {
        const unsigned n = 4 + below(rng, 12);
        const Graph g = clean_network(rng, n, std::min(n * (n - 1) / 2, n + below(rng, 2 * n)));
        std::vector<bool> end(n);
        for (unsigned v = 0; v < n; ++v)
            end[v] = below(rng, 3) == 0;
        const unsigned k = 2 + below(rng, 8);
        const Problem P = make_problem(g, all_bits(n), end, k);
        for (unsigned depth : {1u, 2u}) {
            const Bounds b(P, Bounds::DYNPROG, depth);
            const ClassTables t = class_tables(P, depth);
            ASSERT_EQ(b.any_walk, t.any_walk) << "network " << trial << ", depth " << depth;
            ASSERT_EQ(b.end_walk, t.end_walk) << "network " << trial << ", depth " << depth;
            ASSERT_EQ(b.min_any_walk, t.min_any_walk);
            ASSERT_EQ(b.min_end_walk, t.min_end_walk);
            ASSERT_EQ(b.lb, t.lb) << "network " << trial << ", depth " << depth;
        }
    }
}

// The lightest walk of `edges` edges from s (ending at an end vertex when `end` is given), every
// adjacency entry a step of its own, the sum formed along the walk; FLT_MAX when there is none.
float lightest_walk(const Graph& g, unsigned s, unsigned edges, const std::vector<bool>* end,
                    float sum = 0.0f) {
    if (edges == 0)
        return end && !(*end)[s] ? FLT_MAX : sum;
    float best = FLT_MAX;
    for (const Graph::Edge& e : g.adjacency[s])
        best = std::min(best, lightest_walk(g, e.target, edges - 1, end, sum + e.weight));
    return best;
}

// A random multigraph: parallel edges (also listed the other way round), self-loops, and weights that
// are multiples of 0.5, negative ones included when asked, so that every sum is exact.
Graph rough_network(std::mt19937& rng, unsigned n, unsigned m, bool negative) {
    std::vector<EdgeSpec> edges;
    while (edges.size() < m) {
        const float w = float(int(below(rng, 21)) - (negative ? 6 : 0)) / 2.0f;
        if (!edges.empty() && below(rng, 4) == 0) {
            const EdgeSpec& twin = edges[below(rng, unsigned(edges.size()))];
            edges.push_back({twin.v, twin.u, w});
        } else if (below(rng, 8) == 0) {
            const unsigned u = below(rng, n);
            edges.push_back({u, u, w});
        } else {
            edges.push_back({below(rng, n), below(rng, n), w});
        }
    }
    return make_network(n, edges);
}

TEST(BoundsTest, WalkTablesHoldTheLightestWalksOfMultigraphs) {
    std::mt19937 rng(1051);
    for (unsigned trial = 0; trial < 80; ++trial) {
        const unsigned n = 3 + below(rng, 6);
        const Graph g = rough_network(rng, n, n + below(rng, 2 * n), trial % 2 == 1);
        std::vector<bool> end(n);
        for (unsigned v = 0; v < n; ++v)
            end[v] = below(rng, 2) == 0;
        const unsigned depth = 1 + below(rng, 3);
        const Bounds b(make_problem(g, all_bits(n), end, 5), Bounds::DYNPROG, depth);
        for (unsigned l = 0; l < depth; ++l)
            for (unsigned s = 0; s < n; ++s) {
                ASSERT_EQ(b.any_walk[l][s], lightest_walk(g, s, l + 1, nullptr))
                    << "network " << trial << ", level " << l << ", vertex " << s;
                ASSERT_EQ(b.end_walk[l][s], lightest_walk(g, s, l + 1, &end))
                    << "network " << trial << ", level " << l << ", vertex " << s;
            }
    }
}

// Every bound is at most the lightest walk (and so the lightest path) of t edges from v to an end
// vertex: a partial path that ends at v and needs t more vertices is never pruned below its weight.
TEST(BoundsTest, NoBoundExceedsTheLightestCompletion) {
    std::mt19937 rng(10510);
    unsigned checked = 0;
    for (unsigned trial = 0; trial < 120; ++trial) {
        const unsigned n = 3 + below(rng, 6);
        const Graph g = rough_network(rng, n, n + below(rng, 2 * n), trial % 3 != 0);
        std::vector<bool> end(n);
        for (unsigned v = 0; v < n; ++v)
            end[v] = below(rng, 2) == 0;
        const unsigned k = 2 + below(rng, 5);
        const Problem P = make_problem(g, all_bits(n), end, k);
        for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG})
            for (unsigned depth = 1; depth <= 3; ++depth) {
                const Bounds b(P, mode, depth);
                for (unsigned t = 1; t < k; ++t)
                    for (unsigned v = 0; v < n; ++v) {
                        const float rest = lightest_walk(g, v, t, &end);
                        if (rest == FLT_MAX)
                            continue; // no completion at all: any bound will do
                        ++checked;
                        ASSERT_LE(b.lb[t][v], rest) << "network " << trial << ", mode " << mode << ", depth "
                                                    << depth << ", row " << t << ", vertex " << v;
                    }
            }
    }
    EXPECT_GT(checked, 5000u);
}

TEST(BoundsTest, ParallelEntriesCountWithTheLightest) {
    const Graph g = make_network(2, {{0, 1, 1}, {1, 0, 4}});
    const Bounds b(make_problem(g, all_bits(2), all_bits(2), 3), Bounds::DYNPROG, 2);
    EXPECT_EQ(b.any_walk[0][0], 1.0f);
    EXPECT_EQ(b.any_walk[1][0], 2.0f); // 0-1-0 over the light entry twice
    EXPECT_EQ(b.lb[2][0], 1.0f);
}

TEST(BoundsTest, NegativeWeightsGiveNegativeBounds) {
    //   0 --(-2)-- 1 --1-- 2      end vertex 2; path length 3 from 0 weighs -1
    const Graph g = make_network(3, {{0, 1, -2}, {1, 2, 1}});
    const Problem P = make_problem(g, all_bits(3), bits_of(3, {2}), 3);
    const Bounds b(P, Bounds::DYNPROG, 2);
    EXPECT_EQ(b.any_walk[0][1], -2.0f);
    EXPECT_EQ(b.any_walk[1][1], -4.0f); // 1-0-1
    // Row 2 is the larger of min_end_walk[0] = 1 and any_walk[0][0] = -2, lowered by the edge it
    // leaves out, which may weigh -2.
    EXPECT_EQ(b.lb[2][0], -1.0f);
    EXPECT_EQ(b.lb[1][1], -2.0f);
    EXPECT_EQ(Bounds(P, Bounds::MIN_EDGE, 2).lb[2][0], -4.0f);
    EXPECT_EQ(Bounds(P, Bounds::NONE, 0).lb[2][0], -4.0f);
}

TEST(BoundsTest, ProbabilityOneLeavesPositiveZeros) {
    const float zero = testnet::weight_of_probability(1.0f);
    ASSERT_TRUE(std::signbit(zero));
    const Graph g = make_network(3, {{0, 1, zero}, {1, 2, zero}});
    const Bounds b(make_problem(g, all_bits(3), all_bits(3), 4), Bounds::DYNPROG, 2);
    for (const auto& row : b.any_walk)
        for (float x : row)
            EXPECT_FALSE(std::signbit(x));
    for (const auto& row : b.lb)
        for (float x : row)
            EXPECT_EQ(x, 0.0f);
}

TEST(BoundsTest, IsolatedVerticesAndUnreachableEndsBoundAtLeastFltMax) {
    const Graph g = make_network(4, {{0, 1, 1}, {1, 2, 1}});
    const Bounds isolated(make_problem(g, all_bits(4), all_bits(4), 4), Bounds::DYNPROG, 2);
    EXPECT_EQ(isolated.any_walk[0][3], FLT_MAX);
    EXPECT_EQ(isolated.end_walk[1][3], FLT_MAX);
    EXPECT_GE(isolated.lb[2][3], FLT_MAX);
    EXPECT_GE(isolated.lb[3][3], FLT_MAX);
    EXPECT_LT(isolated.lb[2][0], FLT_MAX);

    const Bounds unreachable(make_problem(g, all_bits(4), bits_of(4, {3}), 4), Bounds::DYNPROG, 2);
    EXPECT_EQ(unreachable.min_end_walk, (std::vector<float>{FLT_MAX, FLT_MAX}));
    for (unsigned t = 2; t < 4; ++t)
        for (unsigned v = 0; v < 4; ++v)
            EXPECT_GE(unreachable.lb[t][v], FLT_MAX);
}

TEST(BoundsTest, InfiniteWeightsOfBothSignsNeverGiveNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    const Graph g = make_network(4, {{0, 1, inf}, {1, 2, -inf}, {2, 3, 1}});
    for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG}) {
        const Bounds b(make_problem(g, all_bits(4), bits_of(4, {3}), 5), mode, 2);
        for (const auto& row : b.lb)
            for (float x : row)
                EXPECT_FALSE(std::isnan(x)) << "mode " << mode;
    }
}

TEST(BoundsTest, QueryTableSumsTheSmallestRowMinima) {
    const Graph g = make_network(3, {{0, 1, 1}, {1, 2, 1}});
    Problem P = make_problem(g, all_bits(3), all_bits(3), 4);
    P.query = {{3, 1, 2}, {5, 4, 6}, {0.5f, 7, 7}};
    const Bounds b(P, Bounds::DYNPROG, 2);
    const std::vector<std::vector<float>> expected = {
        {0},                   // no position left
        {0.5f, 0},             // the last row
        {4.5f, 0.5f, 0},       // the last two rows: minima 4 and 0.5
        {5.5f, 1.5f, 0.5f, 0}, // all three: 1, 4, 0.5
    };
    EXPECT_EQ(b.query_bound, expected);
    EXPECT_EQ(b.h(0, 2, 2), 0.0f);
    EXPECT_EQ(b.h(0, 2, 5), 0.0f);
    EXPECT_EQ(b.h(0, 3, 1), 1.5f + b.lb[2][0]);
    // Without a query table the skips that may come leave vertices out: with 3 positions to come and
    // 1 skip allowed, 2 more vertices are sure to follow (lb[3] would count 3 and overestimate).
    for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE}) {
        const Bounds plain(P, mode, 2);
        EXPECT_TRUE(plain.query_bound.empty());
        EXPECT_EQ(plain.h(0, 3, 0), plain.lb[3][0]);
        EXPECT_EQ(plain.h(0, 3, 1), plain.lb[2][0]);
        EXPECT_EQ(plain.h(0, 3, 3), 0.0f);
        EXPECT_EQ(plain.h(0, 3, 7), 0.0f);
    }
    const Bounds min_edge(P, Bounds::MIN_EDGE, 2);
    EXPECT_EQ(min_edge.h(0, 3, 1), 1.0f); // one edge of weight 1, not two
}

} // namespace
