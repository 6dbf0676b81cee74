#include "pathset.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <optional>

// The vertex of a path element: 0x7fff (a skipped query position) is none, a negated id (a vertex
// inserted between query positions) counts as its absolute value.
static bool vertex_of(unsigned x, unsigned& id) {
    const int signed_id = int(x);
    if (signed_id == 0x7fff)
        return false;
    id = signed_id < 0 ? 0u - x : x;
    return true;
}

PathSet::Entry::Entry(const std::vector<unsigned>& path, float weight) : path(path), weight(weight) {
    for (unsigned x : path)
        if (unsigned id; vertex_of(x, id))
            vertices.insert(id);
}

namespace {

// The vertex set of an offered path, sorted in a small array, and the number of vertices a stored
// entry shares with it, counted along the entry's contiguous path: the trials offer many paths that
// the filter refuses, and none of them should cost an allocation. Paths of more than 64 distinct
// vertices leave `small` false, and the caller falls back to the entry's own sets.
struct OfferedVertices {
    static constexpr unsigned CAPACITY = 64;
    unsigned ids[CAPACITY];
    unsigned count = 0;
    bool small = true;

    explicit OfferedVertices(const std::vector<unsigned>& path) {
        for (unsigned x : path) {
            unsigned id;
            if (!vertex_of(x, id))
                continue;
            if (std::find(ids, ids + count, id) != ids + count)
                continue;
            if (count == CAPACITY) {
                small = false;
                return;
            }
            ids[count++] = id;
        }
        std::sort(ids, ids + count);
    }

    unsigned shared_with(const PathSet::Entry& x) const {
        std::uint64_t seen = 0; // a vertex that x's path repeats counts once
        unsigned shared = 0;
        for (unsigned y : x.path) {
            unsigned id;
            if (!vertex_of(y, id))
                continue;
            const unsigned* at = std::lower_bound(ids, ids + count, id);
            if (at == ids + count || *at != id)
                continue;
            const std::uint64_t bit = std::uint64_t(1) << (at - ids);
            if (!(seen & bit)) {
                seen |= bit;
                ++shared;
            }
        }
        return shared;
    }
};

} // namespace

void PathSet::add(const std::vector<unsigned>& path, float weight) {
    if (entries.size() >= max_paths && weight >= worst_weight)
        return;
    const OfferedVertices offered(path);
    std::optional<Entry> large; // the entry itself, built up front only for a path too long for the array
    if (!offered.small)
        large.emplace(path, weight);
    auto shared = [&](const Entry& x) {
        return offered.small ? offered.shared_with(x) : intersection_size(large->vertices, x.vertices);
    };
    // Refused when a similar entry is at most as heavy; otherwise every similar entry is heavier and
    // makes way. A first pass decides without touching the set, so a refusal costs no allocation.
    bool evicts = false;
    for (const Entry& x : entries)
        if (shared(x) > max_common) {
            if (weight >= x.weight)
                return;
            evicts = true;
        }
    if (evicts)
        for (auto it = entries.begin(); it != entries.end();)
            it = shared(*it) > max_common ? entries.erase(it) : std::next(it);
    if (large)
        entries.insert(std::move(*large));
    else
        entries.emplace(path, weight);
    if (entries.size() > std::size_t(max_paths) + SPARE_ENTRIES)
        entries.erase(std::prev(entries.end()));
    update_worst_weight();
}

void PathSet::update_worst_weight() {
    if (entries.size() < max_paths) {
        worst_weight = 1e10f;
        return;
    }
    worst_weight = std::next(entries.begin(), max_paths - 1)->weight;
}

float PathSet::best_weight() const { return entries.empty() ? FLT_MAX : entries.begin()->weight; }

std::set<PathSet::Entry>::const_iterator PathSet::end() const {
    if (entries.size() < max_paths)
        return entries.end();
    return std::next(entries.begin(), max_paths);
}
