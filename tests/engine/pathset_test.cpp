// The path set: threshold, similarity filter, spares and order.
#include "pathset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <set>

namespace {

using Path = std::vector<unsigned>;

// Runs over all of entries, so the spares beyond the capacity are compared too; shown below leaves
// them out.
std::vector<Path> paths_of(const PathSet& s) {
    std::vector<Path> paths;
    for (const PathSet::Entry& e : s.entries)
        paths.push_back(e.path);
    return paths;
}

// Stops at s.end(), which lies at most max_paths entries in, so the result is what a user of the
// set sees without spares.
std::vector<Path> shown(const PathSet& s) {
    std::vector<Path> paths;
    for (auto it = s.entries.begin(); it != s.end(); ++it)
        paths.push_back(it->path);
    return paths;
}

TEST(PathSetTest, CallSequenceWithCapacityTwoAndOverlapOne) {
    struct Step {
        Path path;
        float weight;
        std::vector<Path> entries; // whole set afterwards, in order
        float threshold;
    };
    // With two entries or more the threshold is the weight of the second one. The last offer
    // shares 3 and 4 with {3,4,5}, more than the one vertex allowed, but only 0 with {0,1,9}; it
    // goes in front, {0,1,9} becomes second and the threshold falls from 6 to 4.
    const std::vector<Step> steps = {
        {{0, 1, 2}, 5, {{0, 1, 2}}, 1e10f},
        {{3, 4, 5}, 7, {{0, 1, 2}, {3, 4, 5}}, 7},
        {{6, 7, 8}, 7, {{0, 1, 2}, {3, 4, 5}}, 7},            // 7 >= threshold 7
        {{6, 7, 8}, 6, {{0, 1, 2}, {6, 7, 8}, {3, 4, 5}}, 6}, // the spare {3,4,5} stays
        {{0, 1, 9}, 4, {{0, 1, 9}, {6, 7, 8}, {3, 4, 5}}, 6}, // evicts the heavier {0,1,2}
        {{0, 1, 3}, 4, {{0, 1, 9}, {6, 7, 8}, {3, 4, 5}}, 6}, // {0,1,9} is as light: refused
        {{0, 3, 4}, 1, {{0, 3, 4}, {0, 1, 9}, {6, 7, 8}}, 4}, // evicts {3,4,5}
    };
    PathSet s(2, 1);
    EXPECT_EQ(s.best_weight(), FLT_MAX);
    EXPECT_EQ(s.worst_weight, 1e10f);
    EXPECT_TRUE(s.end() == s.entries.end());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        s.add(steps[i].path, steps[i].weight);
        EXPECT_EQ(paths_of(s), steps[i].entries) << "after step " << i;
        EXPECT_EQ(s.worst_weight, steps[i].threshold) << "after step " << i;
    }
    EXPECT_EQ(shown(s), (std::vector<Path>{{0, 3, 4}, {0, 1, 9}}));
    EXPECT_EQ(s.best_weight(), 1.0f);
}

// With max_common 0 or 1 the similarity filter refuses the repeat, as its weight is no lower. With
// 3 the three shared vertices are within the limit, so only the uniqueness of entries keeps it
// out.
TEST(PathSetTest, AnEqualEntryChangesNothing) {
    for (unsigned max_common : {0u, 1u, 3u}) {
        PathSet s(5, max_common);
        s.add({1, 2, 3}, 2);
        s.add({1, 2, 3}, 2);
        EXPECT_EQ(s.entries.size(), 1u) << max_common;
    }
}

// Both first weights exceed the initial threshold of 1e10, which must not be applied before three
// entries are held. The third offer fills the set, and the heaviest entry then sets the threshold.
TEST(PathSetTest, AnyWeightIsAcceptedWhileNotFull) {
    PathSet s(3, 3);
    s.add({1, 2}, INFINITY);
    s.add({3, 4}, 5e10f);
    EXPECT_EQ(s.entries.size(), 2u);
    EXPECT_EQ(s.worst_weight, 1e10f);
    s.add({5, 6}, 1);
    EXPECT_EQ(s.worst_weight, INFINITY);
}

// Parallel edges give one vertex sequence several weights, and a search from and to every vertex finds
// it in both directions: whatever the overlap limit, the set keeps one entry of it, the lightest (of
// equal ones, the first offered), and a heavier copy takes neither a place nor a spare.
TEST(PathSetTest, APathAndItsCopiesTakeOneEntry) {
    const unsigned SKIP = 0x7fff;
    struct Offer {
        Path path;
        float weight;
    };
    struct Case {
        unsigned max_common;
        std::vector<Offer> offers;
        std::vector<Path> entries;
        std::vector<float> weights;
        float threshold;
    };
    const std::vector<Case> cases = {
        {100, {{{1, 2, 3}, 5}, {{1, 2, 3}, 6}}, {{1, 2, 3}}, {5}, 1e10f}, // heavier copy
        {100, {{{1, 2, 3}, 5}, {{3, 2, 1}, 6}}, {{1, 2, 3}}, {5}, 1e10f}, // backwards
        {100, {{{1, 2, 3}, 5}, {{3, 2, 1}, 4}}, {{3, 2, 1}}, {4}, 1e10f}, // lighter one replaces
        {100, {{{3, 2, 1}, 5}, {{1, 2, 3}, 5}}, {{3, 2, 1}}, {5}, 1e10f}, // equal: the first stays
        {100,
         {{{1, 2, 3}, 5}, {{1, 2, 3}, 6}, {{4, 5, 6}, 7}},
         {{1, 2, 3}, {4, 5, 6}},
         {5, 7},
         7}, // no place
        {100,
         {{{1, 2, 3}, 5}, {{2, 1, 3}, 6}},
         {{1, 2, 3}, {2, 1, 3}},
         {5, 6},
         6}, // other order: another path
        {100,
         {{{5, SKIP, 0u - 7u}, 2}, {{0u - 7u, SKIP, 5}, 1}},
         {{0u - 7u, SKIP, 5}},
         {1},
         1e10f},                                                        // query path
        {1, {{{1, 2, 3}, 5}, {{3, 2, 1}, 4}}, {{3, 2, 1}}, {4}, 1e10f}, // the filter said so already
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        PathSet s(2, c.max_common);
        for (const Offer& o : c.offers)
            s.add(o.path, o.weight);
        EXPECT_EQ(paths_of(s), c.entries) << "case " << i;
        std::vector<float> weights;
        for (const PathSet::Entry& e : s.entries)
            weights.push_back(e.weight);
        EXPECT_EQ(weights, c.weights) << "case " << i;
        EXPECT_EQ(s.worst_weight, c.threshold) << "case " << i;
        // The refusal test of the finishing parts agrees: every offer made is refused now.
        PathSet::Probe probe;
        for (const Offer& o : c.offers)
            EXPECT_NE(s.refuser_of(o.path, o.weight, probe), nullptr) << "case " << i;
    }
}

// The trials prune by nothing while the set is not full (its reported 1e10 is no bound on what it
// accepts), and by the reported threshold once it is, whatever that is.
TEST(PathSetTest, PruningThresholdIsInfiniteUntilTheSetIsFull) {
    const float INF = std::numeric_limits<float>::infinity();
    PathSet s(2, 0);
    EXPECT_EQ(s.pruning_threshold(), INF);
    s.add({1, 2}, 3e10f);
    EXPECT_EQ(s.worst_weight, 1e10f);
    EXPECT_EQ(s.pruning_threshold(), INF);
    s.add({3, 4}, 1e10f);
    EXPECT_EQ(s.pruning_threshold(), 3e10f);
    s.add({5, 6}, 2);
    EXPECT_EQ(s.worst_weight, 1e10f); // now the weight of the second entry
    EXPECT_EQ(s.pruning_threshold(), 1e10f);
    // An eviction that leaves fewer than the capacity: nothing prunes again.
    PathSet t(2, 1);
    t.add({1, 2, 3}, 5);
    t.add({4, 5, 6}, 6);
    ASSERT_EQ(t.pruning_threshold(), 6.0f);
    t.add({1, 2, 4, 5}, 1); // similar to both, lighter than both
    EXPECT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.pruning_threshold(), INF);
}

TEST(PathSetTest, EqualWeightsWithoutSimilarityAreBothKeptInPathOrder) {
    PathSet s(5, 1);
    s.add({1, 4, 5}, 3);
    s.add({1, 2, 3}, 3);
    EXPECT_EQ(paths_of(s), (std::vector<Path>{{1, 2, 3}, {1, 4, 5}}));
}

TEST(PathSetTest, KeepsTwentySparesBeyondTheCapacity) {
    PathSet s(1, 0);
    // The pairs are disjoint because max_common 0 would make a single shared vertex count as
    // similar. Weights fall from 100 to 79, so each offer beats the threshold and enters at the
    // front.
    for (unsigned i = 0; i < 22; ++i)
        s.add({2 * i, 2 * i + 1}, float(100 - i));
    ASSERT_EQ(s.entries.size(), 21u);
    EXPECT_EQ(s.entries.begin()->weight, 79.0f);
    EXPECT_EQ(std::prev(s.entries.end())->weight, 99.0f); // the first offered (100) was dropped
    EXPECT_EQ(s.worst_weight, 79.0f);
    EXPECT_EQ(shown(s).size(), 1u);
}

TEST(PathSetTest, QueryPathsCompareByTheirRealVertices) {
    const unsigned SKIP = 0x7fff;
    // 0u - 7u wraps to the bit pattern of -7, which counts as vertex 7; the skip marker adds no
    // vertex.
    PathSet::Entry e({5, SKIP, 0u - 7u, 9}, 1);
    EXPECT_EQ(e.vertices, (std::set<unsigned>{5, 7, 9}));

    PathSet s(5, 1);
    s.add({5, SKIP, 0u - 7u}, 1);
    s.add({7, 5, 2}, 2);    // shares 5 and 7: refused
    // The marker is in both paths: counted as a vertex it would make two in common and the offer
    // would be refused.
    s.add({SKIP, 5, 3}, 2); // shares only 5
    EXPECT_EQ(s.entries.size(), 2u);
}

// Whether a kept entry is similar to an offered one as the rule is written: it shares more than
// max_common vertices, or it is the same path (forwards or backwards).
bool similar_as_written(const PathSet& s, const PathSet::Entry& offered, const PathSet::Entry& kept) {
    const Path backwards(offered.path.rbegin(), offered.path.rend());
    return intersection_size(offered.vertices, kept.vertices) > s.max_common || kept.path == offered.path ||
           kept.path == backwards;
}

// The insertion rule as written: one walk that remembers the similar entries, with set intersections.
void reference_add(PathSet& s, const Path& path, float weight) {
    if (s.entries.size() >= s.max_paths && weight >= s.worst_weight)
        return;
    PathSet::Entry e(path, weight);
    std::vector<std::set<PathSet::Entry>::iterator> similar;
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        if (similar_as_written(s, e, *it)) {
            if (weight >= it->weight)
                return;
            similar.push_back(it);
        }
    for (auto it : similar)
        s.entries.erase(it);
    s.entries.insert(e);
    if (s.entries.size() > s.max_paths + SPARE_ENTRIES)
        s.entries.erase(std::prev(s.entries.end()));
    s.update_worst_weight();
}

// Random offers, with repeated vertices, skipped and negated query positions and paths longer than
// 64 vertices, keep the set exactly as the rule as written does; so does a copy taken on the way (it
// indexes its own entries) and one assigned over an older set. The refusal test answers as the rule
// does, and the set names every entry it removes.
TEST(PathSetTest, AgreesWithTheInsertionRuleAsWritten) {
    std::mt19937 rng(104);
    for (unsigned round = 0; round < 60; ++round) {
        const bool large = round % 3 == 2;
        const unsigned capacity = large ? 30 + rng() % 100 : 1 + rng() % 8, overlap = rng() % 6;
        PathSet fast(capacity, overlap), reference(capacity, overlap);
        PathSet::Probe probe;
        std::vector<const PathSet::Entry*> removed;
        fast.removed = &removed;
        std::optional<PathSet> copy;
        PathSet assigned(1, 0);
        assigned.add({1, 2}, 1);
        for (unsigned offer = 0; offer < (large ? 3000u : 300u); ++offer) {
            if (offer == 150) {
                copy.emplace(fast);
                assigned = fast;
            }
            Path path(rng() % 10 == 0 ? 60 + rng() % 20 : 2 + rng() % 6);
            for (unsigned& x : path) {
                const unsigned roll = rng() % 20;
                x = roll == 0   ? 0x7fffu
                    : roll == 1 ? 0u - (rng() % 12)
                                : rng() % (path.size() > 50 ? 90 : 12);
            }
            if (!reference.entries.empty() && rng() % 8 == 0) { // a kept path again, maybe backwards
                path = std::next(reference.entries.begin(), std::ptrdiff_t(rng() % reference.entries.size()))
                           ->path;
                if (rng() % 2)
                    std::reverse(path.begin(), path.end());
            }
            const float weight = float(rng() % 50);
            // The refusal test finds a similar entry at most as heavy whenever there is one.
            const PathSet::Entry offered(path, weight);
            bool refused = false;
            for (const PathSet::Entry& e : reference.entries)
                refused |= similar_as_written(reference, offered, e) && weight >= e.weight;
            const PathSet::Entry* by = fast.refuser_of(path, weight, probe);
            ASSERT_EQ(by != nullptr, refused) << "round " << round << ", offer " << offer;
            if (by) {
                EXPECT_TRUE(similar_as_written(reference, offered, *by));
                EXPECT_GE(weight, by->weight);
            }
            std::set<const PathSet::Entry*> before;
            for (const PathSet::Entry& e : fast.entries)
                before.insert(&e);
            const std::uint64_t revision = fast.revision();
            removed.clear();
            fast.add(path, weight);
            reference_add(reference, path, weight);
            if (by) {
                EXPECT_EQ(fast.revision(), revision) << "round " << round << ", offer " << offer;
            }
            if (fast.revision() != revision)
                probe.forget();
            // The removal record names exactly the entries that went.
            std::set<const PathSet::Entry*> after;
            for (const PathSet::Entry& e : fast.entries)
                after.insert(&e);
            for (const PathSet::Entry* e : removed)
                EXPECT_EQ(after.count(e), 0u) << "round " << round << ", offer " << offer;
            for (const PathSet::Entry* e : before)
                if (!after.count(e)) {
                    EXPECT_EQ(std::count(removed.begin(), removed.end(), e), 1)
                        << "round " << round << ", offer " << offer;
                }
            ASSERT_EQ(paths_of(fast), paths_of(reference)) << "round " << round << ", offer " << offer;
            ASSERT_EQ(fast.worst_weight, reference.worst_weight);
            if (copy) {
                copy->add(path, weight);
                assigned.add(path, weight);
                ASSERT_EQ(paths_of(*copy), paths_of(reference)) << "round " << round << ", offer " << offer;
                ASSERT_EQ(paths_of(assigned), paths_of(reference))
                    << "round " << round << ", offer " << offer;
            }
        }
    }
}

TEST(PathSetTest, IntersectionSize) {
    EXPECT_EQ(intersection_size(std::set<unsigned>{}, std::set<unsigned>{}), 0u);
    EXPECT_EQ(intersection_size(std::set<unsigned>{1, 2, 3}, std::set<unsigned>{2, 3, 4}), 2u);
}

} // namespace
