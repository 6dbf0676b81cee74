#include "pathset.h"

#include <cfloat>
#include <iterator>

PathSet::Entry::Entry(const std::vector<unsigned>& path, float weight) : path(path), weight(weight) {
    for (unsigned x : path) {
        int id = int(x);
        if (id == 0x7fff)
            continue;
        vertices.insert(id < 0 ? 0u - x : x);
    }
}

void PathSet::add(const std::vector<unsigned>& path, float weight) {
    if (entries.size() >= max_paths && weight >= worst_weight)
        return;
    Entry e(path, weight);
    std::vector<std::set<Entry>::iterator> similar;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (intersection_size(e.vertices, it->vertices) > max_common) {
            if (weight >= it->weight)
                return;
            similar.push_back(it);
        }
    }
    for (auto it : similar)
        entries.erase(it);
    entries.insert(std::move(e));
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
