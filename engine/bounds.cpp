#include "bounds.h"

#include "debug.h"
#include "find_path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

static constexpr float INF = std::numeric_limits<float>::infinity();

// A NaN bound would fail every comparison and so prune everything; -infinity prunes nothing.
static float sane(float bound) { return std::isnan(bound) ? -INF : bound; }

Bounds::Bounds(const Problem& P, Mode mode, unsigned depth) : depth(depth) {
    const Graph& g = P.graph;
    const unsigned n = g.num_vertices();
    const unsigned k = P.path_length;
    min_incident.assign(n, FLT_MAX);
    end_walk.assign(depth, std::vector<float>(n, FLT_MAX));
    any_walk.assign(depth, std::vector<float>(n, FLT_MAX));
    min_end_walk.assign(depth, FLT_MAX);
    min_any_walk.assign(depth, FLT_MAX);
    lb.assign(k, std::vector<float>(n, 0.0f));

    if (g.num_edges() > 0) {
        min_edge = FLT_MAX;
        bool first = true;
        for (const auto& list : g.adjacency)
            for (const Graph::Edge& e : list)
                if (first || e.weight < min_edge) {
                    min_edge = e.weight;
                    first = false;
                }
    }
    // The edges that a bound leaves out may weigh as little as the lightest edge when that is negative.
    const bool negative = g.num_edges() > 0 && min_edge < 0.0f;

    if (mode == NONE || g.num_edges() == 0 || (mode >= DYNPROG && depth == 0)) {
        if (negative)
            for (unsigned j = 1; j < k; ++j)
                std::fill(lb[j].begin(), lb[j].end(), sane(float(j) * min_edge));
        return;
    }
    if (mode == MIN_EDGE) {
        for (unsigned j = 1; j < k; ++j)
            std::fill(lb[j].begin(), lb[j].end(), sane(float(negative ? j : j - 1) * min_edge));
        return;
    }

    LOMBIX_ASSERT(P.end_vertices.size() == n);
    lightest_entry.assign(n, INF);
    lightest_end_entry.assign(n, INF);
    for (unsigned u = 0; u < n; ++u)
        for (const Graph::Edge& e : g.adjacency[u]) {
            if (e.weight < min_incident[u])
                min_incident[u] = e.weight;
            if (e.weight < lightest_entry[u])
                lightest_entry[u] = e.weight;
            if (P.end_vertices[e.target] && e.weight < lightest_end_entry[u])
                lightest_end_entry[u] = e.weight;
        }
    prefix.assign(n, INF);
    next_prefix.assign(n, INF);

    double last = -1.0;
    for (unsigned s = 0; s < n; ++s) {
        if (info.enabled && timestamp() - last > 1.0) {
            std::fprintf(stderr, "lower-b %6d/%6zu\n", int(s), std::size_t(n));
            last = timestamp();
        }
        dynprog(P, s);
    }
    std::vector<float>().swap(lightest_entry);
    std::vector<float>().swap(lightest_end_entry);
    std::vector<float>().swap(prefix);
    std::vector<float>().swap(next_prefix);
    std::vector<unsigned>().swap(reached);
    std::vector<unsigned>().swap(next_reached);

    for (unsigned l = 0; l < depth; ++l) {
        min_end_walk[l] = *std::min_element(end_walk[l].begin(), end_walk[l].end());
        min_any_walk[l] = *std::min_element(any_walk[l].begin(), any_walk[l].end());
    }
    compose(k);
    if (!P.query.empty())
        build_query_table(P.query);
}

// Walks from s, level by level: prefix[x] is the lightest walk of l edges from s that ends at x, and a
// walk of l + 1 edges is such a prefix followed by one entry of x. Float addition is monotone, so the
// lightest prefix followed by x's lightest entry is the lightest such walk, also after rounding: the
// last edge never has to be expanded. Walks whose sum is infinite or NaN bound nothing and are left out.
void Bounds::dynprog(const Problem& P, unsigned s) {
    const Graph& g = P.graph;
    reached.assign(1, s);
    prefix[s] = 0.0f;
    for (unsigned l = 0; l < depth; ++l) {
        float any = any_walk[l][s], to_end = end_walk[l][s];
        for (unsigned x : reached) {
            const float any_x = prefix[x] + lightest_entry[x];
            if (any_x < any)
                any = any_x;
            const float end_x = prefix[x] + lightest_end_entry[x];
            if (end_x < to_end)
                to_end = end_x;
        }
        any_walk[l][s] = any;
        end_walk[l][s] = to_end;
        if (l + 1 == depth)
            break;
        next_reached.clear();
        for (unsigned x : reached)
            for (const Graph::Edge& e : g.adjacency[x]) {
                const float w = prefix[x] + e.weight;
                if (!(w < next_prefix[e.target]))
                    continue;
                if (next_prefix[e.target] == INF)
                    next_reached.push_back(e.target);
                next_prefix[e.target] = w;
            }
        for (unsigned x : reached)
            prefix[x] = INF;
        std::swap(prefix, next_prefix);
        std::swap(reached, next_reached);
    }
    for (unsigned x : reached)
        prefix[x] = INF;
}

void Bounds::compose(unsigned k) {
    const unsigned n = unsigned(min_incident.size());
    const bool negative = min_edge < 0.0f;
    for (unsigned v = 0; v < n; ++v)
        for (unsigned r = 0; r + 2 <= k; ++r) {
            float best = -INF;
            for (unsigned s = 0; s <= std::min(r, depth); ++s) {
                float b = 0.0f;
                unsigned rem = r;
                if (s > 0) {
                    rem = r - s;
                    b = b + any_walk[s - 1][v]; // the first s edges, from v itself
                }
                while (rem > depth) { // middle stretches, from anywhere
                    unsigned step = std::min(rem - depth, depth);
                    rem -= step;
                    b = b + min_any_walk[step - 1];
                }
                if (rem > 0) // the last rem edges, ending at an end vertex
                    b = b + min_end_walk[rem - 1];
                if (b > best)
                    best = b;
            }
            if (negative)
                best = best + min_edge;
            lb[r + 1][v] = sane(best);
        }
}

void Bounds::build_query_table(const std::vector<std::vector<float>>& query) {
    const std::size_t m = query.size();
    std::vector<float> rowmin(m);
    for (std::size_t i = 0; i < m; ++i) {
        LOMBIX_ASSERT(!query[i].empty());
        rowmin[i] = *std::min_element(query[i].begin(), query[i].end());
    }
    query_bound.assign(m + 1, std::vector<float>());
    for (std::size_t i = 0; i <= m; ++i) {
        const std::size_t t = m - i;
        std::vector<float> sorted(rowmin.begin() + std::ptrdiff_t(i), rowmin.end());
        std::sort(sorted.begin(), sorted.end());
        std::vector<float>& row = query_bound[t];
        row.assign(t + 1, 0.0f);
        for (std::size_t d = t; d-- > 0;)
            row[d] = sorted[t - 1 - d] + row[d + 1];
    }
}
