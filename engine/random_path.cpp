#include "random_path.h"

#include "bounds.h"
#include "colored_graph.h"
#include "debug.h"
#include "find_path.h"
#include "pathset.h"
#include "trial.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace {

// The generator of random() and random_path(), one per thread, each from the fixed start state.
thread_local Random15 generator;

// The chance with which random_path finds a path that exists.
constexpr double FIND_PROBABILITY = 0.999999;

// The passes after which random_path gives up on a network of n vertices: n times the count of
// trials_for_prob(k, k, FIND_PROBABILITY), formed by the same rule but without its cut to 32 bits
// (from k = 23 on the count no longer fits, and its low bits would end the passes anywhere), and
// saturating at 2^64 - 1.
std::uint64_t pass_limit(unsigned n, unsigned k) {
    const double g = std::exp(std::lgamma(double(k + 1u)) - double(k) * std::log(double(k))); // k! / k^k
    const double per_start = std::ceil(std::log1p(-FIND_PROBABILITY) / std::log1p(-g));
    const double passes = double(n) * per_start;
    if (!(passes < 0x1p64))
        return std::numeric_limits<std::uint64_t>::max();
    return std::uint64_t(passes);
}

} // namespace

unsigned random(unsigned n) {
    const unsigned r = generator.next();
    return unsigned(std::uint64_t(double(n) * double(r) * double(1.0f / 32768.0f)));
}

std::vector<unsigned> random_path(const Graph& G, unsigned path_length) {
    const unsigned n = G.num_vertices();
    const unsigned k = path_length;
    if (k < 2 || k > MAX_COLORS || n == 0)
        return {};

    // Every edge weighs 1, so every simple path of k vertices is a lightest one.
    Problem P;
    P.graph = G;
    for (auto& list : P.graph.adjacency)
        for (Graph::Edge& e : list)
            e.weight = 1.0f;
    P.path_length = k;
    const Bounds B(P, Bounds::NONE, 0);
    const std::vector<bool> end(n, true);
    ColoredGraph colored(P.graph);
    PathSet paths(1, 0);
    paths.update_worst_weight();
    std::vector<bool> start(n, false);
    TrialWorkspace workspace;

    const std::uint64_t limit = pass_limit(n, k);
    for (std::uint64_t pass = 0; pass < limit && paths.entries.empty(); ++pass) {
        for (unsigned v = 0; v < n; ++v)
            colored.colors[v] = generator.next() % k;
        const unsigned s = random(n);
        start[s] = true;
        info << "Finding random path pass " << pass << std::endl;
        // A pass that runs out of memory finds nothing, like one whose colouring does not suit.
        dynprog_trial(colored, start, end, k, k, paths, B, TRIAL_MEMORY_LIMIT, &workspace);
        start[s] = false;
    }
    if (paths.entries.empty())
        return {};
    LOMBIX_ASSERT(paths.best_weight() == path_length - 1);
    return paths.entries.begin()->path;
}
