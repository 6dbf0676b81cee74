/*
 * Prepares and runs the trials of a search's passes. A runner's working graph is cut to the edges
 * a pass allows and coloured from that pass's draws, then handed to the plain trial or, when the
 * problem has a query, to the query trial. The cut is remembered between passes, so consecutive
 * passes on the same subgraph only recolour it. The search's bounds must be built before a trial
 * runs, since they are dereferenced unchecked.
 */
#include "passes.h"

#include "debug.h"
#include "query_trial.h"

std::vector<Link> links_of(const Graph& net) {
    std::vector<Link> links;
    for (unsigned u = 0; u < net.num_vertices(); ++u)
        for (const Graph::Edge& e : net.adjacency[u])
            if (e.target > u)
                links.push_back({u, e.target, e.weight});
    return links;
}

void keep_light_edges(ColoredGraph& G, const std::vector<Link>& links, float thr) {
    G.clear_edges();
    for (const Link& l : links)
        if (l.w <= thr)
            G.connect(l.u, l.v, l.w);
}

Bounds bounds_ending_anywhere(const Problem& P, Bounds::Mode mode, unsigned depth) {
    Problem every_end = P;
    every_end.end_vertices.assign(P.graph.num_vertices(), true);
    return Bounds(every_end, mode, depth);
}

void end_out_of_memory(SearchResult& result, bool preheating) {
    std::fputs(preheating ? "error: out of memory while preheating\n" : "error: out of memory\n", stderr);
    result.outcome = SearchOutcome::OUT_OF_MEMORY;
}

void Search::progress_line(const Pass& pass, const DriverState& s, const PathSet& paths) const {
    if (!info.enabled)
        return;
    // Same test as in keep_light_edges, so the count matches the subgraph the trial runs on.
    const std::size_t edges = pass.whole
                                  ? net.num_edges()
                                  : std::size_t(std::count_if(links.begin(), links.end(), [&](const Link& l) {
                                        return l.w <= pass.thr;
                                    }));
    std::fprintf(stderr, "%7s %6lu/%6lu edges=%lu colors=%lu %luM %lu:[%10.8f,%10.8f]\n",
                 pass.preheat ? "preheat" : "trial", (unsigned long)(pass.preheat ? s.r : s.t),
                 (unsigned long)pass.of, (unsigned long)edges, (unsigned long)pass.c,
                 (unsigned long)(peak_mem_usage.load() >> 20),
                 (unsigned long)std::min<std::size_t>(max_paths, paths.entries.size()),
                 double(paths.best_weight()), double(paths.worst_weight));
}

bool TrialRunner::run(const Pass& pass, const Draws& draws, PathSet& set, TrialMode mode) {
    prepare(pass, draws);
    // Read only after prepare, which may have advanced the stamp.
    mode.graph_stamp = stamp;
    const Problem& P = search.P;
    return P.query.empty() ? dynprog_trial(G, P.start_vertices, P.end_vertices, search.k, pass.c, set,
                                           *search.B, search.memory_limit, workspace.get(), mode)
                           : query_trial(G, P.query, P.max_insertions, P.max_deletions, P.insertion_cost,
                                         P.deletion_cost, set, *search.B, workspace.get(), mode.log);
}

void TrialRunner::prepare(const Pass& pass, const Draws& draws) {
    if (!workspace)
        workspace = std::make_unique<TrialWorkspace>();
    if (!pass.whole) {
        // The trials of one round share their subgraph.
        if (!valid || whole || std::bit_cast<std::uint32_t>(thr) != std::bit_cast<std::uint32_t>(pass.thr)) {
            // Stays false until the lists are complete: if an allocation throws midway, the next
            // call rebuilds them.
            valid = false;
            ++stamp;
            keep_light_edges(G, search.links, pass.thr);
            thr = pass.thr;
        }
        whole = false;
    } else if (!valid || !whole) {
        valid = false;
        ++stamp;
        // Copied from the network rather than rebuilt from the links, which lack self-loops.
        G.adjacency = search.net.adjacency;
        whole = true;
    }
    valid = true;
    // Recoloured on every pass, even when the edges are reused. A draw of 17 with 5 colours gives
    // colour 2.
    for (unsigned i = 0; i < search.n; ++i)
        G.colors[i] = draws[i] % pass.c;
}
