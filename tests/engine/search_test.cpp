// The search driver: status texts, phases and rounds, the stop request, the memory fallbacks and the
// out-of-memory outcome, the random source, and repeatability.
#include "networks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>

namespace {

using testnet::bits_of;
using testnet::EdgeSpec;
using testnet::make_network;
using testnet::make_problem;
using testnet::RecordingMonitor;
using Path = std::vector<unsigned>;

std::string preheat_text(unsigned round, unsigned rounds) {
    return "Pre-heating - trial " + std::to_string(round) + " / " + std::to_string(rounds);
}
std::string final_text(unsigned trial, unsigned trials) {
    return "Final search - trial " + std::to_string(trial) + " / " + std::to_string(trials);
}

// Every pair of n vertices connected, weights 1, 2, 3, ... in connection order.
Graph complete_network(unsigned n) {
    std::vector<EdgeSpec> edges;
    for (unsigned u = 0; u < n; ++u)
        for (unsigned v = u + 1; v < n; ++v)
            edges.push_back({u, v, float(edges.size() + 1)});
    return make_network(n, edges);
}

std::vector<bool> all_bits(unsigned n) { return std::vector<bool>(n, true); }

TEST(Random15Test, GivesThePlatformSequenceFromItsFixedStart) {
    Random15 rng;
    const std::vector<unsigned> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (unsigned value : expected)
        EXPECT_EQ(rng.next(), value);
    Random15 other;
    EXPECT_EQ(other.next(), 41u);
    for (unsigned i = 0; i < 100000; ++i)
        ASSERT_LE(rng.next(), Random15::MAX);
}

TEST(PreheatThresholdTest, RoundsToTheNearestIndexAndTakesTheLastBeyondTheEnd) {
    const std::vector<float> one_edge = {10, 20}; // two entries, to tell the indices apart
    const std::vector<float> expected = {10, 10, 20, 20, 20, 20, 20, 20, 20};
    for (unsigned r = 0; r < expected.size(); ++r)
        EXPECT_EQ(preheat_threshold(one_edge, r, 10), expected[r]) << "round " << r + 1;
    std::vector<float> twenty(20);
    for (unsigned i = 0; i < 20; ++i)
        twenty[i] = float(i);
    EXPECT_EQ(preheat_threshold(twenty, 0, 10), 2.0f); // 20 x 0.1 + 0.5 = 2.5
    EXPECT_EQ(preheat_threshold(twenty, 5, 20), 6.0f); // 20 x 0.3 + 0.5 = 6.5
}

// A search that never finds anything changes nothing: every round lasts exactly two trials. Vertex 0
// is the only start and the only end vertex, so no simple path of four vertices joins them.
TEST(SearchTest, UnchangedTrialsAdvanceTheRoundsAndTheTextsFollowThePhases) {
    const Graph g = complete_network(5);
    const Problem P = make_problem(g, bits_of(5, {0}), bits_of(5, {0}), 4);
    RecordingMonitor monitor;
    const SearchResult result = lightest_path(P, 10, 2, Bounds::DYNPROG, 2, monitor);

    const unsigned T = trials_for_prob(4, 31, 0.999);
    std::vector<std::string> expected = {"Bounds computation"};
    for (unsigned round = 1; round <= 10; ++round)
        expected.insert(expected.end(), 2, preheat_text(round, 10));
    for (unsigned t = 1; t <= T; ++t)
        expected.push_back(final_text(t, T));
    EXPECT_EQ(monitor.texts, expected);
    EXPECT_EQ(monitor.asked, 20 + T);
    EXPECT_EQ(result.outcome, SearchOutcome::COMPLETED);
    EXPECT_TRUE(result.paths.entries.empty());
    EXPECT_EQ(result.preheat_trials, 20u);
    EXPECT_EQ(result.final_trials, T);
    EXPECT_EQ(result.final_colors, 31u);
}

TEST(SearchTest, SearchesThatCannotFindAnythingReturnAtOnce) {
    const Graph g = complete_network(5);
    struct Case {
        const char* what;
        std::vector<bool> start, end;
        unsigned k;
    };
    const std::vector<Case> cases = {
        {"fewer vertices than k", all_bits(5), all_bits(5), 6},
        {"31 vertices per path on 5 vertices", all_bits(5), all_bits(5), 31},
        {"no start vertex", std::vector<bool>(5, false), all_bits(5), 3},
        {"no end vertex", all_bits(5), std::vector<bool>(5, false), 3},
    };
    for (const Case& c : cases) {
        const Problem P = make_problem(g, c.start, c.end, c.k);
        RecordingMonitor monitor;
        const SearchResult result = lightest_path(P, 10, 2, Bounds::DYNPROG, 2, monitor);
        EXPECT_TRUE(monitor.texts.empty()) << c.what;
        EXPECT_EQ(monitor.asked, 0u) << c.what;
        EXPECT_EQ(result.outcome, SearchOutcome::COMPLETED) << c.what;
        EXPECT_TRUE(result.paths.entries.empty()) << c.what;
        EXPECT_EQ(result.preheat_trials + result.final_trials, 0u) << c.what;
        EXPECT_EQ(result.final_colors, 31u) << c.what;
    }
}

// 29 vertices per path need more than 2^32 colourings with 31 colours: the search runs until stopped
// and says so, instead of running a wrapped count.
TEST(SearchTest, TrialCountsBeyond32BitsRunUntilStopped) {
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0; i + 1 < 30; ++i)
        edges.push_back({i, i + 1, 1});
    Problem P = make_problem(make_network(30, edges), all_bits(30), all_bits(30), 29);
    P.auto_preheat = false;
    P.preheat_rounds = 0;
    RecordingMonitor monitor;
    monitor.stop_after = 4;
    const SearchResult result = lightest_path(P, 5, 20, Bounds::DYNPROG, 2, monitor);
    EXPECT_EQ(monitor.texts,
              (std::vector<std::string>{"Bounds computation", final_text(1, 4294967295u),
                                        final_text(2, 4294967295u), final_text(3, 4294967295u)}));
    EXPECT_EQ(result.outcome, SearchOutcome::STOPPED);
    EXPECT_EQ(result.final_trials, 2u);
}

TEST(SearchTest, FixedRoundsTrialsAndColoursReplaceTheAdaptiveOnes) {
    const Graph g = complete_network(6);
    Problem P = make_problem(g, all_bits(6), all_bits(6), 3);
    P.auto_preheat = false;
    P.preheat_rounds = 3;
    P.trials_from_probability = false;
    P.num_trials = 4;
    P.color_fallback = false;
    P.num_colors = 5;
    RecordingMonitor monitor;
    const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor);
    const std::vector<std::string> expected = {"Bounds computation", preheat_text(1, 3), preheat_text(2, 3),
                                               preheat_text(3, 3),   final_text(1, 4),   final_text(2, 4),
                                               final_text(3, 4),     final_text(4, 4)};
    EXPECT_EQ(monitor.texts, expected);
    EXPECT_EQ(result.final_colors, 5u);
    EXPECT_FALSE(result.paths.entries.empty());
}

TEST(SearchTest, AChangeRestartsTheCountOfUnchangedTrials) {
    const Graph g = complete_network(8);
    const Problem P = make_problem(g, all_bits(8), all_bits(8), 2);
    RecordingMonitor monitor;
    lightest_path(P, 50, 1, Bounds::DYNPROG, 2, monitor);
    // The first trial of round 1 finds paths, so the round needs two more trials without change.
    EXPECT_GE(std::count(monitor.texts.begin(), monitor.texts.end(), preheat_text(1, 10)), 3);
}

TEST(SearchTest, StopAtTheFirstPassReturnsNothingAndLaterStopsKeepWhatWasFound) {
    const Graph g = complete_network(8);
    const Problem P = make_problem(g, all_bits(8), all_bits(8), 3);
    RecordingMonitor first;
    first.stop_after = 2;
    const SearchResult none = lightest_path(P, 10, 1, Bounds::DYNPROG, 2, first);
    EXPECT_EQ(first.texts, (std::vector<std::string>{"Bounds computation", preheat_text(1, 10)}));
    EXPECT_EQ(none.outcome, SearchOutcome::STOPPED);
    EXPECT_TRUE(none.paths.entries.empty());
    EXPECT_EQ(none.preheat_trials, 0u);

    RecordingMonitor later;
    later.stop_after = 15;
    const SearchResult some = lightest_path(P, 10, 1, Bounds::DYNPROG, 2, later);
    EXPECT_EQ(later.texts.size(), 15u);
    EXPECT_EQ(some.outcome, SearchOutcome::STOPPED);
    EXPECT_EQ(some.preheat_trials + some.final_trials, 13u);
    EXPECT_FALSE(some.paths.entries.empty());
}

// The first colours of a search with two colours are 41 % 2, 18467 % 2, 6334 % 2: vertices 0 and 2
// differ, so the first pass finds the edge 0-2 exactly when that pass keeps it.
TEST(SearchTest, ProbabilityZeroRunsOnePassOnTheLightestTenth) {
    for (float weight : {1.0f, 20.0f}) {
        std::vector<EdgeSpec> edges = {{0, 2, weight}};
        for (unsigned i = 0; i < 9; ++i)
            edges.push_back({3 + i, 4 + i, float(10 + i)});
        const Graph g = make_network(13, edges);
        const Problem P = make_problem(g, bits_of(13, {0}), bits_of(13, {2}), 2, 0.0);
        RecordingMonitor monitor;
        const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor);
        EXPECT_EQ(monitor.texts, (std::vector<std::string>{"Bounds computation", preheat_text(1, 10)}));
        EXPECT_EQ(result.outcome, SearchOutcome::COMPLETED);
        EXPECT_EQ(result.paths.entries.size(), weight == 1.0f ? 1u : 0u) << "edge weight " << weight;
    }
}

TEST(SearchTest, CertaintyRunsAFullFinalSearch) {
    const Graph g = complete_network(6);
    const Problem P = make_problem(g, all_bits(6), all_bits(6), 3, 1.0);
    RecordingMonitor monitor;
    const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor);
    EXPECT_EQ(result.final_trials, trials_for_prob(3, 31, 1.0));
    EXPECT_GT(result.final_trials, trials_for_prob(3, 31, 0.999));
}

// With no memory at all a trial of path length 2 offers its first path and stops.
TEST(SearchTest, FinalSearchDropsAColourPerExhaustionDownToThePathLength) {
    const Graph g = complete_network(6);
    Problem P = make_problem(g, all_bits(6), all_bits(6), 2);
    P.auto_preheat = false;
    P.preheat_rounds = 0;
    RecordingMonitor monitor;
    testing::internal::CaptureStderr();
    const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: out of memory\n");
    EXPECT_EQ(result.outcome, SearchOutcome::OUT_OF_MEMORY);
    EXPECT_EQ(result.final_colors, 2u);
    EXPECT_FALSE(result.paths.entries.empty());
    // "trial 1 / T" of every colour count from 31 down to 2, in this order.
    std::size_t at = 0;
    for (unsigned c = 31; c >= 2; --c) {
        const std::string text = final_text(1, trials_for_prob(2, c, 0.999));
        while (at < monitor.texts.size() && monitor.texts[at] != text)
            ++at;
        ASSERT_LT(at, monitor.texts.size()) << "no pass with " << c << " colours";
    }
    EXPECT_EQ(monitor.texts.back(), final_text(1, 10)); // T for 2 of 2 colours
}

TEST(SearchTest, ExhaustionWithoutFallbackEndsTheSearchWithWhatWasFound) {
    const Graph g = complete_network(6);
    struct Case {
        bool auto_preheat;
        unsigned preheat_rounds;
        const char* message;
    };
    const std::vector<Case> cases = {
        {false, 1, "error: out of memory while preheating\n"},
        {false, 0, "error: out of memory\n"}, // no fallback colours: color_fallback off
    };
    for (const Case& c : cases) {
        Problem P = make_problem(g, all_bits(6), all_bits(6), 2);
        P.auto_preheat = c.auto_preheat;
        P.preheat_rounds = c.preheat_rounds;
        P.color_fallback = false;
        P.num_colors = 4;
        RecordingMonitor monitor;
        testing::internal::CaptureStderr();
        const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor, 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(result.outcome, SearchOutcome::OUT_OF_MEMORY);
        EXPECT_EQ(result.paths.entries.size(), 1u);
        EXPECT_EQ(result.preheat_trials + result.final_trials, 1u);
    }
}

//   Six light edges away from the start vertex 0 (weights 1..6), and 0 joined to four end vertices by
//   edges of weight 7: rounds 1 to 5 keep no edge at 0, round 6 keeps them all (threshold 7).
TEST(SearchTest, ExhaustionWhilePreheatingDoublesTheRoundsAndStartsAgain) {
    std::vector<EdgeSpec> edges;
    for (unsigned i = 0; i < 6; ++i)
        edges.push_back({5 + i, 6 + i, float(i + 1)});
    for (unsigned e = 1; e <= 4; ++e)
        edges.push_back({0, e, 7});
    const Graph g = make_network(12, edges);
    const Problem P = make_problem(g, bits_of(12, {0}), bits_of(12, {1, 2, 3, 4}), 2);
    RecordingMonitor monitor;
    monitor.stop_after = 100;
    testing::internal::CaptureStderr();
    const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const auto last_round_six = std::find(monitor.texts.rbegin(), monitor.texts.rend(), preheat_text(6, 10));
    ASSERT_NE(last_round_six, monitor.texts.rend());
    ASSERT_NE(last_round_six, monitor.texts.rbegin());
    EXPECT_EQ(*std::prev(last_round_six), preheat_text(1, 20));
    EXPECT_EQ(std::count(monitor.texts.begin(), monitor.texts.end(), preheat_text(7, 10)), 0);
    for (unsigned round = 1; round <= 5; ++round)
        EXPECT_EQ(std::count(monitor.texts.begin(), monitor.texts.end(), preheat_text(round, 10)), 2);
    EXPECT_EQ(result.outcome, SearchOutcome::STOPPED);
}

// Every edge has the same weight, so every pre-heating round keeps all of them and no number of rounds
// makes one fit in no memory at all: pre-heating ends after its first trial instead of doubling the
// rounds until the count wraps, and the final search falls back colour by colour.
TEST(SearchTest, PreheatingEndsWhenMoreRoundsCannotShrinkTheSubgraph) {
    std::vector<EdgeSpec> edges;
    for (unsigned u = 0; u < 6; ++u)
        for (unsigned v = u + 1; v < 6; ++v)
            edges.push_back({u, v, 1});
    const Problem P = make_problem(make_network(6, edges), all_bits(6), all_bits(6), 2);
    RecordingMonitor monitor;
    testing::internal::CaptureStderr();
    const SearchResult result = lightest_path(P, 5, 1, Bounds::DYNPROG, 2, monitor, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: out of memory\n");
    ASSERT_GE(monitor.texts.size(), 3u);
    EXPECT_EQ(monitor.texts[1], preheat_text(1, 10));
    EXPECT_EQ(monitor.texts[2], final_text(1, trials_for_prob(2, 31, 0.999)));
    EXPECT_EQ(result.preheat_trials, 1u);
    EXPECT_EQ(result.final_trials, 30u); // one failed trial with every colour count from 31 down to 2
    EXPECT_EQ(result.outcome, SearchOutcome::OUT_OF_MEMORY);
    EXPECT_FALSE(result.paths.entries.empty());
}

// The lightest path forms the sums -3e38, -1e38, 1e38, 0 from its start; summed from its end they pass
// FLT_MAX, which stopped the path recovery with an assertion.
TEST(SearchTest, WeightsNearTheFloatRangeGiveTheirPath) {
    const Graph g = make_network(5, {{0, 1, -3e38f}, {1, 2, 2e38f}, {2, 3, 2e38f}, {3, 4, -1e38f}});
    const Problem P = make_problem(g, all_bits(5), all_bits(5), 5);
    RecordingMonitor monitor;
    const SearchResult result = lightest_path(P, 50, 3, Bounds::DYNPROG, 2, monitor);
    EXPECT_EQ(result.outcome, SearchOutcome::COMPLETED);
    ASSERT_FALSE(result.paths.entries.empty());
    const std::vector<float> forwards = {-3e38f, 2e38f, 2e38f, -1e38f};
    for (const PathSet::Entry& e : result.paths.entries) {
        const bool reversed = e.path == (Path{4, 3, 2, 1, 0});
        EXPECT_TRUE(reversed || e.path == (Path{0, 1, 2, 3, 4}));
        float sum = 0.0f; // formed from the path's start, as the trial forms it
        for (unsigned i = 0; i < 4; ++i)
            sum = sum + forwards[reversed ? 3 - i : i];
        EXPECT_EQ(e.weight, sum);
    }
}

// Paths of 1e10 and more: a result list that is not full takes them, so the search must find them. On
// the chain of five edges of 3e9 the paths weigh 1.2e10; on the mixed one (a chain of 2.6e9 with two
// spurs of 5.2e9) they weigh 7.8e9, 1.04e10 and 1.3e10. Every path is listed once, in one direction.
//
//   0 --2.6e9-- 1 --2.6e9-- 2 --2.6e9-- 3 --2.6e9-- 4
//                           |           |
//                         5.2e9       5.2e9
//                           |           |
//                           6           5
TEST(SearchTest, PathsOfTenBillionAndMoreAreFound) {
    struct Listed {
        std::set<unsigned> vertices;
        float weight;
        bool operator==(const Listed&) const = default;
        bool operator<(const Listed& o) const {
            return weight != o.weight ? weight < o.weight : vertices < o.vertices;
        }
    };
    struct Case {
        const char* name;
        Graph g;
        unsigned k;
        std::vector<Listed> listed;
    };
    const float a = 2.6e9f, b = 5.2e9f;
    const std::vector<Case> cases = {
        {"chain of 3e9",
         make_network(6, {{0, 1, 3e9f}, {1, 2, 3e9f}, {2, 3, 3e9f}, {3, 4, 3e9f}, {4, 5, 3e9f}}),
         5,
         {{{0, 1, 2, 3, 4}, 1.2e10f}, {{1, 2, 3, 4, 5}, 1.2e10f}}},
        {"mixed",
         make_network(7, {{0, 1, a}, {1, 2, a}, {2, 3, a}, {3, 4, a}, {3, 5, b}, {2, 6, b}}),
         4,
         {{{0, 1, 2, 3}, a + a + a},
          {{1, 2, 3, 4}, a + a + a},
          {{0, 1, 2, 6}, a + a + b},
          {{1, 2, 3, 5}, a + a + b},
          {{2, 3, 4, 6}, a + a + b},
          {{2, 3, 5, 6}, b + a + b}}},
    };
    for (const Case& c : cases) {
        const unsigned n = c.g.num_vertices();
        for (unsigned threads : {1u, 4u}) {
            const Problem P = make_problem(c.g, all_bits(n), all_bits(n), c.k);
            RecordingMonitor monitor;
            const SearchResult result = lightest_path(P, 50, c.k, Bounds::DYNPROG, 2, monitor,
                                                      TRIAL_MEMORY_LIMIT, threads);
            EXPECT_EQ(result.outcome, SearchOutcome::COMPLETED) << c.name;
            std::vector<Listed> listed;
            for (const PathSet::Entry& e : result.paths.entries)
                listed.push_back({e.vertices, e.weight});
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, c.listed) << c.name << ", " << threads << " threads";
        }
    }
}

TEST(SearchTest, SameInputSameResultWhateverTheProcessDrawsMeanwhile) {
    std::vector<EdgeSpec> edges;
    std::mt19937 rng(107);
    for (unsigned i = 0; i < 120; ++i)
        edges.push_back({testnet::below(rng, 40), testnet::below(rng, 40),
                         testnet::weight_of_probability(float(1 + testnet::below(rng, 99)) / 100.0f)});
    const Graph g = make_network(40, edges);
    const Problem P = make_problem(g, all_bits(40), all_bits(40), 6);
    RecordingMonitor a, b;
    const SearchResult first = lightest_path(P, 20, 4, Bounds::DYNPROG, 2, a);
    std::srand(12345);
    for (int i = 0; i < 1000; ++i)
        (void)std::rand();
    const SearchResult second = lightest_path(P, 20, 4, Bounds::DYNPROG, 2, b);
    EXPECT_EQ(a.texts, b.texts);
    ASSERT_EQ(first.paths.entries.size(), second.paths.entries.size());
    ASSERT_FALSE(first.paths.entries.empty());
    for (auto x = first.paths.entries.begin(), y = second.paths.entries.begin();
         x != first.paths.entries.end(); ++x, ++y) {
        EXPECT_EQ(x->path, y->path);
        EXPECT_EQ(x->weight, y->weight);
    }
}

// A fixed search on a complete network: one pre-heating trial with k colours finds paths, then the
// final trial with 31 colours would grow far beyond the address space left to it. The system's refusal
// used to end the process with an uncaught std::bad_alloc.
TEST(SearchDeathTest, ARefusedAllocationEndsTheSearchWithThePathsFoundSoFar) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::mt19937 rng(11);
    std::vector<EdgeSpec> edges;
    for (unsigned u = 0; u < 60; ++u)
        for (unsigned v = u + 1; v < 60; ++v)
            edges.push_back({u, v, float(1 + testnet::below(rng, 100))});
    Problem P = make_problem(make_network(60, edges), all_bits(60), all_bits(60), 8);
    P.auto_preheat = false;
    P.preheat_rounds = 1;
    P.color_fallback = false;
    P.num_colors = 31;
    P.trials_from_probability = false;
    P.num_trials = 1;
    EXPECT_EXIT(
        {
            testnet::leave_address_space((std::size_t(32) << 20));
            RecordingMonitor monitor;
            const SearchResult result = lightest_path(P, 100000, 7, Bounds::DYNPROG, 2, monitor, 0xffffffffu);
            const bool as_expected = result.outcome == SearchOutcome::OUT_OF_MEMORY &&
                                     result.preheat_trials == 1 && !result.paths.entries.empty() &&
                                     monitor.texts.back() == final_text(1, 1);
            std::exit(as_expected ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^error: out of memory\n$");
}

} // namespace
