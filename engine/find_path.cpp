// The search driver: lightest_path, the default thread count, and the search on one thread. The search
// on several threads, and the page of its design, are in run_ahead.h.
#include "find_path.h"

#include "passes.h"
#include "query_trial.h"
#include "run_ahead.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <thread>
#include <vector>

std::atomic<unsigned> peak_mem_usage{0};

void raise_peak_mem_usage(unsigned measured) {
    unsigned seen = peak_mem_usage.load(std::memory_order_relaxed);
    while (measured > seen &&
           !peak_mem_usage.compare_exchange_weak(seen, measured, std::memory_order_relaxed)) {
    }
}

double timestamp() { return double(std::clock() / CLOCKS_PER_SEC); }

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
    const double budget = double(AheadPolicy().keep_budget);
    double fit = hardware;
    const long pages = sysconf(_SC_PHYS_PAGES), page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
        fit = std::min(fit, std::floor(double(pages) * double(page_size) / 4 / per_thread));
    if (const double available = meminfo_bytes("MemAvailable:"); available >= 0)
        fit = std::min(fit, std::floor((available / 2 - budget) / per_thread));
    rlimit space;
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        // Every thread also maps a stack and, on its first allocation, an arena of the C library's
        // allocator (64 MiB of address space on 64-bit glibc, most of it never touched).
        rlimit stack;
        const double stack_bytes = getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                                       ? double(stack.rlim_cur)
                                       : double(std::size_t(2) << 20);
        const double mapped = address_space_in_use();
        const double left = double(space.rlim_cur) - std::max(mapped, 0.0) - budget;
        fit = std::min(fit, std::floor(left / (per_thread + stack_bytes + double(std::size_t(64) << 20))));
    }
    return unsigned(std::clamp(fit, 1.0, double(hardware)));
}

// The one-thread search: every trial on the calling thread, on the result's own set.
static void run_in_order(const Search& search, SearchMonitor& monitor, SearchResult& result,
                         bool& preheating) {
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
        const bool ok = runner.run(pass, draws, paths, TrialMode());
        ++(pass.preheat ? result.preheat_trials : result.final_trials);
        ++result.trials_run;
        const bool changed = search.changed(before_count, before_worst, paths);
        const Next next = search.advance(state, pass, ok, changed);
        result.final_colors = state.fc;
        if (next != Next::GO_ON) {
            end_out_of_memory(result, pass.preheat);
            return;
        }
        if (!(state.t < pass.T))
            return;
    }
}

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
    // The system refused memory before the pool limit was reached: the search ends as it would at that
    // limit without a fallback, with every path found until then.
    if (refused)
        end_out_of_memory(result, preheating);
    return result;
}
