#include "query_trial.h"

#include "mempool.h"
#include "ptree.h"
#include "trial.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A partial alignment: the payload of a trie leaf, keyed by the colour set of every vertex on it,
// matched and inserted. The trie creates it with weight FLT_MAX and leaves the rest uninitialised.
struct PartialPath {
    float weight;                // cost of the alignment so far
    std::uint8_t num_insertions; // inserted vertices so far
    std::uint8_t num_vertices;   // entries in `vertices`, never 0 once written
    // One per position consumed and per inserted vertex, in path order: v for a matched vertex,
    // SKIPPED_POSITION for a skipped position, -v for an inserted vertex. The record holds as many as
    // it was made for.
    std::int16_t vertices[];
};

constexpr unsigned RECORD_HEADER = 6; // weight, two counters
static_assert(sizeof(float) + 2 == RECORD_HEADER);

// Payload bytes of a record with room for `entries` entries.
unsigned record_bytes(unsigned entries) { return RECORD_HEADER + 2 * entries; }

PartialPath* record(unsigned char* payload) { return reinterpret_cast<PartialPath*>(payload); }

// Stores `from`'s entries followed by `entry` in `to`.
void extend(PartialPath* to, const PartialPath* from, std::int16_t entry, float weight, unsigned insertions) {
    const unsigned n = from->num_vertices;
    to->weight = weight;
    to->num_insertions = std::uint8_t(insertions);
    std::memcpy(to->vertices, from->vertices, 2 * std::size_t(n));
    to->vertices[n] = entry;
    to->num_vertices = std::uint8_t(n + 1);
}

// The sums of the trial, rounded to float once.
float sum(float a, float b) { return float(double(a) + double(b)); }
float sum(float a, float b, float c) { return float(double(a) + double(b) + double(c)); }

// The bound test: the sum is compared without rounding it to float, and a NaN fails.
bool passes(float weight, float bound, const PathSet& set) {
    return double(weight) + double(bound) < double(set.pruning_threshold());
}

} // namespace

bool query_trial(const ColoredGraph& G, std::vector<std::vector<float>> query, unsigned max_insertions,
                 unsigned max_deletions, float insertion_cost, float deletion_cost, PathSet& set,
                 const Bounds& B, TrialWorkspace* workspace, OfferLog* log) {
    const unsigned n = G.num_vertices();
    const unsigned query_positions = unsigned(query.size());
    const unsigned m = query_positions;
    const unsigned I = max_insertions;

    // What the record layout and the bound tables need: a caller that breaks one learns which here,
    // rather than through a read beyond a table.
    LOMBIX_ASSERT(query_positions >= 1);
    LOMBIX_ASSERT(n <= MAX_QUERY_VERTICES);
    LOMBIX_ASSERT(std::uint64_t(query_positions) + max_insertions <= 255);
    for (const std::vector<float>& query_row : query)
        LOMBIX_ASSERT(query_row.size() == n);
    const std::size_t bound_rows = B.lb.size(); // the path length the bounds were built for
    LOMBIX_ASSERT(bound_rows >= query_positions);
    LOMBIX_ASSERT(B.lb[0].size() == n);
    LOMBIX_ASSERT(B.query_bound.empty() || B.query_bound.size() >= query_positions);
    LOMBIX_ASSERT(G.colors.size() == n);
    for (unsigned v = 0; v < n; ++v)
        LOMBIX_ASSERT(G.colors[v] < MAX_COLORS);

    // No alignment skips more than m - 1 positions (its first vertex is matched), so a larger limit
    // changes no test and no result, only the size of the tables.
    const unsigned D = std::min(max_deletions, m - 1);

    // A table: D + 1 rows (skips so far) of n tries (the vertex the alignment ends at), in one pool.
    // The current table holds the records that consumed positions 0 .. i - 1, the next one those
    // that consumed 0 .. i.
    const std::size_t cells = std::size_t(D + 1) * n;
    TrialWorkspace own;
    TrialWorkspace& ws = workspace ? *workspace : own;
    if (log) {
        log->clear();
        log->ranges = false; // its bound tests are not noted
    }
    Mempool* pool = &ws.pools[0];
    Mempool* npool = &ws.pools[1];
    std::vector<PTree>* current = &ws.trees[0];
    std::vector<PTree>* next = &ws.trees[1];
    pool->clear();
    npool->clear();
    current->assign(cells, PTree());
    // Crit bits rise strictly along every path of a trie, so no walk needs more entries than this.
    BlockHandle stack[MAX_COLORS + 2];
    std::vector<unsigned> path; // the alignment being offered
    path.reserve(std::size_t(m) + I);

    auto offer = [&](const PartialPath* r, unsigned last_entry, float weight) {
        path.clear();
        for (unsigned e = 0; e < r->num_vertices; ++e)
            path.push_back(unsigned(std::int32_t(r->vertices[e])));
        path.push_back(last_entry);
        set.add(path, weight);
        if (log)
            log->note(path, weight, set.pruning_threshold());
    };

    for (unsigned i = 0; i < m; ++i) {
        const bool last = i + 1 == m;
        const unsigned rest = m - 1 - i; // positions after i
        const float* costs = query[i].data();
        unsigned alloc_vertices = 0; // room of the records made for position i
        if (!last) {
            npool->clear();
            next->assign(cells, PTree());
            alloc_vertices = i + 1 + I;
        }
        PTree* cur_tries = current->data();
        PTree* next_tries = next->data();

        // Seeds: the first vertex matched to position i, the positions before it skipped.
        if (!last && i <= D) {
            const unsigned d = D - i;
            for (unsigned u = 0; u < n; ++u) {
                const float W = float(double(i) * double(deletion_cost) + double(costs[u]));
                if (!passes(W, B.h(u, rest, d), set))
                    continue;
                PartialPath* pp = record(next_tries[std::size_t(i) * n + u].find_or_insert(
                    G.color_bit(u), *npool, record_bytes(i + 1)));
                if (W < pp->weight) {
                    pp->weight = W;
                    pp->num_insertions = 0;
                    std::fill(pp->vertices, pp->vertices + i, std::int16_t(SKIPPED_POSITION));
                    pp->vertices[i] = std::int16_t(u);
                    pp->num_vertices = std::uint8_t(i + 1);
                }
            }
        }

        // Matches and skips of position i, from the records of the positions before it.
        for (unsigned j = 0; j <= D; ++j) {
            const unsigned d = D - j;
            for (unsigned k = 0; k < n; ++k) {
                const PTree& tree = cur_tries[std::size_t(j) * n + k];
                if (tree.root == 0)
                    continue;
                for (const Graph::Edge& e : G.adjacency[k]) {
                    const unsigned y = e.target;
                    const unsigned cb = G.color_bit(y);
                    const float w = e.weight;
                    const float cost = costs[y];
                    const float h = B.h(y, rest, d);
                    PTree& target = next_tries[std::size_t(j) * n + y];
                    walk_leaves_without(tree, *pool, cb, stack, [&](unsigned S, unsigned char* payload) {
                        const PartialPath* r = record(payload);
                        const float K = sum(w, r->weight, cost);
                        if (!passes(K, h, set))
                            return;
                        if (last) {
                            offer(r, y, K);
                            return;
                        }
                        PartialPath* x = record(
                            target.find_or_insert(S | cb, *npool, record_bytes(alloc_vertices)));
                        if (K < x->weight)
                            extend(x, r, std::int16_t(y), K, r->num_insertions);
                    });
                }
                if (j == D)
                    continue;
                const float h = B.h(k, rest, d);
                PTree& target = next_tries[std::size_t(j + 1) * n + k];
                walk_leaves_without(tree, *pool, 0, stack, [&](unsigned S, unsigned char* payload) {
                    const PartialPath* old_pp = record(payload);
                    LOMBIX_ASSERT(old_pp->num_vertices);
                    const unsigned old_num_vertices = old_pp->num_vertices;
                    if (old_pp->vertices[old_num_vertices - 1] < 0)
                        return; // an inserted vertex is followed by a match
                    const float E = sum(deletion_cost, old_pp->weight);
                    if (!passes(E, h, set))
                        return;
                    if (last) {
                        offer(old_pp, SKIPPED_POSITION, E);
                        return;
                    }
                    LOMBIX_ASSERT(old_num_vertices + 1 <= alloc_vertices);
                    PartialPath* x = record(target.find_or_insert(S, *npool, record_bytes(alloc_vertices)));
                    if (E < x->weight)
                        extend(x, old_pp, std::int16_t(SKIPPED_POSITION), E, old_pp->num_insertions);
                });
            }
        }

        // Insertions after position i. The walk reads the table it writes to: a record stored at a
        // vertex still to come is extended again in this pass, one at a vertex already passed is not.
        // No record goes into the trie being walked, since every key there holds the colour of k.
        if (!last && I > 0) {
            for (unsigned j = 0; j <= D; ++j) {
                const unsigned d = D - j;
                for (unsigned k = 0; k < n; ++k) {
                    const PTree& tree = next_tries[std::size_t(j) * n + k];
                    if (tree.root == 0)
                        continue;
                    for (const Graph::Edge& e : G.adjacency[k]) {
                        const unsigned u = e.target;
                        const unsigned cb = G.color_bit(u);
                        const float w = e.weight;
                        const float h = B.h(u, rest, d);
                        PTree& target = next_tries[std::size_t(j) * n + u];
                        walk_leaves_without(tree, *npool, cb, stack, [&](unsigned S, unsigned char* payload) {
                            const PartialPath* r = record(payload);
                            if (r->num_insertions + 1u > I)
                                return;
                            const float L = sum(w, r->weight, insertion_cost);
                            if (!passes(L, h, set))
                                return;
                            PartialPath* x = record(
                                target.find_or_insert(S | cb, *npool, record_bytes(alloc_vertices)));
                            if (L < x->weight)
                                extend(x, r, std::int16_t(-std::int32_t(u)), L, r->num_insertions + 1u);
                        });
                    }
                }
            }
        }

        if (!last) {
            pool->clear();
            std::swap(pool, npool);
            std::swap(current, next);
        }
    }
    pool->clear();
    return true;
}
