#include "trial.h"

#include "find_path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

static constexpr unsigned NO_VERTEX = 0xffffffffu;

// Bytes of packed colours kept by the records made at level i (positions 0 .. i); P(-1) = 0.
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

std::vector<unsigned> recover_path(const ColoredGraph& G, const std::vector<bool>& start, unsigned u,
                                   const unsigned char* q, unsigned bits, unsigned len) {
    TrialWorkspace ws;
    recover_into(G, start, u, q, bits, len, nullptr, ws);
    return ws.path;
}

// The trial itself; with LOGGED, every bound test and offer is noted in ws.log as well.
template <bool LOGGED>
static bool run_trial(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                      unsigned k, unsigned c, PathSet& set, const Bounds& B, unsigned memory_limit,
                      TrialWorkspace& ws) {
    const unsigned n = G.num_vertices();
    unsigned measured = 0; // the largest pool use this trial has measured
    const auto report = [&](bool result) {
        if (ws.keep_peak)
            ws.measured_peak = measured;
        else
            raise_peak_mem_usage(measured);
        return result;
    };
    const unsigned bits = bits_needed(c);
    Mempool* pool = &ws.pools[0];
    Mempool* npool = &ws.pools[1];
    std::vector<PTree>* trees = &ws.trees[0];
    std::vector<PTree>* ntrees = &ws.trees[1];
    pool->clear();
    npool->clear();
    trees->assign(n, PTree());
    ntrees->assign(n, PTree());
    // Crit bits rise strictly along every path of a trie, so no walk needs more entries than this.
    BlockHandle stack[MAX_COLORS + 2];

    for (unsigned u = 0; u < start.size(); ++u)
        if (start[u])
            store_weight((*trees)[u].find_or_insert(G.color_bit(u), *pool, 4), 0.0f);

    for (unsigned i = 0; i + 2 <= k; ++i) {
        const unsigned index = k - i - 2; // vertices still to follow the one added at this level
        const unsigned copy_bytes = sequence_bytes(i, bits);
        const unsigned payload_size = 4 + sequence_bytes(i + 1, bits);
        npool->clear();
        std::fill(ntrees->begin(), ntrees->end(), PTree());
        const unsigned pool_used = pool->bytes_used();
        bool within_limit = true;

        for (unsigned u = 0; u < n && within_limit; ++u) {
            const PTree& tree = (*trees)[u];
            if (tree.root == 0)
                continue;
            if (ws.cancel && ws.cancel->load(std::memory_order_relaxed)) {
                within_limit = false;
                break;
            }
            if (index == 0)
                forget_prefixes(ws);
            const unsigned color_u = G.color(u);
            for (const Graph::Edge& e : G.adjacency[u]) {
                const unsigned v = e.target;
                if (index == 0 && !end[v])
                    continue;
                const unsigned cb = G.color_bit(v);
                const float w = e.weight;
                const double bound = B.h(v, index, 0);
                PTree& target = (*ntrees)[v];
                within_limit = walk_leaves_without(
                    tree, *pool, cb, stack, [&](unsigned S, unsigned char* rec) {
                        const float cand = w + load_weight(rec);
                        // The threshold is read afresh: finished paths lower it during the trial.
                        const double tested = double(cand) + bound;
                        const bool passes = tested < double(set.worst_weight);
                        if constexpr (LOGGED)
                            ws.log->tested(tested, passes);
                        if (!passes)
                            return true;
                        if (index != 0) {
                            unsigned char* rec_new = target.find_or_insert(S | cb, *npool, payload_size);
                            if (cand < load_weight(rec_new)) {
                                store_weight(rec_new, cand);
                                std::memcpy(rec_new + 4, rec + 4, copy_bytes);
                                poke_bits(rec_new + 4, bits, i, color_u);
                            }
                        } else if (const unsigned* prefix = recovered_prefix(
                                       G, start, u, rec + 4, load_weight(rec), bits, k - 1, ws)) {
                            ws.path.assign(prefix, prefix + (k - 1));
                            ws.path.push_back(v);
                            set.add(ws.path, cand);
                            if constexpr (LOGGED)
                                ws.log->note(ws.path, cand, set.worst_weight);
                        }
                        const unsigned mem = pool_used + npool->bytes_used();
                        if (mem > memory_limit) {
                            measured = std::max(measured, mem);
                            return false;
                        }
                        return true;
                    });
                if (!within_limit)
                    break;
            }
        }
        if (!within_limit) {
            pool->clear();
            npool->clear();
            return report(false);
        }
        measured = std::max(measured, pool->bytes_used() + npool->bytes_used());
        pool->clear();
        std::swap(pool, npool);
        std::swap(trees, ntrees);
    }
    pool->clear();
    return report(true);
}

bool dynprog_trial(const ColoredGraph& G, const std::vector<bool>& start, const std::vector<bool>& end,
                   unsigned k, unsigned c, PathSet& set, const Bounds& B, unsigned memory_limit,
                   TrialWorkspace* workspace) {
    LOMBIX_ASSERT(c >= 1 && c <= MAX_COLORS);
    const unsigned n = G.num_vertices();
    LOMBIX_ASSERT(start.size() <= n);
    LOMBIX_ASSERT(end.size() == n);
    LOMBIX_ASSERT(k < 2 || B.lb.size() >= k - 1);
    TrialWorkspace own;
    TrialWorkspace& ws = workspace ? *workspace : own;
    if (ws.log) {
        ws.log->clear();
        return run_trial<true>(G, start, end, k, c, set, B, memory_limit, ws);
    }
    return run_trial<false>(G, start, end, k, c, set, B, memory_limit, ws);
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
