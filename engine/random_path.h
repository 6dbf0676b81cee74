// Random draws of the engine: uniform integers, and random simple paths found by colour-coding trials.
#pragma once

#include "graph.h"

#include <vector>

// A uniform integer in 0 .. n - 1 (0 when n is 0): n x r / 32768 truncated, r being the next value
// (0 .. 32767) of the engine's 15-bit generator (Random15). The generator state is the calling
// thread's own, from the fixed start state in every thread, so a thread repeats its draws run after
// run. Constant time.
//
// An overload beside the C library's random(void); a call with an argument always means this one.
unsigned random(unsigned n);

// The vertex ids of a simple path of exactly path_length vertices of G, first vertex first, drawn as
// follows: every pass colours the vertices at random with path_length colours, picks one vertex at
// random and runs a colour-coding trial for paths from that vertex in a copy of G where every edge
// weighs 1; the first pass that finds a path gives its lightest one (ties by the vertex sequence).
// Draws from the thread's generator of random() (n + 1 values a pass). G is not changed.
//
// Empty when path_length lies outside 2 .. 31 (the colours a trial can hold) or when no pass finds a
// path within n x ceil(ln(1e-6) / ln(1 - g)) passes, g = k! / k^k being the chance that a colouring
// makes a given path colourful. A pass finds a given path when its random start is an end of it and
// the colouring makes it colourful, so an existing path is missed with probability below 1e-6.
//
// Cost per pass: one colour-coding trial with path_length colours on the whole network.
std::vector<unsigned> random_path(const Graph& G, unsigned path_length);
