// The undirected, weighted interaction network and its file reader.
#pragma once

#include "util.h"

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

class Graph {
public:
    // One adjacency entry. Kept to two 32-bit words: the neighbour walks of the trials and bounds are the
    // engine's inner loops.
    struct Edge {
        unsigned target;
        float weight; // smaller is better
    };

    std::vector<std::vector<Edge>> adjacency;   // per vertex id, entries in the order they were added
    std::vector<std::string> vertex_names;      // by id
    std::map<std::string, unsigned> vertex_ids; // name -> id; bytewise order, case matters

    Graph() = default;

    // Reads a network file from `in` to its end (see `NetworkReaderHost` for the column settings and the
    // error report), line by line as LineReader splits it. A line with too few fields, or whose value
    // field is not a number as a whole (see parse_number), is a syntax error. `weights_given` false: the
    // value column holds probabilities p, stored as -ln p;
    // true: it holds weights, stored unchanged. Linear in the file size up to the name lookups.
    Graph(std::istream& in, bool weights_given);

    unsigned num_vertices() const { return unsigned(adjacency.size()); }

    // Number of entries of u's list: a self-loop counts twice, every parallel edge once.
    unsigned deg(unsigned u) const {
        LOMBIX_ASSERT(u < num_vertices());
        return unsigned(adjacency[u].size());
    }

    // Weight of the first entry of u's list that leads to v. For a pair that is not an edge the result
    // is +infinity. O(deg u).
    float edge_weight(unsigned u, unsigned v) const;

    // Total number of entries, halved. O(n).
    unsigned num_edges() const;

    const std::string& vertex_name(unsigned u) const;

    // The id of exactly this name, or null. The pointer lives as long as the graph. O(log n).
    const unsigned* lookup_vertex(const std::string& name) const;

    // Adds the undirected edge u-v: {v, w} to u's list, then {u, w} to v's list.
    void connect(unsigned u, unsigned v, float w);

    // Removes every edge; vertices, names and the name map stay.
    void clear_edges();

    // A copy with the same vertices that keeps only the edges among the listed ids (self-loops dropped,
    // parallel edges kept). O(n + m).
    Graph induced_subgraph(const std::vector<unsigned>& vertices) const;

    // Sum of all edge weights, each edge once, self-loops not counted.
    double weight() const;

    // Sets the weight of the first u->v entry and the first v->u entry; a pair that is not an edge is
    // left alone.
    void set_weight(unsigned u, unsigned v, float w);
};

// Writes one line "name1 name2 weight" per edge (from its smaller end; self-loops skipped).
std::ostream& operator<<(std::ostream& out, const Graph& g);

// What the network reader needs of the program it runs in. The application installs its own host;
// without one the columns are 1, 2, 3, no line is skipped and a rejected line's message goes to the
// standard error stream.
struct ReaderSettings {
    int col_vertex1 = 1; // 1-based column numbers as the user typed them
    int col_vertex2 = 2;
    int col_weight = 3;
    int skip_lines = 0; // leading lines not examined
};

struct NetworkReaderHost {
    std::function<ReaderSettings()> settings; // read once when a reader starts
    // Shows the message of a rejected line and marks the load as failed; the reader stops afterwards.
    std::function<void(const std::string& message)> report_error;
};

// Installs `host` for every later read; a host with empty functions restores the defaults. GUI thread
// only: the host is installed at start-up, and networks are read (and the host called) on the GUI thread
// alone, never while another thread reads a network.
void set_network_reader_host(NetworkReaderHost host);
