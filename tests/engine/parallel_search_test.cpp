// Searches on several threads against the same search on one: every entry of the path set (spares
// included, weights bit for bit), the outcome, the counts, every status text and every question to the
// monitor, on seeded random networks (both modes, parallel edges, negative weights, memory limits small
// enough to force every fallback, start and end subsets, queries), on both real networks, and for
// searches stopped at a chosen trial.
#include "networks.h"
#include "real_data.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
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
    unsigned trials_run;      // may differ: runs thrown away
    unsigned trials_finished; // passes whose levels ran ahead, finished on the committed set
    unsigned peak_mem;        // peak_mem_usage, measured from 0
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

    Outcome run(unsigned threads, unsigned stop_at = 0, unsigned hold_at = 0,
                double split_from = SPLIT_TRIALS_FROM) const {
        CheckingMonitor monitor;
        monitor.stop_at = stop_at ? stop_at : stop_cap;
        monitor.hold_at = hold_at;
        testing::internal::CaptureStderr();
        peak_mem_usage = 0;
        const SearchResult result = lightest_path(P, max_paths, max_common, mode, depth, monitor,
                                                  memory_limit, threads, split_from);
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
        r.trials_finished = result.trials_finished;
        r.peak_mem = peak_mem_usage;
        return r;
    }
};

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
    unsigned out_of_memory = 0, stopped_rounds = 0, thrown_away = 0, finished = 0;
    for (unsigned number = 0; number < searches; ++number) {
        const Search s = random_search(rng, number);
        const Outcome one = s.run(1);
        out_of_memory += one.outcome == SearchOutcome::OUT_OF_MEMORY;
        for (unsigned threads : {2u, 3u, 8u}) {
            const Outcome many = s.run(threads);
            expect_same(one, many, s.what + ", " + std::to_string(threads) + " threads");
            if (HasFailure())
                return;
            thrown_away += many.trials_run > many.preheat_trials + many.final_trials;
            finished += many.trials_finished > 0;
        }
        // Every trial that the calling thread runs itself split among the threads.
        expect_same(one, s.run(8, 0, 0, 0.0), s.what + ", 8 threads, split");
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
    std::cout << out_of_memory << " searches ran out of memory; " << thrown_away << " of " << 3 * searches
              << " runs on several threads threw trials away, " << finished
              << " finished runs ahead on the committed set\n";
    EXPECT_GT(out_of_memory, searches / 20) << "the memory limits should force the fallbacks";
    EXPECT_GT(thrown_away, searches / 10) << "the threads should run trials ahead";
    EXPECT_GT(finished, searches / 10) << "runs ahead should be finished on the committed set";
    EXPECT_GT(stopped_rounds, searches / 2);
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
        expect_same(one, s.run(8, 0, 0, 0.0), s.what + ", 8 threads, split");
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
        expect_same(one, s.run(8, 0, 0, 0.0), s.what + ", 8 threads, split");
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
    EXPECT_GE(default_search_threads(), 1u);
    EXPECT_LE(default_search_threads(), hardware);
    // Trials that may each take nearly 4 GiB: no machine here has 16 times that.
    EXPECT_EQ(default_search_threads(0xffffffffu), 1u);
}

} // namespace
