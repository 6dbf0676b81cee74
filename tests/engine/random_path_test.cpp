// Random integers and random simple paths: the generator they draw from, the paths of networks that
// are themselves paths or multigraphs, and the end of the passes where no path exists.
#include "networks.h"
#include "random_path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <thread>
#include <type_traits>

namespace {

using testnet::make_network;
using Path = std::vector<unsigned>;

// Runs `f` on a thread of its own, whose generator starts from the fixed state.
template <typename F> void on_new_thread(F f) { std::thread(f).join(); }

// A simple path of k vertices of g along its edges.
void expect_simple_path(const Graph& g, const Path& p, unsigned k, const std::string& what) {
    ASSERT_EQ(p.size(), k) << what;
    EXPECT_EQ(std::set<unsigned>(p.begin(), p.end()).size(), k) << what << ": not simple";
    for (unsigned i = 0; i + 1 < k; ++i)
        EXPECT_NE(g.edge_weight(p[i], p[i + 1]), std::numeric_limits<float>::infinity())
            << what << ": " << p[i] << " and " << p[i + 1] << " not adjacent";
}

TEST(RandomTest, DrawsBelowNFromTheThreadsOwnGenerator) {
    static_assert(std::is_same_v<decltype(random(1)), unsigned>, "random(1) must be the engine's draw");
    on_new_thread([] {
        Random15 reference;
        for (unsigned i = 0; i < 100; ++i)
            EXPECT_EQ(random(32768), reference.next()); // n x r / 32768 is r itself
        for (unsigned i = 0; i < 100; ++i)
            EXPECT_EQ(random(2), reference.next() >> 14);
        for (unsigned i = 0; i < 100; ++i)
            EXPECT_EQ(random(1000000), unsigned(std::uint64_t(1000000) * reference.next() / 32768));
        EXPECT_EQ(random(0xffffffffu), unsigned(std::uint64_t(0xffffffffu) * reference.next() / 32768));
    });
    for (unsigned i = 0; i < 1000; ++i) {
        EXPECT_EQ(random(1), 0u);
        EXPECT_EQ(random(0), 0u);
        EXPECT_LT(random(3), 3u);
        EXPECT_LT(random(32769), 32769u);
    }
    // Every thread starts afresh: two threads draw the same values, whatever this one drew.
    std::vector<unsigned> first, second;
    on_new_thread([&] {
        for (unsigned i = 0; i < 10; ++i)
            first.push_back(random(100));
    });
    on_new_thread([&] {
        for (unsigned i = 0; i < 10; ++i)
            second.push_back(random(100));
    });
    EXPECT_EQ(first, second);
}

TEST(RandomPathTest, ANetworkThatIsAPathGivesItFromOneOfItsEnds) {
    for (unsigned k : {2u, 3u, 5u, 7u}) {
        // 0 - 1 - ... - (k - 1), with weights that random_path disregards
        std::vector<testnet::EdgeSpec> edges;
        for (unsigned v = 0; v + 1 < k; ++v)
            edges.push_back({v, v + 1, float(v) + 0.5f});
        const Graph g = make_network(k, edges);
        Path forward(k), backward(k);
        for (unsigned v = 0; v < k; ++v)
            forward[v] = backward[k - 1 - v] = v;
        std::set<Path> seen;
        on_new_thread([&] {
            for (unsigned run = 0; run < 20; ++run)
                seen.insert(random_path(g, k));
        });
        for (const Path& p : seen)
            EXPECT_TRUE(p == forward || p == backward) << "k = " << k;
        EXPECT_EQ(seen.size(), 2u) << "k = " << k << ": both ends start a path sooner or later";
    }
}

TEST(RandomPathTest, MultigraphsGiveSimplePathsAlongTheirEdges) {
    //   0 === 1 --- 2 --- 3      0-1 twice, self-loops at 1 and 4, and 2 - 4 - 5
    //               |
    //               4 --- 5
    const Graph g = make_network(
        6, {{0, 1, 3}, {1, 0, 0.5f}, {1, 1, 0.1f}, {1, 2, 2}, {2, 3, 9}, {2, 4, 1}, {4, 4, 7}, {4, 5, 1}});
    const Graph before = g;
    on_new_thread([&] {
        for (unsigned k = 2; k <= 5; ++k)
            for (unsigned run = 0; run < 10; ++run)
                expect_simple_path(g, random_path(g, k), k, "k = " + std::to_string(k));
    });
    EXPECT_EQ(g.adjacency[0][0].weight, before.adjacency[0][0].weight); // G is not changed
    // The same thread state gives the same path.
    Path a, b;
    on_new_thread([&] { a = random_path(g, 4); });
    on_new_thread([&] { b = random_path(g, 4); });
    EXPECT_EQ(a, b);
}

TEST(RandomPathTest, WithoutSuchAPathItGivesUpAfterBoundedPassesAndBadLengthsGiveNothing) {
    // 0 - 1 - 2 - 3: no simple path of 5 vertices, and none of 2 in a network without edges.
    const Graph line = make_network(4, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}});
    Graph no_edges = line;
    no_edges.clear_edges();
    struct Row {
        const Graph* g;
        unsigned length;
        const char* what;
    };
    const Row rows[] = {
        {&line, 5, "longer than the network"},
        {&no_edges, 2, "no edges"},
        {&line, 0, "length 0"},
        {&line, 1, "length 1"},
        {&line, 32, "length 32"},
        {&line, 1000, "length 1000"},
    };
    for (const Row& r : rows)
        on_new_thread([&] { EXPECT_TRUE(random_path(*r.g, r.length).empty()) << r.what; });
    on_new_thread([] { EXPECT_TRUE(random_path(Graph(), 3).empty()) << "empty network"; });

    // n x trials_for_prob(k, k, 0.999999) passes of n + 1 draws each, then it stops.
    on_new_thread([&] {
        const std::uint64_t passes = 4ull * trials_for_prob(5, 5, 0.999999);
        Random15 reference;
        for (std::uint64_t i = 0; i < passes * 5; ++i)
            reference.next();
        EXPECT_TRUE(random_path(line, 5).empty());
        EXPECT_EQ(random(32768), reference.next());
    });
}

} // namespace
