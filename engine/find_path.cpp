#include "find_path.h"

#include "colored_graph.h"
#include "debug.h"
#include "query_trial.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

std::atomic<unsigned> peak_mem_usage{0};

void raise_peak_mem_usage(unsigned measured) {
    unsigned seen = peak_mem_usage.load(std::memory_order_relaxed);
    while (measured > seen &&
           !peak_mem_usage.compare_exchange_weak(seen, measured, std::memory_order_relaxed)) {
    }
}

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

// A value of /proc/meminfo in bytes ("MemAvailable:"), or -1 where it cannot be read.
static double meminfo_bytes(const char* key) {
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return -1;
    char line[256];
    double bytes = -1;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, key, length) == 0) {
            unsigned long long kib = 0;
            if (std::sscanf(line + length, "%llu", &kib) == 1)
                bytes = double(kib) * 1024;
            break;
        }
    std::fclose(file);
    return bytes;
}

// The address space the process has mapped now, in bytes, or -1 where it cannot be read.
static double address_space_in_use() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    unsigned long long pages = 0;
    const bool read = std::fscanf(file, "%llu", &pages) == 1;
    std::fclose(file);
    return read ? double(pages) * double(sysconf(_SC_PAGESIZE)) : -1;
}

unsigned default_search_threads(const Graph& net, unsigned memory_limit) {
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    // A thread's working copy (adjacency lists, colours, the recovery arrays and the tries' roots), and
    // its trial's pools up to the limit, taken from the chunk cache in whole slabs.
    const double n = net.num_vertices();
    const double copy = double(net.num_edges()) * 2 * sizeof(Graph::Edge) +
                        n * (sizeof(std::vector<Graph::Edge>) + 3 * sizeof(unsigned) + 2 * sizeof(PTree));
    const double per_thread = copy + double(memory_limit) + double(ChunkCache::SLAB_SIZE);
    const double kept = double(AheadPolicy().keep_budget);
    double fit = hardware;
    const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
        fit = std::min(fit, std::floor(double(pages) * double(page_size) / 4 / per_thread));
    if (const double available = meminfo_bytes("MemAvailable:"); available >= 0)
        fit = std::min(fit, std::floor((available / 2 - kept) / per_thread));
    rlimit space;
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        // Every thread also maps a stack and, on its first allocation, an arena of the C library's
        // allocator (64 MiB of address space on 64-bit glibc, most of it never touched).
        rlimit stack;
        const double stack_bytes = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                                       ? double(stack.rlim_cur)
                                       : double(std::size_t(2) << 20);
        const double mapped = address_space_in_use();
        const double left = double(space.rlim_cur) - std::max(mapped, 0.0) - kept;
        fit = std::min(fit, std::floor(left / (per_thread + stack_bytes + double(std::size_t(64) << 20))));
    }
    return unsigned(std::clamp(fit, 1.0, double(hardware)));
}

namespace {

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
    void progress_line(const Pass& pass, const DriverState& s, const PathSet& paths) const {
        if (!info.enabled)
            return;
        const std::size_t edges = pass.whole ? net.num_edges()
                                             : std::size_t(std::count_if(
                                                   links.begin(), links.end(),
                                                   [&](const Link& l) { return l.w <= pass.thr; }));
        std::fprintf(stderr, "%7s %6lu/%6lu edges=%lu colors=%lu %luM %lu:[%10.8f,%10.8f]\n",
                     pass.preheat ? "preheat" : "trial", (unsigned long)(pass.preheat ? s.r : s.t),
                     (unsigned long)pass.of, (unsigned long)edges, (unsigned long)pass.c,
                     (unsigned long)(peak_mem_usage.load() >> 20),
                     (unsigned long)std::min<std::size_t>(max_paths, paths.entries.size()),
                     double(paths.best_weight()), double(paths.worst_weight));
    }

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

// One thread's working copy of the network, coloured and cut to the pass it ran last, and its trial
// storage; the lists keep their storage between passes.
class TrialRunner {
public:
    explicit TrialRunner(const Search& search) : search(search), G(search.net) {}

    // The trial of `pass` with the colours `draws` on `set`: true when it ran to its end. With
    // keep_levels, an unsplit trial keeps its levels (see TrialWorkspace::keep_levels and hand_over).
    bool run(const Pass& pass, const Draws& draws, PathSet& set, bool keep_peak,
             const std::atomic<bool>* cancel, OfferLog* log, TrialCrew* crew = nullptr,
             unsigned split_parts = 0, bool keep_levels = false, std::size_t keep_most = SIZE_MAX) {
        prepare(pass, draws);
        workspace->keep_most = keep_most;
        workspace->keep_peak = keep_peak;
        workspace->cancel = cancel;
        workspace->log = log;
        workspace->crew = crew;
        workspace->split_parts = split_parts;
        workspace->graph_stamp = stamp;
        workspace->keep_levels = keep_levels;
        const Problem& P = search.P;
        return P.query.empty() ? dynprog_trial(G, P.start_vertices, P.end_vertices, search.k, pass.c, set,
                                               *search.B, search.memory_limit, workspace.get())
                               : query_trial(G, P.query, P.max_insertions, P.max_deletions, P.insertion_cost,
                                             P.deletion_cost, set, *search.B, workspace.get());
    }

    // Every level but the last of the trial of `pass` with the colours `draws` on a set of this
    // threshold, kept in the workspace (see keep_trial_levels and hand_over) while it holds at most
    // keep_most bytes: true when they ran to their end.
    bool keep_levels(const Pass& pass, const Draws& draws, float threshold, const std::atomic<bool>* cancel,
                     TrialCrew* crew, std::size_t keep_most) {
        prepare(pass, draws);
        workspace->keep_most = keep_most;
        workspace->keep_peak = true;
        workspace->cancel = cancel;
        workspace->crew = crew;
        workspace->split_parts = 0;
        const Problem& P = search.P;
        return keep_trial_levels(G, P.start_vertices, P.end_vertices, search.k, pass.c, threshold, *search.B,
                                 search.memory_limit, *workspace);
    }

    // The trial of `pass` with the colours `draws` that kept its levels in `kept`, finished on `set`
    // (see finish_kept): true when it ran to its end; `measured` is its pool use. With a crew, the last
    // level walks the records and tests the finished paths in `split_parts` parts.
    bool finish_kept(const Pass& pass, const Draws& draws, PathSet& set, const TrialWorkspace& kept,
                     unsigned& measured, TrialCrew* crew, unsigned split_parts) {
        prepare(pass, draws);
        const Problem& P = search.P;
        return ::finish_kept(G, P.start_vertices, P.end_vertices, search.k, pass.c, set, *search.B,
                             search.memory_limit, kept, *workspace, measured, crew, split_parts);
    }

    unsigned measured_peak() const { return workspace ? workspace->measured_peak : 0; }
    bool kept_levels() const { return workspace && workspace->kept.usable; }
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
    void prepare(const Pass& pass, const Draws& draws) {
        if (!workspace)
            workspace = std::make_unique<TrialWorkspace>();
        if (!pass.whole) {
            // The trials of one round share their subgraph.
            if (!valid || whole ||
                std::bit_cast<std::uint32_t>(thr) != std::bit_cast<std::uint32_t>(pass.thr)) {
                valid = false;
                ++stamp;
                keep_light_edges(G, search.links, pass.thr);
                thr = pass.thr;
            }
            whole = false;
        } else if (!valid || !whole) {
            valid = false;
            ++stamp;
            G.adjacency = search.net.adjacency;
            whole = true;
        }
        valid = true;
        for (unsigned i = 0; i < search.n; ++i)
            G.colors[i] = draws[i] % pass.c;
    }

    const Search& search;
    ColoredGraph G;
    bool valid = true;       // G holds the edges that `whole` and `thr` say
    bool whole = true;       // G holds every edge of the network
    float thr = 0.0f;        // otherwise G holds the edges up to this weight
    std::uint64_t stamp = 1; // changes with G's entries (see TrialWorkspace::graph_stamp)
    std::unique_ptr<TrialWorkspace> workspace;
};

// The one-thread search: every trial on the calling thread, on the result's own set.
void run_in_order(const Search& search, SearchMonitor& monitor, SearchResult& result, bool& preheating) {
    TrialRunner runner(search);
    Random15 rng;
    Draws draws(search.n);
    PathSet& paths = result.paths;
    DriverState state = search.start_state();
    for (;;) {
        const Pass pass = search.pass_of(state);
        preheating = pass.preheat;
        for (std::uint16_t& d : draws)
            d = std::uint16_t(rng.next());
        monitor.show_status(pass.status());
        if (monitor.stop_requested()) {
            result.outcome = SearchOutcome::STOPPED;
            return;
        }
        search.progress_line(pass, state, paths);
        const std::size_t before_count = std::min<std::size_t>(search.max_paths, paths.entries.size());
        const float before_worst = paths.worst_weight;
        const bool ok = runner.run(pass, draws, paths, false, nullptr, nullptr);
        ++(pass.preheat ? result.preheat_trials : result.final_trials);
        ++result.trials_run;
        const bool changed = std::min<std::size_t>(search.max_paths, paths.entries.size()) != before_count ||
                             paths.worst_weight != before_worst;
        const Next next = search.advance(state, pass, ok, changed);
        result.final_colors = state.fc;
        if (next != Next::GO_ON) {
            std::fputs(next == Next::OUT_OF_MEMORY ? "error: out of memory\n"
                                                   : "error: out of memory while preheating\n",
                       stderr);
            result.outcome = SearchOutcome::OUT_OF_MEMORY;
            return;
        }
        if (!(state.t < pass.T))
            return;
    }
}

// One pass's run on a thread: its pass, the colours and the path set it runs on, and what came of it.
// The fields after `cancel` are the speculation's, under its lock.
struct Task {
    std::uint64_t index; // the pass, from 0
    Pass pass;
    std::shared_ptr<const Draws> draws;
    std::shared_ptr<const PathSet> base;
    std::atomic<bool> cancel{false};

    bool started = false, done = false;
    bool ok = false;
    bool refused = false; // the calling thread's run: an allocation failed
    // A worker's run that gave its work up: the system refused it memory, or the keep budget had no
    // room for its copy of the set. Its pass runs again at its turn.
    bool gave_up = false;
    bool own = false;                            // the calling thread ran it
    bool again = false;                          // ... at its turn, after a run ahead (run_again)
    unsigned peak = 0;                           // the pool use the trial measured
    double seconds = 0;                          // how long it ran
    std::chrono::steady_clock::time_point began; // when a worker started it
    std::optional<PathSet> result;
    KeepShare result_share; // what the copy of the set holds of the keep budget
    bool in_place = false;  // ran on the committed set itself, which is then its result
    OfferLog offers;
    // A run ahead of a pass that keep_trial_levels can take: a worker runs its levels on no set, at the
    // committed set's threshold when it starts (`threshold`), and keeps them; the calling thread
    // finishes the trial on the committed set at its turn. Such a task has no base. Where trials keep
    // changing the set (pre-heating, say), the passes run ahead so.
    bool levels_only = false;
    float threshold = 0;
    // A run ahead that runs the whole trial on a copy of its base and keeps its levels as well: where
    // its own result does not count on the committed set, the calling thread finishes it there.
    bool keep = false;
    std::unique_ptr<TrialWorkspace> kept; // the workspace that holds the levels, once they ran
    KeepShare kept_share;                 // what it holds of the keep budget
};

// Whether the trial of `task`, whose run kept its levels, can be finished on `committed`: its threshold
// allows it, and the pool use it would measure is known exactly or, bounded from above, stays within the
// memory limit and below the largest use measured so far (the exact figure would then change nothing).
bool finishable(const Task& task, const PathSet& committed, unsigned memory_limit) {
    if (!task.kept || !can_finish_kept(task.kept->kept, committed.pruning_threshold()))
        return false;
    bool exact;
    const unsigned use = kept_pool_use(task.kept->kept, committed.pruning_threshold(), exact);
    return exact || (use <= memory_limit && use <= peak_mem_usage.load());
}

// Whether two thresholds are the same bit for bit. -0 and +0 (weights of probability 1 are -0) would
// make the bound tests come out the same too, but counting them as one lets runs on older sets wait
// for a replay of all their offers on this thread, where running them again at once beside the others
// is faster (yeast-bootstrap: weight-0 paths, tens of thousands of offers per trial).
bool same_threshold(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// What the trial of `task` gives on `committed`: its offers replayed there, as long as every bound test
// of the trial would have come out the same with the thresholds that the replay meets (then so would
// every offer). Null when that is not sure, or when the log let its offers go.
std::shared_ptr<PathSet> replayed(const Task& task, const std::shared_ptr<PathSet>& committed) {
    const OfferLog& log = task.offers;
    if (log.dropped)
        return nullptr;
    const auto same = [&](std::size_t stretch, float threshold) {
        if (log.ranges)
            return log.same_tests(stretch, threshold);
        const float seen = stretch == 0 ? task.base->pruning_threshold() : log.thresholds[stretch - 1];
        return same_threshold(threshold, seen);
    };
    if (!same(0, committed->pruning_threshold()))
        return nullptr;
    if (log.weights.empty())
        return committed;
    auto set = std::make_shared<PathSet>(*committed);
    std::vector<unsigned> path;
    for (std::size_t i = 0, from = 0; i < log.weights.size(); from = log.ends[i++]) {
        path.assign(log.vertices.begin() + std::ptrdiff_t(from), log.vertices.begin() + log.ends[i]);
        set->add(path, log.weights[i]);
        if (!same(i + 1, set->pruning_threshold()))
            return nullptr;
    }
    return set;
}

// What a copy of a path set of this capacity, with paths of k vertices, may come to hold in bytes once
// full: every entry with its path, its vertex set and its places in the vertex index.
std::size_t set_copy_bytes(unsigned capacity, unsigned k) {
    return (std::size_t(capacity) + SPARE_ENTRIES) * (std::size_t(k) * 80 + 192);
}

// What became of a pass's trial when the calling thread took it in.
enum class TakenIn {
    DONE,    // the trial counted: the committed set is the one it left
    RETREAT, // an allocation of this thread failed before the committed set changed: run it again alone
    REFUSED, // an allocation failed while the trial changed the committed set: the search ends
};

// The worker threads and the trials they run ahead of the driver. The driver plans the passes after
// the one it waits for as if every trial ran to its end and changed nothing, which is what most
// trials do once the result list has filled; a run whose pass or path set turns out otherwise is taken
// in another way at its turn (see AheadPolicy::Way), at the latest run again.
//
// Work ahead is optional: a worker that cannot get memory for its working copy or its run gives that
// work up and ends, and a run or a split level's part that would keep more than the keep budget allows
// stops keeping; their passes run on the calling thread, as with fewer threads. Only an allocation of the
// calling thread's own trial, or of the committed set, ends the search as on one thread.
class Speculation : public TrialCrew {
public:
    // `threads` trials at once: the calling thread runs trials as well. The other threads start when
    // a plan first reaches beyond the current pass, or when a trial is first split.
    Speculation(const Search& search, unsigned threads, const AheadPolicy& policy)
        : search(search), window(threads), policy(policy), keep_budget(policy.keep_budget),
          own_runner(search) {
        budget = &keep_budget;
    }

    // Whether the trials that the calling thread runs itself (every later trial waits for them) split
    // their levels among all threads: the workers join in between two vertices of their own trials.
    bool split_own = false;

    bool run_parts(unsigned count, const std::function<void(unsigned)>& part) override {
        std::shared_ptr<PartJob> job;
        try {
            job = std::make_shared<PartJob>(count, part);
        } catch (const std::bad_alloc&) {
            return false;
        }
        {
            std::lock_guard lock(mutex);
            if (!started)
                start_workers();
            parts_job = job;
            help_asked.store(true, std::memory_order_relaxed);
        }
        work_cv.notify_all();
        job->run_parts();
        {
            std::lock_guard lock(mutex);
            parts_job.reset();
            help_asked.store(false, std::memory_order_relaxed);
        }
        job->wait();
        if (job->error)
            std::rethrow_exception(job->error);
        return !job->short_of_memory;
    }

    void lend_a_hand() override {
        std::shared_ptr<PartJob> job;
        {
            std::lock_guard lock(mutex);
            job = parts_job;
        }
        if (job)
            job->run_parts();
    }

    ~Speculation() { stop_workers(); }

    unsigned runs() {
        std::lock_guard lock(mutex);
        return trials_run;
    }
    // The passes taken in each way (see AheadPolicy::Way), by the calling thread.
    unsigned taken(AheadPolicy::Way way) const { return taken_in[unsigned(way)]; }
    std::size_t kept_peak() const { return keep_budget.most_used(); }
    // Whether retreat has ended the work ahead.
    bool retreated() const { return alone_from_now; }

    // Asks the monitor whether to stop while no worker starts a trial.
    bool ask(SearchMonitor& monitor) {
        {
            std::lock_guard lock(mutex);
            holding = true;
        }
        const bool stop = monitor.stop_requested();
        {
            std::lock_guard lock(mutex);
            holding = false;
            wake_workers();
        }
        return stop;
    }

    // Makes sure that trials run for pass `index` (in `state`) and for the passes after it, `ahead` in
    // all but no more than there are threads, on the committed set `base`: planned runs that no longer
    // fit are cancelled. The workers leave pass `index` itself to the calling thread, which is about
    // to wait for it (but with a route). `draws_of` gives the colours of a pass.
    // The runs of passes with `keep_colors` colours keep their levels (see Task::keep); with
    // `levels_only`, they run nothing else (see Task::levels_only). 0 keeps nothing.
    // Where an allocation fails, only the current pass is planned; where even that fails, the
    // std::bad_alloc reaches the caller.
    template <typename DrawsOf>
    void plan(std::uint64_t index, unsigned ahead, unsigned fallbacks, DriverState state,
              const std::shared_ptr<const PathSet>& base, unsigned keep_colors, bool levels_only,
              DrawsOf&& draws_of) {
        std::lock_guard lock(mutex);
        if (alone_from_now)
            ahead = 1, fallbacks = 0;
        latest_threshold = base->pruning_threshold();
        if (ahead > 1 && !started)
            start_workers();
        try {
            plan_passes(index, ahead, fallbacks, state, base, keep_colors, levels_only, draws_of);
        } catch (const std::bad_alloc&) {
            plan_passes(index, 1, 0, state, base, keep_colors, levels_only, draws_of);
        }
        current = index;
        wake_workers();
    }

    // Takes in the trial of pass `index` (`pass`) on `committed`, and leaves in `committed` the set
    // it gives. The run that plan made is taken as take gives it (`expected`, `expected_holds`: see
    // there), then in the first of the ways of AheadPolicy::Way that it can be taken in (the policy's
    // route first). `ran` gets the run that counted: its answer, pool use and time.
    TakenIn take_in(std::uint64_t index, const Pass& pass, std::shared_ptr<PathSet>& committed,
                    double expected, bool expected_holds, std::shared_ptr<Task>& ran) {
        using Way = AheadPolicy::Way;
        bool touching = false; // the committed set itself is being changed
        try {
            std::shared_ptr<Task> task = take(index, pass, committed, expected, expected_holds);
            std::shared_ptr<PathSet> after; // the committed set after the trial
            // The set a run on `committed` or a copy of it left: a copy that nothing changed leaves
            // the committed set as it was, so the runs planned on it still count as they run.
            const auto left_by = [&](Task& run) {
                return run.in_place || run.result->revision() == committed->revision()
                           ? committed
                           : std::make_shared<PathSet>(std::move(*run.result));
            };
            const auto counted_as = [&](Way way) -> bool {
                switch (way) {
                case Way::AS_RUN:
                    if (task->levels_only || task->gave_up || task->base != committed)
                        return false;
                    after = left_by(*task);
                    return true;
                case Way::REPLAYED:
                    if (task->levels_only || task->gave_up || task->refused)
                        return false;
                    after = replayed(*task, committed);
                    return after != nullptr;
                case Way::FINISHED:
                    if (!finishable(*task, *committed, search.memory_limit))
                        return false;
                    after = finish_again(*task, committed, touching);
                    return true;
                case Way::RUN_AGAIN:
                    task = run_again(*task, committed);
                    if (task->refused)
                        return false;
                    after = left_by(*task);
                    return true;
                }
                return false;
            };
            if (task->own) {
                // Nobody ran it ahead, or take ran it again at once: the calling thread's own run.
                if (task->refused)
                    return task->in_place ? TakenIn::REFUSED : TakenIn::RETREAT;
                after = left_by(*task);
            } else {
                // The route first (with RUN_AGAIN, only that), then the usual order.
                Way order[4];
                unsigned ways = 0;
                if (policy.route)
                    order[ways++] = *policy.route;
                if (policy.route != Way::RUN_AGAIN)
                    for (Way w : {Way::AS_RUN, Way::REPLAYED, Way::FINISHED, Way::RUN_AGAIN})
                        if (w != policy.route)
                            order[ways++] = w;
                std::optional<Way> way;
                for (unsigned i = 0; i < ways && !way; ++i)
                    if (counted_as(order[i]))
                        way = order[i];
                if (!way) // only running again can fail
                    return task->in_place ? TakenIn::REFUSED : TakenIn::RETREAT;
                if (*way != Way::RUN_AGAIN) // counted where it runs
                    ++taken_in[unsigned(*way)];
            }
            committed = std::move(after);
            ran = std::move(task);
            return TakenIn::DONE;
        } catch (const std::bad_alloc&) {
            return touching ? TakenIn::REFUSED : TakenIn::RETREAT;
        }
    }

    // Takes back the storage of a kept trial for the next worker's trial that keeps its levels.
    void give_back(Task& task) {
        std::unique_ptr<TrialWorkspace> workspace = std::move(task.kept);
        task.kept_share.release();
        if (!workspace || alone_from_now)
            return;
        const std::size_t bytes = workspace->storage_bytes();
        KeepShare share(&keep_budget);
        if (bytes > policy.keep_per_run || !share.cover(bytes))
            return;
        std::lock_guard lock(mutex);
        if (spares.size() < window)
            spares.push_back({std::move(workspace), std::move(share)});
    }

    // Ends the work ahead after an allocation of the calling thread failed: the workers end, every
    // planned run and spare storage goes, and from now on the calling thread runs every pass itself,
    // unsplit, as a search on one thread does.
    void retreat() {
        stop_workers();
        std::lock_guard lock(mutex);
        tasks.clear();
        spares.clear();
        alone_from_now = true;
        started = true; // no worker starts again
        split_own = false;
    }

private:
    // The passes of plan, which holds the lock.
    template <typename DrawsOf>
    void plan_passes(std::uint64_t index, unsigned ahead, unsigned fallbacks, DriverState state,
                     const std::shared_ptr<const PathSet>& base, unsigned keep_colors, bool levels_only,
                     DrawsOf&& draws_of) {
        // The passes as if every trial ran to its end and changed nothing (in pre-heating, where trials
        // that keep their levels count on a changed set too, as if every one changed it: a round goes on
        // until two trials in a row change nothing), and, `fallbacks` of them,
        // as if every trial from this one on ran out of memory: a final search that has just begun or
        // has just dropped a colour often drops several in a row, and each such trial takes long.
        fallbacks = std::min(fallbacks, window / 2);
        const unsigned expected = std::min(ahead, window - fallbacks);
        std::vector<std::pair<std::uint64_t, Pass>> passes;
        DriverState s = state;
        for (std::uint64_t m = index; m < index + expected; ++m) {
            const Pass pass = search.pass_of(s);
            passes.push_back({m, pass});
            const bool changes = pass.preheat && pass.c == keep_colors && search.keepable(pass);
            if (search.advance(s, pass, true, changes) != Next::GO_ON || !(s.t < pass.T))
                break;
        }
        s = state;
        for (std::uint64_t m = index; m <= index + fallbacks; ++m) {
            const Pass pass = search.pass_of(s);
            if (m > index)
                passes.push_back({m, pass});
            if (search.advance(s, pass, false, false) != Next::GO_ON || !(s.t < pass.T))
                break;
        }
        // The workers take them nearest first.
        std::stable_sort(passes.begin(), passes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

        using Way = AheadPolicy::Way;
        std::vector<std::shared_ptr<Task>> planned;
        planned.reserve(passes.size());
        for (const auto& [m, pass] : passes) {
            std::shared_ptr<Task> task;
            for (const auto& t : tasks)
                if (t->index == m && t->pass.same_trial(pass) && (policy.route || may_count(*t, *base)))
                    task = t;
            if (!task) {
                task = std::make_shared<Task>();
                task->index = m;
                task->pass = pass;
                task->draws = draws_of(m);
                bool keep = pass.c == keep_colors && search.keepable(pass);
                bool only = levels_only;
                if (policy.route == Way::AS_RUN || policy.route == Way::REPLAYED)
                    keep = false;
                else if (policy.route == Way::FINISHED)
                    keep = only = search.keepable(pass);
                task->levels_only = keep && only;
                task->keep = keep && !only;
                if (!task->levels_only)
                    task->base = base;
                // Without a route, a run of levels takes the threshold of the latest plan when it starts.
                task->threshold = base->pruning_threshold();
            }
            planned.push_back(std::move(task));
        }
        for (const auto& task : tasks)
            if (std::find(planned.begin(), planned.end(), task) == planned.end())
                task->cancel = true;
        tasks.swap(planned);
    }

    // The pass of `taken` (which take gave) run again on the committed set, on this thread: every
    // trial after it waits for it.
    std::shared_ptr<Task> run_again(const Task& taken, const std::shared_ptr<PathSet>& committed) {
        auto task = std::make_shared<Task>();
        ++taken_in[unsigned(AheadPolicy::Way::RUN_AGAIN)];
        task->index = taken.index;
        task->pass = taken.pass;
        task->draws = taken.draws;
        task->started = true;
        task->again = true;
        std::unique_lock lock(mutex);
        task->base = committed;
        run_here(*task, committed, lock);
        return task;
    }

    // The trial of `task`, whose levels were kept, finished on the committed set on this thread, its last
    // level walked and tested ahead by all the threads: the set it leaves, `committed` itself when nothing
    // else holds it (then `touching` is set while it runs). Sets the task's answer and pool use.
    std::shared_ptr<PathSet> finish_again(Task& task, const std::shared_ptr<PathSet>& committed,
                                          bool& touching) {
        bool alone;
        {
            std::lock_guard lock(mutex);
            alone = committed.use_count() == 1; // the holders are all made and dropped under the lock
        }
        std::shared_ptr<PathSet> set = alone ? committed : std::make_shared<PathSet>(*committed);
        touching = alone;
        unsigned measured = 0;
        task.ok = own_runner.finish_kept(task.pass, *task.draws, *set, *task.kept, measured,
                                         alone_from_now ? nullptr : this, 2 * window);
        touching = false;
        task.peak = measured;
        return set;
    }

    // The run of pass `index` (`pass`) that plan made, once it has ended; it leaves the plan. A run
    // that no worker has started yet runs on this thread, on `base`. With split_own, so does one that a
    // worker runs unsplit when it ran on another set than `base` (it may not count), has not run for half
    // of `expected` seconds yet or, with `expected_holds`, is still running after twice that time: the
    // worker's run is cancelled, and the pass runs afresh on `base`. With a route, the calling thread
    // waits for a worker to run it, while there are workers.
    std::shared_ptr<Task> take(std::uint64_t index, const Pass& pass, const std::shared_ptr<PathSet>& base,
                               double expected, bool expected_holds) {
        std::unique_lock lock(mutex);
        const auto planned = [&] {
            return std::find_if(tasks.begin(), tasks.end(), [&](const auto& task) {
                return task->index == index && task->pass.same_trial(pass);
            });
        };
        LOMBIX_ASSERT(planned() != tasks.end());
        std::shared_ptr<Task> task = *planned();
        if (policy.route && !task->started && alive > 0) {
            wake_workers();
            done_cv.wait(lock, [&] { return task->started || alive == 0; });
        }
        tasks.erase(planned());
        if (!task->started) {
            task->started = true;
            task->levels_only = false;
            task->base = base; // planned on an earlier set, which its run would then have to match
            run_here(*task, base, lock);
            return task;
        }
        // A run that goes on beyond twice the time expected is likely far from its end: split, the pass
        // is done sooner than by the worker alone. A trial that ran out of memory stopped early, and
        // says nothing of how long the next one takes.
        if (!policy.route && split_own && !task->done &&
            ((task->base != base && !may_finish(*task, *base)) ||
             std::chrono::duration<double>(std::chrono::steady_clock::now() - task->began).count() <
                 expected / 2 ||
             (expected_holds &&
              !done_cv.wait_until(lock, task->began + std::chrono::duration<double>(2 * expected),
                                  [&] { return task->done; })))) {
            task->cancel = true;
            lock.unlock();
            return run_again(*task, base);
        }
        done_cv.wait(lock, [&] { return task->done; });
        return task;
    }

    // Runs `task`, whose base is `committed`, on this thread and unlocks `lock`. Where nothing else
    // holds the committed set (no planned run, no worker's run), the trial runs on that set itself
    // instead of a copy: a set of many paths takes long to copy, and every trial would copy it. Such a
    // trial is the driver's own and is never cancelled, so the set ends as the trial leaves it.
    void run_here(Task& task, const std::shared_ptr<PathSet>& committed, std::unique_lock<std::mutex>& lock) {
        LOMBIX_ASSERT(task.base == committed);
        task.own = true;
        // `committed` and the task's base; the holders are all made and dropped under the lock.
        const bool alone = committed.use_count() == 2;
        lock.unlock();
        execute(task, own_runner, nullptr, alone ? committed.get() : nullptr);
    }

    // The parts of one split level, taken in turn by the threads that join in.
    struct PartJob {
        PartJob(unsigned count, const std::function<void(unsigned)>& part) : count(count), part(part) {}

        // Runs parts until none is left to start.
        void run_parts() {
            for (;;) {
                const unsigned i = next.fetch_add(1);
                if (i >= count)
                    return;
                try {
                    part(i);
                } catch (const std::bad_alloc&) {
                    short_of_memory = true;
                } catch (...) {
                    std::lock_guard lock(mutex);
                    if (!error)
                        error = std::current_exception();
                }
                std::lock_guard lock(mutex);
                if (++done == count)
                    all_done.notify_all();
            }
        }
        void wait() {
            std::unique_lock lock(mutex);
            all_done.wait(lock, [&] { return done == count; });
        }

        const unsigned count;
        const std::function<void(unsigned)>& part; // lives until wait() has returned
        std::atomic<unsigned> next{0};
        std::atomic<bool> short_of_memory{false};
        std::mutex mutex;
        std::condition_variable all_done;
        unsigned done = 0;
        std::exception_ptr error;
    };

    // Called under the lock: the new threads wait for it before they look at the plan. Where the
    // system gives no more threads, or no memory for them, the ones started do the work.
    void start_workers() {
        started = true;
        try {
            workers.reserve(window - 1);
            for (unsigned i = 1; i < window; ++i) {
                workers.emplace_back([this] { work(); });
                ++alive;
            }
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    // Ends every worker: each finishes or gives up the trial it is in.
    void stop_workers() {
        {
            std::lock_guard lock(mutex);
            shutdown = true;
            for (const auto& task : tasks)
                task->cancel = true;
        }
        work_cv.notify_all();
        for (std::thread& worker : workers)
            worker.join();
        workers.clear();
    }

    // Wakes as many idle workers as there are trials to start (one each, not all of them for every
    // change: most searches' trials are short). Called under the lock.
    void wake_workers() {
        if (holding)
            return;
        unsigned waiting = 0;
        for (const auto& task : tasks)
            waiting += startable(*task);
        for (unsigned i = 0; i < std::min(waiting, idle); ++i)
            work_cv.notify_one();
    }

    // Whether a worker may start `task`. Called under the lock.
    bool startable(const Task& task) const {
        return !task.started && !task.cancel && (policy.route || task.index != current);
    }

    // Whether a planned run may still count on `base`: a run of levels that may be finished there, one
    // on that very set or on one with the same threshold (its offers will likely replay), and a
    // finished one whose first bound tests come out the same with base's threshold. Any other is better run
    // afresh at once, beside the others, than found invalid when its turn comes and run again then, while
    // every later trial waits. Called under the lock.
    bool may_count(const Task& task, const PathSet& base) const {
        if (task.done && task.gave_up)
            return false;
        if (task.levels_only)
            return may_finish(task, base);
        if (task.base.get() == &base ||
            (!task.offers.dropped &&
             same_threshold(task.base->pruning_threshold(), base.pruning_threshold())))
            return true;
        return (task.done && !task.refused && task.offers.ranges &&
                task.offers.same_tests(0, base.pruning_threshold())) ||
               may_finish(task, base);
    }

    // Whether a run that keeps its levels may be finished on `base`: one not started yet, or one that
    // has run or runs at a threshold no lower than base's, unless it has ended without keeping them.
    // Called under the lock.
    bool may_finish(const Task& task, const PathSet& base) const {
        if (!task.levels_only && !task.keep)
            return false;
        // Whether the pool use allows it is left to the take-in: it costs a pass over the kept tests.
        if (task.done)
            return task.kept && can_finish_kept(task.kept->kept, base.pruning_threshold());
        return !task.started || base.pruning_threshold() <=
                                    (task.levels_only ? task.threshold : task.base->pruning_threshold());
    }

    void work() {
        // The worker's working copy: without the memory for it, the worker leaves the work to the others.
        std::optional<TrialRunner> runner;
        OfferLog offers;
        try {
            runner.emplace(search);
        } catch (const std::bad_alloc&) {
        }
        std::unique_lock lock(mutex);
        while (runner) {
            std::shared_ptr<Task> task;
            for (;;) {
                if (shutdown)
                    break;
                if (parts_job) {
                    lock.unlock();
                    lend_a_hand();
                    lock.lock();
                    continue;
                }
                if (!holding)
                    for (const auto& planned : tasks) // in pass order: the driver waits for the first
                        if (startable(*planned)) {
                            task = planned;
                            break;
                        }
                if (task)
                    break;
                ++idle;
                work_cv.wait(lock);
                --idle;
            }
            if (!task)
                break;
            task->started = true;
            task->began = std::chrono::steady_clock::now();
            if (!policy.route)
                task->threshold = latest_threshold;
            done_cv.notify_all(); // a routed take waits for the start
            lock.unlock();
            const bool refused = execute(*task, *runner, &offers);
            lock.lock();
            if (refused)
                runner.reset(); // memory is short: the worker's copy and storage go with it
        }
        --alive;
        done_cv.notify_all();
    }

    // Runs `task`, marked started, on `runner` and notes what came of it. Called without the lock.
    // `offers` notes a worker's offers; the calling thread (`offers` null) runs its own trials on the
    // committed set, which nothing replays, and splits them with split_own. True when the system
    // refused memory to a worker's run.
    bool execute(Task& task, TrialRunner& runner, OfferLog* offers, PathSet* in_place = nullptr) {
        const auto began = std::chrono::steady_clock::now();
        bool ok = false, refused = false, gave_up = false, system_refused = false;
        std::optional<PathSet> set;
        KeepShare set_share(offers ? &keep_budget : nullptr, policy.keep_per_run);
        std::unique_ptr<TrialWorkspace> kept;
        KeepShare kept_share(&keep_budget, policy.keep_per_run);
        unsigned peak = 0;
        try {
            if (offers) {
                offers->clear();
                offers->share = KeepShare(&keep_budget, policy.keep_per_run);
            }
            if (task.levels_only) {
                ok = runner.keep_levels(task.pass, *task.draws, task.threshold, &task.cancel, this,
                                        policy.keep_per_run);
            } else if (offers && !set_share.cover(set_copy_bytes(search.max_paths, search.k))) {
                gave_up = true;
            } else {
                if (!in_place)
                    set.emplace(*task.base);
                const bool split = !offers && split_own;
                ok = runner.run(task.pass, *task.draws, in_place ? *in_place : *set, true, &task.cancel,
                                offers, alone_from_now ? nullptr : this, split ? 2 * window : 0,
                                offers && task.keep, policy.keep_per_run);
            }
            peak = runner.measured_peak();
            // What stays with the runner beyond keep_per_run, or beyond the room left in the budget:
            // the pass then runs again at its turn where its run does not count.
            if (ok && (task.levels_only || (offers && task.keep && runner.kept_levels())) &&
                kept_share.cover(runner.storage_bytes())) {
                std::unique_ptr<TrialWorkspace> next;
                {
                    std::lock_guard lock(mutex);
                    if (!spares.empty()) {
                        next = std::move(spares.back().workspace);
                        spares.pop_back();
                    }
                }
                if (!next)
                    next = std::make_unique<TrialWorkspace>();
                kept = runner.hand_over(std::move(next));
            } else {
                kept_share.release();
            }
        } catch (const std::bad_alloc&) {
            (offers ? system_refused : refused) = true;
            gave_up = system_refused;
            set.reset();
            kept.reset();
            kept_share.release();
            runner.forget_storage();
        }
        std::lock_guard lock(mutex);
        if (offers && !task.levels_only && !task.keep)
            spares.clear(); // trials too large to keep their levels: their storage goes
        task.kept = std::move(kept);
        task.kept_share = std::move(kept_share);
        if (offers) {
            task.offers = std::move(*offers);
            *offers = OfferLog();
        }
        task.ok = ok;
        task.refused = refused;
        task.gave_up = gave_up;
        task.peak = peak;
        task.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        task.result = std::move(set);
        task.result_share = std::move(set_share);
        task.in_place = in_place != nullptr;
        task.done = true;
        ++trials_run;
        done_cv.notify_all();
        return system_refused;
    }

    const Search& search;
    const unsigned window; // passes planned ahead, the current one included
    const AheadPolicy policy;
    KeepBudget keep_budget; // declared before everything that holds a share of it
    TrialRunner own_runner; // the calling thread's
    std::mutex mutex;
    std::condition_variable work_cv;          // a task to run, or the hold lifted, or the end
    std::condition_variable done_cv;          // a task started or done, or a worker gone
    std::vector<std::shared_ptr<Task>> tasks; // planned, in pass order
    bool holding = false;                     // the monitor is being asked whether to stop
    unsigned idle = 0;                        // workers waiting for a trial
    unsigned alive = 0;                       // workers that have not ended
    std::uint64_t current = 0;                // the pass the calling thread is at
    bool shutdown = false;
    bool started = false;        // the workers
    bool alone_from_now = false; // see retreat
    unsigned trials_run = 0;
    unsigned taken_in[4] = {}; // per way, by the calling thread only
    struct Spare {
        std::unique_ptr<TrialWorkspace> workspace;
        KeepShare share;
    };
    std::vector<Spare> spares;          // storage of kept trials, for the next ones
    float latest_threshold = 0;         // of the set the last plan was made on
    std::shared_ptr<PartJob> parts_job; // the split level under way
    std::vector<std::thread> workers;   // last: they start working on the members above
};

// The trials of the search with `speculation`'s threads; the calling thread plans, talks to the monitor
// and takes the trials in, into `committed`. False when an allocation of this thread failed while its
// trial changed the committed set, or again after the work ahead had ended for it (see retreat).
bool take_trials_in(const Search& search, Speculation& speculation, unsigned threads,
                    const AheadPolicy& policy, SearchMonitor& monitor, SearchResult& result, bool& preheating,
                    std::shared_ptr<PathSet>& committed) {
    Random15 rng;
    std::deque<std::shared_ptr<const Draws>> draws; // of the passes from first_drawn on, in order
    std::uint64_t first_drawn = 0;
    const auto draws_of = [&](std::uint64_t index) {
        while (first_drawn + draws.size() <= index) {
            auto d = std::make_shared<Draws>(search.n);
            for (std::uint16_t& x : *d)
                x = std::uint16_t(rng.next());
            draws.push_back(std::move(d));
        }
        return draws[index - first_drawn];
    };
    DriverState state = search.start_state();
    // Passes planned ahead: twice as many as before after a trial that went as planned (ran to its end
    // and left the count and the threshold alone), half as many after one that changed the result, and
    // none after a trial below 0.05 ms, where handing it to another thread costs more than it saves.
    // Where trials keep changing the result (pre-heating, say), the passes run one after another, those
    // of 5 ms and more split among the threads, and no thread slows the others with runs thrown away; a
    // search of tiny trials starts no thread at all. A trial of 2 ms or more that ran out of memory
    // plans as many as there are threads: the passes with fewer colours that follow it run beside each
    // other, where split they would each find the exhausted level twice.
    unsigned ahead = policy.route ? threads : 1;
    // The colours of the passes whose runs ahead keep their levels (see Task::keep): those of the last
    // trial, where it was small. A trial with other colours may be far larger.
    unsigned keep_colors = search.pass_of(state).c;
    bool last_changed = false; // the last trial changed the result
    bool last_ok = true;       // the last trial ran to its end
    double last_seconds = 0;   // how long it ran
    for (std::uint64_t index = 0;; ++index) {
        const Pass pass = search.pass_of(state);
        preheating = pass.preheat;
        // A trial of the final search may run out of memory; one that follows a start or a fallback
        // often does, and then the next may as well.
        unsigned fallbacks = 0;
        if (!pass.preheat && search.P.color_fallback && pass.c > search.k && ahead > 1)
            fallbacks = !last_ok || state.t == 0 ? pass.c - search.k : 1;
        const auto plan = [&](unsigned how_far) {
            speculation.plan(index, how_far, fallbacks, state, committed, keep_colors,
                             pass.preheat || last_changed, draws_of);
        };
        plan(ahead);
        monitor.show_status(pass.status());
        if (speculation.ask(monitor)) {
            result.outcome = SearchOutcome::STOPPED;
            return true;
        }
        search.progress_line(pass, state, *committed);
        speculation.split_own = !speculation.retreated() &&
                                (policy.route ? policy.split_from <= 0 : last_seconds >= policy.split_from);
        // What the driver watches of the set (see Search::changed): this pass's trial may change the
        // committed set itself.
        const std::size_t listed = std::min<std::size_t>(search.max_paths, committed->entries.size());
        const float worst = committed->worst_weight;
        std::shared_ptr<Task> task; // the run that counted
        TakenIn taken = speculation.take_in(index, pass, committed, last_seconds, last_ok, task);
        if (taken == TakenIn::RETREAT) {
            // Memory is short: the search goes on as it does on one thread, from this pass.
            speculation.retreat();
            plan(1);
            taken = speculation.take_in(index, pass, committed, last_seconds, last_ok, task);
        }
        if (taken != TakenIn::DONE)
            return false;
        ++(pass.preheat ? result.preheat_trials : result.final_trials);
        raise_peak_mem_usage(task->peak);
        speculation.give_back(*task);
        const bool changed = search.changed(listed, worst, *committed);
        draws.pop_front();
        ++first_drawn;
        const Next next = search.advance(state, pass, task->ok, changed);
        last_ok = task->ok;
        last_seconds = task->seconds;
        result.final_colors = state.fc;
        if (next != Next::GO_ON) {
            std::fputs(next == Next::OUT_OF_MEMORY ? "error: out of memory\n"
                                                   : "error: out of memory while preheating\n",
                       stderr);
            result.outcome = SearchOutcome::OUT_OF_MEMORY;
            return true;
        }
        // A change leaves the runs ahead that keep their levels counting (see AheadPolicy::keep_per_run).
        keep_colors = task->peak <= policy.keep_per_run / 2 ? pass.c : 0;
        last_changed = changed;
        const bool keeps = keep_colors != 0 && search.keepable(pass);
        if (policy.route || (task->seconds >= 0.002 && !task->ok))
            ahead = threads;
        else if (task->seconds < 0.00005)
            ahead = 1; // handing such a trial to another thread costs more than it saves
        else
            ahead = task->ok && (!changed || keeps) ? std::min(2 * ahead, threads) : std::max(1u, ahead / 2);
        if (!(state.t < pass.T))
            return true;
    }
}

// The search with `threads` threads. False when an allocation of the calling thread's own trial or of
// the committed set failed; the paths found until then are in the result either way.
bool run_ahead(const Search& search, SearchMonitor& monitor, SearchResult& result, bool& preheating,
               unsigned threads, const AheadPolicy& policy) {
    std::shared_ptr<PathSet> committed;
    bool completed = true;
    {
        Speculation speculation(search, threads, policy);
        try {
            committed = std::make_shared<PathSet>(std::move(result.paths));
            completed = take_trials_in(search, speculation, threads, policy, monitor, result, preheating,
                                       committed);
        } catch (const std::bad_alloc&) {
            completed = false;
        }
        using Way = AheadPolicy::Way;
        result.trials_run = speculation.runs();
        result.trials_rerun = speculation.taken(Way::RUN_AGAIN);
        result.trials_finished = speculation.taken(Way::FINISHED);
        result.trials_replayed = speculation.taken(Way::REPLAYED);
        result.trials_as_run = speculation.taken(Way::AS_RUN);
        result.kept_peak = speculation.kept_peak();
    } // the workers have ended: nothing reads the committed set any more
    if (committed)
        result.paths = std::move(*committed);
    return completed;
}

} // namespace

SearchResult lightest_path(const Problem& P, unsigned max_paths, unsigned max_common, Bounds::Mode mode,
                           unsigned depth, SearchMonitor& monitor, unsigned memory_limit, unsigned threads,
                           const AheadPolicy& policy) {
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
    if (threads == 0)
        threads = default_search_threads(P.graph, memory_limit);
    bool preheating = true, refused = false;
    try {
        Search search(P, max_paths, memory_limit);
        monitor.show_status("Bounds computation");
        result.paths.update_worst_weight();
        search.build_bounds(mode, depth);
        if (threads == 1)
            run_in_order(search, monitor, result, preheating);
        else
            refused = !run_ahead(search, monitor, result, preheating, threads, policy);
    } catch (const std::bad_alloc&) {
        refused = true;
    }
    if (refused) {
        // The system refused memory before the pool limit was reached: the search ends as it would
        // at that limit without a fallback, with every path found until then.
        std::fputs(preheating ? "error: out of memory while preheating\n" : "error: out of memory\n", stderr);
        result.outcome = SearchOutcome::OUT_OF_MEMORY;
    }
    return result;
}
