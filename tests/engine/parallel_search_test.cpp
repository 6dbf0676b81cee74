// Searches on several threads against the same search on one: every entry of the path set (spares
// included, weights bit for bit), the outcome, the counts, every status text and every question to the
// monitor, on seeded random networks (both modes, parallel edges, negative weights, memory limits small
// enough to force every fallback, start and end subsets, queries), on both real networks, and for
// searches stopped at a chosen trial.
#include "networks.h"
#include "real_data.h"
#include "refused_memory.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using testnet::below;
using testnet::EdgeSpec;
using Path = std::vector<unsigned>;

#if defined(__SANITIZE_THREAD__)
constexpr bool UNDER_TSAN = true;
#else
constexpr bool UNDER_TSAN = false;
#endif

// Records what the search shows and asks, and whether it ever called from another thread. Asks to
// stop at question `stop_at` (never when 0); at question `hold_at` it holds the search for a while, as
// the application's Pause does, and measures the processor time the process spends meanwhile.
struct CheckingMonitor : SearchMonitor {
    std::thread::id caller = std::this_thread::get_id();
    bool foreign_thread = false;
    std::vector<std::string> texts;
    unsigned asked = 0, stop_at = 0, hold_at = 0;
    double held_cpu_seconds = -1;

    void show_status(const std::string& text) override {
        foreign_thread |= std::this_thread::get_id() != caller;
        texts.push_back(text);
    }
    bool stop_requested() override {
        foreign_thread |= std::this_thread::get_id() != caller;
        ++asked;
        if (asked == hold_at) {
            // Trials running when the hold began may finish; after that nothing may run.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            const double before = process_cpu_seconds();
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            held_cpu_seconds = process_cpu_seconds() - before;
        }
        return stop_at != 0 && asked >= stop_at;
    }

    static double process_cpu_seconds() {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
};

// Everything of a search that must not depend on the number of threads.
struct Outcome {
    std::vector<std::pair<Path, std::uint32_t>> entries; // paths and the bits of their weights, in order
    std::uint32_t worst_weight;
    SearchOutcome outcome;
    unsigned preheat_trials, final_trials, final_colors, asked;
    std::vector<std::string> texts;
    std::string errors; // what went to the standard error stream
    bool foreign_thread;
    double held_cpu_seconds;
    unsigned trials_run; // may differ: runs thrown away
    // The ways the runs ahead were taken in: as they ran, replayed, finished from their kept levels, run
    // again.
    unsigned trials_as_run, trials_replayed, trials_finished, trials_rerun;
    unsigned peak_mem; // peak_mem_usage, measured from 0
};

struct Search {
    Problem P;
    unsigned max_paths = 50, max_common = 100, depth = 2;
    Bounds::Mode mode = Bounds::DYNPROG;
    unsigned memory_limit = TRIAL_MEMORY_LIMIT;
    std::string what;

    // Searches that never fit their memory limit double their pre-heating rounds again and again:
    // they are stopped at this question.
    unsigned stop_cap = 0;

    // With `refused`, every refused.every-th allocation fails while the search runs (see refusals).
    struct Refusals {
        unsigned every;
        bool spare_this_thread;
    };

    Outcome run(unsigned threads, unsigned stop_at = 0, unsigned hold_at = 0,
                const AheadPolicy& policy = AheadPolicy(), std::optional<Refusals> refused = {}) const {
        CheckingMonitor monitor;
        monitor.stop_at = stop_at ? stop_at : stop_cap;
        monitor.hold_at = hold_at;
        monitor.texts.reserve(100000); // so that the monitor's own allocations seldom fail
        testing::internal::CaptureStderr();
        peak_mem_usage = 0;
        std::optional<refusals::Armed> failing;
        if (refused)
            failing.emplace(refused->every, refused->spare_this_thread);
        SearchResult result = lightest_path(P, max_paths, max_common, mode, depth, monitor, memory_limit,
                                            threads, policy);
        failing.reset();
        Outcome r;
        r.errors = testing::internal::GetCapturedStderr();
        for (const PathSet::Entry& e : result.paths.entries)
            r.entries.push_back({e.path, std::bit_cast<std::uint32_t>(e.weight)});
        r.worst_weight = std::bit_cast<std::uint32_t>(result.paths.worst_weight);
        r.outcome = result.outcome;
        r.preheat_trials = result.preheat_trials;
        r.final_trials = result.final_trials;
        r.final_colors = result.final_colors;
        r.asked = monitor.asked;
        r.texts = monitor.texts;
        r.foreign_thread = monitor.foreign_thread;
        r.held_cpu_seconds = monitor.held_cpu_seconds;
        r.trials_run = result.trials_run;
        r.trials_as_run = result.trials_as_run;
        r.trials_replayed = result.trials_replayed;
        r.trials_finished = result.trials_finished;
        r.trials_rerun = result.trials_rerun;
        r.peak_mem = peak_mem_usage;
        return r;
    }
};

// Every trial that the calling thread runs itself split among the threads.
AheadPolicy splitting() {
    AheadPolicy policy;
    policy.split_from = 0;
    return policy;
}

void expect_same(const Outcome& one, const Outcome& many, const std::string& what) {
    EXPECT_FALSE(many.foreign_thread) << what << ": the monitor was called from another thread";
    EXPECT_EQ(one.texts, many.texts) << what;
    EXPECT_EQ(one.asked, many.asked) << what;
    EXPECT_EQ(one.outcome, many.outcome) << what;
    EXPECT_EQ(one.errors, many.errors) << what;
    EXPECT_EQ(one.preheat_trials, many.preheat_trials) << what;
    EXPECT_EQ(one.final_trials, many.final_trials) << what;
    EXPECT_EQ(one.final_colors, many.final_colors) << what;
    EXPECT_EQ(one.worst_weight, many.worst_weight) << what;
    EXPECT_EQ(one.peak_mem, many.peak_mem) << what << ": peak_mem_usage";
    ASSERT_EQ(one.entries.size(), many.entries.size()) << what;
    for (std::size_t i = 0; i < one.entries.size(); ++i) {
        EXPECT_EQ(one.entries[i].first, many.entries[i].first) << what << ": entry " << i;
        EXPECT_EQ(one.entries[i].second, many.entries[i].second) << what << ": weight of entry " << i;
    }
}

Search random_search(std::mt19937& rng, unsigned number) {
    Search s;
    const bool query = below(rng, 5) == 0;
    // Large enough for trials of a tenth of a millisecond and more, which the threads run ahead.
    const unsigned n = query ? 6 + below(rng, 10) : 40 + below(rng, 160);
    const unsigned kind = below(rng, 3); // 0 probabilities, 1 weights, 2 weights with negative ones
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0, m = n + below(rng, 2 * n); i < m; ++i) {
        const float w = kind == 0 ? testnet::weight_of_probability(float(1 + below(rng, 1000)) / 1000.0f)
                                  : float(int(below(rng, 41)) - (kind == 2 ? 10 : 0)) / 4.0f;
        if (below(rng, 6) == 0 && !edges.empty()) { // a parallel edge, listed either way round
            const EdgeSpec twin = edges[below(rng, unsigned(edges.size()))];
            edges.push_back(below(rng, 2) ? EdgeSpec{twin.v, twin.u, w} : EdgeSpec{twin.u, twin.v, w});
        } else {
            edges.push_back({below(rng, n), below(rng, n), w});
        }
    }
    std::vector<bool> start(n), end(n);
    const bool all_start = below(rng, 3) == 0, all_end = below(rng, 3) == 0;
    for (unsigned v = 0; v < n; ++v) {
        start[v] = all_start || below(rng, 3) == 0;
        end[v] = all_end || below(rng, 3) == 0;
    }
    start[below(rng, n)] = end[below(rng, n)] = true;
    const unsigned k = 3 + below(rng, 5);
    s.P = testnet::make_problem(testnet::make_network(n, edges), start, end, k);
    if (query) {
        const unsigned m = 1 + below(rng, std::min(k, 4u));
        s.P.query.assign(m, std::vector<float>(n));
        for (auto& row : s.P.query)
            for (float& cost : row)
                cost = float(below(rng, 20)) / 4.0f;
        s.P.max_insertions = below(rng, 3);
        s.P.max_deletions = below(rng, 3);
        s.P.insertion_cost = float(below(rng, 8)) / 4.0f;
        s.P.deletion_cost = float(below(rng, 8)) / 4.0f;
    }
    switch (below(rng, 4)) {
    case 0: // fixed counts: running out of memory ends the search
        s.P.auto_preheat = false;
        s.P.preheat_rounds = below(rng, 4);
        s.P.trials_from_probability = false;
        s.P.num_trials = 1 + below(rng, 20);
        s.P.color_fallback = below(rng, 2) == 0;
        s.P.num_colors = k + below(rng, 3);
        break;
    case 1: // few trials, so that the final search is reached early
        s.P.success_probability = 0.5;
        break;
    default:
        break;
    }
    static const unsigned capacities[] = {1, 3, 10, 50};
    s.max_paths = capacities[below(rng, 4)];
    s.max_common = below(rng, 3) == 0 ? 100 : below(rng, k);
    if (below(rng, 4) == 0) {
        s.mode = Bounds::Mode(below(rng, 3));
        s.depth = 1 + below(rng, 3);
    }
    // Small limits make pre-heating double its rounds and the final search drop colours.
    static const unsigned limits[] = {0, 2000, 20000, 200000, TRIAL_MEMORY_LIMIT};
    s.memory_limit = limits[below(rng, 5)];
    s.stop_cap = 300;
    s.what = "search " + std::to_string(number) + " (" + std::to_string(n) + " vertices, " +
             std::to_string(edges.size()) + " edges, kind " + std::to_string(kind) +
             ", k = " + std::to_string(k) + (query ? ", query" : "") + ", memory limit " +
             std::to_string(s.memory_limit) + ")";
    return s;
}

TEST(ParallelSearchTest, RandomSearchesGiveOnEveryThreadCountWhatOneThreadGives) {
    std::mt19937 rng(20261222);
    const unsigned searches = UNDER_TSAN ? 40 : 300;
    unsigned out_of_memory = 0, stopped_rounds = 0;
    for (unsigned number = 0; number < searches; ++number) {
        const Search s = random_search(rng, number);
        const Outcome one = s.run(1);
        out_of_memory += one.outcome == SearchOutcome::OUT_OF_MEMORY;
        for (unsigned threads : {2u, 3u, 8u}) {
            const Outcome many = s.run(threads);
            expect_same(one, many, s.what + ", " + std::to_string(threads) + " threads");
            if (HasFailure())
                return;
        }
        // Every trial that the calling thread runs itself split among the threads.
        expect_same(one, s.run(8, 0, 0, splitting()), s.what + ", 8 threads, split");
        if (HasFailure())
            return;
        // The same search stopped at a trial in its middle.
        const unsigned stop_at = 1 + below(rng, std::max(1u, one.asked));
        expect_same(s.run(1, stop_at), s.run(8, stop_at),
                    s.what + ", stopped at question " + std::to_string(stop_at));
        stopped_rounds += stop_at < one.asked;
        if (HasFailure())
            return;
    }
    std::cout << out_of_memory << " searches ran out of memory\n";
    EXPECT_GT(out_of_memory, searches / 20) << "the memory limits should force the fallbacks";
    EXPECT_GT(stopped_rounds, searches / 2);
}

// Every way of taking a run ahead in, forced by the policy's route, gives what one thread gives. With a
// route nothing depends on how long the trials take, so which way each run is taken in is the same on
// every machine, and the counts below say that each way was taken.
TEST(ParallelSearchTest, EveryWayOfTakingARunInGivesWhatOneThreadGives) {
    using Way = AheadPolicy::Way;
    struct Route {
        const char* name;
        Way way;
        unsigned threads;
        bool split; // the calling thread's own trials split their levels
    };
    const Route routes[] = {
        {"as it ran", Way::AS_RUN, 3, false},    {"replayed", Way::REPLAYED, 3, false},
        {"finished", Way::FINISHED, 3, false},   {"finished, 8 threads", Way::FINISHED, 8, false},
        {"run again", Way::RUN_AGAIN, 3, false}, {"run again split", Way::RUN_AGAIN, 8, true},
    };
    // Per route, the searches (plain ones, then those with a query) in which the way was taken.
    unsigned taken[std::size(routes)][2] = {};
    unsigned searches[2] = {};
    std::mt19937 rng(20261231);
    for (unsigned number = 0; number < (UNDER_TSAN ? 30u : 150u); ++number) {
        const Search s = random_search(rng, number);
        const bool query = !s.P.query.empty();
        ++searches[query];
        const Outcome one = s.run(1);
        for (std::size_t r = 0; r < std::size(routes); ++r) {
            AheadPolicy policy;
            policy.route = routes[r].way;
            policy.split_from = routes[r].split ? 0 : HUGE_VAL;
            const Outcome many = s.run(routes[r].threads, 0, 0, policy);
            expect_same(one, many, s.what + ", " + routes[r].name);
            if (HasFailure())
                return;
            const unsigned passes = many.preheat_trials + many.final_trials;
            const unsigned ways[] = {many.trials_as_run, many.trials_replayed, many.trials_finished,
                                     many.trials_rerun};
            taken[r][query] += ways[unsigned(routes[r].way)] > 0;
            if (routes[r].way == Way::RUN_AGAIN) {
                EXPECT_EQ(many.trials_rerun, passes) << s.what << ": every pass runs again";
            }
            if (query) {
                EXPECT_EQ(many.trials_finished, 0u) << s.what << ": a query trial keeps no levels";
            }
        }
    }
    for (std::size_t r = 0; r < std::size(routes); ++r) {
        std::cout << routes[r].name << ": taken in " << taken[r][0] << " of " << searches[0]
                  << " plain searches and " << taken[r][1] << " of " << searches[1] << " with a query\n";
        EXPECT_GT(taken[r][0], searches[0] / 4) << routes[r].name;
        if (routes[r].way != Way::FINISHED) {
            EXPECT_GT(taken[r][1], searches[1] / 4) << routes[r].name << ", with a query";
        }
    }
}

// What the runs ahead and the split last levels may keep, bounded down to nothing: every run ahead that
// would keep more stops keeping and its pass is taken in another way, a last level whose lists would
// pass the bound runs on the calling thread, and the result stays the one-thread result.
TEST(ParallelSearchTest, RunsThatWouldKeepBeyondTheBudgetLeaveTheOneThreadResult) {
    struct Bound {
        std::size_t budget, per_run;
    };
    const Bound bounds[] = {
        {0, 0}, {std::size_t(64) << 10, std::size_t(64) << 10}, {std::size_t(1) << 20, 200000}};
    std::mt19937 rng(31122026);
    for (unsigned number = 0; number < (UNDER_TSAN ? 15u : 80u); ++number) {
        Search s = random_search(rng, number);
        if (number % 2 == 0)
            s.max_common = 0; // a set that seldom fills: every finished path is offered and logged
        const Outcome one = s.run(1);
        for (const Bound& b : bounds) {
            AheadPolicy policy;
            policy.keep_budget = b.budget;
            policy.keep_per_run = b.per_run;
            policy.split_from = number % 3 == 0 ? 0 : SPLIT_TRIALS_FROM;
            const Outcome many = s.run(8, 0, 0, policy);
            expect_same(one, many, s.what + ", keep budget " + std::to_string(b.budget));
            if (HasFailure())
                return;
        }
    }
}

// The random searches with every weight and cost scaled up by 2.5e9, so that paths of 1e10 and more, which
// the trials do not prune while the result list is not full, meet sets that report 1e10 as their
// threshold, and full sets whose threshold is 1e10 or more: the threads' runs must count only where
// their pruning matches the set they are taken in on.
TEST(ParallelSearchTest, SearchesOfPathsOfTenBillionGiveOnEveryThreadCountWhatOneThreadGives) {
    std::mt19937 rng(20261226);
    const unsigned searches = UNDER_TSAN ? 20 : 150;
    unsigned heavy = 0;
    for (unsigned number = 0; number < searches; ++number) {
        Search s = random_search(rng, number);
        for (auto& list : s.P.graph.adjacency)
            for (Graph::Edge& e : list)
                e.weight *= 2.5e9f;
        for (auto& row : s.P.query)
            for (float& cost : row)
                cost *= 2.5e9f;
        s.P.insertion_cost *= 2.5e9f;
        s.P.deletion_cost *= 2.5e9f;
        s.what += ", weights times 2.5e9";
        const Outcome one = s.run(1);
        heavy += std::any_of(one.entries.begin(), one.entries.end(),
                             [](const auto& e) { return std::bit_cast<float>(e.second) >= 1e10f; });
        for (unsigned threads : {2u, 8u}) {
            expect_same(one, s.run(threads), s.what + ", " + std::to_string(threads) + " threads");
            if (HasFailure())
                return;
        }
        expect_same(one, s.run(8, 0, 0, splitting()), s.what + ", 8 threads, split");
        if (HasFailure())
            return;
    }
    EXPECT_GT(heavy, searches / 3) << "searches that listed a path of 1e10 or more";
}

Search real_search(const char* file, unsigned k) {
    Search s;
    std::ifstream in(RealDataFile(file));
    const Graph g(in, false);
    const std::vector<bool> all(g.num_vertices(), true);
    s.P = testnet::make_problem(g, all, all, k);
    s.max_common = unsigned(0.7 * k);
    s.what = std::string(file) + ", k = " + std::to_string(k);
    return s;
}

TEST(ParallelSearchTest, RealNetworksGiveOnEveryThreadCountWhatOneThreadGives) {
    struct Case {
        const char* file;
        unsigned k;
    };
    std::vector<Case> cases = {{"yeast-krogan.txt", 6}, {"yeast-bootstrap.txt", 6}};
    if (!UNDER_TSAN) // about a hundred times slower there
        cases.insert(cases.end(), {{"yeast-krogan.txt", 8}, {"yeast-bootstrap.txt", 8}});
    for (const Case& c : cases) {
        SKIP_WITHOUT_REAL_DATA(RealDataFile(c.file));
        const Search s = real_search(c.file, c.k);
        const Outcome one = s.run(1);
        EXPECT_EQ(one.outcome, SearchOutcome::COMPLETED) << s.what;
        EXPECT_EQ(one.entries.size(), 50u + SPARE_ENTRIES) << s.what;
        expect_same(one, s.run(8), s.what + ", 8 threads");
        expect_same(one, s.run(8, 0, 0, splitting()), s.what + ", 8 threads, split");
        if (c.k != 6)
            continue;
        expect_same(one, s.run(3), s.what + ", 3 threads");
        // Stopped in the middle of pre-heating and in the middle of the final search.
        for (unsigned stop_at : {one.preheat_trials / 2, one.preheat_trials + one.final_trials / 2})
            expect_same(s.run(1, stop_at), s.run(8, stop_at),
                        s.what + ", stopped at question " + std::to_string(stop_at));
    }
}

// While the monitor holds the search in stop_requested, no thread starts another trial: once the
// trials that were running have ended, the process uses (almost) no processor time.
TEST(ParallelSearchTest, HoldingTheMonitorHoldsEveryThread) {
    std::mt19937 rng(5);
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0; i < 300; ++i)
        edges.push_back({below(rng, 80), below(rng, 80), float(1 + below(rng, 100)) / 100.0f});
    Search s;
    const std::vector<bool> all(80, true);
    s.P = testnet::make_problem(testnet::make_network(80, edges), all, all, 5);
    const Outcome one = s.run(1);
    ASSERT_GT(one.asked, 20u);
    const Outcome held = s.run(8, 0, 12);
    expect_same(one, held, "held at question 12");
    EXPECT_GE(held.held_cpu_seconds, 0.0);
    EXPECT_LT(held.held_cpu_seconds, 0.05) << "processor seconds used while the search was held";
}

TEST(ParallelSearchTest, DefaultThreadCountIsTheHardwareCappedByMemory) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const Graph net = testnet::make_network(10, {{0, 1, 1.0f}, {1, 2, 1.0f}});
    EXPECT_GE(default_search_threads(net), 1u);
    EXPECT_LE(default_search_threads(net), hardware);
    // Trials that may each take nearly 4 GiB: no machine here has 16 times that.
    EXPECT_EQ(default_search_threads(net, 0xffffffffu), 1u);
}

// Under a limit of the address space, the default leaves room for every thread's trial: with 600 MiB
// left, trials of 64 MiB fit only a few threads beside their stacks, the allocator's arenas and what
// the runs ahead may keep; with 64 GiB left, the limit caps nothing.
TEST(ParallelSearchDeathTest, DefaultThreadCountFitsTheAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const Graph net = testnet::make_network(10, {{0, 1, 1.0f}, {1, 2, 1.0f}});
    const unsigned unlimited = default_search_threads(net);
    struct Case {
        std::size_t left;     // address space left to the process
        unsigned least, most; // the default thread count expected
    };
    const Case cases[] = {
        {std::size_t(200) << 20, 1, 1},
        {std::size_t(600) << 20, std::min(2u, hardware), 3},
        {std::size_t(64) << 30, unlimited, unlimited},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                testnet::leave_address_space(c.left);
                const unsigned threads = default_search_threads(net);
                std::exit(threads >= c.least && threads <= c.most ? 0 : 10 + int(threads));
            },
            testing::ExitedWithCode(0), "")
            << (c.left >> 20) << " MiB left";
}

// Whether `r` holds paths of `s` as a search can have found them: k distinct vertices each, one after
// another along edges of the network, from a start vertex to an end vertex, lightest first.
bool plausible(const Search& s, const Outcome& r) {
    const Graph& g = s.P.graph;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        const Path& path = r.entries[i].first;
        if (path.size() != s.P.path_length || !s.P.start_vertices[path.front()] ||
            !s.P.end_vertices[path.back()])
            return false;
        for (std::size_t j = 0; j < path.size(); ++j) {
            if (std::count(path.begin(), path.end(), path[j]) != 1)
                return false;
            const auto& list = g.adjacency[path[j]];
            if (j > 0 && std::none_of(list.begin(), list.end(),
                                      [&](const Graph::Edge& e) { return e.target == path[j - 1]; }))
                return false;
        }
        if (i > 0 &&
            std::bit_cast<float>(r.entries[i - 1].second) > std::bit_cast<float>(r.entries[i].second))
            return false;
    }
    return true;
}

// The system refuses memory to the other threads, at every allocation or at every few hundredth: their
// working copies, runs, logs, copies of the set and parts of split levels. Work ahead is optional, so
// the search gives exactly what one thread gives.
TEST(ParallelSearchTest, MemoryRefusedToTheOtherThreadsLeavesTheOneThreadResult) {
    std::mt19937 rng(424242);
    for (unsigned number = 0; number < (UNDER_TSAN ? 10u : 60u); ++number) {
        Search s = random_search(rng, number);
        if (!s.P.query.empty())
            continue; // query trials allocate alike on every thread; the plain ones have more to refuse
        const Outcome one = s.run(1);
        for (unsigned every : {1u, 3u, 40u, 700u})
            for (bool split : {false, true}) {
                AheadPolicy policy;
                policy.split_from = split ? 0 : SPLIT_TRIALS_FROM;
                const Outcome many = s.run(8, 0, 0, policy, Search::Refusals{every, true});
                expect_same(one, many,
                            s.what + ", every " + std::to_string(every) + "th allocation refused" +
                                (split ? ", split" : ""));
                if (HasFailure())
                    return;
            }
    }
}

// Where every thread's allocations may fail, the calling thread's too, the search ends with the
// one-thread result, or with the out-of-memory outcome and the paths it had found; nothing ends the
// process.
TEST(ParallelSearchTest, MemoryRefusedToEveryThreadEndsTheSearchWithItsPaths) {
    std::mt19937 rng(777);
    unsigned completed = 0, refused = 0;
    for (unsigned number = 0; number < (UNDER_TSAN ? 10u : 60u); ++number) {
        const Search s = random_search(rng, number);
        const Outcome one = s.run(1);
        for (unsigned every : {500u, 5000u, 50000u}) {
            const Outcome many = s.run(8, 0, 0, AheadPolicy(), Search::Refusals{every, false});
            const std::string what = s.what + ", every " + std::to_string(every) + "th allocation refused";
            if (many.outcome == SearchOutcome::OUT_OF_MEMORY && one.outcome != SearchOutcome::OUT_OF_MEMORY) {
                ++refused;
                EXPECT_TRUE(plausible(s, many)) << what;
                EXPECT_NE(many.errors.find("error: out of memory"), std::string::npos) << what;
            } else {
                ++completed;
                EXPECT_EQ(one.entries, many.entries) << what;
                EXPECT_EQ(one.outcome, many.outcome) << what;
            }
            if (HasFailure())
                return;
        }
    }
    std::cout << completed << " searches ended as on one thread, " << refused << " out of memory\n";
    EXPECT_GT(refused, 0u);
}

// The address space of the process is limited, so that the trials of eight threads no longer all fit:
// the search ends with the one-thread paths, or with the out-of-memory outcome and the paths it had
// found, and never aborts.
TEST(ParallelSearchDeathTest, AnAddressSpaceLimitEndsTheSearchWithItsPaths) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own (the allocation hook stands in)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::mt19937 rng(99);
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0; i < 3000; ++i)
        edges.push_back({below(rng, 250), below(rng, 250),
                         testnet::weight_of_probability(float(1 + below(rng, 999)) / 1000.0f)});
    Search s;
    const std::vector<bool> all(250, true);
    s.P = testnet::make_problem(testnet::make_network(250, edges), all, all, 7);
    s.max_common = 4;
    const Outcome one = s.run(1);
    ASSERT_EQ(one.outcome, SearchOutcome::COMPLETED);
    for (std::size_t mib : {24, 48, 96, 160, 320})
        EXPECT_EXIT(
            {
                testnet::leave_address_space((mib << 20));
                const Outcome many = s.run(8);
                const bool same = many.outcome == SearchOutcome::COMPLETED && many.entries == one.entries;
                const bool ended = many.outcome == SearchOutcome::OUT_OF_MEMORY && plausible(s, many);
                std::exit(same || ended ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << mib << " MiB of address space left";
}

} // namespace
