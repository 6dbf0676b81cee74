// The search with a query against an exhaustive enumeration of every alignment, on seeded random tiny
// networks (self-loops, random end sets, every bounds mode) and queries of one to four positions with
// up to two insertions and two deletions. Weights and costs are non-negative quarters, so every sum is
// exact and every bound is sound.
#include "networks.h"
#include "query_trial.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iostream>

namespace {

using testnet::below;
using testnet::EdgeSpec;

struct Case {
    Graph g;
    std::vector<std::vector<float>> weight; // [u][v]: the edge's weight, NaN where there is none
    std::vector<std::vector<float>> query;
    unsigned insertions, deletions;
    float insertion_cost, deletion_cost;
    std::vector<bool> end;
    unsigned path_length, max_paths, max_common, depth;
    Bounds::Mode mode;
    std::string what; // for failure messages
};

float quarters(std::mt19937& rng, unsigned most) { return float(below(rng, most + 1)) / 4.0f; }

Case make_case(std::mt19937& rng, unsigned number) {
    Case c;
    const unsigned n = 3 + below(rng, 6);
    c.weight.assign(n, std::vector<float>(n, NAN));
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0, m = n + below(rng, n); i < m; ++i) {
        const unsigned u = below(rng, n), v = below(rng, n);
        if (u != v && !std::isnan(c.weight[u][v]))
            continue; // no parallel edges: a path's weight is then fixed by its vertices
        const float w = quarters(rng, 20);
        edges.push_back({u, v, w});
        if (u != v)
            c.weight[u][v] = c.weight[v][u] = w;
    }
    c.g = testnet::make_network(n, edges);
    const unsigned m = 1 + below(rng, 4);
    c.query.assign(m, std::vector<float>(n));
    for (auto& row : c.query)
        for (float& cost : row)
            cost = quarters(rng, 20);
    c.insertions = below(rng, 3);
    c.deletions = below(rng, 3);
    c.insertion_cost = quarters(rng, 12);
    c.deletion_cost = quarters(rng, 12);
    const bool all_end = below(rng, 4) == 0;
    c.end.assign(n, false);
    for (unsigned v = 0; v < n; ++v)
        c.end[v] = all_end || below(rng, 3) == 0;
    c.path_length = m + below(rng, 3);
    static const unsigned capacities[] = {1, 3, 10};
    c.max_paths = capacities[below(rng, 3)];
    c.max_common = below(rng, 2) ? 100 : below(rng, 3);
    if (below(rng, 2)) {
        c.mode = Bounds::DYNPROG;
        c.depth = 2;
    } else {
        c.mode = Bounds::Mode(below(rng, 3));
        c.depth = 1 + below(rng, 3);
    }
    c.what = "case " + std::to_string(number) + " (" + std::to_string(n) + " vertices, " +
             std::to_string(edges.size()) + " edges, " + std::to_string(m) + " positions, " +
             std::to_string(c.insertions) + " insertions, " + std::to_string(c.deletions) +
             " deletions, path length " + std::to_string(c.path_length) + ", bounds " +
             std::to_string(c.mode) + "/" + std::to_string(c.depth) + ")";
    return c;
}

// The lightest alignment of every one that the rules allow: the first vertex matched to a position
// i <= D other than the last after i skips; then each position matched to the next vertex along an
// edge, or skipped in place but not right after an insertion; up to I inserted vertices, each
// followed by more insertions or the next match; a simple path. An inserted vertex 0 is entered as 0,
// like a matched one, and so may be followed by a skip. FLT_MAX when there is none.
float exhaustive_optimum(const Case& c) {
    const unsigned n = c.g.num_vertices(), m = unsigned(c.query.size());
    double best = FLT_MAX;
    std::uint32_t used = 0;
    auto extend = [&](auto& self, unsigned pos, unsigned x, unsigned skips, unsigned ins, double w,
                      bool after_insertion) -> void {
        if (pos == m) {
            best = std::min(best, w);
            return;
        }
        for (unsigned y = 0; y < n; ++y) {
            if (std::isnan(c.weight[x][y]) || (used >> y & 1))
                continue;
            used |= 1u << y;
            self(self, pos + 1, y, skips, ins, w + c.weight[x][y] + c.query[pos][y], false);
            if (ins < c.insertions)
                self(self, pos, y, skips, ins + 1, w + c.weight[x][y] + c.insertion_cost, y != 0);
            used &= ~(1u << y);
        }
        if (!after_insertion && skips < c.deletions)
            self(self, pos + 1, x, skips + 1, ins, w + c.deletion_cost, false);
    };
    for (unsigned first = 0; first <= c.deletions && first + 1 < m; ++first)
        for (unsigned v = 0; v < n; ++v) {
            used = 1u << v;
            const double seed = double(first) * c.deletion_cost + c.query[first][v];
            extend(extend, first + 1, v, first, 0, seed, false);
        }
    return float(best);
}

// The weight of the alignment that a stored path spells, checking every rule on the way; a failure
// names the broken rule. Entry 0 reads as a match unless the count of positions says it is an
// inserted vertex 0 (which a skip may follow).
float spelled_weight(const Case& c, const std::vector<unsigned>& path) {
    const unsigned m = unsigned(c.query.size());
    unsigned positions = 0;
    for (unsigned x : path)
        positions += int(x) >= 0;
    const bool zero_inserted = positions == m + 1;
    unsigned pos = 0, skips = 0, ins = 0, at = 0;
    bool started = false, after_insertion = false, last_inserted = false;
    std::uint32_t used = 0;
    double w = 0;
    for (unsigned x : path) {
        const int entry = int(x);
        if (entry == int(SKIPPED_POSITION)) {
            EXPECT_FALSE(after_insertion) << c.what << ": a skip right after an insertion";
            ++skips;
            ++pos;
            w += c.deletion_cost;
            after_insertion = last_inserted = false;
            continue;
        }
        const bool insertion = entry < 0 || (entry == 0 && zero_inserted);
        const unsigned v = unsigned(std::abs(entry));
        EXPECT_LT(v, c.g.num_vertices()) << c.what;
        EXPECT_FALSE(used >> v & 1) << c.what << ": vertex " << v << " twice";
        used |= 1u << v;
        if (!started) {
            EXPECT_FALSE(insertion) << c.what << ": starts with an insertion";
            EXPECT_LE(pos, c.deletions) << c.what;
            EXPECT_LT(pos + 1, m) << c.what << ": first match on the last position";
            w += c.query[pos][v];
            started = true;
        } else {
            EXPECT_FALSE(std::isnan(c.weight[at][v])) << c.what << ": " << at << " and " << v << " apart";
            w += c.weight[at][v] + (insertion ? c.insertion_cost : c.query[pos][v]);
        }
        if (insertion)
            ++ins;
        else
            ++pos;
        at = v;
        after_insertion = insertion && v != 0;
        last_inserted = insertion;
    }
    EXPECT_EQ(pos, m) << c.what;
    EXPECT_FALSE(last_inserted) << c.what << ": ends with an insertion";
    EXPECT_LE(skips, c.deletions) << c.what;
    EXPECT_LE(ins, c.insertions) << c.what;
    return float(w);
}

struct QuietMonitor : SearchMonitor {
    void show_status(const std::string&) override {}
    bool stop_requested() override { return false; }
};

// With at most one insertion the search finds the optimum of every colourful colouring. A record of
// an alignment that ends with an inserted vertex v (which cannot skip next) may take the place of a
// heavier one that ends with v matched; but the first then came from a record without insertion that
// ends before v, and skipping from there, then inserting v, is lighter still. Two insertions in a row
// are tried only in the vertex order of the insertion pass (see query_trial), so with more the search
// may report a heavier best alignment, never a lighter one.
bool trial_is_exact(const Case& c) { return c.insertions <= 1; }

TEST(QueryCrossCheckTest, SearchFindsTheLightestAlignmentOfRandomTinyNetworks) {
    std::mt19937 rng(20260412);
    const unsigned cases = 1500;
    unsigned with_paths = 0, exact = 0, heavier = 0;
    for (unsigned number = 0; number < cases; ++number) {
        const Case c = make_case(rng, number);
        const float optimum = exhaustive_optimum(c);

        const unsigned n = c.g.num_vertices();
        Problem P = testnet::make_problem(c.g, std::vector<bool>(n, true), c.end, c.path_length);
        P.query = c.query;
        P.max_insertions = c.insertions;
        P.max_deletions = c.deletions;
        P.insertion_cost = c.insertion_cost;
        P.deletion_cost = c.deletion_cost;
        // Up to six vertices with 31 colours: 40 colourings all miss a given path with probability
        // below 1e-15.
        P.trials_from_probability = false;
        P.num_trials = 40;
        QuietMonitor monitor;
        const SearchResult result = lightest_path(P, c.max_paths, c.max_common, c.mode, c.depth, monitor);
        ASSERT_EQ(result.outcome, SearchOutcome::COMPLETED) << c.what;

        for (const PathSet::Entry& e : result.paths.entries)
            EXPECT_EQ(e.weight, spelled_weight(c, e.path)) << c.what;
        if (HasFailure())
            return;

        if (optimum == FLT_MAX) {
            EXPECT_TRUE(result.paths.entries.empty()) << c.what;
            continue;
        }
        ++with_paths;
        ASSERT_FALSE(result.paths.entries.empty()) << c.what << ": optimum " << optimum;
        const float best = result.paths.best_weight();
        if (trial_is_exact(c)) {
            ++exact;
            EXPECT_EQ(best, optimum) << c.what;
        } else {
            EXPECT_GE(best, optimum) << c.what;
            heavier += best > optimum;
        }
    }
    EXPECT_GT(with_paths, cases / 2);
    EXPECT_GT(exact, with_paths / 3);
    std::cout << with_paths << " searches with alignments, " << exact
              << " of them with at most one insertion; " << heavier
              << " of the others found a heavier best alignment\n";
}

} // namespace
