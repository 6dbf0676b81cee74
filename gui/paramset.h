// The parameters of one search: filled from the main window's fields, checked, then handed to the
// search thread, which owns the set from then on.
#pragma once

#include "bounds.h"

#include <string>

class ParamSet {
public:
    // The defaults: path length 8, 50 paths, filter 70 %, success probability 99.9 %, 50 pre-heating
    // rounds, bounds mode 2 and depth 2, no colour and trial counts yet, no network file.
    ParamSet();

    // Copies the path length, number of paths, filter, success probability and network file of the main
    // window into the set. An empty field keeps its default; numbers are read like `atoi` and `atof` in
    // the "C" locale (a text without a leading number is 0) and judged only by check().
    void read_from_gui();

    // Tests every parameter and the two vertex pages, sets num_colors to path_length when it is 0, and
    // shows all problems found in one message box over the main window. True when there was none.
    bool check();

    int path_length;            // vertices per path, 2..31
    unsigned num_colors;        // 0 until check() sets it to path_length
    int num_paths;              // capacity of the result, at least 1
    double filter;              // largest share of a path, in percent, that two listed paths may share
    unsigned num_trials;        // 0: the search thread derives it from the success probability
    double success_probability; // in percent, 0..100
    unsigned preheat_rounds;
    Bounds::Mode bounds_mode; // DYNPROG for every search
    unsigned bounds_depth;
    std::string graph_file; // the network file as the main window shows it (UTF-8)
};
