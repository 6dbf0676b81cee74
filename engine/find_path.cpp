#include "find_path.h"

#include "colored_graph.h"
#include "debug.h"
#include "query_trial.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <new>

unsigned peak_mem_usage = 0;

double timestamp() { return double(std::clock() / CLOCKS_PER_SEC); }

// The network's edges from their smaller end, in the order of its lists, self-loops left out: what a
// pre-heating subgraph is built from.
struct Link {
    unsigned u, v;
    float w;
};

static std::vector<Link> links_of(const Graph& net) {
    std::vector<Link> links;
    for (unsigned u = 0; u < net.num_vertices(); ++u)
        for (const Graph::Edge& e : net.adjacency[u])
            if (e.target > u)
                links.push_back({u, e.target, e.weight});
    return links;
}

// The working copy gets, for a pre-heating round, the edges whose weight is at most thr, connected in
// the order of `links`, so every list comes out as a fresh copy of the network connected that way
// would. Parallel edges are kept. The lists keep their storage between passes.
static void keep_light_edges(ColoredGraph& G, const std::vector<Link>& links, float thr) {
    G.clear_edges();
    for (const Link& l : links)
        if (l.w <= thr)
            G.connect(l.u, l.v, l.w);
}

// The bounds of a search with a query. The query trial lets an alignment end at any vertex, while the
// lightest-walk bounds assume that a path ends at an end vertex: built from the given end set, they
// could exceed what an alignment ending elsewhere still weighs and prune it.
static Bounds bounds_ending_anywhere(const Problem& P, Bounds::Mode mode, unsigned depth) {
    Problem every_end = P;
    every_end.end_vertices.assign(P.graph.num_vertices(), true);
    return Bounds(every_end, mode, depth);
}

float preheat_threshold(const std::vector<float>& weights, unsigned r, unsigned R) {
    LOMBIX_ASSERT(!weights.empty());
    const double frac = double(r + 1) / double(R);
    const std::size_t idx = std::uint32_t(double(weights.size()) * frac + 0.5);
    return idx < weights.size() ? weights[idx] : weights.back();
}

// Whether a plain search can find anything at all: a path needs k distinct vertices, a start vertex and
// an end vertex.
static bool can_find_paths(const Problem& P) {
    const auto any = [](const std::vector<bool>& bits) {
        return std::find(bits.begin(), bits.end(), true) != bits.end();
    };
    return P.graph.num_vertices() >= P.path_length && any(P.start_vertices) && any(P.end_vertices);
}

// The search itself; `preheating` tells the caller which phase an allocation failure came from.
static void run_search(const Problem& P, unsigned max_paths, Bounds::Mode mode, unsigned depth,
                       SearchMonitor& monitor, unsigned memory_limit, SearchResult& result,
                       bool& preheating) {
    const Graph& net = P.graph;
    const unsigned n = net.num_vertices();
    const unsigned k = P.path_length;

    std::vector<float> weights;
    weights.reserve(std::size_t(net.num_edges()) * 2);
    for (const auto& list : net.adjacency)
        for (const Graph::Edge& e : list)
            weights.push_back(e.weight);
    std::sort(weights.begin(), weights.end());

    monitor.show_status("Bounds computation");
    PathSet& paths = result.paths;
    paths.update_worst_weight();
    const Bounds B = P.query.empty() ? Bounds(P, mode, depth) : bounds_ending_anywhere(P, mode, depth);

    unsigned R = P.auto_preheat ? 10 : P.preheat_rounds; // pre-heating rounds
    unsigned r = 0;                                      // current round; pre-heating while r < R
    unsigned same = 0;                                   // trials in a row that changed nothing
    unsigned& fc = result.final_colors;                  // colours of the final search
    unsigned t = 0;                                      // final trials done with fc colours
    unsigned T = 0;                                      // trial count of the current pass

    Random15 rng;
    // One working copy for the whole search: every pass recolours it, and pre-heating rounds replace
    // its edges by a share of the network's.
    ColoredGraph G(net);
    const std::vector<Link> links = links_of(net);
    bool whole = true;      // G holds every edge of the network
    float light_thr = 0.0f; // otherwise G holds the edges up to this weight
    TrialWorkspace workspace;
    do {
        const bool preheat = r < R;
        preheating = preheat;
        if (preheat && r + 1 < R) {
            // The trials of one round share their subgraph.
            const float thr = weights.empty() ? 0.0f : preheat_threshold(weights, r, R);
            if (whole || thr != light_thr)
                keep_light_edges(G, links, thr);
            light_thr = thr;
            whole = false;
        } else if (!whole) {
            G.adjacency = net.adjacency;
            whole = true;
        }
        const unsigned c = preheat ? k : fc;
        T = P.trials_from_probability ? trials_for_prob(k, c, P.success_probability) : P.num_trials;
        for (unsigned i = 0; i < n; ++i)
            G.colors[i] = rng.next() % c;

        monitor.show_status(std::string(preheat ? "Pre-heating" : "Final search") + " - trial " +
                            std::to_string(preheat ? r + 1 : t + 1) + " / " +
                            std::to_string(preheat ? R : T));
        if (monitor.stop_requested()) {
            result.outcome = SearchOutcome::STOPPED;
            break;
        }
        if (info.enabled)
            std::fprintf(stderr, "%7s %6lu/%6lu edges=%lu colors=%lu %luM %lu:[%10.8f,%10.8f]\n",
                         preheat ? "preheat" : "trial", (unsigned long)(preheat ? r : t),
                         (unsigned long)(preheat ? R : T), (unsigned long)G.num_edges(), (unsigned long)c,
                         (unsigned long)(peak_mem_usage >> 20),
                         (unsigned long)std::min<std::size_t>(max_paths, paths.entries.size()),
                         double(paths.best_weight()), double(paths.worst_weight));

        const std::size_t before_count = std::min<std::size_t>(max_paths, paths.entries.size());
        const float before_worst = paths.worst_weight;
        const bool ok = P.query.empty()
                            ? dynprog_trial(G, P.start_vertices, P.end_vertices, k, c, paths, B, memory_limit,
                                            &workspace)
                            : query_trial(G, P.query, P.max_insertions, P.max_deletions, P.insertion_cost,
                                          P.deletion_cost, paths, B, &workspace);
        ++(preheat ? result.preheat_trials : result.final_trials);
        const bool changed = std::min<std::size_t>(max_paths, paths.entries.size()) != before_count ||
                             paths.worst_weight != before_worst; // a NaN on either side counts as a change

        if (!preheat) {
            if (ok) {
                ++t;
            } else if (!P.color_fallback || c == k) {
                std::fputs("error: out of memory\n", stderr);
                result.outcome = SearchOutcome::OUT_OF_MEMORY;
                break;
            } else {
                --fc;
                t = 0;
            }
        } else if (ok) {
            if (!P.auto_preheat) {
                ++r;
            } else if (changed) {
                same = 0;
            } else if (++same == 2) {
                ++r;
                same = 0;
            }
        } else if (!P.auto_preheat) {
            std::fputs("error: out of memory while preheating\n", stderr);
            result.outcome = SearchOutcome::OUT_OF_MEMORY;
            break;
        } else if (R > std::numeric_limits<unsigned>::max() / 2 || weights.empty() ||
                   preheat_threshold(weights, 0, 2 * R) == (whole ? weights.back() : light_thr)) {
            // Twice the rounds would run the next trial on the very subgraph that did not fit (many
            // edges of the lightest weight, say), and so on until the count wraps: the final search
            // with its colour fallback is the only way on.
            r = R;
        } else {
            R = 2 * R;
            r = 0;
        }
    } while (t < T);
}

SearchResult lightest_path(const Problem& P, unsigned max_paths, unsigned max_common, Bounds::Mode mode,
                           unsigned depth, SearchMonitor& monitor, unsigned memory_limit) {
    const unsigned n = P.graph.num_vertices();
    const unsigned k = P.path_length;
    LOMBIX_ASSERT(k >= 1 && k <= MAX_COLORS);
    LOMBIX_ASSERT(P.start_vertices.size() == n);
    LOMBIX_ASSERT(P.end_vertices.size() == n);
    LOMBIX_ASSERT(P.color_fallback || (P.num_colors >= 1 && P.num_colors <= MAX_COLORS));
    // A plain path holds vertex ids, and the path set reads SKIPPED_POSITION as no vertex.
    LOMBIX_ASSERT(!P.query.empty() || n <= SKIPPED_POSITION);

    SearchResult result{PathSet(max_paths, max_common)};
    result.final_colors = P.color_fallback ? MAX_COLORS : P.num_colors;
    if (P.query.empty() && !can_find_paths(P))
        return result;
    bool preheating = true;
    try {
        run_search(P, max_paths, mode, depth, monitor, memory_limit, result, preheating);
    } catch (const std::bad_alloc&) {
        // The system refused memory before the pool limit was reached: the search ends as it would
        // at that limit without a fallback, with every path found until then.
        std::fputs(preheating ? "error: out of memory while preheating\n" : "error: out of memory\n", stderr);
        result.outcome = SearchOutcome::OUT_OF_MEMORY;
    }
    return result;
}
