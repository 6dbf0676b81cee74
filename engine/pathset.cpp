#include "pathset.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <iterator>
#include <functional>

// The vertex of a path element: 0x7fff (a skipped query position) is none, a negated id (a vertex
// inserted between query positions) counts as its absolute value.
static bool vertex_of(unsigned x, unsigned& id) {
    const int signed_id = int(x);
    if (signed_id == 0x7fff)
        return false;
    id = signed_id < 0 ? 0u - x : x;
    return true;
}

// The bit of vertex `id` in a path's filter. Most vertices of a kept path are not on an offered one,
// and the filters turn nearly all of them away before the offered ids are searched.
static unsigned filter_bit(unsigned id) { return unsigned((id * 0x9E3779B97F4A7C15ull) >> 58); }

PathSet::Entry::Entry(const std::vector<unsigned>& path, float weight)
    : path(path), weight(weight), filter(0) {
    for (unsigned x : path)
        if (unsigned id; vertex_of(x, id)) {
            vertices.insert(id);
            filter |= std::uint64_t(1) << filter_bit(id);
        }
}

// Which of the sorted ids of an offered path (at most 64) `entry` holds, one bit per id, found along
// the entry's contiguous path rather than its tree of vertices; a vertex the path repeats counts once.
// `filter` has the filter bits of the offered ids set. `count` gets the number of those bits.
static std::uint64_t shared_mask(const std::vector<unsigned>& offered, std::uint64_t filter,
                                 const PathSet::Entry& entry, unsigned& count) {
    std::uint64_t seen = 0;
    count = 0;
    for (unsigned y : entry.path) {
        unsigned id;
        if (!vertex_of(y, id) || !(filter >> filter_bit(id) & 1))
            continue;
        const auto at = std::lower_bound(offered.begin(), offered.end(), id);
        if (at == offered.end() || *at != id)
            continue;
        const std::uint64_t bit = std::uint64_t(1) << (at - offered.begin());
        count += (seen & bit) == 0;
        seen |= bit;
    }
    return seen;
}

PathSet::PathSet(const PathSet& other)
    : max_paths(other.max_paths), max_common(other.max_common), entries(other.entries),
      worst_weight(other.worst_weight), changes(other.changes) {
    for (Position it = entries.begin(); it != entries.end(); ++it)
        index_entry(it);
}

PathSet& PathSet::operator=(const PathSet& other) {
    if (this != &other) {
        PathSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Every list the entry joins has room for it beforehand (see add), so this allocates only for a set
// that is being copied.
void PathSet::index_entry(Position entry) {
    for (unsigned id : entry->vertices)
        holders[id].push_back(entry);
}

void PathSet::unindex_entry(Position entry, const std::vector<unsigned>& keep) {
    for (unsigned id : entry->vertices) {
        auto list = holders.find(id);
        LOMBIX_ASSERT(list != holders.end());
        std::vector<Position>& holding = list->second;
        auto at = std::find(holding.begin(), holding.end(), entry);
        LOMBIX_ASSERT(at != holding.end());
        *at = holding.back();
        holding.pop_back();
        if (holding.empty() && !std::binary_search(keep.begin(), keep.end(), id))
            holders.erase(list);
    }
}

std::optional<PathSet::Position> PathSet::find_refuser(const std::vector<unsigned>& path, float weight,
                                                       Probe& probe, std::vector<Position>* hits) const {
    std::vector<unsigned>& offered = probe.offered;
    offered.clear();
    for (unsigned x : path)
        if (unsigned id; vertex_of(x, id))
            offered.push_back(id);
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    if (offered.size() <= max_common)
        return find_copy(path, weight, probe, hits);
    std::uint64_t filter = 0;
    for (unsigned id : offered)
        filter |= std::uint64_t(1) << filter_bit(id);
    // Where the offered ids have a bit each, an entry shares at most as many ids as bits: one that
    // shares at most max_common bits is not similar.
    const bool distinct_bits = unsigned(std::popcount(filter)) == offered.size();
    const auto unlike = [&](const Entry& x) {
        return distinct_bits && unsigned(std::popcount(filter & x.filter)) <= max_common;
    };

    // Offers come in runs that differ in a vertex or two (the prefixes of one vertex's records), so the
    // entry that refused the last one often refuses this one too: any similar entry at most as heavy
    // refuses a path, whichever is found first.
    if (probe.refuser && offered.size() <= 64 && !unlike(**probe.refuser)) {
        unsigned count;
        shared_mask(offered, filter, **probe.refuser, count);
        if (count > max_common && weight >= (*probe.refuser)->weight)
            return probe.refuser;
    }

    // The entries that share more than max_common of the path's d vertices. Each of them holds one of
    // any d - max_common of those vertices, so the holder lists of the d - max_common rarest ones name
    // every candidate: a vertex that nearly every kept path runs through is never walked. The first
    // similar entry that is at most as heavy refuses the path; the heavier ones are remembered.
    std::vector<Holding>& rarest = probe.rarest;
    rarest.clear();
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const auto list = holders.find(offered[i]);
        rarest.push_back({list == holders.end() ? nullptr : &list->second, unsigned(i)});
    }
    const auto length = [](const Holding& h) { return h.list ? h.list->size() : 0; };
    const std::size_t needed = offered.size() - max_common;
    std::nth_element(rarest.begin(), rarest.begin() + std::ptrdiff_t(needed - 1), rarest.end(),
                     [&](const Holding& a, const Holding& b) { return length(a) < length(b); });
    if (offered.size() <= 64) {
        std::uint64_t walked = 0; // the ids whose lists have been walked: their entries are decided
        for (std::size_t i = 0; i < needed; ++i) {
            if (rarest[i].list)
                for (Position x : *rarest[i].list) {
                    if (unlike(*x))
                        continue;
                    unsigned count;
                    const std::uint64_t shared = shared_mask(offered, filter, *x, count);
                    if ((shared & walked) || count <= max_common)
                        continue;
                    if (weight >= x->weight) {
                        probe.refuser = x;
                        return x;
                    }
                    if (hits)
                        hits->push_back(x);
                }
            walked |= std::uint64_t(1) << rarest[i].offered_index;
        }
        return std::nullopt;
    }
    std::vector<Position> candidates;
    for (std::size_t i = 0; i < needed; ++i)
        if (rarest[i].list)
            candidates.insert(candidates.end(), rarest[i].list->begin(), rarest[i].list->end());
    const auto address = [](Position a, Position b) { return std::less<const Entry*>()(&*a, &*b); };
    std::sort(candidates.begin(), candidates.end(), address);
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (Position x : candidates) {
        counter shared;
        std::set_intersection(offered.begin(), offered.end(), x->vertices.begin(), x->vertices.end(),
                              std::back_inserter(shared));
        if (shared.count > max_common) {
            if (weight >= x->weight)
                return x;
            if (hits)
                hits->push_back(x);
        }
    }
    return std::nullopt;
}

// Whether two paths are one: the same sequence, read forwards or backwards.
static bool same_path(const std::vector<unsigned>& a, const std::vector<unsigned>& b) {
    return a.size() == b.size() && (a == b || std::equal(a.begin(), a.end(), b.rbegin()));
}

std::optional<PathSet::Position> PathSet::find_copy(const std::vector<unsigned>& path, float weight,
                                                    const Probe& probe, std::vector<Position>* hits) const {
    const auto compare = [&](Position x) {
        if (!same_path(x->path, path))
            return false;
        if (weight >= x->weight)
            return true;
        if (hits)
            hits->push_back(x);
        return false;
    };
    if (probe.offered.empty()) { // only skipped positions: no holder list names its copies
        for (Position x = entries.begin(); x != entries.end(); ++x)
            if (compare(x))
                return x;
        return std::nullopt;
    }
    // A copy holds every vertex of the path: the holders of any one of them name every candidate.
    const std::vector<Position>* fewest = nullptr;
    for (unsigned id : probe.offered) {
        const auto list = holders.find(id);
        if (list == holders.end())
            return std::nullopt;
        if (!fewest || list->second.size() < fewest->size())
            fewest = &list->second;
    }
    for (Position x : *fewest)
        if (compare(x))
            return x;
    return std::nullopt;
}

const PathSet::Entry* PathSet::refuser_of(const std::vector<unsigned>& path, float weight,
                                          Probe& probe) const {
    const std::optional<Position> x = find_refuser(path, weight, probe, nullptr);
    return x ? &**x : nullptr;
}

void PathSet::add(const std::vector<unsigned>& path, float weight) {
    if (entries.size() >= max_paths && weight >= worst_weight)
        return;
    hits.clear();
    if (find_refuser(path, weight, probe, &hits))
        return;
    const std::vector<unsigned>& offered = probe.offered;

    // Every allocation comes before the first change, so that running out of memory leaves the set as
    // it was: the new entry's node, and room in every holder list it joins.
    std::set<Entry> staging;
    staging.emplace(path, weight);
    std::set<Entry>::node_type node = staging.extract(staging.begin());
    for (unsigned id : offered) {
        std::vector<Position>& holding = holders[id];
        if (holding.size() == holding.capacity())
            holding.reserve(2 * holding.size() + 4);
    }

    probe.forget(); // it may be among the entries that go
    for (Position x : hits) {
        unindex_entry(x, offered);
        if (removed)
            removed->push_back(&*x);
        entries.erase(x);
    }
    const auto inserted = entries.insert(std::move(node));
    if (inserted.inserted)
        index_entry(inserted.position);
    if (inserted.inserted || !hits.empty())
        ++changes;
    if (entries.size() > std::size_t(max_paths) + SPARE_ENTRIES) {
        const Position last = std::prev(entries.end());
        unindex_entry(last, {});
        if (removed)
            removed->push_back(&*last);
        entries.erase(last);
    }
    // Lists reserved for an entry that an equal one kept out stay empty; drop them.
    for (unsigned id : offered)
        if (auto list = holders.find(id); list != holders.end() && list->second.empty())
            holders.erase(list);
    update_worst_weight();
}

PathSet::Position PathSet::at(std::size_t index) const {
    const std::size_t from_end = entries.size() - index;
    return from_end < index ? std::prev(entries.end(), std::ptrdiff_t(from_end))
                            : std::next(entries.begin(), std::ptrdiff_t(index));
}

void PathSet::update_worst_weight() {
    if (entries.size() < max_paths) {
        worst_weight = 1e10f;
        return;
    }
    worst_weight = at(max_paths - 1)->weight;
}

float PathSet::best_weight() const { return entries.empty() ? FLT_MAX : entries.begin()->weight; }

std::set<PathSet::Entry>::const_iterator PathSet::end() const {
    if (entries.size() <= max_paths)
        return entries.end();
    return at(max_paths);
}
