// The search input record and the coarse clock.
#include "find_path.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(ProblemTest, DefaultsAreAnEmptySearchWithEverySwitchOn) {
    Problem p;
    EXPECT_EQ(p.graph.num_vertices(), 0u);
    EXPECT_TRUE(p.start_vertices.empty());
    EXPECT_TRUE(p.end_vertices.empty());
    EXPECT_TRUE(p.query.empty());
    EXPECT_EQ(p.path_length, 0u);
    EXPECT_TRUE(p.auto_preheat);
    EXPECT_TRUE(p.trials_from_probability);
    EXPECT_TRUE(p.color_fallback);
    EXPECT_EQ(p.preheat_rounds, 0u);
    EXPECT_EQ(p.num_colors, 0u);
}

TEST(ProblemTest, TimestampCountsWholeSecondsOfProcessorTime) {
    double first = timestamp();
    EXPECT_EQ(first, double(std::clock() / CLOCKS_PER_SEC));
    // Burn processor time until the count steps; it steps by exactly one.
    double next = first;
    while (next == first)
        next = timestamp();
    EXPECT_EQ(next, first + 1);
}

} // namespace
