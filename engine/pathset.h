// The lightest paths found so far, lightest first, under a similarity filter: no two kept paths share
// more than `max_common` vertices.
#pragma once

#include "util.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

// Spare entries kept beyond the capacity, so that an eviction among the shown paths lets one move up.
inline constexpr unsigned SPARE_ENTRIES = 20;

class PathSet {
public:
    struct Entry {
        std::vector<unsigned> path; // vertex ids, start vertex first
        float weight;               // sum of the edge weights
        std::set<unsigned> vertices;
        std::uint64_t filter; // one bit per vertex id, hashed: a quick test of what two paths share

        // The vertex set takes every element as a signed id: 0x7fff (a skipped query position) is left
        // out and a negated id (a vertex inserted between query positions) counts as its absolute value.
        Entry(const std::vector<unsigned>& path, float weight);

        // Lighter first; equal weights by the path, element by element. A NaN weight compares unordered.
        bool operator<(const Entry& other) const {
            if (weight != other.weight)
                return weight < other.weight;
            return path < other.path;
        }
    };

private:
    using Position = std::set<Entry>::const_iterator;
    struct Holding {
        const std::vector<Position>* list; // null: no kept path holds the vertex
        unsigned offered_index;
    };

public:
    unsigned max_paths;  // capacity: the paths a result list shows and saves; at least 1
    unsigned max_common; // largest number of vertices two kept paths may share
    std::set<Entry> entries;
    float worst_weight; // acceptance threshold, see update_worst_weight

    // The threshold that the trials prune by: worst_weight once the set holds max_paths entries, and
    // +infinity while it holds fewer, when any path of finite weight can still enter (worst_weight's
    // 1e10 then bounds nothing that add accepts). Constant time.
    float pruning_threshold() const {
        return entries.size() < max_paths ? std::numeric_limits<float>::infinity() : worst_weight;
    }

    PathSet(unsigned max_paths, unsigned max_common)
        : max_paths(max_paths), max_common(max_common), worst_weight(0) {
        LOMBIX_ASSERT(max_paths >= 1);
        update_worst_weight();
    }
    // A copy indexes its own entries. O(entries x path length).
    PathSet(const PathSet& other);
    PathSet& operator=(const PathSet& other);
    PathSet(PathSet&&) = default;
    PathSet& operator=(PathSet&&) = default;

    // Offers a path. It is refused when the set is full and the weight does not beat the threshold, or
    // when a kept path at most as heavy is similar to it: shares more than max_common vertices with it,
    // or is the same path (the same sequence, in either direction; parallel edges give one path several
    // weights); otherwise the heavier similar paths make way for it. A failed allocation (std::bad_alloc)
    // leaves the set as it was. Cost: a look-up per vertex of the path, then, for the kept paths through the
    // path's (d - max_common) least used vertices (d: its distinct vertices), a sort and one comparison of
    // vertex sets each (most of them decided by the entries' filters alone); an accepted path adds
    // O(path length x log) for its entry.
    void add(const std::vector<unsigned>& path, float weight);

    // The scratch of refuser_of, one per thread. It remembers the entry that refused its last offer,
    // so it serves one unchanged set: forget() before it serves another set or the set has changed.
    class Probe {
    public:
        void forget() { refuser.reset(); }

    private:
        friend class PathSet;
        std::vector<unsigned> offered; // the offered path's distinct vertex ids, sorted
        std::vector<Holding> rarest;
        std::optional<Position> refuser;
    };

    // A kept entry that refuses `path` for its likeness (one at most as heavy that is similar to it, as
    // add says), or null when none does; the threshold is not looked at. While the entry stays kept, add
    // refuses that offer whatever else the set holds. Only reads the set, so threads may test at once,
    // each with its own probe. Cost: that of add's search for similar paths.
    const Entry* refuser_of(const std::vector<unsigned>& path, float weight, Probe& probe) const;

    // When set, add appends the address of every entry it removes (the entry is gone by then).
    std::vector<const Entry*>* removed = nullptr;

    // The weight of the entry at position max_paths (from 1), or 1e10 while fewer are kept. Counts from
    // the nearer end of the set: O(1) while the set holds at most SPARE_ENTRIES beyond the capacity.
    void update_worst_weight();

    // Weight of the lightest entry, or FLT_MAX for an empty set.
    float best_weight() const;

    // Just after the first max_paths entries (or the end of a set that holds fewer). Counts from the
    // nearer end, as update_worst_weight does.
    std::set<Entry>::const_iterator end() const;

    // The number of times add has changed the entries; a copy carries its original's count on. Two
    // sets with the same count, one copied from the other, hold the same entries.
    std::uint64_t revision() const { return changes; }

private:
    // The entry at position `index` (from 0) of a set that holds more than `index` entries.
    Position at(std::size_t index) const;
    void index_entry(Position entry);
    // Lists of the ids in `keep` (sorted) stay when they become empty: add has made room there.
    void unindex_entry(Position entry, const std::vector<unsigned>& keep);

    // For every vertex, the kept entries that hold it: an offered path meets only the entries that
    // share a vertex with it. It follows every change that add makes to `entries`; code that changes
    // `entries` itself must not call add afterwards.
    std::unordered_map<unsigned, std::vector<Position>> holders;
    // The search of add and refuser_of: fills probe.offered, and returns a similar entry at most as
    // heavy as the offer, or none. Without one, `hits` (when given) gets the heavier similar entries.
    std::optional<Position> find_refuser(const std::vector<unsigned>& path, float weight, Probe& probe,
                                         std::vector<Position>* hits) const;
    // The same for an offer whose distinct vertices (probe.offered) are at most max_common, where only
    // a copy of the path can be similar to it.
    std::optional<Position> find_copy(const std::vector<unsigned>& path, float weight, const Probe& probe,
                                      std::vector<Position>* hits) const;

    // Scratch of add, kept so that a refused path costs no allocation once they have grown.
    Probe probe;
    std::vector<Position> hits;
    std::uint64_t changes = 0;
};

// Counts instead of storing: the output of a set intersection whose size alone is wanted.
struct counter {
    typedef unsigned value_type;
    unsigned count = 0;
    void push_back(const value_type&) { ++count; }
};

// Number of elements that occur in both ordered sets. O(|a| + |b|).
template <typename T> unsigned intersection_size(const std::set<T>& a, const std::set<T>& b) {
    counter c;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(c));
    return c.count;
}
