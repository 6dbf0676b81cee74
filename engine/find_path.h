// The search: its input record, the driver that runs the colour-coding trials, and the engine's two
// search-wide globals.
#pragma once

#include "bounds.h"
#include "graph.h"
#include "pathset.h"
#include "trial.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Everything one search reads. The application fills the network, the vertex sets, the path length,
// the success probability and the counts; the switches stay on and the query stays empty there.
struct Problem {
    Graph graph;                      // a private copy of the network
    std::vector<bool> start_vertices; // one bit per vertex id
    std::vector<bool> end_vertices;
    // Query-path search: one row per query position, one cost per vertex. Empty for a plain search.
    std::vector<std::vector<float>> query;
    unsigned max_insertions = 0;
    unsigned max_deletions = 0;
    float insertion_cost = 0;
    float deletion_cost = 0;
    unsigned path_length = 0; // k, vertices per path
    // true: 10 adaptive pre-heating rounds, doubled when a trial runs out of memory;
    // false: preheat_rounds fixed rounds, and running out of memory ends the search.
    bool auto_preheat = true;
    bool trials_from_probability = true; // false: num_trials per phase
    // true: the final search starts with 31 colours and drops one per memory exhaustion down to k;
    // false: num_colors, and running out of memory ends the search.
    bool color_fallback = true;
    unsigned preheat_rounds = 0;
    unsigned num_trials = 0;
    double success_probability = 0; // a fraction from 0 to 1
    unsigned num_colors = 0;
};

// The most vertices a network may have for the application to search it: plain paths hold vertex ids,
// which must stay below the path set's mark of a skipped query position.
inline constexpr unsigned MAX_SEARCH_VERTICES = 32766;

// The largest combined memory-pool use that any trial of a search has measured (a trial whose result
// a search with several threads threw away does not count); never reset. Safe to read and raise from
// several threads.
extern std::atomic<unsigned> peak_mem_usage;

// Raises peak_mem_usage to `measured` where that is larger.
void raise_peak_mem_usage(unsigned measured);

// Processor time in whole seconds.
double timestamp();

// What a search needs of the program it runs in: somewhere to show its progress and a way to be told to
// end. The application's search thread implements it; the texts are those of status-bar field 1. Both
// are called only from the thread that called lightest_path, in trial order, however many threads the
// search runs its trials on.
class SearchMonitor {
public:
    virtual ~SearchMonitor() = default;
    // Shows `text` ("Bounds computation", "Pre-heating - trial 3 / 10", "Final search - trial 1 / 15").
    virtual void show_status(const std::string& text) = 0;
    // True when the search is to end. Asked once per pass, before its trial; a running trial is never
    // interrupted. While it has not returned, no thread of the search starts a trial, so an
    // implementation may block here to hold the search (Pause).
    virtual bool stop_requested() = 0;
};

enum class SearchOutcome {
    COMPLETED,     // the final search ran all its trials
    STOPPED,       // the monitor asked the search to end
    OUT_OF_MEMORY, // a trial ran out of memory with no fallback left
};

// The result of a search: the paths found (in every outcome, all that were found until the end) and
// how the search ended, with the counts a benchmark reports.
struct SearchResult {
    PathSet paths;
    SearchOutcome outcome = SearchOutcome::COMPLETED;
    unsigned preheat_trials = 0; // trials run while pre-heating
    unsigned final_trials = 0;   // trials run in the final search, over every colour count
    unsigned final_colors = 0;   // colours of the final search when the search ended
    // Trials the threads ran, speculative ones that were thrown away included: with one thread,
    // preheat_trials + final_trials.
    unsigned trials_run = 0;
    // Passes that ran again on the calling thread at their turn, because their run ahead could not
    // count or was cancelled to run split; 0 with one thread.
    unsigned trials_rerun = 0;
    // Passes whose run ahead counted only by finishing its last level again on the committed set, from
    // the levels it kept; 0 with one thread.
    unsigned trials_finished = 0;
    // Passes whose run ahead counted by replaying its offers on the committed set, and passes whose run
    // ahead counted as it ran; 0 with one thread.
    unsigned trials_replayed = 0;
    unsigned trials_as_run = 0;
    // The most that the runs ahead and the split last levels kept at once beside the trials' pools, in
    // bytes (see AheadPolicy::keep_budget); 0 with one thread.
    std::size_t kept_peak = 0;
};

// The threads a search of `net` uses by default: the machine's hardware threads, but no more than fit,
// with each thread's working copy of the network and its trial's pools filled up to memory_limit, in a
// quarter of the physical memory, in half of the memory available now, and in the address space that
// the process's limit (RLIMIT_AS) leaves it now, the calling thread's share and what the runs ahead may
// keep included. At least 1. Reads /proc/meminfo and /proc/self/statm.
unsigned default_search_threads(const Graph& net, unsigned memory_limit = TRIAL_MEMORY_LIMIT);

// The weight up to which pre-heating round r + 1 of R keeps the edges, from the ascending list of every
// adjacency entry's weight: the entry at size x (r + 1) / R, rounded to the nearest index, or the last
// one where that lies beyond the end. Constant time; `weights` must not be empty.
float preheat_threshold(const std::vector<float>& weights, unsigned r, unsigned R);

// With several threads, a trial that the calling thread runs itself while every later one waits for it
// (its pass was not run ahead, or its run ahead did not count) splits its levels among all the threads
// when the trial before it took at least this many seconds; shorter trials would spend more on
// handing the parts round than they save.
inline constexpr double SPLIT_TRIALS_FROM = 0.005;

// How a search on several threads runs passes ahead and takes them in. The defaults are the ones that
// measured fastest; a test sets `route` to send the runs ahead one way.
struct AheadPolicy {
    // The ways a run ahead is taken in at its pass's turn, in the order they are tried.
    enum class Way {
        AS_RUN,    // it ran on the committed set as that stands: its set is the pass's result
        REPLAYED,  // its offers, replayed on the committed set, meet the bound tests it made
        FINISHED,  // its last level runs on the committed set, from the levels it kept
        RUN_AGAIN, // the pass runs again on the calling thread
    };

    // A trial that the calling thread runs itself splits its levels among the threads when the trial
    // before it took at least this many seconds; a split level, and the last level of a trial finished
    // from its kept levels, goes in parts_per_thread parts per thread.
    double split_from = SPLIT_TRIALS_FROM;
    unsigned parts_per_thread = 2;
    // How far the planner plans ahead: after a trial that went as planned (it ran to its end and changed
    // nothing, or its successors keep their levels), twice as many passes as before, up to the threads;
    // after one that changed the result otherwise, half as many; none after a trial shorter than
    // plan_none_below seconds, where handing it to another thread costs more than it saves; as many as
    // there are threads after one that ran out of memory when it had run plan_all_from seconds or more.
    double plan_none_below = 0.00005;
    double plan_all_from = 0.002;
    // The runs ahead keep their levels only after a trial whose pool use stayed at or below this, and
    // only for passes with that trial's colours: a trial with other colours may be far larger.
    std::size_t keep_levels_below = std::size_t(8) << 20;
    // What the runs ahead (offer logs, copies of the set, kept levels and their spare storage) and the
    // parts of split last levels (their lists) may keep beside the trials' pools, in all and per run. A
    // run that would pass either stops keeping, and its pass is taken in another way, at the latest run
    // again on the calling thread; a last level whose lists would pass it runs on the calling thread. An
    // offer log and the lists of a split last level also take no more than their trial's storage leaves
    // of the memory limit, so that a thread's trial and what grows beside it with the finished paths
    // stay within what one trial may hold.
    std::size_t keep_budget = std::size_t(128) << 20;
    std::size_t keep_per_run = std::size_t(16) << 20;
    // For tests: every run ahead is taken in this way where it can be (where not, the usual order
    // applies), and nothing depends on how long trials take: every pass is planned ahead as far as the
    // threads reach, a worker runs every planned pass, the current one too, the calling thread waits for
    // it, planned runs are kept as they were planned, and the calling thread's own trials split only
    // where split_from is 0. For AS_RUN and REPLAYED the runs ahead run whole trials on copies of the set
    // and keep no levels; for FINISHED every pass that can keep its levels runs only those.
    std::optional<Way> route;
};

// Runs one search: the lightest simple paths of exactly P.path_length vertices from a start vertex to
// an end vertex of P.graph, by colour-coding trials on random colourings, into a path set of capacity
// max_paths (>= 1) whose paths share at most max_common vertices.
//
// First the bounds of the whole network (mode, depth). Then pre-heating: rounds of trials with k
// colours on the lightest share of the edges, (r + 1) / R of them in round r + 1 and all of them in the
// last, a round ending after two trials in a row that changed neither the number of paths shown nor the
// threshold. Then the final search: trials_for_prob trials with 31 colours on the whole network. A trial
// that runs out of memory doubles the pre-heating rounds and starts them again, or drops one colour of
// the final search and starts its count again; where doubling would leave the next round's threshold
// weight as it was, or would overflow the count, pre-heating ends there and the final search follows.
// P's switches replace these adaptive choices by the fixed counts. When no fallback is left,
// "error: out of memory\n" (or "error: out of memory while preheating\n") goes to the standard error
// stream and the search ends with OUT_OF_MEMORY. A failed allocation anywhere in the search (the
// system refusing memory below the pool limit) ends it the same way, keeping the paths found so far.
//
// A plain search that cannot find anything (fewer vertices than P.path_length, no start or no end
// vertex) returns at once: no status text, no trial, COMPLETED with no path.
//
// With a query (P.query not empty) every trial is the query-path trial instead, given P's query, limits
// and costs: the paths are then alignments with the query (see query_trial), they may start and end at
// any vertex, the bounds are built as if every vertex were an end vertex, and no trial runs out of
// memory. The trial counts are still those of paths of P.path_length vertices.
//
// Colours come from a Random15 owned by the search, so the same input always gives the same result.
// The monitor is shown "Bounds computation" and, before every trial, the phase and trial number; it is
// asked whether to stop once per pass. memory_limit is the trial's limit (see dynprog_trial).
//
// `threads` trials run at once (0: default_search_threads(P.graph, memory_limit)), and the result is the same
// for every count, status texts included (the page at the head of run_ahead.h gives the design and the
// rules it relies on): the colourings are drawn in trial order, and the threads run
// the coming trials ahead, each on a copy of the path set as it stood then, or (where trials keep
// changing the set; not with a query) only their levels, at the set's threshold (keep_trial_levels).
// A trial's run counts only when every trial before it has been taken in and the set it ran on is the
// set they left, or its offers, replayed on that set, meet thresholds under which every bound test it
// made comes out the same. Otherwise, or for a run of levels only, a run that kept its levels is
// finished on that set (finish_kept) where its threshold allows; any other runs again (see AheadPolicy::Way;
// `policy` sets how the runs are planned and what they may keep). The monitor is called
// only from the calling thread, in trial order; while stop_requested has not returned, the threads start no
// new trial (each may finish the one it is in), so a monitor may hold the search there. With 1 the calling
// thread runs every trial itself. A trial the calling thread runs itself splits every level but its last
// among the threads (see TrialMode::crew) when the trial before it took policy.split_from seconds or
// more; the threads join in between two vertices of the trials they run ahead. Work ahead is optional: a
// thread that the system refuses memory for its working copy or its run, or for its part of a split level,
// gives that work up (the thread ends), and the pass runs on the calling thread as with fewer threads. Only
// an allocation that the calling thread's own trial or the committed path set cannot get ends the search
// with OUT_OF_MEMORY; where the calling thread is refused memory for anything else, the other threads end
// and the search goes on as on one thread.
//
// Preconditions: 1 <= P.path_length <= MAX_COLORS; both vertex sets hold one bit per vertex; without a
// query at most SKIPPED_POSITION vertices, so that no id reads as a skipped position; without
// P.color_fallback, 1 <= P.num_colors <= MAX_COLORS; with a query, P.path_length >= its number of
// positions and the preconditions of query_trial.
//
// Cost: the bounds once, then one trial per pass plus O(n + m) to colour the working copy and, while
// pre-heating, to rebuild its share of the edges; with several threads, per trial run a copy of the
// path set (but for runs of levels only), the offers of the last level of a trial finished from kept
// levels on the calling thread (its walk and the tests of its paths against the set shared among the
// threads), and the runs thrown away. Memory: per thread a working copy of the adjacency and up to
// memory_limit of trial storage (taken in slabs of ChunkCache::SLAB_SIZE), beside which a thread's offer
// log and the lists of a split last level take at most what the thread's storage leaves of that; and, for
// the whole search, at most policy.keep_budget for what the runs ahead keep until their turn (offer logs,
// copies of the set, kept levels and their spare storage) and the lists of split last levels.
SearchResult lightest_path(const Problem& P, unsigned max_paths, unsigned max_common, Bounds::Mode mode,
                           unsigned depth, SearchMonitor& monitor, unsigned memory_limit = TRIAL_MEMORY_LIMIT,
                           unsigned threads = 0, const AheadPolicy& policy = AheadPolicy());
