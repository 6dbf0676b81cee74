// The search against an exhaustive enumeration of every simple path, on seeded random multigraphs:
// parallel edges (also listed the other way round), self-loops, probability and weight mode, negative
// weights, random start and end sets, path lengths 3 to 7, every bounds mode.
#include "networks.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <map>
#include <set>

namespace {

using testnet::below;
using testnet::EdgeSpec;

struct Case {
    Graph g;
    std::vector<bool> start, end;
    unsigned k, max_paths, max_common, depth;
    Bounds::Mode mode;
    std::string what; // for failure messages
};

// The kinds of weight that make_case draws from: any of the first three when none is asked for.
enum Kind : unsigned {
    PROBABILITIES,
    WEIGHTS,
    NEGATIVE_WEIGHTS,
    // Either sign near the float range (a quarter of FLT_MAX and more): sums overflow to infinity in one
    // direction of a path and stay finite in the other.
    EXTREME,
    // 2.5e8 to 1e10, so that the lightest paths weigh around 1e10, the threshold that a set that is not
    // full reports.
    BILLIONS,
    ANY,
};

Case make_case(std::mt19937& rng, unsigned number, Kind wanted = ANY) {
    Case c;
    const unsigned n = 20 + below(rng, 41);
    const unsigned kind = wanted != ANY ? wanted : below(rng, 3);
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0, m = n + below(rng, n); i < m; ++i) {
        float w;
        if (kind == EXTREME) {
            w = FLT_MAX * float(1 + below(rng, 4)) / 4.0f * (below(rng, 2) ? 1.0f : -1.0f);
        } else if (kind == BILLIONS) {
            w = float(1 + below(rng, 40)) * 2.5e8f;
        } else if (kind == PROBABILITIES) {
            const float p = below(rng, 20) == 0 ? 1.0f : float(1 + below(rng, 999)) / 1000.0f;
            w = testnet::weight_of_probability(p);
        } else {
            w = float(int(below(rng, 41)) - (kind == NEGATIVE_WEIGHTS ? 10 : 0)) /
                4.0f; // quarters: exact sums
        }
        const unsigned roll = below(rng, 20);
        if (roll == 0) {
            const unsigned u = below(rng, n);
            edges.push_back({u, u, w});
        } else if (roll <= 3 && !edges.empty()) {
            const EdgeSpec twin = edges[below(rng, unsigned(edges.size()))];
            edges.push_back(below(rng, 2) ? EdgeSpec{twin.v, twin.u, w} : EdgeSpec{twin.u, twin.v, twin.w});
        } else {
            edges.push_back({below(rng, n), below(rng, n), w});
        }
    }
    c.g = testnet::make_network(n, edges);
    const bool all_start = below(rng, 5) == 0, all_end = below(rng, 5) == 0;
    c.start.assign(n, false);
    c.end.assign(n, false);
    for (unsigned v = 0; v < n; ++v) {
        c.start[v] = all_start || below(rng, 4) == 0;
        c.end[v] = all_end || below(rng, 4) == 0;
    }
    c.k = 3 + below(rng, 5);
    static const unsigned capacities[] = {1, 3, 10, 50};
    static const double filters[] = {0, 30, 50, 70, 100};
    c.max_paths = capacities[below(rng, 4)];
    c.max_common = unsigned(filters[below(rng, 5)] / 100 * c.k);
    if (below(rng, 10) < 7) {
        c.mode = Bounds::DYNPROG;
        c.depth = 2;
    } else {
        c.mode = Bounds::Mode(below(rng, 3));
        c.depth = 1 + below(rng, 3);
    }
    c.what = "case " + std::to_string(number) + " (" + std::to_string(n) + " vertices, " +
             std::to_string(edges.size()) + " edges, " +
             (kind == PROBABILITIES      ? "probabilities"
              : kind == WEIGHTS          ? "weights"
              : kind == NEGATIVE_WEIGHTS ? "negative weights"
              : kind == EXTREME          ? "weights near the float range"
                                         : "weights of billions") +
             ", k = " + std::to_string(c.k) + ", " + std::to_string(c.max_paths) + " paths, overlap " +
             std::to_string(c.max_common) + ", bounds " + std::to_string(c.mode) + "/" +
             std::to_string(c.depth) + ")";
    return c;
}

// Per vertex, the neighbours with the lightest weight of their parallel edges; self-loops left out.
using Lightest = std::vector<std::map<unsigned, float>>;

Lightest lightest_edges(const Graph& g) {
    Lightest light(g.num_vertices());
    for (unsigned u = 0; u < g.num_vertices(); ++u)
        for (const Graph::Edge& e : g.adjacency[u]) {
            if (e.target == u)
                continue;
            auto [it, fresh] = light[u].emplace(e.target, e.weight);
            if (!fresh && e.weight < it->second)
                it->second = e.weight;
        }
    return light;
}

// The weight of the lightest simple path of k vertices from the start to the end set, its sum formed
// from the start vertex on; FLT_MAX when there is none.
float exhaustive_optimum(const Case& c, const Lightest& light) {
    float best = FLT_MAX;
    std::uint64_t visited = 0;
    unsigned length = 0;
    auto extend = [&](auto& self, unsigned x, float sum) -> void {
        visited |= std::uint64_t(1) << x;
        ++length;
        if (length == c.k) {
            if (c.end[x] && sum < best)
                best = sum;
        } else {
            for (const auto& [y, w] : light[x])
                if (!(visited >> y & 1))
                    self(self, y, sum + w);
        }
        --length;
        visited &= ~(std::uint64_t(1) << x);
    };
    for (unsigned s = 0; s < c.g.num_vertices(); ++s)
        if (c.start[s])
            extend(extend, s, 0.0f);
    return best;
}

// Every stored path: simple, k vertices from the start to the end set along edges, weighing what its
// edges sum to, and listed once (in one direction only). Inner edges count with their lightest
// parallel. The last edge may be a heavier parallel one in a spare entry beyond the capacity (its
// lighter twin then never beat the threshold).
void check_paths(const Case& c, const Lightest& light, const PathSet& set) {
    const PathSet::Entry* previous = nullptr;
    unsigned position = 0;
    std::set<std::vector<unsigned>> listed;
    for (const PathSet::Entry& e : set.entries) {
        const std::vector<unsigned>& p = e.path;
        ASSERT_TRUE(listed.insert(p).second && !listed.count({p.rbegin(), p.rend()}))
            << c.what << ": a path listed twice";
        const bool lightest_last = ++position <= c.max_paths;
        ASSERT_EQ(p.size(), c.k) << c.what;
        ASSERT_EQ(e.vertices.size(), c.k) << c.what << ": path not simple";
        ASSERT_TRUE(c.start[p.front()]) << c.what;
        ASSERT_TRUE(c.end[p.back()]) << c.what;
        float sum = 0.0f;
        for (unsigned i = 0; i + 2 < c.k; ++i) {
            auto it = light[p[i]].find(p[i + 1]);
            ASSERT_NE(it, light[p[i]].end())
                << c.what << ": " << p[i] << " and " << p[i + 1] << " not adjacent";
            sum = sum + it->second;
        }
        const unsigned u = p[c.k - 2], v = p[c.k - 1];
        ASSERT_TRUE(light[u].count(v)) << c.what << ": " << u << " and " << v << " not adjacent";
        bool weight_fits = e.weight == sum + light[u].at(v);
        if (!weight_fits && !lightest_last)
            for (const Graph::Edge& entry : c.g.adjacency[u])
                weight_fits |= entry.target == v && e.weight == sum + entry.weight;
        ASSERT_TRUE(weight_fits) << c.what << ": stored weight " << e.weight << ", edges sum to "
                                 << sum + light[u].at(v);
        if (previous) {
            ASSERT_LE(previous->weight, e.weight) << c.what << ": not sorted";
        }
        previous = &e;
    }
    for (auto a = set.entries.begin(); a != set.entries.end(); ++a)
        for (auto b = std::next(a); b != set.entries.end(); ++b)
            ASSERT_LE(intersection_size(a->vertices, b->vertices), c.max_common) << c.what;
}

struct QuietMonitor : SearchMonitor {
    void show_status(const std::string&) override {}
    bool stop_requested() override { return false; }
};

// Searches `cases` random networks of weights of `kind` and checks every path they list and their best
// against the exhaustive optimum; returns how many optima weigh at least `heavy`.
unsigned expect_exhaustive_optima(std::mt19937& rng, unsigned cases, Kind kind, float heavy = FLT_MAX) {
    unsigned misses = 0, with_paths = 0, heavy_optima = 0;
    for (unsigned number = 0; number < cases; ++number) {
        const Case c = make_case(rng, number, kind);
        const Lightest light = lightest_edges(c.g);
        const float optimum = exhaustive_optimum(c, light);

        Problem P = testnet::make_problem(c.g, c.start, c.end, c.k);
        QuietMonitor monitor;
        const SearchResult result = lightest_path(P, c.max_paths, c.max_common, c.mode, c.depth, monitor);
        EXPECT_EQ(result.outcome, SearchOutcome::COMPLETED) << c.what;
        check_paths(c, light, result.paths);
        if (testing::Test::HasFailure())
            return heavy_optima;

        if (optimum == FLT_MAX) {
            EXPECT_TRUE(result.paths.entries.empty()) << c.what;
            continue;
        }
        ++with_paths;
        heavy_optima += optimum >= heavy;
        // The search can only miss the optimum by never colouring it colourfully.
        if (result.paths.entries.empty() || result.paths.best_weight() != optimum) {
            ++misses;
            std::cout << "missed the optimum " << optimum << " in " << c.what << ": best "
                      << result.paths.best_weight() << "\n";
        }
    }
    // 99.9 % per search: about one miss in a thousand. More than 5 in 1000 would be a fault.
    const unsigned allowed = std::max(1u, cases * 5 / 1000);
    EXPECT_LE(misses, allowed) << misses << " misses in " << with_paths << " searches with paths";
    EXPECT_GT(with_paths, cases / 2);
    testing::Test::RecordProperty("misses", int(misses));
    std::cout << misses << " misses in " << with_paths << " searches with paths, " << cases << " in all\n";
    return heavy_optima;
}

TEST(CrossCheckTest, SearchFindsTheExhaustiveOptimumOfRandomNetworks) {
    std::mt19937 rng(20260107);
    expect_exhaustive_optima(rng, 1000, ANY);
}

// A result list that is not full takes any weight, so the search must find paths of 1e10 and more.
TEST(CrossCheckTest, SearchFindsOptimaOfTenBillionAndMore) {
    std::mt19937 rng(20261225);
    const unsigned cases = 300;
    EXPECT_GT(expect_exhaustive_optima(rng, cases, BILLIONS, 1e10f), cases / 4);
}

// Sums of such weights overflow when a path is summed from its end; the trial sums from the start.
// Every search must end normally with valid paths; the bounds may prune more than they would with
// exact sums, so the optimum is only counted.
TEST(CrossCheckTest, WeightsNearTheFloatRangeGiveValidPaths) {
    std::mt19937 rng(20261221);
    const unsigned cases = 300;
    unsigned optimal = 0, with_paths = 0;
    for (unsigned number = 0; number < cases; ++number) {
        const Case c = make_case(rng, number, EXTREME);
        const Lightest light = lightest_edges(c.g);
        Problem P = testnet::make_problem(c.g, c.start, c.end, c.k);
        P.trials_from_probability = below(rng, 2) == 0;
        P.num_trials = 20;
        QuietMonitor monitor;
        const SearchResult result = lightest_path(P, c.max_paths, c.max_common, c.mode, c.depth, monitor);
        ASSERT_EQ(result.outcome, SearchOutcome::COMPLETED) << c.what;
        check_paths(c, light, result.paths);
        if (HasFatalFailure())
            return;
        const float optimum = exhaustive_optimum(c, light);
        with_paths += optimum != FLT_MAX;
        optimal += optimum != FLT_MAX && !result.paths.entries.empty() &&
                   result.paths.best_weight() == optimum;
    }
    std::cout << optimal << " of " << with_paths << " searches with paths found the optimum\n";
    EXPECT_GT(with_paths, cases / 2);
}

} // namespace
