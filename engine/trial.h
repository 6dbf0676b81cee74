// One colour-coding trial: the lightest colourful paths of a coloured network, found by dynamic
// programming over colour sets, and the trial count that a wanted success probability needs.
#pragma once

#include "bounds.h"
#include "colored_graph.h"
#include "mempool.h"
#include "pathset.h"
#include "ptree.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The most that the two live generations of a trial may use together, in bytes (64 MiB).
inline constexpr unsigned TRIAL_MEMORY_LIMIT = 0x4000000;

// Colours a colour-set key can hold.
inline constexpr unsigned MAX_COLORS = 31;

// What the threads of a search may keep beside the pools of their trials, in bytes: the offer logs,
// set copies and kept levels of runs ahead, and the lists of split last levels. Shared by every thread
// of a search; a holder takes bytes before it keeps them and gives them back when it lets them go.
class KeepBudget {
public:
    explicit KeepBudget(std::size_t bound) : bound(bound) {}
    KeepBudget(const KeepBudget&) = delete;
    KeepBudget& operator=(const KeepBudget&) = delete;

    // Takes `bytes`; false, taking nothing, where the bound would be passed. Safe from several threads.
    bool take(std::size_t bytes) {
        std::size_t now = used.load(std::memory_order_relaxed);
        do {
            if (bytes > bound - now)
                return false;
        } while (!used.compare_exchange_weak(now, now + bytes, std::memory_order_relaxed));
        std::size_t seen = most.load(std::memory_order_relaxed);
        while (now + bytes > seen &&
               !most.compare_exchange_weak(seen, now + bytes, std::memory_order_relaxed)) {
        }
        return true;
    }
    void give(std::size_t bytes) { used.fetch_sub(bytes, std::memory_order_relaxed); }

    std::size_t in_use() const { return used.load(std::memory_order_relaxed); }
    // The most that was taken at once.
    std::size_t most_used() const { return most.load(std::memory_order_relaxed); }

private:
    const std::size_t bound;
    std::atomic<std::size_t> used{0}, most{0};
};

// One holder's bytes of a KeepBudget, taken in steps as the holder grows and given back when the share
// is released, replaced or destroyed. A share without a budget covers anything up to its own most.
class KeepShare {
public:
    KeepShare() = default;
    explicit KeepShare(KeepBudget* budget, std::size_t most = SIZE_MAX) : budget(budget), most(most) {}
    KeepShare(const KeepShare&) = delete;
    KeepShare& operator=(const KeepShare&) = delete;
    KeepShare(KeepShare&& other) noexcept : budget(other.budget), most(other.most), held(other.held) {
        other.held = 0;
    }
    KeepShare& operator=(KeepShare&& other) noexcept {
        if (this != &other) {
            release();
            budget = other.budget;
            most = other.most;
            held = other.held;
            other.held = 0;
        }
        return *this;
    }
    ~KeepShare() { release(); }

    // Makes the share cover `bytes` in all: false, leaving it as it was, where they pass the share's own
    // most or the budget has no room for them. Takes at least 64 KiB at a time, so that a holder that
    // grows entry by entry asks the budget seldom.
    bool cover(std::size_t bytes) {
        if (bytes <= held)
            return true;
        if (bytes > most)
            return false;
        if (!budget)
            return true;
        const std::size_t step = std::min(std::max(bytes - held, STEP), most - held);
        if (!budget->take(step))
            return false;
        held += step;
        return true;
    }
    void release() {
        if (budget && held)
            budget->give(held);
        held = 0;
    }
    bool serves(const KeepBudget* of) const { return budget == of; }
    // From now on the share covers at most `bytes` (and no more than before).
    void limit(std::size_t bytes) { most = std::min(most, bytes); }
    void set_most(std::size_t bytes) { most = bytes; }

private:
    static constexpr std::size_t STEP = std::size_t(64) << 10;
    KeepBudget* budget = nullptr;
    std::size_t most = SIZE_MAX;
    std::size_t held = 0;
};

// The paths a trial offered to its set, in order, each with the set's threshold right after the offer,
// and what the trial's bound tests saw between two offers: the largest sum that passed and the
// smallest that failed. A trial reads nothing of its set but the threshold, so on another set whose
// threshold lies, between every two offers, above every sum that passed and at or below every sum that
// failed, the trial would have made the same offers: replaying them there gives what the trial would
// have given on that set. Here and below, a set's threshold is the one trials prune by
// (PathSet::pruning_threshold).
struct OfferLog {
    std::vector<unsigned> vertices; // every offered path, one after another
    std::vector<unsigned> ends;     // where each path ends in `vertices`
    std::vector<float> weights;
    std::vector<float> thresholds;
    // Per stretch before, between and after the offers (one more than the offers). Without `ranges`
    // (a trial that does not note its tests) only the thresholds are known.
    bool ranges = true;
    std::vector<double> passed_max; // -infinity: none passed
    std::vector<double> failed_min; // +infinity: none failed (a NaN sum fails whatever the threshold)
    // What the log may hold: a log that would grow beyond its share drops every offer and notes no
    // more (`dropped`); its trial can then not be replayed.
    KeepShare share;
    bool dropped = false;

    void clear() {
        vertices.clear();
        ends.clear();
        weights.clear();
        thresholds.clear();
        passed_max.assign(1, -HUGE_VAL);
        failed_min.assign(1, HUGE_VAL);
        dropped = false;
    }
    // The bytes its lists hold.
    std::size_t bytes() const {
        return (vertices.capacity() + ends.capacity() + weights.capacity() + thresholds.capacity()) * 4 +
               (passed_max.capacity() + failed_min.capacity()) * 8;
    }
    void tested(double sum, bool passed) {
        if (passed)
            passed_max.back() = std::max(passed_max.back(), sum);
        else if (sum < failed_min.back())
            failed_min.back() = sum;
    }
    void note(const std::vector<unsigned>& path, float weight, float threshold) {
        if (dropped)
            return;
        vertices.insert(vertices.end(), path.begin(), path.end());
        ends.push_back(unsigned(vertices.size()));
        weights.push_back(weight);
        thresholds.push_back(threshold);
        passed_max.push_back(-HUGE_VAL);
        failed_min.push_back(HUGE_VAL);
        if (!share.cover(bytes()))
            drop();
    }
    // Lets go of every offer: the tests go on into one stretch that nothing reads.
    void drop() {
        dropped = true;
        ranges = false;
        for (auto* list : {&vertices, &ends})
            std::vector<unsigned>().swap(*list);
        for (auto* list : {&weights, &thresholds})
            std::vector<float>().swap(*list);
        std::vector<double>(1, -HUGE_VAL).swap(passed_max);
        std::vector<double>(1, HUGE_VAL).swap(failed_min);
    }
    // Whether the bound tests of stretch i come out the same with `threshold`.
    bool same_tests(std::size_t i, float threshold) const {
        return passed_max[i] < double(threshold) && !(failed_min[i] < double(threshold));
    }
};

// Threads that take on parts of a trial's levels beside the thread that runs the trial (see
// TrialMode::crew).
class TrialCrew {
public:
    virtual ~TrialCrew() = default;
    // Runs part(0) .. part(count - 1) and returns when every part has ended: the calling thread runs
    // parts itself and the crew's threads join in. False when a part could not get memory
    // (std::bad_alloc): the level is then to be run otherwise, on this thread alone. Any other exception
    // a part threw is rethrown here.
    virtual bool run_parts(unsigned count, const std::function<void(unsigned)>& part) = 0;
    // Joins in the parts under way, if there are any, until none is left to start. A trial running
    // beside a split one calls it between two vertices whenever asked() reads true.
    virtual void lend_a_hand() = 0;
    bool asked() const { return help_asked.load(std::memory_order_relaxed); }

    // What the parts' lists may hold beside the trial's pools (null: no bound). A part whose lists would
    // pass it gives up, as one that cannot get memory does.
    KeepBudget* budget = nullptr;

protected:
    std::atomic<bool> help_asked{false};
};

struct TrialWorkspace;

// How one trial runs, beside its storage (TrialWorkspace).
struct TrialMode {
    // Where set, the trial's result may be thrown away (a run ahead): it leaves its measured pool use
    // here instead of raising peak_mem_usage.
    unsigned* measured = nullptr;
    // The trial gives up (returning false) soon after *cancel becomes true.
    const std::atomic<bool>* cancel = nullptr;
    OfferLog* log = nullptr; // when set, every offer is noted there
    // For an unsplit trial that levels_can_be_kept allows: the trial keeps its last generation and
    // every prefix its last level recovered, and notes in the workspace's `levels` what finish_kept
    // needs, while the workspace holds at most keep_most bytes (beyond that, it keeps nothing).
    bool keep_levels = false;
    std::size_t keep_most = SIZE_MAX;
    // Threads to share levels with. With split_parts >= 2 (and k >= 3) a trial splits every level but
    // the last into that many parts by target vertex, which the crew runs at once; each target's trie is
    // then built in the order the unsplit trial builds it, so the records, the offers, the bound tests
    // and the measured pool use (worked out from the parts' allocations) are those of the unsplit
    // trial. A trial that does not split joins in the crew's parts when asked.
    TrialCrew* crew = nullptr;
    unsigned split_parts = 0;
    // Names the graph's entries for the parts' entry lists: the caller changes it whenever the entries
    // of the graph it passes change. 0: unknown, the lists are built afresh for every trial.
    std::uint64_t graph_stamp = 0;
};

// What a trial run with TrialMode::keep_levels, or keep_trial_levels, leaves in its workspace for finishing
// it on a set of the threshold its levels ran at or a lower one (see finish_kept).
//
// Why that works: at a lower threshold the candidates are those of the kept trial that pass it and whose
// record exists there. Suppose every record whose own test (its weight plus the bound of its level)
// passes the lower threshold took its weight from a candidate whose record does so too (or is a start
// record). Then, level by level, the records at the lower threshold are exactly those whose own test
// passes it, with the same weights and colours: such a record's lightest candidate is still there (the
// first of its weight, as before), and no candidate of another record passes, being no lighter than
// that record's weight. The bounds are maxima of compositions, so a candidate can test below its
// record: the kept trial notes every record whose weight came from such a candidate, with the two
// tests, and a threshold between them is not taken. The records' pool use follows from their count where
// every block of the levels is 12 bytes (at most 32 bits of colours), since chunk ends then waste the same
// whatever the order; with larger records the order decides what chunk ends waste, and only an upper
// bound is known.
struct KeptLevels {
    bool usable = false;   // the levels ran to their end (the trial too, but with keep_trial_levels)
    bool given_up = false; // they grew beyond TrialMode::keep_most: the trial keeps nothing
    unsigned gen = 0;      // that generation is pools[gen] and trees[gen] of its workspace
    float threshold = 0;   // the threshold its levels ran at
    // Per record whose weight came from a candidate that tested below its own record: its own test and
    // that record's. A threshold above the first and at most the second is not taken.
    std::vector<std::pair<double, double>> inverted;
    // Of the level under way: every improvement by such a candidate (the record, the candidate's weight
    // and test, its record's test).
    struct Improvement {
        const unsigned char* record;
        float weight;
        double tested, own;
    };
    std::vector<Improvement> improvements;
    unsigned first_bytes = 0; // the start generation's pool use
    // Per generation after the start one: the own test of every record, per vertex with records the
    // lowest of them, and the bytes of a record's block.
    std::vector<std::vector<double>> own_tests, lowest;
    std::vector<unsigned> record_bytes;

    // Empties the levels for a trial whose levels run at threshold `at`, keeping the storage of every
    // list: the threads of a search would otherwise ask the heap for it trial after trial.
    void reset(float at) {
        usable = false;
        given_up = false;
        gen = 0;
        threshold = at;
        inverted.clear();
        improvements.clear();
        first_bytes = 0;
        for (auto* lists : {&own_tests, &lowest})
            for (std::vector<double>& list : *lists) {
                list.clear();
                spare_lists.push_back(std::move(list));
            }
        own_tests.clear();
        lowest.clear();
        record_bytes.clear();
    }
    // The bytes its lists hold. O(generations).
    std::size_t bytes() const;
    // A new, empty list at the end of `lists` (own_tests or lowest).
    std::vector<double>& new_list(std::vector<std::vector<double>>& lists) {
        if (spare_lists.empty())
            return lists.emplace_back();
        lists.push_back(std::move(spare_lists.back()));
        spare_lists.pop_back();
        return lists.back();
    }

private:
    std::vector<std::vector<double>> spare_lists;
};

// The storage of one part of a split trial's levels: the tries of the target vertices the part owns,
// and what a level's part allocated, in its order, so that the pool use of the unsplit trial can be
// worked out afterwards. The pools take their chunks from the trial's workspace, so a split trial
// holds no more memory than the unsplit one, but for the parts' unfinished chunks.
struct LevelPart {
    explicit LevelPart(ChunkCache& cache) : pools{Mempool(&cache), Mempool(&cache)} {}

    Mempool pools[2];
    // The entries (u, v) whose target v the part owns, by u ascending and each u's in stored order:
    // those of sources[s] are entries[source_at[s] .. source_at[s + 1]). Built for the graph that
    // TrialWorkspace::graph_stamp names, with entries_parts parts.
    std::vector<unsigned> sources, source_at;
    std::vector<const Graph::Edge*> entries;
    std::uint64_t entries_stamp = 0;
    unsigned entries_parts = 0;
    std::vector<unsigned char> made;       // per new record: 1 a leaf, 2 a leaf and an inner node
    std::vector<unsigned> made_per_entry;  // new records per adjacency entry the part walked, in order
    double passed_max = 0, failed_min = 0; // the bound tests of the level's part
    // The prefixes of the last level's records of the part's vertices, recovered ahead of it.
    std::unique_ptr<TrialWorkspace> recovery;
    // Per finished path of the part's vertices that passes the last level's first threshold, in the
    // level's order: the entry of the set that refused it when the level began, or null.
    std::vector<const PathSet::Entry*> verdicts;
    std::size_t verdicts_read = 0;
    PathSet::Probe probe;
    std::vector<unsigned> path;
    // Of a kept trial finished in parts (finish_kept): the finished paths of the part's vertices that
    // pass the threshold the level starts with, in the level's order.
    struct Finished {
        unsigned u, v;
        unsigned seq;                     // the record's place in the walk of u's records, from 1
        float weight;                     // the path's
        double tested;                    // its bound test
        const unsigned* prefix;           // recovered by the kept trial, or null:
        std::size_t at;                   // then at this offset of the part's recovery memo
        const PathSet::Entry* refused_by; // the entry of the set that refused it when the level began
    };
    std::vector<Finished> finished;
    // The crew's budget, for the lists of a last level (verdicts, finished and the recovery's memo):
    // they grow with the finished paths, not with the records.
    KeepShare share;
};

// Storage of the trials, kept from one trial to the next so that a search stops asking the heap for
// memory once it has reached its high-water mark: the chunks of both generations, the tries, the arrays
// of the path recovery, the levels a trial kept and the parts of split levels. Only the trials touch the
// members; how one trial runs is its TrialMode.
struct TrialWorkspace {
    ChunkCache cache; // declared first: the pools give their chunks back to it
    Mempool pools[2]{Mempool(&cache), Mempool(&cache)};
    std::vector<PTree> trees[2];
    std::vector<float> dist;       // recovery: n entries, FLT_MAX between calls
    std::vector<unsigned> pred;    // recovery: n entries, NO_VERTEX between calls
    std::vector<unsigned> queue;   // recovery: the vertices reached, in order
    std::vector<unsigned> touched; // recovery: every vertex whose entries it set
    std::vector<unsigned> path;    // the path being offered to the result
    // The last level offers a record of vertex u once per neighbour of u, and its prefix is the same
    // every time: it is recovered once per u. Open addressing on the record's address.
    std::vector<const unsigned char*> memo_keys; // null: a free slot
    std::vector<unsigned> memo_at;               // the prefix's offset in memo_prefixes, or none
    std::vector<unsigned> memo_used;             // the slots in use
    std::vector<unsigned> memo_prefixes;

    KeptLevels levels; // of a trial with TrialMode::keep_levels, and of keep_trial_levels

    // The bytes that the workspace holds: its chunks, the lists of `levels`, the memo of prefixes and
    // the recovery's arrays. O(generations).
    std::size_t storage_bytes() const;

    // The storage of the parts of a split level (see TrialMode::split_parts).
    std::vector<std::unique_ptr<LevelPart>> parts;
};

// One trial over the colouring of G (colours 0 .. c - 1, 1 <= c <= MAX_COLORS): offers to `set` every
// path of exactly k vertices from a start vertex to an end vertex whose vertices all have different
// colours and whose weight, plus the bound of B, stays strictly below the set's threshold (while the
// set is not full, any finite sum does), keeping per vertex and colour set only the lightest partial path
// (the first of equal ones). Candidates arise in a fixed order: vertex u ascending, u's entries in stored
// order, u's records in trie order.
//
// Returns true when the trial ran to its end, false when the two generations of records together grew
// beyond `memory_limit` bytes after an accepted candidate (or mode.cancel was set); the paths offered
// until then stay in the set. Raises peak_mem_usage (see TrialMode::measured). `start` holds at most n
// bits, `end` exactly n; B was built for path length k. `workspace`, when given, lends its storage (and
// keeps it for the next trial); otherwise the trial allocates its own. `mode` says how the trial runs.
//
// Cost: for every level (k - 1 of them) and every entry (u, v), a walk over u's records that skips
// those already holding v's colour; each record that passes the bound costs one trie insertion, or one
// path recovery for a finished path. Memory at most memory_limit plus one chunk, and O(n) besides.
bool dynprog_trial(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                   unsigned k, unsigned c, PathSet& set, const Bounds& B,
                   unsigned memory_limit = TRIAL_MEMORY_LIMIT, TrialWorkspace* workspace = nullptr,
                   const TrialMode& mode = TrialMode());

// Whether a trial of paths of k vertices with c colours can keep its levels for finish_kept: k >= 3.
bool levels_can_be_kept(unsigned k, unsigned c);

// The first part of a trial (the arguments of dynprog_trial, with levels_can_be_kept(k, c)) run on a
// set of this threshold: every level but the last. The last generation stays in ws's storage with what
// finish_kept needs (ws.levels); no prefix is recovered (finish_kept recovers those of the paths that pass
// its threshold). False when the levels grew beyond memory_limit or mode.keep_most, or mode.cancel was
// set; nothing is kept then. Of `mode` it reads cancel, crew (to join its parts) and keep_most. Raises
// nothing. Cost: that of the trial's levels and one more walk over every generation.
bool keep_trial_levels(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                       unsigned k, unsigned c, float threshold, const Bounds& B, unsigned memory_limit,
                       TrialWorkspace& ws, const TrialMode& mode);

// Whether the trial that left `levels` in its workspace can be finished on a set of this threshold: at
// most the one its levels ran at, and not between the two tests of an inverted candidate.
bool can_finish_kept(const KeptLevels& levels, float threshold);

// The pool use that the trial of `levels`, finished at this threshold (see can_finish_kept), measures:
// exactly (`exact` true) where every block of its levels is 12 bytes, otherwise at most this much; `last`,
// when given, gets the same of the generation that the last level reads. Cost: one pass over the own
// tests of the kept generations.
unsigned kept_pool_use(const KeptLevels& levels, float threshold, bool& exact, unsigned* last = nullptr);

// The trial whose levels a trial with TrialMode::keep_levels, or keep_trial_levels, kept in the workspace
// `with_levels` (with the same coloured network G and the same arguments, at a threshold that
// can_finish_kept accepts for `set`), as dynprog_trial gives it on `set`: the paths it offers there, in
// order, its answer, and in `measured` what kept_pool_use gives (the pool use the trial measures, or where
// that is not exact an upper bound of it, which must then stay within memory_limit). Only the last level
// runs: on the records that exist at set's threshold, with the prefixes that the kept trial recovered and
// `ws` for the others. Raises nothing. Cost: the last level, and one pass over the own tests of the kept
// generations.
//
// With a crew and split_parts >= 2, the parts (vertex u in part u mod split_parts) walk the records
// first, recover the prefixes the kept trial did not, and test every finished path that passes the
// set's threshold against the set as it stands (PathSet::refuser_of); this thread then offers them in
// order and passes over a path whose refuser is still in the set, as the set would refuse it again.
// Should an offer raise the threshold above the one the level began with, the rest of the level walks
// the records here. Where a part cannot get memory, or room in the crew's budget for its lists, the
// whole level runs here. The offers are the same either way.
bool finish_kept(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                 unsigned k, unsigned c, PathSet& set, const Bounds& B, unsigned memory_limit,
                 const TrialWorkspace& with_levels, TrialWorkspace& ws, unsigned& measured,
                 TrialCrew* crew = nullptr, unsigned split_parts = 0);

// The vertices of a finished path: len ids from a start vertex to u whose colours (but u's) are the
// packed sequence q (width `bits`, positions 0 .. len - 2). Of several such paths it returns the
// lightest, found by a shortest-path search over the colour layers backwards from u; of equally light
// start vertices the lowest id. Where the backward sums leave the float range before a start vertex is
// reached (weights near +-FLT_MAX), the lightest path found forwards from the start vertices instead.
// len 1 gives [u] without reading q. Empty when no start vertex leads to u along q's colours. Cost:
// O(entries of the vertices it reaches).
std::vector<unsigned> recover_path(const ColoredGraph& G, const std::vector<bool>& start, unsigned u,
                                   const unsigned char* q, unsigned bits, unsigned len);

// The number of random colourings with c colours that make a given path of k vertices colourful at
// least once with probability p: ceil(ln(1 - p) / ln(1 - g)), g = c! / ((c - k)! c^k). A count of
// 2^32 or more (also an infinite one) gives the largest unsigned value: such a search runs until it is
// stopped. Below that the count is truncated to 64 bits (NaN or negatively infinite: the most negative
// value) and then to the low 32 bits. p = 0 gives 0. A p of 1 or more counts as the largest double
// below 1, a large but finite count. Constant time.
unsigned trials_for_prob(unsigned k, unsigned c, double p);
