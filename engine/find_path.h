// The input record of a search and the engine's two search-wide globals.
#pragma once

#include "graph.h"

#include <vector>

// Everything one search reads. The application fills the network, the vertex sets, the path length,
// the success probability and the counts; the switches stay on and the query stays empty there.
struct Problem {
    Graph graph;                     // a private copy of the network
    std::vector<bool> start_vertices; // one bit per vertex id
    std::vector<bool> end_vertices;
    // Query-path search: one row per query position, one cost per vertex. Empty for a plain search.
    std::vector<std::vector<float>> query;
    unsigned max_insertions = 0;
    unsigned max_deletions = 0;
    float insertion_cost = 0;
    float deletion_cost = 0;
    unsigned path_length = 0; // k, vertices per path
    // true: 10 adaptive pre-heating rounds, doubled when a trial runs out of memory;
    // false: preheat_rounds fixed rounds, and running out of memory ends the search.
    bool auto_preheat = true;
    bool trials_from_probability = true; // false: num_trials per phase
    // true: the final search starts with 31 colours and drops one per memory exhaustion down to k;
    // false: num_colors, and running out of memory ends the search.
    bool color_fallback = true;
    unsigned preheat_rounds = 0;
    unsigned num_trials = 0;
    double success_probability = 0; // a fraction from 0 to 1
    unsigned num_colors = 0;
};

// The largest combined memory-pool use that any trial has measured; never reset.
extern unsigned peak_mem_usage;

// Processor time in whole seconds.
double timestamp();
