// The query-path trial: alignments with matched, skipped and inserted entries, their encoding, ties,
// the insertion order, pruning in every bounds mode, and the checks of its preconditions.
#include "networks.h"
#include "query_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>

namespace {

using testnet::bits_of;
using testnet::make_network;
using testnet::make_problem;
using Path = std::vector<unsigned>;
using Query = std::vector<std::vector<float>>;

constexpr unsigned SKIP = SKIPPED_POSITION;
unsigned inserted(unsigned v) { return 0u - v; }

ColoredGraph colored(const Graph& g, const std::vector<unsigned>& colors) {
    ColoredGraph G(g);
    G.colors = colors;
    return G;
}

std::vector<bool> all_bits(unsigned n) { return std::vector<bool>(n, true); }

struct Limits {
    unsigned insertions = 0, deletions = 0;
    float insertion_cost = 0, deletion_cost = 0;
};

// Bounds of the query for a path length of m, every vertex an end vertex.
Bounds bounds_for(const Graph& g, const Query& query, Bounds::Mode mode = Bounds::NONE) {
    const unsigned n = g.num_vertices();
    Problem P = make_problem(g, all_bits(n), all_bits(n), unsigned(query.size()));
    P.query = query;
    return Bounds(P, mode, 2);
}

// One trial into `set`; it must report success.
void run(const ColoredGraph& G, const Query& query, const Limits& l, PathSet& set,
         Bounds::Mode mode = Bounds::NONE) {
    const Bounds B = bounds_for(G, query, mode);
    EXPECT_TRUE(query_trial(G, query, l.insertions, l.deletions, l.insertion_cost, l.deletion_cost, set, B));
}

struct Offered {
    Path path;
    float weight;
    bool operator==(const Offered& o) const { return path == o.path && weight == o.weight; }
    bool operator<(const Offered& o) const { return path < o.path; }
};

std::ostream& operator<<(std::ostream& out, const Offered& o) {
    out << "[";
    for (unsigned x : o.path)
        out << " " << int(x);
    return out << " ] " << o.weight;
}

// What a trial offers to a set without similarity filter, ordered by path.
std::vector<Offered> offered(const ColoredGraph& G, const Query& query, const Limits& l,
                             Bounds::Mode mode = Bounds::NONE) {
    PathSet set(1000, 1000);
    OfferLog log;
    TrialWorkspace ws;
    const Bounds B = bounds_for(G, query, mode);
    EXPECT_TRUE(query_trial(G, query, l.insertions, l.deletions, l.insertion_cost, l.deletion_cost, set, B,
                            &ws, &log));
    std::vector<Offered> out;
    for (std::size_t i = 0, from = 0; i < log.weights.size(); from = log.ends[i++])
        out.push_back({Path(log.vertices.begin() + std::ptrdiff_t(from), log.vertices.begin() + log.ends[i]),
                       log.weights[i]});
    std::sort(out.begin(), out.end());
    return out;
}

bool has_path(const std::vector<Offered>& all, const Path& p) {
    return std::any_of(all.begin(), all.end(), [&](const Offered& o) { return o.path == p; });
}

TEST(QueryTrialTest, InsertionMatchAndFinalSkipOfTheWorkedExample) {
    //   a --1-- b --1-- c      a = 0, b = 1, c = 2, all colours different
    // Cheap matches only for a at position 0 and c at position 1, so the best alignment inserts b
    // between them and skips the last position: a, -b, c, skip.
    const Graph g = make_network(3, {{0, 1, 1}, {1, 2, 1}});
    const ColoredGraph G = colored(g, {0, 1, 2});
    const Query query = {{0, 9, 9}, {9, 9, 0}, {9, 9, 9}};
    const Limits limits{1, 1, 1.0f, 1.0f};
    for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG}) {
        PathSet set(5, 100);
        run(G, query, limits, set, mode);
        ASSERT_FALSE(set.entries.empty()) << "mode " << mode;
        const PathSet::Entry& best = *set.entries.begin();
        EXPECT_EQ(best.path, (Path{0, 0xffffffffu, 2, SKIP})) << "mode " << mode;
        EXPECT_EQ(best.weight, 0 + 1 + 1 + 1 + 0 + 1.0f) << "mode " << mode;
        EXPECT_EQ(best.vertices, (std::set<unsigned>{0, 1, 2})) << "mode " << mode;
    }
}

TEST(QueryTrialTest, TwoPositionsGiveEveryColourfulEdgeAndWithADeletionEveryVertexAlone) {
    //   0 --1-- 1 --2-- 2 --0.5-- 3      and 0 --4-- 2; vertices 2 and 3 share a colour
    const Graph g = make_network(4, {{0, 1, 1}, {1, 2, 2}, {0, 2, 4}, {2, 3, 0.5f}});
    const ColoredGraph G = colored(g, {0, 1, 2, 2});
    const Query query = {{0, 0.25f, 0.5f, 0.75f}, {1, 2, 3, 4}};
    auto edge = [&](unsigned u, unsigned y, float w) {
        return Offered{{u, y}, query[0][u] + w + query[1][y]};
    };
    // Both directions of every edge but 2-3, whose ends have the same colour.
    const std::vector<Offered> edges = {edge(0, 1, 1), edge(0, 2, 4), edge(1, 0, 1),
                                        edge(1, 2, 2), edge(2, 0, 4), edge(2, 1, 2)};
    std::vector<Offered> with_skips = edges;
    for (unsigned u = 0; u < 4; ++u)
        with_skips.push_back({{u, SKIP}, query[0][u] + 0.5f});
    std::sort(with_skips.begin(), with_skips.end());

    struct Row {
        unsigned deletions;
        std::vector<Offered> expected;
    };
    // A skipped first position would need a seed at the last position: there are none.
    const Row rows[] = {{0, edges}, {1, with_skips}, {5, with_skips}};
    for (const Row& r : rows)
        EXPECT_EQ(offered(G, query, {0, r.deletions, 0, 0.5f}), r.expected) << r.deletions << " deletions";
}

TEST(QueryTrialTest, AQueryOfOnePositionYieldsNothing) {
    const Graph g = make_network(3, {{0, 1, 1}, {1, 2, 1}});
    const ColoredGraph G = colored(g, {0, 1, 2});
    for (unsigned insertions : {0u, 2u})
        for (unsigned deletions : {0u, 1u, 3u})
            EXPECT_TRUE(offered(G, {{0, 0, 0}}, {insertions, deletions, 0, 0}).empty())
                << insertions << " insertions, " << deletions << " deletions";
}

TEST(QueryTrialTest, OnlyAnInsertedVertexZeroCanBeFollowedByASkip) {
    // 1 -- x -- 2, every edge of weight 1: 1 at position 0 and 2 at position 2 are the cheap matches,
    // with x inserted and position 1 skipped in between. A skip is refused after an inserted vertex,
    // unless x is vertex 0, whose negated id is 0 again and reads as a match: then 1, x, skip comes
    // first and keeps the record that 1, skip, -x would have replaced at equal weight.
    struct Row {
        unsigned x;
        bool skip_after_x;
    };
    for (const Row r : {Row{0, true}, Row{3, false}}) {
        const Graph g = make_network(4, {{1, r.x, 1}, {r.x, 2, 1}});
        const ColoredGraph G = colored(g, {0, 1, 2, 3});
        Query query(3, std::vector<float>(4, 9.0f));
        query[0][1] = 0;
        query[2][2] = 0;
        const auto all = offered(G, query, {1, 1, 1.0f, 1.0f});
        EXPECT_EQ(has_path(all, {1, inserted(r.x), SKIP, 2}), r.skip_after_x) << "x = " << r.x;
        EXPECT_EQ(has_path(all, {1, SKIP, inserted(r.x), 2}), !r.skip_after_x) << "x = " << r.x;
    }
}

TEST(QueryTrialTest, OneRecordPerSkipsVertexAndColourSetTheLighterOrTheFirst) {
    //      1
    //    /   \         1 and 2 have the same colour, so 0-1-3 and 0-2-3 share the colour set and
    //   0     3        meet in one record of vertex 3; the last position is skipped from it.
    //    \   /
    //      2
    struct Row {
        float w23;
        Path kept, dropped;
    };
    const Row rows[] = {
        {1.0f, {0, 1, 3, SKIP}, {0, 2, 3, SKIP}}, // equal weights: the first met stays
        {0.5f, {0, 2, 3, SKIP}, {0, 1, 3, SKIP}}, // the lighter replaces it
    };
    for (const Row& r : rows) {
        const Graph g = make_network(4, {{0, 1, 1}, {0, 2, 1}, {1, 3, 1}, {2, 3, r.w23}});
        const ColoredGraph G = colored(g, {0, 1, 1, 2});
        Query query(4, std::vector<float>(4, 9.0f));
        query[0][0] = 0;
        query[1][1] = query[1][2] = 0;
        query[2][3] = 0;
        const auto all = offered(G, query, {0, 1, 0, 1.0f});
        EXPECT_TRUE(has_path(all, r.kept)) << r.w23;
        EXPECT_FALSE(has_path(all, r.dropped)) << r.w23;
    }
}

TEST(QueryTrialTest, InsertionsInARowFollowTheVertexOrderOfTheInsertionPass) {
    // a -- x -- y -- c with cheap matches only for a (position 0) and c (position 1): the only cheap
    // alignment inserts x and y. The pass extends a record again only at a vertex it has yet to reach.
    struct Row {
        unsigned a, x, y, c;
        bool found;
    };
    const Row rows[] = {{0, 1, 2, 3, true}, {2, 1, 0, 3, false}, {0, 2, 1, 3, true}, {1, 0, 2, 3, false}};
    for (const Row& r : rows) {
        const Graph g = make_network(4, {{r.a, r.x, 1}, {r.x, r.y, 1}, {r.y, r.c, 1}});
        const ColoredGraph G = colored(g, {0, 1, 2, 3});
        Query query(2, std::vector<float>(4, 99.0f));
        query[0][r.a] = 0;
        query[1][r.c] = 0;
        PathSet set(1, 0);
        run(G, query, {2, 0, 0.5f, 0}, set);
        ASSERT_FALSE(set.entries.empty());
        const bool found = set.best_weight() == 4.0f;
        EXPECT_EQ(found, r.found) << "a x y c = " << r.a << r.x << r.y << r.c;
        if (found) {
            EXPECT_EQ(set.entries.begin()->path, (Path{r.a, inserted(r.x), inserted(r.y), r.c}));
        }
    }
}

TEST(QueryTrialTest, EveryBoundsModeLetsTheLightestAlignmentThroughALowThreshold) {
    // a --1-- b. Of four positions at most two may be skipped; the lightest alignment is a, b, skip,
    // skip (weight 1), and it needs a seed at position 0 when three positions are still to come.
    // The set already holds a path of weight 1.5, so only a bound of at most 1 for that seed lets it
    // through: the one edge that is sure to follow, not three.
    const Graph g = make_network(2, {{0, 1, 1}});
    const ColoredGraph G = colored(g, {0, 1});
    const Query query = {{0, 5}, {5, 0}, {5, 5}, {5, 5}};
    for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG}) {
        PathSet set(1, 0);
        set.add({7, 8, 9, 10}, 1.5f);
        run(G, query, {0, 2, 0, 0}, set, mode);
        EXPECT_EQ(set.best_weight(), 1.0f) << "mode " << mode;
        EXPECT_EQ(set.entries.begin()->path, (Path{0, 1, SKIP, SKIP})) << "mode " << mode;
    }
}

// a --6e9-- b, costs 3e9 at both positions: the alignment a, b weighs 1.2e10. A set that is not full
// takes it, in every bounds mode; a full one only below its threshold.
TEST(QueryTrialTest, ASetThatIsNotFullPrunesNoFiniteAlignment) {
    const Graph g = make_network(2, {{0, 1, 6e9f}});
    const ColoredGraph G = colored(g, {0, 1});
    const Query query = {{3e9f, 1e30f}, {1e30f, 3e9f}};
    for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG})
        for (const float kept : {0.0f, 1.3e10f, 1.2e10f}) {
            PathSet set(1, 0);
            if (kept > 0)
                set.add({7, 8}, kept);
            run(G, query, {}, set, mode);
            const bool found = set.best_weight() == 1.2e10f && set.entries.begin()->path == Path{0, 1};
            EXPECT_EQ(found, kept != 1.2e10f) << "mode " << mode << ", kept " << kept;
        }
}

TEST(QueryTrialDeathTest, PreconditionsAreCheckedWhenTheTrialStarts) {
    const Graph g = make_network(3, {{0, 1, 1}, {1, 2, 1}});
    const ColoredGraph G = colored(g, {0, 1, 2});
    const Query two = {{0, 0, 0}, {0, 0, 0}};
    const Bounds B = bounds_for(g, two);
    PathSet set(1, 0);
    EXPECT_DEATH(query_trial(G, {}, 0, 0, 0, 0, set, B), "query_positions >= 1");
    EXPECT_DEATH(query_trial(G, {{0, 0, 0}, {0, 0}}, 0, 0, 0, 0, set, B), "query_row.size\\(\\) == n");
    EXPECT_DEATH(query_trial(G, two, 254, 0, 0, 0, set, B), "query_positions\\) \\+ max_insertions <= 255");
    const Bounds short_bounds(make_problem(g, all_bits(3), all_bits(3), 1), Bounds::NONE, 0);
    EXPECT_DEATH(query_trial(G, two, 0, 0, 0, 0, set, short_bounds), "bound_rows >= query_positions");
    const ColoredGraph too_many_colours = colored(g, {0, 31, 2});
    EXPECT_DEATH(query_trial(too_many_colours, two, 0, 0, 0, 0, set, B), "G.colors\\[v\\] < MAX_COLORS");

    const Graph large = make_network(MAX_QUERY_VERTICES + 1, {});
    const Query wide(2, std::vector<float>(large.num_vertices(), 0.0f));
    const Bounds large_bounds = bounds_for(large, wide);
    EXPECT_DEATH(query_trial(ColoredGraph(large), wide, 0, 0, 0, 0, set, large_bounds),
                 "Assertion failed: n <= MAX_QUERY_VERTICES, file .*query_trial.cpp");
    // The largest network and insertion count it takes.
    const Graph largest = make_network(MAX_QUERY_VERTICES, {});
    const Query widest(2, std::vector<float>(largest.num_vertices(), 0.0f));
    EXPECT_TRUE(query_trial(ColoredGraph(largest), widest, 253, 0, 0, 0, set, bounds_for(largest, widest)));
}

} // namespace
