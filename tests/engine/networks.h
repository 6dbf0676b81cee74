// Small networks, search problems and monitors shared by the search tests.
#pragma once

#include "find_path.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace testnet {

struct EdgeSpec {
    unsigned u, v;
    float w;
};

// A network of `n` vertices named "v0", "v1", ... with the edges connected in the order given.
inline Graph make_network(unsigned n, const std::vector<EdgeSpec>& edges) {
    Graph g;
    for (unsigned i = 0; i < n; ++i) {
        std::string name = "v" + std::to_string(i);
        g.adjacency.emplace_back();
        g.vertex_names.push_back(name);
        g.vertex_ids[name] = i;
    }
    for (const EdgeSpec& e : edges)
        g.connect(e.u, e.v, e.w);
    return g;
}

// n bits, set for the ids listed.
inline std::vector<bool> bits_of(unsigned n, const std::vector<unsigned>& ids) {
    std::vector<bool> bits(n, false);
    for (unsigned id : ids)
        bits[id] = true;
    return bits;
}

inline Problem make_problem(const Graph& g, std::vector<bool> start, std::vector<bool> end, unsigned k,
                            double probability = 0.999) {
    Problem p;
    p.graph = g;
    p.start_vertices = std::move(start);
    p.end_vertices = std::move(end);
    p.path_length = k;
    p.success_probability = probability;
    p.num_colors = k;
    return p;
}

// The weight that the network reader stores for a probability.
inline float weight_of_probability(float p) { return -float(std::log(double(p))); }

// Records every status text; asks to stop once `stop_after` texts have been shown (never when 0).
struct RecordingMonitor : SearchMonitor {
    std::vector<std::string> texts;
    std::size_t stop_after = 0;
    unsigned asked = 0;

    void show_status(const std::string& text) override { texts.push_back(text); }
    bool stop_requested() override {
        ++asked;
        return stop_after != 0 && texts.size() >= stop_after;
    }
};

// The address space the process has mapped now, in bytes.
inline std::size_t address_space_in_use() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(sysconf(_SC_PAGESIZE));
}

// Limits the address space of the process (a death test's child) to what it has mapped now and `bytes`
// more.
inline void leave_address_space(std::size_t bytes) {
    rlimit limit;
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = address_space_in_use() + bytes;
    setrlimit(RLIMIT_AS, &limit);
}

// A draw below n from a seeded engine, the same on every platform.
inline unsigned below(std::mt19937& rng, unsigned n) { return unsigned(rng() % n); }

} // namespace testnet
