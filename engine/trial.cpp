#include "trial.h"

#include "find_path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_set>

static constexpr unsigned NO_VERTEX = 0xffffffffu;

// Bytes of packed colours that a record holds for `positions` positions of `bits` bits each.
static unsigned sequence_bytes(unsigned positions, unsigned bits) { return (positions * bits + 7) / 8; }

static float load_weight(const unsigned char* record) {
    float w;
    std::memcpy(&w, record, sizeof w);
    return w;
}

static void store_weight(unsigned char* record, float w) { std::memcpy(record, &w, sizeof w); }

// The lightest path for q found forwards, from every start vertex of the first colour along the layers
// of q to u: the sums are formed in the order the trial forms them, so they stay finite wherever the
// trial's did. The backward search of recover_into sums the other way round, and with weights near
// the float range those sums can overflow where the trial's did not. Uses the workspace's arrays as
// recover_into does and leaves them as it found them; the result goes to ws.path. False when u is not
// reached or, given `record_weight`, when the lightest prefix found does not weigh what the record
// says (then it is not the path the record came from).
static bool recover_forwards(const ColoredGraph& G, const std::vector<bool>& start, unsigned u,
                             const unsigned char* q, unsigned bits, unsigned len, const float* record_weight,
                             TrialWorkspace& ws) {
    float* dist = ws.dist.data();
    unsigned* pred = ws.pred.data();
    std::vector<unsigned>& queue = ws.queue;
    std::vector<unsigned>& touched = ws.touched;
    queue.clear();
    touched.clear();
    ws.path.clear();

    // pred marks a vertex as reached; a start vertex is its own predecessor. Reaching does not depend
    // on the sums, so every vertex on a path of these colours is reached, whatever its weight.
    const unsigned c0 = peek_bits(q, bits, 0);
    for (unsigned s = 0; s < start.size(); ++s)
        if (start[s] && G.color(s) == c0) {
            pred[s] = s;
            dist[s] = 0;
            touched.push_back(s);
            queue.push_back(s);
        }
    // Vertices of one layer share a colour and follow each other in the queue.
    std::size_t layer_begin = 0;
    for (unsigned position = 1; position < len && layer_begin < queue.size(); ++position) {
        const std::size_t layer_end = queue.size();
        const unsigned want = position + 1 < len ? peek_bits(q, bits, position) : G.color(u);
        for (std::size_t head = layer_begin; head < layer_end; ++head) {
            const unsigned x = queue[head];
            for (const Graph::Edge& e : G.adjacency[x]) {
                const unsigned y = e.target;
                if (G.color(y) != want || (position + 1 == len && y != u))
                    continue;
                const float sum = dist[x] + e.weight;
                if (pred[y] == NO_VERTEX) {
                    touched.push_back(y);
                    queue.push_back(y);
                } else if (!(sum < dist[y])) {
                    continue;
                }
                pred[y] = x;
                dist[y] = sum;
            }
        }
        layer_begin = layer_end;
    }
    bool found = pred[u] != NO_VERTEX && pred[u] != u;
    if (found && record_weight)
        found = dist[u] == *record_weight;
    if (found) {
        for (unsigned x = u, i = 0; i < len; ++i, x = pred[x])
            ws.path.push_back(x);
        std::reverse(ws.path.begin(), ws.path.end());
    }
    for (unsigned y : touched) {
        dist[y] = FLT_MAX;
        pred[y] = NO_VERTEX;
    }
    return found;
}

// The recovery of recover_path on the workspace's arrays, which it leaves as it found them: only the
// entries it touched are reset, so a finished path costs what its layered search reaches, not O(n).
// The result goes to ws.path; false when no start vertex is reached, even forwards. `record_weight`,
// when given, is the weight of the record that q comes from (see recover_forwards).
static bool recover_into(const ColoredGraph& G, const std::vector<bool>& start, unsigned u,
                         const unsigned char* q, unsigned bits, unsigned len, const float* record_weight,
                         TrialWorkspace& ws) {
    std::vector<unsigned>& path = ws.path;
    path.clear();
    if (len == 1) {
        path.push_back(u);
        return true;
    }
    const unsigned n = G.num_vertices();
    if (ws.dist.size() != n) {
        ws.dist.assign(n, FLT_MAX);
        ws.pred.assign(n, NO_VERTEX);
    }
    float* dist = ws.dist.data();
    unsigned* pred = ws.pred.data();
    std::vector<unsigned>& queue = ws.queue;
    std::vector<unsigned>& touched = ws.touched;
    queue.clear();
    touched.clear();

    // Each position of the sequence has its own colour, so the queue holds the vertices of one position
    // before those of the next and a distance is final when its vertex leaves the queue.
    int layer = int(len) - 2;
    unsigned cur = G.color(u);
    unsigned want = peek_bits(q, bits, unsigned(layer));
    dist[u] = 0;
    queue.push_back(u);
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const unsigned x = queue[head];
        if (G.color(x) != cur) {
            --layer;
            cur = G.color(x);
            want = peek_bits(q, bits, unsigned(layer));
        }
        for (const Graph::Edge& e : G.adjacency[x]) {
            const unsigned y = e.target;
            if (G.color(y) != want || !(double(dist[x]) + double(e.weight) < double(dist[y])))
                continue;
            if (pred[y] == NO_VERTEX) {
                touched.push_back(y);
                if (layer != 0)
                    queue.push_back(y);
            }
            pred[y] = x;
            dist[y] = dist[x] + e.weight;
        }
    }

    // The first start vertex of the first colour, in ascending id order, with the smallest distance.
    // Sums that left the float range on the way back can keep the search from getting that far.
    const unsigned c0 = peek_bits(q, bits, 0);
    unsigned s = NO_VERTEX;
    if (layer == 0)
        for (unsigned y : touched)
            if (y < start.size() && start[y] && G.color(y) == c0 && dist[y] < FLT_MAX &&
                (s == NO_VERTEX || dist[y] < dist[s] || (dist[y] == dist[s] && y < s)))
                s = y;
    if (s != NO_VERTEX)
        for (unsigned x = s, i = 0; i < len; ++i, x = pred[x])
            path.push_back(x);

    for (unsigned y : touched) {
        dist[y] = FLT_MAX;
        pred[y] = NO_VERTEX;
    }
    dist[u] = FLT_MAX;
    if (s != NO_VERTEX)
        return true;
    return recover_forwards(G, start, u, q, bits, len, record_weight, ws);
}

static void forget_prefixes(TrialWorkspace& ws) {
    for (unsigned slot : ws.memo_used)
        ws.memo_keys[slot] = nullptr;
    ws.memo_used.clear();
    ws.memo_prefixes.clear();
}

static std::size_t memo_slot(const TrialWorkspace& ws, const unsigned char* record) {
    const std::size_t mask = ws.memo_keys.size() - 1;
    std::size_t slot = std::size_t((std::uintptr_t(record) >> 2) * 0x9E3779B97F4A7C15ull >> 20) & mask;
    while (ws.memo_keys[slot] && ws.memo_keys[slot] != record)
        slot = (slot + 1) & mask;
    return slot;
}

// The prefix (len ids) recovered for `record` of vertex u (its colours; `weight` is the record's
// weight), recovering it at the first request since forget_prefixes; null when no start vertex is
// reached. The pointer lives until the next request.
static const unsigned* recovered_prefix(const ColoredGraph& G, const std::vector<bool>& start, unsigned u,
                                        const unsigned char* record, float weight, unsigned bits,
                                        unsigned len, TrialWorkspace& ws) {
    if (2 * (ws.memo_used.size() + 1) > ws.memo_keys.size()) {
        std::vector<const unsigned char*> keys;
        keys.swap(ws.memo_keys);
        std::vector<unsigned> at;
        at.swap(ws.memo_at);
        ws.memo_keys.assign(std::max<std::size_t>(64, 2 * keys.size()), nullptr);
        ws.memo_at.resize(ws.memo_keys.size());
        for (unsigned& old : ws.memo_used) {
            const std::size_t slot = memo_slot(ws, keys[old]);
            ws.memo_keys[slot] = keys[old];
            ws.memo_at[slot] = at[old];
            old = unsigned(slot);
        }
    }
    const std::size_t slot = memo_slot(ws, record);
    if (!ws.memo_keys[slot]) {
        ws.memo_keys[slot] = record;
        ws.memo_used.push_back(unsigned(slot));
        ws.memo_at[slot] = NO_VERTEX;
        if (recover_into(G, start, u, record, bits, len, &weight, ws)) {
            ws.memo_at[slot] = unsigned(ws.memo_prefixes.size());
            ws.memo_prefixes.insert(ws.memo_prefixes.end(), ws.path.begin(), ws.path.end());
        }
    }
    return ws.memo_at[slot] == NO_VERTEX ? nullptr : ws.memo_prefixes.data() + ws.memo_at[slot];
}

// The prefix that `rs` recovered ahead for `record`, if it did (null when no start vertex was reached);
// `known` says whether it did.
static const unsigned* known_prefix(const TrialWorkspace& rs, const unsigned char* record, bool& known) {
    known = false;
    if (rs.memo_keys.empty())
        return nullptr;
    const std::size_t slot = memo_slot(rs, record);
    if (rs.memo_keys[slot] != record)
        return nullptr;
    known = true;
    return rs.memo_at[slot] == NO_VERTEX ? nullptr : rs.memo_prefixes.data() + rs.memo_at[slot];
}

std::size_t KeptLevels::bytes() const {
    std::size_t lists = 0;
    for (const auto* group : {&own_tests, &lowest, &spare_lists})
        for (const std::vector<double>& list : *group)
            lists += list.capacity();
    return lists * sizeof(double) + inverted.capacity() * sizeof(inverted[0]) +
           improvements.capacity() * sizeof(Improvement) + record_bytes.capacity() * sizeof(unsigned);
}

std::size_t TrialWorkspace::storage_bytes() const {
    std::size_t words = dist.capacity() + pred.capacity() + queue.capacity() + touched.capacity() +
                        path.capacity() + memo_at.capacity() + memo_used.capacity() +
                        memo_prefixes.capacity();
    return cache.bytes_owned() + levels.bytes() + words * 4 + memo_keys.capacity() * sizeof(memo_keys[0]) +
           (trees[0].capacity() + trees[1].capacity()) * sizeof(PTree);
}

std::vector<unsigned> recover_path(const ColoredGraph& G, const std::vector<bool>& start, unsigned u,
                                   const unsigned char* q, unsigned bits, unsigned len) {
    TrialWorkspace ws;
    recover_into(G, start, u, q, bits, len, nullptr, ws);
    return ws.path;
}

// A candidate of weight `cand` for the record `rec_new` of level i: the extension of `rec` (whose
// colour sequence has copy_bytes bytes) by a vertex of colour color_u, kept when it is lighter.
static void improve(unsigned char* rec_new, float cand, const unsigned char* rec, unsigned copy_bytes,
                    unsigned bits, unsigned i, unsigned color_u) {
    if (cand < load_weight(rec_new)) {
        store_weight(rec_new, cand);
        std::memcpy(rec_new + 4, rec + 4, copy_bytes);
        poke_bits(rec_new + 4, bits, i, color_u);
    }
}

// What the levels of one trial read.
struct TrialInput {
    const ColoredGraph& G;
    const std::vector<bool>& start;
    const std::vector<bool>& end;
    unsigned k, bits, memory_limit;
    PathSet& set;
    const Bounds& B;
    TrialWorkspace& ws;
    const TrialMode& mode;
    // The trial keeps its levels (an unsplit one that TrialMode::keep_levels asked to and
    // levels_can_be_kept allows), and with levels_only it runs nothing but them (keep_trial_levels).
    bool keeping = false;
    bool levels_only = false;
    // Of a split trial: the parts whose recovery holds the prefixes recovered ahead (of vertex u in
    // part u mod split_parts). Where the trial notes no offers, they also tested, ahead, every finished
    // path whose bound test passes at ahead_threshold against the set as it stood (LevelPart::verdicts).
    bool recovered_ahead = false;
    double ahead_threshold = 0;
    // Of a trial finished from the levels it kept (finish_kept): the workspace that holds its last
    // generation and the prefixes recovered for it; only its records whose own test passes records_at
    // exist.
    const TrialWorkspace* finishing = nullptr;
    double records_at = 0;

    // Between two vertices: false when the trial is to give up; joins in a split trial's parts when
    // the crew asks for help (a trial that splits its own levels is never asked while it runs them).
    bool go_on() const {
        if (mode.cancel && mode.cancel->load(std::memory_order_relaxed))
            return false;
        if (mode.crew && mode.crew->asked())
            mode.crew->lend_a_hand();
        return true;
    }
    bool cancelled() const { return mode.cancel && mode.cancel->load(std::memory_order_relaxed); }
};

// Level i (vertex i + 1 of k - 1 added, not the last) unsplit: the records of `trees` (each in the pool
// that pool_of gives for its vertex) extended along every entry into `ntrees` in `npool`. False when
// the trial was cancelled, or when the pools grew beyond the memory limit after an accepted candidate
// (with `pool_used` the bytes of the generation read); `measured` then holds that use.
// With KEEP, notes in the workspace's `levels` every candidate that tests below its record (see KeptLevels).
template <bool LOGGED, bool KEEP, typename PoolOf>
static bool extend(const TrialInput& in, unsigned i, const std::vector<PTree>& trees, PoolOf&& pool_of,
                   unsigned pool_used, std::vector<PTree>& ntrees, Mempool& npool, unsigned& measured) {
    const ColoredGraph& G = in.G;
    const unsigned index = in.k - i - 2; // vertices still to follow the one added at this level
    KeptLevels& levels = in.ws.levels;
    const unsigned copy_bytes = sequence_bytes(i, in.bits);
    const unsigned payload_size = 4 + sequence_bytes(i + 1, in.bits);
    const double threshold = double(in.set.pruning_threshold()); // no offer changes it before the last level
    // Crit bits rise strictly along every path of a trie, so no walk needs more entries than this.
    BlockHandle stack[MAX_COLORS + 2];
    for (unsigned u = 0; u < G.num_vertices(); ++u) {
        const PTree& tree = trees[u];
        if (tree.root == 0)
            continue;
        if (!in.go_on())
            return false;
        const Mempool& pool = pool_of(u);
        const unsigned color_u = G.color(u);
        // The records of the start generation exist whatever the threshold.
        const double own_bound = KEEP && i > 0 ? double(in.B.h(u, index + 1, 0)) : -HUGE_VAL;
        for (const Graph::Edge& e : G.adjacency[u]) {
            const unsigned v = e.target;
            const unsigned cb = G.color_bit(v);
            const float w = e.weight;
            const double bound = in.B.h(v, index, 0);
            PTree& target = ntrees[v];
            const bool within_limit = walk_leaves_without(
                tree, pool, cb, stack, [&](unsigned S, unsigned char* rec) {
                    const float cand = w + load_weight(rec);
                    const double tested = double(cand) + bound;
                    const bool passes = tested < threshold;
                    if constexpr (LOGGED)
                        in.mode.log->tested(tested, passes);
                    if (!passes)
                        return true;
                    unsigned char* rec_new = target.find_or_insert(S | cb, npool, payload_size);
                    if constexpr (KEEP) {
                        const double own = double(load_weight(rec)) + own_bound;
                        if (tested < own && cand < load_weight(rec_new) && !levels.given_up)
                            levels.improvements.push_back({rec_new, cand, tested, own});
                    }
                    improve(rec_new, cand, rec, copy_bytes, in.bits, i, color_u);
                    const unsigned mem = pool_used + npool.bytes_used();
                    if (mem > in.memory_limit) {
                        measured = std::max(measured, mem);
                        return false;
                    }
                    return true;
                });
            if (!within_limit)
                return false;
        }
    }
    return true;
}

// What a trial's storage leaves of its memory limit: the room that lists growing with its finished
// paths may take beside it, so that a thread's trial and those lists together stay within what a trial
// may hold (its limit, rounded up to a whole slab).
static std::size_t room_beside(const TrialWorkspace& ws, unsigned memory_limit) {
    const std::size_t most = std::size_t(memory_limit) + ChunkCache::SLAB_SIZE;
    return most - std::min(most, ws.cache.bytes_owned());
}

// The one walk of a last level, for the vertex u: the finished paths of u's records, in the level's
// order (u's entries to end vertices in stored order, for each of them u's records without the end
// vertex's colour in trie order), but for a trial being finished only the records that exist at its
// threshold. visit(v, seq, rec, cand, tested) gets the path's end vertex, the record's place in u's walk
// (from 1), the record, the path's weight and its bound test; a visit that returns false ends the walk,
// which then returns false.
template <typename Visit>
static bool walk_last_level(const TrialInput& in, unsigned u, const PTree& tree, const Mempool& pool,
                            BlockHandle* stack, Visit&& visit) {
    const double own_bound = in.finishing ? double(in.B.h(u, 1, 0)) : 0;
    unsigned seq = 0;
    for (const Graph::Edge& e : in.G.adjacency[u]) {
        const unsigned v = e.target;
        if (!in.end[v])
            continue;
        const float w = e.weight;
        const double bound = in.B.h(v, 0, 0);
        const bool whole = walk_leaves_without(
            tree, pool, in.G.color_bit(v), stack, [&](unsigned, unsigned char* rec) {
                if (in.finishing && !(double(load_weight(rec)) + own_bound < in.records_at))
                    return true; // no such record at this threshold
                const float cand = w + load_weight(rec);
                return bool(visit(v, ++seq, rec, cand, double(cand) + bound));
            });
        if (!whole)
            return false;
    }
    return true;
}

// The entries that the offers of a last level remove from its set: a path that an entry refused
// ahead of the level is refused again as long as that entry is in the set. Watches the set while it
// lives, where it watches at all.
class RemovedEntries {
public:
    RemovedEntries(PathSet& set, bool watching) : set(set) {
        if (watching)
            set.removed = &removed;
    }
    ~RemovedEntries() { set.removed = nullptr; }
    RemovedEntries(const RemovedEntries&) = delete;
    RemovedEntries& operator=(const RemovedEntries&) = delete;

    bool still_in_set(const PathSet::Entry* entry) {
        for (; seen < removed.size(); ++seen)
            gone.insert(removed[seen]);
        return gone.count(entry) == 0;
    }

private:
    PathSet& set;
    std::vector<const PathSet::Entry*> removed;
    std::unordered_set<const PathSet::Entry*> gone;
    std::size_t seen = 0;
};

// The prefix of the path of `rec` (a record of vertex u in the last level): where it was recovered ahead
// (by the trial being finished, or by u's part of a split level), that one, otherwise recovered now
// into ws. Null when no start vertex leads there.
static const unsigned* prefix_of(const TrialInput& in, unsigned u, const unsigned char* rec) {
    bool known = false;
    const unsigned* prefix = in.finishing ? known_prefix(*in.finishing, rec + 4, known)
                             : in.recovered_ahead
                                 ? known_prefix(*in.ws.parts[u % in.mode.split_parts]->recovery, rec + 4,
                                                known)
                                 : nullptr;
    if (!known)
        prefix = recovered_prefix(in.G, in.start, u, rec + 4, load_weight(rec), in.bits, in.k - 1, in.ws);
    return prefix;
}

// The last level: every record of `trees` extended along the entries to end vertices, as a finished
// path offered to the set. The threshold is read afresh: finished paths lower it during the level.
// False when the trial was cancelled or (with a start generation beyond the limit, k = 2) when the
// pools are beyond the memory limit after an accepted candidate.
template <bool LOGGED, typename PoolOf>
static bool finish(const TrialInput& in, const std::vector<PTree>& trees, PoolOf&& pool_of,
                   unsigned pool_used, unsigned& measured) {
    TrialWorkspace& ws = in.ws;
    OfferLog* log = in.mode.log;
    const bool verdicts = !LOGGED && in.recovered_ahead;
    RemovedEntries removed(in.set, verdicts);
    if (verdicts)
        for (unsigned j = 0; j < in.mode.split_parts; ++j)
            ws.parts[j]->verdicts_read = 0;
    // The log of the offers shares the trial's memory limit with its storage.
    if constexpr (LOGGED)
        log->share.limit(room_beside(ws, in.memory_limit));
    // A trial that keeps its levels keeps every prefix it recovers, for finish_kept, as long as the
    // workspace stays within what it may keep.
    bool keeping = in.keeping && !ws.levels.given_up;
    if (keeping)
        forget_prefixes(ws);
    double threshold = double(in.set.pruning_threshold()); // read again after every offer
    BlockHandle stack[MAX_COLORS + 2];
    for (unsigned u = 0; u < in.G.num_vertices(); ++u) {
        if (trees[u].root == 0)
            continue;
        if (!in.go_on())
            return false;
        if (keeping && ws.storage_bytes() > in.mode.keep_most) {
            keeping = false;
            ws.levels.given_up = true;
        }
        if (!keeping)
            forget_prefixes(ws);
        LevelPart* ahead = verdicts ? ws.parts[u % in.mode.split_parts].get() : nullptr;
        const bool whole = walk_last_level(
            in, u, trees[u], pool_of(u), stack,
            [&](unsigned v, unsigned, const unsigned char* rec, float cand, double tested) {
                const bool passes = tested < threshold;
                if constexpr (LOGGED)
                    log->tested(tested, passes);
                const PathSet::Entry* refused_by = nullptr;
                if (ahead && tested < in.ahead_threshold) {
                    LOMBIX_ASSERT(ahead->verdicts_read < ahead->verdicts.size());
                    refused_by = ahead->verdicts[ahead->verdicts_read++];
                }
                if (!passes)
                    return true;
                if (!refused_by || !removed.still_in_set(refused_by)) {
                    if (const unsigned* prefix = prefix_of(in, u, rec)) {
                        ws.path.assign(prefix, prefix + (in.k - 1));
                        ws.path.push_back(v);
                        in.set.add(ws.path, cand);
                        threshold = double(in.set.pruning_threshold());
                        if constexpr (LOGGED)
                            log->note(ws.path, cand, in.set.pruning_threshold());
                    }
                }
                if (pool_used > in.memory_limit) {
                    measured = std::max(measured, pool_used);
                    return false;
                }
                return true;
            });
        if (!whole)
            return false;
    }
    return true;
}

// The recovery of a part of a last level, emptied, and its probe made ready for the set as it stands;
// the part's lists are held against `budget`, and at most `most` bytes of it.
static TrialWorkspace& start_last_level(LevelPart& lp, KeepBudget* budget, std::size_t most) {
    if (!lp.share.serves(budget))
        lp.share = KeepShare(budget);
    lp.share.set_most(most);
    if (!lp.recovery)
        lp.recovery = std::make_unique<TrialWorkspace>();
    forget_prefixes(*lp.recovery);
    lp.probe.forget();
    return *lp.recovery;
}

// Whether the lists of a part of a last level stay within its share of the crew's budget.
static bool lists_covered(LevelPart& lp) {
    const std::size_t bytes = lp.verdicts.capacity() * sizeof(lp.verdicts[0]) +
                              lp.finished.capacity() * sizeof(LevelPart::Finished) +
                              (lp.recovery ? lp.recovery->storage_bytes() : 0);
    return lp.share.cover(bytes);
}

// Lets go of the lists of every part of a last level that gave up: the level runs on this thread alone.
static void forget_last_level(std::vector<std::unique_ptr<LevelPart>>& parts) {
    for (const std::unique_ptr<LevelPart>& lp : parts) {
        std::vector<const PathSet::Entry*>().swap(lp->verdicts);
        std::vector<LevelPart::Finished>().swap(lp->finished);
        lp->recovery.reset();
        lp->share.release();
    }
}

// The own test (weight plus the bound of its level) of every record of `trees`, whose records have
// `index` vertices still to follow, into the lists of the next generation of the workspace's levels.
static void note_own_tests(const TrialInput& in, const std::vector<PTree>& trees, const Mempool& pool,
                           unsigned index) {
    KeptLevels& levels = in.ws.levels;
    std::vector<double>& tests = levels.new_list(levels.own_tests);
    std::vector<double>& lowest = levels.new_list(levels.lowest);
    BlockHandle stack[MAX_COLORS + 2];
    for (unsigned v = 0; v < trees.size(); ++v) {
        if (trees[v].root == 0)
            continue;
        const double bound = in.B.h(v, index, 0);
        double low = HUGE_VAL;
        walk_leaves_without(trees[v], pool, 0, stack, [&](unsigned, unsigned char* rec) {
            const double own = double(load_weight(rec)) + bound;
            tests.push_back(own);
            low = std::min(low, own);
        });
        lowest.push_back(low);
    }
}

// After level i of a trial that keeps its levels: the own tests of the new generation and its
// inverted candidates noted. False where the workspace would then hold more than the trial may keep:
// it keeps nothing from here on.
static bool note_kept_level(const TrialInput& in, unsigned i, const std::vector<PTree>& ntrees,
                            const Mempool& npool) {
    KeptLevels& levels = in.ws.levels;
    note_own_tests(in, ntrees, npool, in.k - i - 2);
    levels.record_bytes.push_back((4 + 4 + sequence_bytes(i + 1, in.bits) + 3u) & ~3u);
    // Improvements are strictly lighter, so the one a record kept is its last.
    for (const KeptLevels::Improvement& m : levels.improvements)
        if (load_weight(m.record) == m.weight)
            levels.inverted.push_back({m.tested, m.own});
    levels.improvements.clear();
    return in.ws.storage_bytes() <= in.mode.keep_most;
}

// The trial on one thread, both generations in the workspace's two pools. With KEEP it keeps its
// levels (see TrialMode::keep_levels): the last generation stays in its pool, with the prefixes
// recovered for it; with levels_only it stops before the last level, leaving the prefixes to
// finish_kept (see keep_trial_levels).
template <bool LOGGED, bool KEEP = false> static bool run_trial(const TrialInput& in, unsigned& measured) {
    TrialWorkspace& ws = in.ws;
    const ColoredGraph& G = in.G;
    const unsigned n = G.num_vertices();
    Mempool* pool = &ws.pools[0];
    Mempool* npool = &ws.pools[1];
    std::vector<PTree>* trees = &ws.trees[0];
    std::vector<PTree>* ntrees = &ws.trees[1];
    pool->clear();
    npool->clear();
    trees->assign(n, PTree());
    ntrees->assign(n, PTree());
    for (unsigned u = 0; u < in.start.size(); ++u)
        if (in.start[u])
            store_weight((*trees)[u].find_or_insert(G.color_bit(u), *pool, 4), 0.0f);
    const auto in_pool = [&](unsigned) -> const Mempool& { return *pool; };
    KeptLevels& levels = ws.levels;
    if constexpr (KEEP) {
        levels.reset(in.set.pruning_threshold());
        levels.first_bytes = pool->bytes_used();
    }

    for (unsigned i = 0; i + 2 <= in.k; ++i) {
        const unsigned pool_used = pool->bytes_used();
        if (KEEP && in.levels_only && i + 2 == in.k) {
            // The last level's prefixes are recovered where it runs (finish_kept), at the threshold it
            // meets there.
            forget_prefixes(ws);
            levels.usable = true;
            levels.gen = pool == &ws.pools[0] ? 0 : 1;
            return true;
        }
        if (i + 2 == in.k) {
            if (!finish<LOGGED>(in, *trees, in_pool, pool_used, measured)) {
                pool->clear();
                return false;
            }
            measured = std::max(measured, pool_used);
            if constexpr (KEEP) {
                levels.usable = !levels.given_up;
                levels.gen = pool == &ws.pools[0] ? 0 : 1;
                return true;
            }
            break;
        }
        npool->clear();
        std::fill(ntrees->begin(), ntrees->end(), PTree());
        if (!extend<LOGGED, KEEP>(in, i, *trees, in_pool, pool_used, *ntrees, *npool, measured)) {
            pool->clear();
            npool->clear();
            return false;
        }
        measured = std::max(measured, pool_used + npool->bytes_used());
        if constexpr (KEEP) {
            // Beyond what it may keep, the trial goes on as one that keeps nothing; levels alone are of
            // no use then.
            if (!levels.given_up)
                levels.given_up = !note_kept_level(in, i, *ntrees, *npool);
            if (levels.given_up && in.levels_only) {
                pool->clear();
                npool->clear();
                return false;
            }
        }
        pool->clear();
        std::swap(pool, npool);
        std::swap(trees, ntrees);
    }
    pool->clear();
    return !(KEEP && in.levels_only); // or cancelled before the last level
}

// The bytes a single pool reports after a sequence of allocations: what Mempool::alloc does, counted.
struct CountedPool {
    unsigned chunks = 0, tail = 0;

    void alloc(unsigned n) {
        const unsigned s = (n + 3u) & ~3u;
        if (chunks == 0 || s > tail) {
            ++chunks;
            tail = CHUNK_SIZE;
        }
        tail -= s;
    }
    unsigned bytes_used() const { return chunks * CHUNK_SIZE - tail; }
};

// The entries (u, v) of G whose target v part j of `parts` owns (v mod parts = j), listed by u
// ascending and each u's in stored order, unless the part's lists were made for this graph already.
static void list_part_entries(LevelPart& lp, const ColoredGraph& G, unsigned j, unsigned parts,
                              std::uint64_t graph_stamp) {
    if (graph_stamp != 0 && lp.entries_stamp == graph_stamp && lp.entries_parts == parts)
        return;
    lp.sources.clear();
    lp.source_at.assign(1, 0);
    lp.entries.clear();
    for (unsigned u = 0; u < G.num_vertices(); ++u) {
        for (const Graph::Edge& e : G.adjacency[u])
            if (e.target % parts == j)
                lp.entries.push_back(&e);
        if (lp.entries.size() > lp.source_at.back()) {
            lp.sources.push_back(u);
            lp.source_at.push_back(unsigned(lp.entries.size()));
        }
    }
    lp.entries_stamp = graph_stamp;
    lp.entries_parts = parts;
}

// What the parts of one split level share while they run.
struct SplitLevel {
    unsigned i;         // the level (see extend)
    unsigned cur;       // the generation read: pools[cur] of every part and ws.trees[cur]
    unsigned pool_used; // of that generation, as the unsplit trial counts it
    double threshold;
    std::atomic<std::uint64_t> allocated{0}; // bytes the parts have reported allocating
    std::atomic<bool> over{false};           // the parts together passed the memory limit
    std::atomic<bool> cancelled{false};
};

// Part j of split level `level` (see run_split_trial): the records of the vertices u with entries into
// the part's targets, extended along those entries into the next generation of the part's pools, in the
// order of the unsplit trial; every new record noted (LevelPart::made), and the bound tests the part made.
template <bool LOGGED> static void extend_part(const TrialInput& in, SplitLevel& level, unsigned j) {
    TrialWorkspace& ws = in.ws;
    const ColoredGraph& G = in.G;
    const unsigned parts = in.mode.split_parts, n = G.num_vertices(), i = level.i;
    const unsigned next = 1 - level.cur;
    const std::vector<PTree>& trees = ws.trees[level.cur];
    std::vector<PTree>& ntrees = ws.trees[next];
    const unsigned index = in.k - i - 2;
    const unsigned copy_bytes = sequence_bytes(i, in.bits);
    const unsigned payload_size = 4 + sequence_bytes(i + 1, in.bits);
    const unsigned leaf_size = (4 + payload_size + 3u) & ~3u;
    LevelPart& lp = *ws.parts[j];
    Mempool& npool = lp.pools[next];
    lp.made.clear();
    lp.made_per_entry.clear();
    double passed_max = -HUGE_VAL, failed_min = HUGE_VAL;
    for (unsigned v = j; v < n; v += parts)
        ntrees[v] = PTree();
    if (i == 0)
        list_part_entries(lp, G, j, parts, in.mode.graph_stamp);
    std::uint64_t unreported = 0;
    // Only allocations can take the pools beyond the limit (a start generation beyond it fails the
    // unsplit trial at its first new record).
    const auto report = [&] {
        if (unreported == 0)
            return;
        if (level.pool_used + level.allocated.fetch_add(unreported) + unreported > in.memory_limit)
            level.over = true;
        unreported = 0;
    };
    BlockHandle stack[MAX_COLORS + 2];
    for (std::size_t s = 0; s < lp.sources.size(); ++s) {
        const unsigned u = lp.sources[s];
        const PTree& tree = trees[u];
        if (tree.root == 0)
            continue;
        if (in.cancelled()) {
            level.cancelled = true;
            break;
        }
        const Mempool& pool = ws.parts[u % parts]->pools[level.cur];
        const unsigned color_u = G.color(u);
        for (unsigned x = lp.source_at[s]; x < lp.source_at[s + 1]; ++x) {
            const Graph::Edge& e = *lp.entries[x];
            const unsigned v = e.target;
            if (level.over.load(std::memory_order_relaxed))
                break;
            const unsigned cb = G.color_bit(v);
            const float w = e.weight;
            const double bound = in.B.h(v, index, 0);
            PTree& target = ntrees[v];
            const std::size_t before = lp.made.size();
            walk_leaves_without(tree, pool, cb, stack, [&](unsigned S, unsigned char* rec) {
                const float cand = w + load_weight(rec);
                const double tested = double(cand) + bound;
                const bool passes = tested < level.threshold;
                if constexpr (LOGGED) {
                    if (passes)
                        passed_max = std::max(passed_max, tested);
                    else if (tested < failed_min)
                        failed_min = tested;
                }
                if (!passes)
                    return;
                unsigned made;
                unsigned char* rec_new = target.find_or_insert(S | cb, npool, payload_size, made);
                if (made) {
                    lp.made.push_back((unsigned char)made);
                    unreported += made == 1 ? leaf_size : leaf_size + 12;
                    if (unreported >= 16384)
                        report();
                }
                improve(rec_new, cand, rec, copy_bytes, in.bits, i, color_u);
            });
            lp.made_per_entry.push_back(unsigned(lp.made.size() - before));
        }
        if (level.over.load(std::memory_order_relaxed))
            break;
    }
    report();
    lp.passed_max = passed_max;
    lp.failed_min = failed_min;
}

// The pool use of the generation that split level `level` made, as the unsplit trial counts it: the
// parts' allocations replayed allocation by allocation in the unsplit order, chunk ends included. False
// where the pools pass the memory limit on the way (`measured` then holds that use).
static bool count_unsplit_pool(const TrialInput& in, const SplitLevel& level, unsigned leaf_size,
                               CountedPool& npool, unsigned& measured) {
    const unsigned parts = in.mode.split_parts;
    const std::vector<PTree>& trees = in.ws.trees[level.cur];
    std::vector<std::size_t> entry_at(parts, 0), made_at(parts, 0);
    for (unsigned u = 0; u < in.G.num_vertices(); ++u) {
        if (trees[u].root == 0)
            continue;
        for (const Graph::Edge& e : in.G.adjacency[u]) {
            const unsigned j = e.target % parts;
            const LevelPart& lp = *in.ws.parts[j];
            for (unsigned count = lp.made_per_entry[entry_at[j]++]; count > 0; --count) {
                npool.alloc(leaf_size);
                if (lp.made[made_at[j]++] == 2)
                    npool.alloc(12);
                const unsigned mem = level.pool_used + npool.bytes_used();
                if (mem > in.memory_limit) {
                    measured = std::max(measured, mem);
                    return false;
                }
            }
        }
    }
    return true;
}

// Before the last level of a split trial, which offers its finished paths in order on this thread:
// the parts recover, each for its vertices, the prefixes of every record that passes the bound test at
// `threshold` (the one the level starts with) and, where the trial notes no offers, test each of those
// paths against the set as it stands (LevelPart::verdicts). A prefix depends on the record alone, so it
// is the one the level would recover itself; the level does that only for a record it finds missing
// (the threshold can rise when an offer evicts several paths). False, with the parts' lists let go,
// where a part could not get memory or room for its lists: the level then recovers every path itself.
template <bool LOGGED>
static bool recover_last_level_ahead(const TrialInput& in, const std::vector<PTree>& last, unsigned cur,
                                     double threshold) {
    TrialWorkspace& ws = in.ws;
    const unsigned parts = in.mode.split_parts, n = in.G.num_vertices();
    std::atomic<bool> no_room{false}; // a part's lists passed its share of the crew's budget
    const std::size_t room = room_beside(ws, in.memory_limit);
    const std::function<void(unsigned)> part = [&](unsigned j) {
        LevelPart& lp = *ws.parts[j];
        TrialWorkspace& rs = start_last_level(lp, in.mode.crew->budget, room / parts);
        lp.verdicts.clear();
        BlockHandle stack[MAX_COLORS + 2];
        for (unsigned u = j; u < n; u += parts) {
            if (last[u].root == 0)
                continue;
            if (in.cancelled())
                return;
            if (no_room.load(std::memory_order_relaxed) || !lists_covered(lp)) {
                no_room = true;
                return;
            }
            walk_last_level(in, u, last[u], ws.parts[u % parts]->pools[cur], stack,
                            [&](unsigned v, unsigned, const unsigned char* rec, float cand, double tested) {
                                if (!(tested < threshold))
                                    return true;
                                const unsigned* prefix = recovered_prefix(
                                    in.G, in.start, u, rec + 4, load_weight(rec), in.bits, in.k - 1, rs);
                                if (LOGGED)
                                    return true;
                                const PathSet::Entry* refused_by = nullptr;
                                if (prefix) {
                                    lp.path.assign(prefix, prefix + (in.k - 1));
                                    lp.path.push_back(v);
                                    refused_by = in.set.refuser_of(lp.path, cand, lp.probe);
                                }
                                lp.verdicts.push_back(refused_by);
                                return true;
                            });
        }
    };
    if (in.mode.crew->run_parts(parts, part) && !no_room)
        return true;
    forget_last_level(ws.parts);
    return false;
}

// The trial with every level but the last split among the workspace's parts by target vertex (vertex v
// belongs to part v mod parts), run at once by the crew. A part walks the vertices u in order and, of
// their entries, those to its own targets, so every target's trie receives its candidates in the order
// of the unsplit trial (extend_part). The generation a level reads lies in the parts' pools; the last
// level runs on this thread. The pool use the unsplit trial would measure, chunk ends included, is
// counted from the parts' allocations in the unsplit order (count_unsplit_pool); where the parts together
// pass the memory limit (the unsplit trial is then sure to pass it as well), they stop, and the level runs
// again unsplit to find where. Where a part cannot get memory, the trial gives up (`gave_up`, false)
// before it has offered anything: it is then to run unsplit.
template <bool LOGGED> static bool run_split_trial(const TrialInput& in, unsigned& measured, bool& gave_up) {
    TrialWorkspace& ws = in.ws;
    const ColoredGraph& G = in.G;
    const unsigned n = G.num_vertices();
    const unsigned parts = in.mode.split_parts;
    for (Mempool& p : ws.pools)
        p.clear(); // their chunks serve the parts
    while (ws.parts.size() < parts)
        ws.parts.push_back(std::make_unique<LevelPart>(ws.cache));
    const auto clear_all = [&] {
        for (unsigned j = 0; j < parts; ++j)
            for (Mempool& p : ws.parts[j]->pools)
                p.clear();
    };
    clear_all();
    ws.trees[0].assign(n, PTree());
    ws.trees[1].assign(n, PTree());
    unsigned cur = 0;

    CountedPool counted;
    for (unsigned u = 0; u < in.start.size(); ++u)
        if (in.start[u]) {
            store_weight(ws.trees[0][u].find_or_insert(G.color_bit(u), ws.parts[u % parts]->pools[0], 4),
                         0.0f);
            counted.alloc(8);
        }
    unsigned pool_used = counted.bytes_used();
    const auto in_parts = [&](unsigned u) -> const Mempool& { return ws.parts[u % parts]->pools[cur]; };

    for (unsigned i = 0; i + 3 <= in.k; ++i) {
        const unsigned next = 1 - cur;
        // No offer changes the threshold before the last level.
        SplitLevel level{i, cur, pool_used, double(in.set.pruning_threshold())};
        const std::function<void(unsigned)> part = [&](unsigned j) { extend_part<LOGGED>(in, level, j); };
        if (!in.mode.crew->run_parts(parts, part)) {
            clear_all();
            gave_up = true;
            return false;
        }
        if (level.cancelled) {
            clear_all();
            return false;
        }
        if (level.over) {
            // The unsplit trial passes the limit in this level; running it again unsplit, into one
            // pool, finds where and with what use (its own bound tests replace the parts').
            for (unsigned j = 0; j < parts; ++j)
                ws.parts[j]->pools[next].clear();
            std::fill(ws.trees[next].begin(), ws.trees[next].end(), PTree());
            const bool ended = extend<LOGGED, false>(in, i, ws.trees[cur], in_parts, pool_used,
                                                     ws.trees[next], ws.parts[0]->pools[next], measured);
            LOMBIX_ASSERT(!ended);
            clear_all();
            return false;
        }
        // Every bound test of the level: those of the unsplit trial, or, where it stops at the limit
        // below, more than it made, which only makes a replay of the trial's offers stricter.
        if constexpr (LOGGED)
            for (unsigned j = 0; j < parts; ++j) {
                if (ws.parts[j]->passed_max > -HUGE_VAL)
                    in.mode.log->tested(ws.parts[j]->passed_max, true);
                if (ws.parts[j]->failed_min < HUGE_VAL)
                    in.mode.log->tested(ws.parts[j]->failed_min, false);
            }
        CountedPool npool;
        const unsigned leaf_size = (4 + 4 + sequence_bytes(i + 1, in.bits) + 3u) & ~3u;
        if (!count_unsplit_pool(in, level, leaf_size, npool, measured)) {
            clear_all();
            return false;
        }
        measured = std::max(measured, pool_used + npool.bytes_used());
        for (unsigned j = 0; j < parts; ++j)
            ws.parts[j]->pools[cur].clear();
        cur = next;
        pool_used = npool.bytes_used();
    }
    const std::vector<PTree>& last = ws.trees[cur];
    const double threshold = double(in.set.pruning_threshold());
    TrialInput last_level = in;
    last_level.recovered_ahead = recover_last_level_ahead<LOGGED>(in, last, cur, threshold);
    last_level.ahead_threshold = threshold;
    const bool ended = finish<LOGGED>(last_level, last, in_parts, pool_used, measured);
    if (ended)
        measured = std::max(measured, pool_used);
    clear_all();
    return ended;
}

bool dynprog_trial(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                   unsigned k, unsigned c, PathSet& set, const Bounds& B, unsigned memory_limit,
                   TrialWorkspace* workspace, const TrialMode& mode) {
    LOMBIX_ASSERT(c >= 1 && c <= MAX_COLORS);
    const unsigned n = G.num_vertices();
    LOMBIX_ASSERT(start.size() <= n);
    LOMBIX_ASSERT(end.size() == n);
    LOMBIX_ASSERT(k < 2 || B.lb.size() >= k - 1);
    TrialWorkspace own;
    TrialWorkspace& ws = workspace ? *workspace : own;
    const bool split = mode.crew && mode.split_parts >= 2 && k >= 3;
    TrialInput in{G, start, end, k, bits_needed(c), memory_limit, set, B, ws, mode};
    in.keeping = mode.keep_levels && !split && levels_can_be_kept(k, c);
    ws.levels.usable = false;
    unsigned measured = 0; // the largest pool use this trial has measured
    bool ended, gave_up = false;
    if (mode.log) {
        mode.log->clear();
        ended = split        ? run_split_trial<true>(in, measured, gave_up)
                : in.keeping ? run_trial<true, true>(in, measured)
                             : run_trial<true>(in, measured);
    } else if (in.keeping) {
        ended = run_trial<false, true>(in, measured);
    } else {
        ended = split ? run_split_trial<false>(in, measured, gave_up) : run_trial<false>(in, measured);
    }
    if (gave_up) {
        // A part could not get memory: the trial runs again unsplit, as on one thread.
        measured = 0;
        if (mode.log) {
            mode.log->clear();
            ended = run_trial<true>(in, measured);
        } else {
            ended = run_trial<false>(in, measured);
        }
    }
    if (mode.measured)
        *mode.measured = measured;
    else
        raise_peak_mem_usage(measured);
    return ended;
}

bool keep_trial_levels(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                       unsigned k, unsigned c, float threshold, const Bounds& B, unsigned memory_limit,
                       TrialWorkspace& ws, const TrialMode& mode) {
    LOMBIX_ASSERT(levels_can_be_kept(k, c));
    LOMBIX_ASSERT(start.size() <= G.num_vertices() && end.size() == G.num_vertices());
    // The levels read nothing of a set but its threshold: a set of one path of that weight has it.
    PathSet at(1, 0);
    at.add({}, threshold);
    TrialMode levels_mode;
    levels_mode.cancel = mode.cancel;
    levels_mode.crew = mode.crew;
    levels_mode.keep_most = mode.keep_most;
    TrialInput in{G, start, end, k, bits_needed(c), memory_limit, at, B, ws, levels_mode};
    in.keeping = in.levels_only = true;
    ws.levels.usable = false;
    unsigned measured = 0;
    run_trial<false, true>(in, measured);
    return ws.levels.usable;
}

bool levels_can_be_kept(unsigned k, unsigned c) { return k >= 3 && c >= 1 && c <= MAX_COLORS; }

bool can_finish_kept(const KeptLevels& levels, float threshold) {
    const double t = double(threshold);
    if (!levels.usable || !(threshold <= levels.threshold))
        return false;
    return std::none_of(
        levels.inverted.begin(), levels.inverted.end(),
        [&](const std::pair<double, double>& tests) { return tests.first < t && t <= tests.second; });
}

// The bytes a pool reports after allocating a leaf of `leaf` bytes per record and an inner node of 12
// bytes per record but the first of its trie: exact for 12-byte leaves, whose chunks all hold the same
// number of blocks. Otherwise every chunk but the last wastes less than the largest block at its end,
// and holds more than CHUNK_SIZE less that; the most those ends can waste is added.
static std::uint64_t generation_bytes(std::size_t records, std::size_t tries, unsigned leaf, bool& exact) {
    const std::uint64_t blocks = 2 * std::uint64_t(records) - tries;
    if (blocks == 0)
        return 0;
    if (leaf == 12) {
        constexpr std::uint64_t PER_CHUNK = CHUNK_SIZE / 12;
        const std::uint64_t chunks = (blocks + PER_CHUNK - 1) / PER_CHUNK;
        return (chunks - 1) * CHUNK_SIZE + (blocks - (chunks - 1) * PER_CHUNK) * 12;
    }
    exact = false;
    const std::uint64_t bytes = std::uint64_t(leaf) * records + 12 * (std::uint64_t(records) - tries);
    const std::uint64_t waste = std::max(leaf, 12u) - 4;
    return bytes + bytes / (CHUNK_SIZE - waste) * waste;
}

unsigned kept_pool_use(const KeptLevels& levels, float threshold, bool& exact, unsigned* last) {
    const double t = double(threshold);
    const auto passing = [&](const std::vector<double>& tests) {
        return std::size_t(std::count_if(tests.begin(), tests.end(), [&](double own) { return own < t; }));
    };
    exact = true;
    std::uint64_t measured = levels.first_bytes, pool_used = levels.first_bytes;
    for (std::size_t g = 0; g < levels.own_tests.size(); ++g) {
        const std::uint64_t bytes = generation_bytes(passing(levels.own_tests[g]), passing(levels.lowest[g]),
                                                     levels.record_bytes[g], exact);
        measured = std::max(measured, pool_used + bytes);
        pool_used = bytes;
    }
    constexpr std::uint64_t MOST = std::numeric_limits<unsigned>::max();
    if (last)
        *last = unsigned(std::min(pool_used, MOST));
    return unsigned(std::min(measured, MOST));
}

// The last level of a trial being finished (see finish_kept) in `parts` parts of `crew`: the parts walk
// the records of their vertices and test the finished paths that pass the level's first threshold
// against the set, then this thread offers those paths in the level's order. A path whose refuser is
// still in the set is passed over: the set would refuse it again. The threshold can rise when an offer
// evicts several paths; from then on the level walks the records here, from the record after that
// offer's. False, having offered nothing, where a part could not get memory or room in the crew's budget
// for its lists.
static bool finish_kept_in_parts(const TrialInput& in, const std::vector<PTree>& trees, const Mempool& pool,
                                 TrialCrew& crew, unsigned parts) {
    TrialWorkspace& ws = in.ws;
    const TrialWorkspace& with_levels = *in.finishing;
    const unsigned n = in.G.num_vertices(), k = in.k;
    const double threshold = in.records_at;
    while (ws.parts.size() < parts)
        ws.parts.push_back(std::make_unique<LevelPart>(ws.cache));
    forget_prefixes(ws); // its memo may hold prefixes of another trial's records
    std::atomic<bool> no_room{false};
    const std::size_t room = room_beside(ws, in.memory_limit);
    const std::function<void(unsigned)> part = [&](unsigned j) {
        LevelPart& lp = *ws.parts[j];
        TrialWorkspace& rs = start_last_level(lp, crew.budget, room / parts);
        lp.finished.clear();
        BlockHandle stack[MAX_COLORS + 2];
        for (unsigned u = j; u < n; u += parts) {
            if (trees[u].root == 0)
                continue;
            if (no_room.load(std::memory_order_relaxed) || !lists_covered(lp)) {
                no_room = true;
                return;
            }
            walk_last_level(
                in, u, trees[u], pool, stack,
                [&](unsigned v, unsigned seq, const unsigned char* rec, float cand, double tested) {
                    if (!(tested < threshold))
                        return true;
                    bool known = false;
                    const unsigned* prefix = known_prefix(with_levels, rec + 4, known);
                    const unsigned* recovered = nullptr;
                    if (!known)
                        prefix = recovered = recovered_prefix(in.G, in.start, u, rec + 4, load_weight(rec),
                                                              in.bits, k - 1, rs);
                    if (!prefix)
                        return true; // no start vertex leads there: nothing is offered
                    lp.path.assign(prefix, prefix + (k - 1));
                    lp.path.push_back(v);
                    const PathSet::Entry* refused_by = in.set.refuser_of(lp.path, cand, lp.probe);
                    // The part's memo may move as it grows: its prefixes are kept by their offset.
                    const std::size_t at = recovered ? std::size_t(recovered - rs.memo_prefixes.data()) : 0;
                    lp.finished.push_back(
                        {u, v, seq, cand, tested, recovered ? nullptr : prefix, at, refused_by});
                    return true;
                });
        }
    };
    if (!crew.run_parts(parts, part) || no_room) {
        forget_last_level(ws.parts);
        return false;
    }

    RemovedEntries removed(in.set, true);
    const auto offer = [&](unsigned v, float cand, const unsigned* prefix) {
        ws.path.assign(prefix, prefix + (k - 1));
        ws.path.push_back(v);
        in.set.add(ws.path, cand);
    };
    // u's paths from the record after the `after`-th on, at the set's threshold as it stands.
    const auto offer_rest = [&](unsigned u, unsigned after) {
        BlockHandle stack[MAX_COLORS + 2];
        walk_last_level(in, u, trees[u], pool, stack,
                        [&](unsigned v, unsigned seq, const unsigned char* rec, float cand, double tested) {
                            if (seq <= after || !(tested < double(in.set.pruning_threshold())))
                                return true;
                            bool known = false;
                            const unsigned* prefix = known_prefix(with_levels, rec + 4, known);
                            if (!known)
                                prefix = known_prefix(*ws.parts[u % parts]->recovery, rec + 4, known);
                            if (!known)
                                prefix = recovered_prefix(in.G, in.start, u, rec + 4, load_weight(rec),
                                                          in.bits, k - 1, ws);
                            if (prefix)
                                offer(v, cand, prefix);
                            return true;
                        });
    };
    std::vector<std::size_t> read(parts, 0);
    bool risen = false; // the threshold has risen above the level's first: the parts' lists may miss paths
    for (unsigned u = 0; u < n; ++u) {
        if (trees[u].root == 0)
            continue;
        if (risen) {
            offer_rest(u, 0);
            continue;
        }
        const LevelPart& lp = *ws.parts[u % parts];
        for (std::size_t& x = read[u % parts]; x < lp.finished.size() && lp.finished[x].u == u; ++x) {
            const LevelPart::Finished& f = lp.finished[x];
            if (!(f.tested < double(in.set.pruning_threshold())) ||
                (f.refused_by && removed.still_in_set(f.refused_by)))
                continue;
            offer(f.v, f.weight, f.prefix ? f.prefix : lp.recovery->memo_prefixes.data() + f.at);
            if (!(double(in.set.pruning_threshold()) <= threshold)) {
                risen = true;
                offer_rest(u, f.seq);
                break;
            }
        }
    }
    return true;
}

bool finish_kept(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                 unsigned k, unsigned c, PathSet& set, const Bounds& B, unsigned memory_limit,
                 const TrialWorkspace& with_levels, TrialWorkspace& ws, unsigned& measured, TrialCrew* crew,
                 unsigned split_parts) {
    const KeptLevels& levels = with_levels.levels;
    LOMBIX_ASSERT(can_finish_kept(levels, set.pruning_threshold()) && levels_can_be_kept(k, c));
    LOMBIX_ASSERT(levels.own_tests.size() == k - 2);
    bool exact;
    unsigned pool_used; // of the generation the last level reads
    measured = kept_pool_use(levels, set.pruning_threshold(), exact, &pool_used);
    const TrialMode mode; // no log, no crew of its own, nothing kept
    TrialInput in{G, start, end, k, bits_needed(c), memory_limit, set, B, ws, mode};
    in.finishing = &with_levels;
    in.records_at = double(set.pruning_threshold());
    const Mempool& pool = with_levels.pools[levels.gen];
    // The level gives up at its first accepted candidate where the generation it reads is beyond the
    // limit; only the level on this thread stops there.
    if (crew && split_parts >= 2 && pool_used <= memory_limit &&
        finish_kept_in_parts(in, with_levels.trees[levels.gen], pool, *crew, split_parts))
        return true;
    const auto in_pool = [&](unsigned) -> const Mempool& { return pool; };
    unsigned unused = 0;
    return finish<false>(in, with_levels.trees[levels.gen], in_pool, pool_used, unused);
}

unsigned trials_for_prob(unsigned k, unsigned c, double p) {
    if (p >= 1.0)
        p = std::nextafter(1.0, 0.0);
    const double g = std::exp(std::lgamma(double(c + 1u)) - std::lgamma(double(c - k + 1u)) -
                              double(k) * std::log(double(c)));
    const double q = std::ceil(std::log1p(-p) / std::log1p(-g));
    // A count that does not fit is a search that runs until it is stopped, not a wrapped small one.
    if (q >= 0x1p32)
        return std::numeric_limits<unsigned>::max();
    const std::int64_t count = (q >= -0x1p63 && q < 0x1p63) ? std::int64_t(q)
                                                            : std::numeric_limits<std::int64_t>::min();
    return unsigned(std::uint64_t(count));
}
