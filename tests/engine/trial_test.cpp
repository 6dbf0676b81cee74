// One colour-coding trial: colourful paths and their ties, the bound test, the memory limit, path
// recovery, and the trial count.
#include "networks.h"
#include "trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <exception>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace {

using testnet::below;
using testnet::bits_of;
using testnet::EdgeSpec;
using testnet::make_network;
using testnet::make_problem;
using Path = std::vector<unsigned>;

// Builds a ColoredGraph over g and replaces its colours; colors[v] is the colour of vertex v, so
// the list needs one entry for each vertex.
ColoredGraph colored(const Graph& g, const std::vector<unsigned>& colors) {
    ColoredGraph G(g);
    G.colors = colors;
    return G;
}

// Holds a path and its weight by value, because the PathSet inside run_trial is gone by the time
// the caller compares results.
struct Offered {
    Path path;
    float weight;
};

// Keeps the iteration order of set.entries. Tests compare these lists by position, so the order is
// part of what they check.
std::vector<Offered> entries_of(const PathSet& set) {
    std::vector<Offered> out;
    for (const PathSet::Entry& e : set.entries)
        out.push_back({e.path, e.weight});
    return out;
}

// A trial with NONE bounds on a fresh set without a similarity filter; returns what it offered, in order.
std::vector<Offered> run_trial(const ColoredGraph& G, const std::vector<bool>& start,
                               const std::vector<bool>& end, unsigned k, unsigned c, bool* ok = nullptr) {
    const Bounds B(make_problem(G, start, end, k), Bounds::NONE, 0);
    PathSet set(100, 100);
    OfferLog log;
    TrialWorkspace ws;
    TrialMode mode;
    mode.log = &log;
    const bool done = dynprog_trial(G, start, end, k, c, set, B, TRIAL_MEMORY_LIMIT, &ws, mode);
    if (ok)
        *ok = done;
    std::vector<Offered> offered;
    for (std::size_t i = 0, from = 0; i < log.weights.size(); from = log.ends[i++])
        offered.push_back(
            {Path(log.vertices.begin() + std::ptrdiff_t(from), log.vertices.begin() + log.ends[i]),
             log.weights[i]});
    return offered;
}

TEST(TrialTest, TwoVerticesTakeEveryColourfulEdgeFromStartToEnd) {
    //   0 --1.5-- 1        self-loop 0-0 of weight 0.25
    const Graph g = make_network(2, {{0, 1, 1.5f}, {0, 0, 0.25f}});
    struct Case {
        std::vector<unsigned> colors;
        std::vector<unsigned> start, end;
        std::vector<Path> paths;
    };
    const std::vector<Case> cases = {
        {{0, 1}, {0}, {1}, {{0, 1}}}, {{1, 0}, {0}, {1}, {{0, 1}}},
        {{0, 0}, {0}, {1}, {}}, // same colour: no path
        {{0, 1}, {1}, {0}, {{1, 0}}}, {{0, 1}, {0, 1}, {0, 1}, {{0, 1}, {1, 0}}},
        {{0, 1}, {0}, {0}, {}}, // the self-loop never extends a path
    };
    for (const Case& c : cases) {
        bool ok = false;
        const auto offered = run_trial(colored(g, c.colors), bits_of(2, c.start), bits_of(2, c.end), 2, 2,
                                       &ok);
        EXPECT_TRUE(ok);
        std::vector<Path> paths;
        for (const Offered& o : offered) {
            paths.push_back(o.path);
            // A path that had taken the self-loop would carry 0.25 in its weight, so this also
            // checks the edge that was used.
            EXPECT_EQ(o.weight, 1.5f);
        }
        EXPECT_EQ(paths, c.paths) << "colours " << c.colors[0] << c.colors[1];
    }
}

// Both vertices are start and end vertices here, yet with k = 1 the set stays empty and the trial
// still reports success.
TEST(TrialTest, OneVertexOffersNothingAndSucceeds) {
    const Graph g = make_network(2, {{0, 1, 1}});
    bool ok = false;
    EXPECT_TRUE(run_trial(colored(g, {0, 1}), bits_of(2, {0, 1}), bits_of(2, {0, 1}), 1, 1, &ok).empty());
    EXPECT_TRUE(ok);
}

//        1
//      /   \          1 and 2 share a colour: the partial paths 0-1-3 and 0-2-3 have one colour set
//   0 <     > 3 -- 4  at 3, so only the lighter (the first of equal ones) reaches 4.
//      \   /
//        2
TEST(TrialTest, OnePartialPathPerVertexAndColourSetTheLightestOrTheFirst) {
    struct Case {
        float via1, via2;
        Path path;
        float weight;
    };
    // In the first case 0-1-3 weighs 2 + 1 = 3 and 0-2-3 weighs 1 + 1 = 2, so the second survives
    // at vertex 3 and the last edge makes it 3.
    const std::vector<Case> cases = {
        {2, 1, {0, 2, 3, 4}, 3},
        {1, 2, {0, 1, 3, 4}, 3},
        {1, 1, {0, 1, 3, 4}, 3}, // equal: the one through the lower id came first
    };
    for (const Case& c : cases) {
        const Graph g = make_network(5, {{0, 1, c.via1}, {1, 3, 1}, {0, 2, c.via2}, {2, 3, 1}, {3, 4, 1}});
        const auto offered = run_trial(colored(g, {0, 1, 1, 2, 3}), bits_of(5, {0}), bits_of(5, {4}), 4, 4);
        // Exactly one entry shows that the losing partial path was dropped at vertex 3 and not
        // merely ranked second.
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].path, c.path);
        EXPECT_EQ(offered[0].weight, c.weight);
    }
}

// The path 0-1-2 of weight 2; a bound of b at vertex 1 and a set holding one path of weight 6.
TEST(TrialTest, BoundTestIsStrictAndSumsWithoutRoundingToFloat) {
    // ulp is the gap between 1 and the next float. 1 + 0.75 ulp lies between the two and rounds up
    // to 1 + ulp in float, which would equal the threshold; in double it stays below.
    const float one = 1.0f, ulp = std::nextafter(1.0f, 2.0f) - 1.0f;
    struct Case {
        float first_edge, bound, threshold;
        bool found;
    };
    const std::vector<Case> cases = {
        {one, 5.0f, 6.0f, false},                      // 1 + 5 = 6 is not below 6
        {one, std::nextafter(5.0f, 0.0f), 6.0f, true}, // just below
        {one, 0.75f * ulp, one + ulp, true},           // 1 + 0.75 ulp is below; as a float it would not be
        {one, 1.0f * ulp, one + ulp, false},
    };
    for (const Case& c : cases) {
        // The second edge weighs 0, so the finished path weighs first_edge, which is 1. That is
        // below the threshold in every case, so only the bound can keep the path out.
        const Graph g = make_network(4, {{0, 1, c.first_edge}, {1, 2, 0}, {3, 3, 0}});
        const ColoredGraph G = colored(g, {0, 1, 2, 0});
        const auto start = bits_of(4, {0}), end = bits_of(4, {2});
        Bounds B(make_problem(g, start, end, 3), Bounds::NONE, 0);
        // Replaces the computed bound for the partial path 0-1, which has one edge left to go. The
        // trial then compares 1 + bound with the set's worst weight.
        B.lb[1][1] = c.bound;
        PathSet set(1, 3);
        // With room for one path, this entry fills the set and its weight becomes the worst
        // weight. It uses vertex 3 alone and so shares no vertex with 0-1-2.
        set.add({3, 3, 3}, c.threshold);
        ASSERT_EQ(set.worst_weight, c.threshold);
        EXPECT_TRUE(dynprog_trial(G, start, end, 3, 3, set, B));
        // If the path got in, it is the lightest at weight 1; otherwise the best weight is still
        // the threshold.
        EXPECT_EQ(set.best_weight() == c.first_edge, c.found) << "bound " << c.bound;
    }
}

// The path 0-1-2 of edges a and b. While the set is not full every finite sum passes the bound test,
// 1e10 and beyond included; once it is full, only what stays below its threshold.
TEST(TrialTest, ASetThatIsNotFullPrunesNoFiniteSum) {
    struct Case {
        float a, b;
        std::optional<float> kept; // the weight of a path the set already holds (capacity 1)
        bool found;
    };
    const std::vector<Case> cases = {
        {5e9f, 5e9f, {}, true},       // exactly 1e10, the threshold that the set reports
        {6e9f, 6e9f, {}, true},       // 1.2e10
        {1e38f, 2e38f, {}, true},     // near the top of the float range
        {2e38f, 2e38f, {}, false},    // the sum is not finite
        {6e9f, 6e9f, 1.3e10f, true},  // full: below its threshold
        {6e9f, 6e9f, 1.2e10f, false}, // full: not below it
        {6e9f, 6e9f, INFINITY, true}, // full with an infinite path
    };
    for (const Case& c : cases) {
        const Graph g = make_network(4, {{0, 1, c.a}, {1, 2, c.b}, {3, 3, 0}});
        const ColoredGraph G = colored(g, {0, 1, 2, 0});
        const auto start = bits_of(4, {0}), end = bits_of(4, {2});
        const Bounds B(make_problem(g, start, end, 3), Bounds::DYNPROG, 2);
        PathSet set(1, 3);
        if (c.kept)
            set.add({3, 3, 3}, *c.kept);
        EXPECT_TRUE(dynprog_trial(G, start, end, 3, 3, set, B));
        const bool found = std::any_of(set.entries.begin(), set.entries.end(), [](const PathSet::Entry& e) {
            return e.path == Path{0, 1, 2};
        });
        EXPECT_EQ(found, c.found) << c.a << " + " << c.b;
    }
}

// A small network whose trial builds several generations of records.
struct Busy {
    Graph g = make_network(8, {{0, 1, 1},
                               {1, 2, 1},
                               {2, 3, 1},
                               {3, 4, 1},
                               {4, 5, 1},
                               {5, 6, 1},
                               {6, 7, 1},
                               {0, 2, 2},
                               {1, 3, 2},
                               {2, 4, 2},
                               {3, 5, 2},
                               {4, 6, 2},
                               {5, 7, 2},
                               {0, 7, 3}});
    // Eight different colours make every path without a repeated vertex colourful. G is
    // initialised from g, and members are initialised in declaration order, so g must stay
    // declared first.
    ColoredGraph G = colored(g, {0, 1, 2, 3, 4, 5, 6, 7});
    std::vector<bool> all = std::vector<bool>(8, true);
};

TEST(TrialTest, PoolsAtExactlyTheLimitGoOnAndOneByteMoreStops) {
    Busy n;
    const Bounds B(make_problem(n.g, n.all, n.all, 5), Bounds::NONE, 0);
    // peak_mem_usage is shared between trials, so it is cleared first and read straight after the
    // run; otherwise it could hold another trial's figure.
    peak_mem_usage = 0;
    PathSet unlimited(100, 100);
    ASSERT_TRUE(dynprog_trial(n.G, n.all, n.all, 5, 8, unlimited, B));
    const unsigned peak = peak_mem_usage;
    ASSERT_GT(peak, 0u);

    PathSet exact(100, 100);
    // A limit equal to the peak must pass, which fixes the test as "more than the limit" and not
    // "at least".
    EXPECT_TRUE(dynprog_trial(n.G, n.all, n.all, 5, 8, exact, B, peak));
    EXPECT_EQ(entries_of(exact).size(), entries_of(unlimited).size());
    peak_mem_usage = 0;
    PathSet below_peak(100, 100);
    // peak - 1 cannot wrap, because peak was asserted to be above 0.
    EXPECT_FALSE(dynprog_trial(n.G, n.all, n.all, 5, 8, below_peak, B, peak - 1));
    // The stopped trial still records the size that broke the limit, so the peak reads one byte
    // above the limit it was given.
    EXPECT_EQ(peak_mem_usage, peak);
}

TEST(TrialTest, PathsOfferedBeforeTheLimitStayInTheSet) {
    Busy n;
    const Bounds B(make_problem(n.g, n.all, n.all, 2), Bounds::NONE, 0);
    PathSet set(100, 100);
    // The seeds alone exceed a limit of 0: the first finished path goes in, then the trial stops.
    EXPECT_FALSE(dynprog_trial(n.G, n.all, n.all, 2, 8, set, B, 0));
    // The network has 14 edges, so a trial run to its end would offer more than this one path.
    ASSERT_EQ(set.entries.size(), 1u);
    EXPECT_EQ(set.entries.begin()->path, (Path{0, 1}));
}

TEST(TrialTest, WorkspaceGivesTheSameResultsTrialAfterTrial) {
    Busy n;
    const Bounds B(make_problem(n.g, n.all, n.all, 6), Bounds::DYNPROG, 2);
    // Declared outside the loop so that the second and third rounds start from whatever the
    // earlier ones left in it.
    TrialWorkspace ws;
    for (unsigned round = 0; round < 3; ++round) {
        PathSet fresh(10, 3), reused(10, 3);
        ASSERT_TRUE(dynprog_trial(n.G, n.all, n.all, 6, 8, fresh, B));
        ASSERT_TRUE(dynprog_trial(n.G, n.all, n.all, 6, 8, reused, B, TRIAL_MEMORY_LIMIT, &ws));
        // The sizes must match before the loop below, which tests only b against its end and
        // advances a along with it.
        ASSERT_EQ(entries_of(reused).size(), entries_of(fresh).size());
        auto a = fresh.entries.begin();
        for (auto b = reused.entries.begin(); b != reused.entries.end(); ++a, ++b) {
            EXPECT_EQ(a->path, b->path);
            EXPECT_EQ(a->weight, b->weight);
        }
    }
}

// The lightest path whose vertices all have different colours, by enumeration; FLT_MAX when none.
float lightest_colourful(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                         unsigned k) {
    float best = FLT_MAX;
    Path path;
    // A std::function, because the lambda has to call itself by name. colours is the set of colour
    // bits on the path so far; it also rules out self-loops, as x's own colour is already in it.
    std::function<void(unsigned, float, unsigned)> extend = [&](unsigned x, float w, unsigned colours) {
        path.push_back(x);
        if (path.size() == k) {
            if (end[x] && w < best)
                best = w;
        } else {
            for (const Graph::Edge& e : G.adjacency[x])
                if (!(colours & G.color_bit(e.target)))
                    extend(e.target, w + e.weight, colours | G.color_bit(e.target));
        }
        // Undoes the push above, so path.size() is again the depth when the caller tries its next
        // neighbour.
        path.pop_back();
    };
    for (unsigned s = 0; s < G.num_vertices(); ++s)
        if (start[s])
            extend(s, 0.0f, G.color_bit(s));
    return best;
}

TEST(TrialTest, FindsTheLightestColourfulPathOfRandomColourings) {
    std::mt19937 rng(106);
    unsigned found = 0;
    for (unsigned trial = 0; trial < 150; ++trial) {
        // k runs from 2 to 6 and c from k to k + 2; with fewer than k colours no path of k
        // vertices could be colourful.
        const unsigned n = 6 + below(rng, 10), k = 2 + below(rng, 5), c = k + below(rng, 3);
        std::vector<EdgeSpec> edges;
        // Draws n to 3n - 1 edges, self-loops and repeated pairs included. Weights are quarters
        // from -1 to 3, so float sums are exact and the results can be compared with ==.
        for (unsigned i = 0, m = n + below(rng, 2 * n); i < m; ++i)
            edges.push_back({below(rng, n), below(rng, n), float(int(below(rng, 17)) - 4) / 4.0f});
        const Graph g = make_network(n, edges);
        ColoredGraph G(g);
        std::vector<bool> start(n), end(n);
        for (unsigned v = 0; v < n; ++v) {
            G.colors[v] = below(rng, c);
            start[v] = below(rng, 2) == 0;
            end[v] = below(rng, 2) == 0;
        }
        const float expected = lightest_colourful(G, start, end, k);
        // Bounds may only prune the search, so each mode must give the enumerated weight. Where no
        // path exists, expected is FLT_MAX and so must be the best weight of the empty set.
        for (Bounds::Mode mode : {Bounds::NONE, Bounds::MIN_EDGE, Bounds::DYNPROG}) {
            const Bounds B(make_problem(g, start, end, k), mode, 2);
            PathSet set(3, k - 1);
            ASSERT_TRUE(dynprog_trial(G, start, end, k, c, set, B));
            ASSERT_EQ(set.best_weight(), expected) << "network " << trial << ", mode " << mode;
        }
        found += expected < FLT_MAX;
    }
    // Guards against a test that passes on empty results: more than 60 of the 150 networks must
    // contain a path.
    EXPECT_GT(found, 60u);
}

// Runs the parts at once on threads of its own, each thread its share from the last part down, so that
// parts end in any order.
struct ThreadCrew : TrialCrew {
    unsigned threads = 3;
    bool run_parts(unsigned count, const std::function<void(unsigned)>& part) override {
        std::vector<std::thread> crew;
        std::mutex mutex;
        std::exception_ptr error;
        for (unsigned t = 0; t < threads; ++t)
            crew.emplace_back([&, t] {
                for (unsigned j = count; j-- > 0;)
                    if (j % threads == t) {
                        try {
                            part(j);
                        } catch (...) {
                            std::lock_guard lock(mutex);
                            error = std::current_exception();
                        }
                    }
            });
        for (std::thread& t : crew)
            t.join();
        if (error)
            std::rethrow_exception(error);
        return true;
    }
    void lend_a_hand() override {}
};

// What a trial leaves: its answer, the set, the pool use it measured and its log.
struct TrialRun {
    bool ended;
    std::vector<std::pair<Path, std::uint32_t>> entries;
    std::uint32_t worst;
    unsigned measured;
    OfferLog log;
};

// `set` full, with its threshold forced to `threshold`: it is first filled up with paths of one vertex
// each, of ids beyond the network's.
PathSet at_threshold(PathSet set, float threshold, unsigned n) {
    for (unsigned id = n; set.entries.size() < set.max_paths; ++id)
        set.add({id}, threshold);
    set.worst_weight = threshold;
    return set;
}

// With `kept`, on that workspace (which keeps its storage from trial to trial) and without a log,
// naming its graph with `stamp`.
TrialRun run_logged(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                    unsigned k, unsigned c, const PathSet& before, const Bounds& B, unsigned limit,
                    TrialCrew* crew, unsigned parts, TrialWorkspace* kept = nullptr,
                    std::uint64_t stamp = 0) {
    TrialWorkspace own;
    TrialWorkspace& ws = kept ? *kept : own;
    TrialRun r;
    TrialMode mode;
    mode.measured = &r.measured;
    mode.log = kept ? nullptr : &r.log;
    mode.crew = crew;
    mode.split_parts = parts;
    mode.graph_stamp = stamp;
    PathSet set = before;
    r.ended = dynprog_trial(G, start, end, k, c, set, B, limit, &ws, mode);
    for (const PathSet::Entry& e : set.entries)
        r.entries.push_back({e.path, std::bit_cast<std::uint32_t>(e.weight)});
    r.worst = std::bit_cast<std::uint32_t>(set.worst_weight);
    return r;
}

TEST(TrialTest, SplitLevelsGiveWhatTheUnsplitTrialGives) {
    std::mt19937 rng(20261230);
    ThreadCrew crew;
    // Kept from network to network, as a search keeps it from trial to trial; the stamp names the graph.
    TrialWorkspace kept;
    unsigned failed = 0, ended = 0;
    for (unsigned number = 0; number < 120; ++number) {
        const unsigned n = 20 + below(rng, 100), k = 3 + below(rng, 5), c = k + below(rng, 3);
        std::vector<EdgeSpec> edges;
        for (unsigned i = 0, m = 2 * n + below(rng, 4 * n); i < m; ++i)
            edges.push_back({below(rng, n), below(rng, n), float(int(below(rng, 41)) - 8) / 4.0f});
        const Graph g = make_network(n, edges);
        ColoredGraph G(g);
        std::vector<bool> start(n), end(n);
        for (unsigned v = 0; v < n; ++v) {
            G.colors[v] = below(rng, c);
            start[v] = below(rng, 3) != 0;
            end[v] = below(rng, 3) != 0;
        }
        const Bounds B(make_problem(g, start, end, k), Bounds::Mode(below(rng, 3)), 2);
        // Half of the trials start from a set that an earlier colouring filled.
        static const unsigned capacities[] = {1, 3, 10, 50};
        PathSet before(capacities[below(rng, 4)], below(rng, k + 1));
        if (below(rng, 2)) {
            ColoredGraph other = G;
            for (unsigned& colour : other.colors)
                colour = below(rng, c);
            dynprog_trial(other, start, end, k, c, before, B);
        }
        const unsigned peak =
            run_logged(G, start, end, k, c, before, B, TRIAL_MEMORY_LIMIT, nullptr, 0).measured;
        crew.threads = 1 + below(rng, 4);
        for (unsigned limit : {0u, peak / 3, peak / 2, peak - 1, peak, TRIAL_MEMORY_LIMIT}) {
            const unsigned parts = 2 + below(rng, 6);
            const TrialRun one = run_logged(G, start, end, k, c, before, B, limit, nullptr, 0);
            const TrialRun split = run_logged(G, start, end, k, c, before, B, limit, &crew, parts);
            const std::string what = "network " + std::to_string(number) + ", limit " +
                                     std::to_string(limit) + ", " + std::to_string(parts) + " parts";
            ASSERT_EQ(one.ended, split.ended) << what;
            ASSERT_EQ(one.entries, split.entries) << what;
            EXPECT_EQ(one.worst, split.worst) << what;
            EXPECT_EQ(one.measured, split.measured) << what;
            // Without a log the last level skips the paths that a kept path refused ahead of it.
            const std::uint64_t stamp = number % 3 == 0 ? 0 : number + 1;
            const TrialRun quiet = run_logged(G, start, end, k, c, before, B, limit, &crew, parts, &kept,
                                              stamp);
            ASSERT_EQ(one.ended, quiet.ended) << what << ", no log";
            ASSERT_EQ(one.entries, quiet.entries) << what << ", no log";
            EXPECT_EQ(one.worst, quiet.worst) << what << ", no log";
            EXPECT_EQ(one.measured, quiet.measured) << what << ", no log";
            EXPECT_EQ(one.log.vertices, split.log.vertices) << what;
            EXPECT_EQ(one.log.weights, split.log.weights) << what;
            EXPECT_EQ(one.log.thresholds, split.log.thresholds) << what;
            ASSERT_EQ(one.log.passed_max.size(), split.log.passed_max.size()) << what;
            for (std::size_t i = 0; i < one.log.passed_max.size(); ++i)
                if (one.ended) {
                    EXPECT_EQ(one.log.passed_max[i], split.log.passed_max[i]) << what << ", stretch " << i;
                    EXPECT_EQ(one.log.failed_min[i], split.log.failed_min[i]) << what << ", stretch " << i;
                } else {
                    // A trial that stops at the limit may note more tests split, never fewer.
                    EXPECT_GE(split.log.passed_max[i], one.log.passed_max[i]) << what << ", stretch " << i;
                    EXPECT_LE(split.log.failed_min[i], one.log.failed_min[i]) << what << ", stretch " << i;
                }
            failed += !one.ended;
            ended += one.ended && !one.entries.empty();
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(failed, 100u) << "the limits should stop trials in their middle";
    EXPECT_GT(ended, 100u);
}

// The levels of a trial kept at one threshold and finished on a set of a lower one, against the trial
// run on that set: the thresholds come from sets that further colourings filled, from the records' own
// tests (the exact edges of the bound tests) and from the tests that the inverted candidates noted; a
// set that is not full is filled up with paths that share nothing with the network's, and every set gets
// its threshold forced, so that the first offer can raise it during the level.
// With 31 colours and longer paths the records take more than 12 bytes, and the pool use is a bound.
// Finished unsplit and in parts (which test the finished paths against the set ahead, and must walk the
// records themselves once an offer raises the threshold: small capacities and overlap limits evict
// several kept paths at once).
TEST(TrialTest, KeptLevelsFinishedAtALowerThresholdGiveTheTrial) {
    std::mt19937 rng(20261231);
    ThreadCrew crew;
    TrialWorkspace kept, ws; // kept from network to network, as a search keeps them
    unsigned finished = 0, refused = 0, bounded = 0;
    for (unsigned number = 0; number < 200; ++number) {
        const bool many_colors = below(rng, 3) == 0;
        const unsigned n = many_colors ? 12 + below(rng, 20) : 20 + below(rng, 80);
        const unsigned k = many_colors ? 9 : 3 + below(rng, 5);
        const unsigned c = many_colors ? MAX_COLORS : k + below(rng, 3);
        ASSERT_TRUE(levels_can_be_kept(k, c));
        std::vector<EdgeSpec> edges;
        for (unsigned i = 0, m = many_colors ? n + below(rng, n) : 2 * n + below(rng, 4 * n); i < m; ++i)
            edges.push_back({below(rng, n), below(rng, n), float(int(below(rng, 41)) - 8) / 4.0f});
        const Graph g = make_network(n, edges);
        ColoredGraph G(g);
        std::vector<bool> start(n), end(n);
        for (unsigned v = 0; v < n; ++v) {
            G.colors[v] = below(rng, c);
            start[v] = below(rng, 3) != 0;
            end[v] = below(rng, 4) == 0;
        }
        const Bounds B(make_problem(g, start, end, k), Bounds::Mode(below(rng, 3)), 1 + below(rng, 3));
        static const unsigned capacities[] = {1, 3, 10, 50};
        PathSet set(capacities[below(rng, 4)], below(rng, k + 1));
        const auto fill = [&] {
            ColoredGraph other = G;
            for (unsigned& colour : other.colors)
                colour = below(rng, c);
            dynprog_trial(other, start, end, k, c, set, B);
        };
        if (below(rng, 2))
            fill();
        const unsigned limit = below(rng, 4) == 0 ? 2000 + below(rng, 20000) : TRIAL_MEMORY_LIMIT;
        if (!keep_trial_levels(G, start, end, k, c, set.pruning_threshold(), B, limit, kept, TrialMode()))
            continue;
        // The thresholds to finish at.
        std::vector<float> thresholds = {set.pruning_threshold()};
        for (unsigned i = 0; i < 3; ++i) {
            fill();
            thresholds.push_back(set.pruning_threshold());
        }
        for (const auto& tests : kept.levels.own_tests)
            for (unsigned i = 0; i < 3 && !tests.empty(); ++i)
                thresholds.push_back(float(tests[below(rng, unsigned(tests.size()))]));
        const auto& inverted = kept.levels.inverted;
        for (unsigned i = 0; i < 4 && !inverted.empty(); ++i) {
            const auto& [lo, hi] = inverted[below(rng, unsigned(inverted.size()))];
            thresholds.insert(thresholds.end(), {float(lo), float(hi), std::nextafter(float(hi), HUGE_VALF)});
        }
        for (float threshold : thresholds) {
            const PathSet before = at_threshold(set, threshold, n);
            if (!can_finish_kept(kept.levels, threshold)) {
                refused += threshold <= kept.levels.threshold;
                continue;
            }
            bool exact;
            const unsigned use = kept_pool_use(kept.levels, threshold, exact);
            if (use > limit)
                continue;
            const TrialRun one = run_logged(G, start, end, k, c, before, B, limit, nullptr, 0);
            unsigned measured = 0;
            for (const unsigned parts : {0u, 2u + below(rng, 4)}) {
                PathSet after = before;
                const bool ended = finish_kept(G, start, end, k, c, after, B, limit, kept, ws, measured,
                                               parts ? &crew : nullptr, parts);
                std::vector<std::pair<Path, std::uint32_t>> entries;
                for (const PathSet::Entry& e : after.entries)
                    entries.push_back({e.path, std::bit_cast<std::uint32_t>(e.weight)});
                const std::string what = "network " + std::to_string(number) + ", threshold " +
                                         std::to_string(threshold) + " after " +
                                         std::to_string(kept.levels.threshold) + ", " +
                                         std::to_string(parts) + " parts";
                ASSERT_EQ(one.ended, ended) << what;
                ASSERT_EQ(one.entries, entries) << what;
                EXPECT_EQ(one.worst, std::bit_cast<std::uint32_t>(after.worst_weight)) << what;
            }
            const std::string what = "network " + std::to_string(number) + ", threshold " +
                                     std::to_string(threshold);
            EXPECT_EQ(use, measured) << what;
            if (exact) {
                EXPECT_EQ(one.measured, measured) << what;
            } else {
                EXPECT_GE(measured, one.measured) << what;
                // Chunk ends waste less than a block each.
                EXPECT_LE(measured, one.measured + one.measured / 8192 * 16 + 64) << what;
                ++bounded;
            }
            ++finished;
            if (HasFailure())
                return;
        }
    }
    std::cout << finished << " finished (" << bounded << " with a bound of the pool use), " << refused
              << " refused\n";
    EXPECT_GT(finished, 500u);
    EXPECT_GT(bounded, 50u);
    EXPECT_GT(refused, 10u) << "some thresholds should fall between a candidate's test and its record's";
}

TEST(TrialTest, RecoveryPrefersTheLightestThenTheLowestStartVertex) {
    //   0 --a-- 2 --1-- 3      0 and 1 are start vertices of colour 0, 2 has colour 1, 3 colour 2
    //   1 --b--/
    struct Case {
        float a, b;
        Path path;
    };
    const std::vector<Case> cases = {
        {1, 1, {0, 2, 3}},
        {2, 1, {1, 2, 3}},
        {1, 2, {0, 2, 3}},
    };
    for (const Case& c : cases) {
        // The edge from vertex 1 is listed first, yet the tie must go to vertex 0.
        const Graph g = make_network(4, {{1, 2, c.b}, {0, 2, c.a}, {2, 3, 1}});
        const ColoredGraph G = colored(g, {0, 0, 1, 2});
        // q packs the colours of the vertices before the end vertex, two bits each: 0 for the
        // start, 1 for vertex 2. The end vertex is passed by id, so its colour is not stored.
        unsigned char q[2] = {0, 0};
        poke_bits(q, 2, 0, 0);
        poke_bits(q, 2, 1, 1);
        EXPECT_EQ(recover_path(G, bits_of(4, {0, 1}), 3, q, 2, 3), c.path) << c.a << " " << c.b;
    }
    const Graph g = make_network(2, {{0, 1, 1}});
    // A path of one vertex has nothing before its end vertex, so there are no colours to read and
    // q may be null.
    EXPECT_EQ(recover_path(colored(g, {0, 1}), bits_of(2, {1}), 1, nullptr, 1, 1), (Path{1}));
}

// The sums the trial forms from the start vertex stay finite (-3e38, -1e38, 1e38, 0), those formed back
// from the end pass FLT_MAX (2e38 + 2e38): the recovery must still find the path, not abort.
TEST(TrialTest, RecoveryFindsPathsWhoseBackwardSumsLeaveTheFloatRange) {
    const Graph g = make_network(5, {{0, 1, -3e38f}, {1, 2, 2e38f}, {2, 3, 2e38f}, {3, 4, -1e38f}});
    const ColoredGraph G = colored(g, {0, 1, 2, 3, 4});
    // Colours up to 4 need three bits, and three of them take 9 bits, hence the second byte.
    unsigned char q[2] = {0, 0};
    for (unsigned i = 0; i < 3; ++i)
        poke_bits(q, 3, i, i);
    EXPECT_EQ(recover_path(G, bits_of(5, {0}), 3, q, 3, 4), (Path{0, 1, 2, 3}));

    const auto offered = run_trial(G, bits_of(5, {0}), bits_of(5, {4}), 5, 5);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].path, (Path{0, 1, 2, 3, 4}));
    // Adds the weights in float in path order, so that rounding matches the trial's and the exact
    // comparison holds.
    float sum = 0.0f;
    for (float w : {-3e38f, 2e38f, 2e38f, -1e38f})
        sum = sum + w;
    EXPECT_EQ(offered[0].weight, sum);
}

TEST(TrialsForProbTest, WorkedValues) {
    struct Case {
        unsigned k, c;
        double p;
        unsigned trials;
    };
    // For k = c = 2 a trial colours the path well with chance 2!/2^2 = 0.5. Nine trials all miss
    // with chance 1/512, ten with 1/1024, which is the first below 0.001. A p of 0 needs no
    // trials.
    const std::vector<Case> cases = {
        {8, 31, 0.999, 15}, {8, 8, 0.999, 2871}, {10, 31, 0.999, 32}, {20, 31, 0.999, 22524},
        {2, 2, 0.999, 10},  {5, 5, 0.999, 177},  {8, 31, 0.0, 0},     {3, 3, 0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trials_for_prob(c.k, c.c, c.p), c.trials) << "k " << c.k << ", c " << c.c << ", p " << c.p;
}

TEST(TrialsForProbTest, CountsOf2To32OrMoreAreTheLargestUnsigned) {
    // g = 31! / (2! 31^29) as a product, then the count: beyond 32 bits, which used to wrap.
    double g = 1;
    for (unsigned i = 0; i < 29; ++i)
        g *= double(31 - i) / 31.0;
    // Checks that the smallest k below really overflows: g is about 2.3e-10, giving some 3e10
    // trials. log1p keeps the digits that 1 - g would lose. Larger k only shrinks the chance
    // further.
    ASSERT_GT(std::ceil(std::log(0.001) / std::log1p(-g)), 4294967296.0);
    const unsigned most = std::numeric_limits<unsigned>::max();
    for (unsigned k : {29u, 30u, 31u})
        EXPECT_EQ(trials_for_prob(k, 31, 0.999), most) << "k " << k;
    EXPECT_EQ(trials_for_prob(23, 23, 0.999), most); // colours fallen back to k
    EXPECT_LT(trials_for_prob(22, 22, 0.999), most); // 2.1e9 still fits
    EXPECT_EQ(trials_for_prob(31, 31, 0.5), most);
    // A target of 0 still gives 0 trials, however small the chance of one trial is.
    EXPECT_EQ(trials_for_prob(31, 31, 0.0), 0u);
}

TEST(TrialsForProbTest, CertaintyGivesALargeFiniteCount) {
    for (unsigned k : {2u, 8u, 10u}) {
        const unsigned certain = trials_for_prob(k, 31, 1.0);
        // At p = 1 the formula would take log(0) and ask for endless trials, so the count must
        // equal that of the largest double below 1; a p above 1 gets the same.
        EXPECT_EQ(certain, trials_for_prob(k, 31, std::nextafter(1.0, 0.0)));
        EXPECT_EQ(trials_for_prob(k, 31, 1.5), certain);
        EXPECT_GT(certain, trials_for_prob(k, 31, 0.999999));
    }
    // Here 1 - p is 2^-53 with logarithm about -36.7, and the chance per trial is 8!/8^8, about
    // 0.0024, so the count is near 15000.
    EXPECT_GT(trials_for_prob(8, 8, 1.0), 10000u);
}

} // namespace
