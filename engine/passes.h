// The passes of one search, what every pass reads and a thread's working copy that runs a pass's
// trial: what the search on one thread and the search on several threads (run_ahead.h) share.
#pragma once

#include "colored_graph.h"
#include "find_path.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The network's edges from their smaller end, in the order of its lists, self-loops left out: what a
// pre-heating subgraph is built from.
struct Link {
    unsigned u, v;
    float w;
};
std::vector<Link> links_of(const Graph& net);

// The working copy gets, for a pre-heating round, the edges whose weight is at most thr, connected in
// the order of `links`, so every list comes out as a fresh copy of the network connected that way
// would. Parallel edges are kept. The lists keep their storage between passes.
void keep_light_edges(ColoredGraph& G, const std::vector<Link>& links, float thr);

// The bounds of a search with a query. The query trial lets an alignment end at any vertex, while the
// lightest-walk bounds assume that a path ends at an end vertex: built from the given end set, they
// could exceed what an alignment ending elsewhere still weighs and prune it.
Bounds bounds_ending_anywhere(const Problem& P, Bounds::Mode mode, unsigned depth);

// Where the driver stands between two passes.
struct DriverState {
    unsigned R;        // pre-heating rounds
    unsigned r = 0;    // current round; pre-heating while r < R
    unsigned same = 0; // trials in a row that changed nothing
    unsigned fc;       // colours of the final search
    unsigned t = 0;    // final trials done with fc colours
};

// One pass as the state before it gives it: what its trial runs on and what its status text says.
struct Pass {
    bool preheat;
    bool whole; // the trial runs on the whole network, otherwise on the edges up to thr
    float thr;
    unsigned c;         // colours
    unsigned T;         // trial count: the search goes on while t stays below it
    unsigned shown, of; // the round or trial number (from 1) and the rounds or trials of the text

    // Whether a trial of this pass and one of `other` run on the same subgraph with as many colours.
    bool same_trial(const Pass& other) const {
        return whole == other.whole && c == other.c &&
               (whole || std::bit_cast<std::uint32_t>(thr) == std::bit_cast<std::uint32_t>(other.thr));
    }

    std::string status() const {
        return std::string(preheat ? "Pre-heating" : "Final search") + " - trial " + std::to_string(shown) +
               " / " + std::to_string(of);
    }
};

enum class Next { GO_ON, OUT_OF_MEMORY, OUT_OF_MEMORY_PREHEATING };

// What every pass of one search reads: the input, the sorted weights, the edge list of the pre-heating
// subgraphs and the bounds. Nothing changes once the bounds are built, so every thread reads it.
struct Search {
    const Problem& P;
    const Graph& net;
    const unsigned n, k, max_paths, memory_limit;
    std::vector<float> weights;
    std::vector<Link> links;
    std::optional<Bounds> B;

    Search(const Problem& P, unsigned max_paths, unsigned memory_limit)
        : P(P), net(P.graph), n(net.num_vertices()), k(P.path_length), max_paths(max_paths),
          memory_limit(memory_limit) {
        weights.reserve(std::size_t(net.num_edges()) * 2);
        for (const auto& list : net.adjacency)
            for (const Graph::Edge& e : list)
                weights.push_back(e.weight);
        std::sort(weights.begin(), weights.end());
        links = links_of(net);
    }

    void build_bounds(Bounds::Mode mode, unsigned depth) {
        B.emplace(P.query.empty() ? Bounds(P, mode, depth) : bounds_ending_anywhere(P, mode, depth));
    }

    DriverState start_state() const {
        DriverState s;
        s.R = P.auto_preheat ? 10 : P.preheat_rounds;
        s.fc = P.color_fallback ? MAX_COLORS : P.num_colors;
        return s;
    }

    Pass pass_of(const DriverState& s) const {
        Pass p;
        p.preheat = s.r < s.R;
        // The last round runs on the whole network.
        p.whole = !(p.preheat && s.r + 1 < s.R);
        p.thr = p.whole || weights.empty() ? 0.0f : preheat_threshold(weights, s.r, s.R);
        p.c = p.preheat ? k : s.fc;
        p.T = P.trials_from_probability ? trials_for_prob(k, p.c, P.success_probability) : P.num_trials;
        p.shown = p.preheat ? s.r + 1 : s.t + 1;
        p.of = p.preheat ? s.R : p.T;
        return p;
    }

    // The state after a trial of `pass` that ended `ok` and `changed` the result (its count of listed
    // paths or its threshold).
    Next advance(DriverState& s, const Pass& pass, bool ok, bool changed) const {
        if (!pass.preheat) {
            if (ok) {
                ++s.t;
            } else if (!P.color_fallback || pass.c == k) {
                return Next::OUT_OF_MEMORY;
            } else {
                --s.fc;
                s.t = 0;
            }
        } else if (ok) {
            if (!P.auto_preheat) {
                ++s.r;
            } else if (changed) {
                s.same = 0;
            } else if (++s.same == 2) {
                ++s.r;
                s.same = 0;
            }
        } else if (!P.auto_preheat) {
            return Next::OUT_OF_MEMORY_PREHEATING;
        } else if (s.R > std::numeric_limits<unsigned>::max() / 2 || weights.empty() ||
                   preheat_threshold(weights, 0, 2 * s.R) == (pass.whole ? weights.back() : pass.thr)) {
            // Twice the rounds would run the next trial on the very subgraph that did not fit (many
            // edges of the lightest weight, say), and so on until the count wraps: the final search
            // with its colour fallback is the only way on.
            s.r = s.R;
        } else {
            s.R = 2 * s.R;
            s.r = 0;
        }
        return Next::GO_ON;
    }

    // The progress line of the info channel, which is never enabled.
    void progress_line(const Pass& pass, const DriverState& s, const PathSet& paths) const;

    // Whether a trial of `pass` that ran ahead on an older set can be finished on the committed one from
    // the levels it kept (finish_kept), once its storage is small enough.
    bool keepable(const Pass& pass) const { return P.query.empty() && levels_can_be_kept(k, pass.c); }

    // Whether a trial changed what the driver watches: the number of listed paths or the threshold (a
    // NaN on either side counts as a change), from `listed` paths and threshold `worst` before it.
    bool changed(std::size_t listed, float worst, const PathSet& after) const {
        return listed != std::min<std::size_t>(max_paths, after.entries.size()) ||
               worst != after.worst_weight;
    }
};

// The colours drawn for one pass, n values of the search's generator, reduced by the pass's colour
// count when the trial runs.
using Draws = std::vector<std::uint16_t>;

// Ends a search that ran out of memory (its last pass a pre-heating one or not): the message on the
// standard error stream and the outcome.
void end_out_of_memory(SearchResult& result, bool preheating);

// One thread's working copy of the network, coloured and cut to the pass it ran last, and its trial
// storage; the lists keep their storage between passes.
class TrialRunner {
public:
    explicit TrialRunner(const Search& search) : search(search), G(search.net) {}

    // The trial of `pass` with the colours `draws` on `set`, run as `mode` says (its graph stamp is
    // the runner's): true when it ran to its end.
    bool run(const Pass& pass, const Draws& draws, PathSet& set, TrialMode mode);

    // Every level but the last of the trial of `pass` with the colours `draws` on a set of this
    // threshold, kept in the workspace (see keep_trial_levels and hand_over): true when they ran to
    // their end.
    bool keep_levels(const Pass& pass, const Draws& draws, float threshold, const TrialMode& mode) {
        prepare(pass, draws);
        const Problem& P = search.P;
        return keep_trial_levels(G, P.start_vertices, P.end_vertices, search.k, pass.c, threshold, *search.B,
                                 search.memory_limit, *workspace, mode);
    }

    // The trial of `pass` with the colours `draws` whose levels `with_levels` holds, finished on `set`
    // (see finish_kept): true when it ran to its end; `measured` is its pool use. With a crew, the last
    // level walks the records and tests the finished paths in `split_parts` parts.
    bool finish_kept(const Pass& pass, const Draws& draws, PathSet& set, const TrialWorkspace& with_levels,
                     unsigned& measured, TrialCrew* crew, unsigned split_parts) {
        prepare(pass, draws);
        const Problem& P = search.P;
        return ::finish_kept(G, P.start_vertices, P.end_vertices, search.k, pass.c, set, *search.B,
                             search.memory_limit, with_levels, *workspace, measured, crew, split_parts);
    }

    bool kept_levels() const { return workspace && workspace->levels.usable; }
    std::size_t storage_bytes() const { return workspace ? workspace->storage_bytes() : 0; }

    // The workspace of the last trial or keep_levels, which kept its levels; the runner goes on with
    // `next`.
    std::unique_ptr<TrialWorkspace> hand_over(std::unique_ptr<TrialWorkspace> next) {
        std::swap(workspace, next);
        return next;
    }

    // After a refused allocation the storage may be half updated: the next trial starts afresh.
    void forget_storage() {
        workspace.reset();
        valid = false;
    }

private:
    // G cut to the subgraph of `pass` and coloured with `draws`, and a workspace.
    void prepare(const Pass& pass, const Draws& draws);

    const Search& search;
    ColoredGraph G;
    bool valid = true;       // G holds the edges that `whole` and `thr` say
    bool whole = true;       // G holds every edge of the network
    float thr = 0.0f;        // otherwise G holds the edges up to this weight
    std::uint64_t stamp = 1; // changes with G's entries (see TrialMode::graph_stamp)
    std::unique_ptr<TrialWorkspace> workspace;
};
