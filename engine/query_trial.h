// The colour-coding trial of a search with a query: colourful paths aligned with a sequence of query
// positions, where a position is matched to a vertex of the path or skipped, and extra vertices may be
// inserted between matched positions.
#pragma once

#include "bounds.h"
#include "colored_graph.h"
#include "pathset.h"
#include "trial.h"

#include <vector>

// The entry of a finished path for a skipped query position. A vertex inserted between positions is
// entered as its negated id (2^32 - v as an unsigned entry); inserted vertex 0 is thus entered as 0.
inline constexpr unsigned SKIPPED_POSITION = 0x7fff;

// Vertex ids must stay below SKIPPED_POSITION, so that they fit a signed 16-bit entry.
inline constexpr unsigned MAX_QUERY_VERTICES = 0x7fff;

// One trial over the colouring of G (colours 0 .. 30) for the query of m = query.size() positions,
// query[i][v] being the cost of matching position i with vertex v. Offers to `set` every alignment
// whose weight, plus the bound of B, stays strictly below the set's threshold (read afresh for every
// test), keeping per skip count, end vertex and colour set only the lightest partial alignment (the
// first of equal ones). An alignment:
//   - starts with a vertex matched to a position i <= max_deletions other than the last, the i
//     positions before it skipped;
//   - matches every later position to the next vertex along an edge, or skips it in place (at most
//     max_deletions skips in all, never directly after an inserted vertex);
//   - may insert up to max_insertions vertices in all between a matched or skipped position and the
//     next match, never at the end. A vertex is inserted right after an inserted vertex x only where
//     x has a larger id than the vertex before x: the insertion pass goes through the vertices in
//     order and extends the records it has just made only at vertices it has yet to reach;
//   - uses vertices of pairwise different colours, so the path is simple.
// Its weight sums the match costs, deletion_cost per skipped position, insertion_cost per inserted
// vertex and the edge weights, each sum rounded to float once. Its path lists one entry per position
// and per inserted vertex, in path order: the matched vertex, SKIPPED_POSITION, or the negated id.
// A query of one position yields nothing. Any vertex may start or end an alignment, so B must not
// assume end vertices; B must be built for a path length of at least m.
//
// Preconditions, checked when the trial starts (a failure ends the process naming the check): m >= 1;
// every row holds n costs; n <= MAX_QUERY_VERTICES; m + max_insertions <= 255; B has at least m rows
// for n vertices. Always returns true: the trial sets no memory limit. `workspace`, when given, lends
// its pools and tries (and keeps them for the next trial); otherwise the trial allocates its own. `log`,
// when given, notes every offer (but no bound test: its ranges are off).
//
// Cost: per position, for every skip count and adjacency entry (u, v), a walk over u's records that
// skips those already holding v's colour, plus one walk of every record for the skips; each record
// that passes the bound costs one trie insertion and a copy of its entries. Memory: the records of
// two positions, each up to m + max_insertions entries, and O(n x (max_deletions + 1)) tries.
bool query_trial(const ColoredGraph& G, std::vector<std::vector<float>> query, unsigned max_insertions,
                 unsigned max_deletions, float insertion_cost, float deletion_cost, PathSet& set,
                 const Bounds& B, TrialWorkspace* workspace = nullptr, OfferLog* log = nullptr);
