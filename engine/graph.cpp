/*
 * Keeps an undirected network as adjacency lists in which every edge stands twice, once at each
 * end, and builds one from a text stream. connect adds both entries, so the edge count halves the
 * entries, while sums, output and subgraphs take an edge only from its lower-numbered end. The
 * reading constructor asks the installed host for its column settings, so the host must be set
 * before a load. A bad line ends the load, but the edges read before it stay in the graph.
 */
#include "graph.h"

#include <cmath>
#include <iostream>
#include <limits>

unsigned Graph::num_edges() const {
    std::size_t num = 0;
    for (const auto& list : adjacency)
        num += list.size();
    // connect adds two entries per edge, even for a self-loop, so an odd sum means a list was
    // changed on one side only.
    LOMBIX_ASSERT((num % 2) == 0);
    return unsigned(num / 2);
}

float Graph::edge_weight(unsigned u, unsigned v) const {
    LOMBIX_ASSERT(u < num_vertices());
    // Scans the list of u, so the cost grows with its degree. Of parallel edges the one entered
    // first answers; without an edge the result is infinity.
    for (const Edge& e : adjacency[u])
        if (e.target == v)
            return e.weight;
    return std::numeric_limits<float>::infinity();
}

const std::string& Graph::vertex_name(unsigned u) const {
    LOMBIX_ASSERT(u < num_vertices());
    return vertex_names[u];
}

const unsigned* Graph::lookup_vertex(const std::string& name) const {
    auto it = vertex_ids.find(name);
    return it == vertex_ids.end() ? nullptr : &it->second;
}

void Graph::connect(unsigned u, unsigned v, float w) {
    LOMBIX_ASSERT(u < num_vertices());
    LOMBIX_ASSERT(v < num_vertices());
    adjacency[u].push_back(Edge{v, w});
    adjacency[v].push_back(Edge{u, w});
}

// The lists keep their storage: the search refills them for every pre-heating pass.
void Graph::clear_edges() {
    for (auto& list : adjacency)
        list.clear();
}

Graph Graph::induced_subgraph(const std::vector<unsigned>& vertices) const {
    // Copying the whole graph first keeps every vertex, name and id: unselected vertices remain,
    // only without edges, so ids mean the same in both graphs.
    Graph sub(*this);
    sub.clear_edges();
    std::vector<bool> marked(num_vertices(), false);
    for (unsigned v : vertices) {
        LOMBIX_ASSERT(v < num_vertices());
        marked[v] = true;
    }
    for (unsigned i = 0; i < num_vertices(); ++i) {
        if (!marked[i])
            continue;
        // Each edge stands in two lists; taking it from the smaller id alone lets connect restore
        // both entries once. Self-loops fail the strict test and are dropped.
        for (const Edge& e : adjacency[i])
            if (i < e.target && marked[e.target])
                sub.connect(i, e.target, e.weight);
    }
    return sub;
}

double Graph::weight() const {
    double total = 0;
    for (unsigned u = 0; u < num_vertices(); ++u)
        for (const Edge& e : adjacency[u])
            if (e.target > u)
                total += e.weight;
    return total;
}

void Graph::set_weight(unsigned u, unsigned v, float w) {
    LOMBIX_ASSERT(u < num_vertices());
    LOMBIX_ASSERT(v < num_vertices());
    // Both entries must change, or the weight would depend on the direction of travel. With
    // parallel edges the first match in each list is the same edge, since connect appends to both
    // lists in the same order.
    for (Edge& e : adjacency[u])
        if (e.target == v) {
            e.weight = w;
            break;
        }
    for (Edge& e : adjacency[v])
        if (e.target == u) {
            e.weight = w;
            break;
        }
}

std::ostream& operator<<(std::ostream& out, const Graph& g) {
    for (unsigned u = 0; u < g.num_vertices(); ++u)
        for (const Graph::Edge& e : g.adjacency[u])
            if (e.target > u)
                out << g.vertex_name(u) << ' ' << g.vertex_name(e.target) << ' ' << double(e.weight)
                    << std::endl;
    return out;
}

// ---- network file reader ----

static NetworkReaderHost reader_host;

void set_network_reader_host(NetworkReaderHost host) { reader_host = std::move(host); }

static ReaderSettings current_reader_settings() {
    return reader_host.settings ? reader_host.settings() : ReaderSettings();
}

static void report_reader_error(unsigned line, const char* suffix) {
    std::string message = "Error while loading graph file!\nLine " + std::to_string(line) + suffix;
    if (reader_host.report_error)
        reader_host.report_error(message);
    else
        std::cerr << message << std::endl;
}

// The id of `name`, entering it as a new vertex when the network does not hold it yet.
static unsigned id_of(Graph& g, const std::string& name) {
    // The current vertex count is the next free id: the third distinct name gets 2. A known name
    // keeps its id, and a new one must extend both vectors, or ids would no longer index them.
    auto [it, inserted] = g.vertex_ids.emplace(name, g.num_vertices());
    if (inserted) {
        g.adjacency.emplace_back();
        g.vertex_names.push_back(name);
    }
    return it->second;
}

Graph::Graph(std::istream& in, bool weights_given) {
    const ReaderSettings settings = current_reader_settings();
    // Column numbers of 0 or less wrap to huge indexes, which no line has enough fields for.
    const unsigned c1 = unsigned(settings.col_vertex1) - 1u;
    const unsigned c2 = unsigned(settings.col_vertex2) - 1u;
    const unsigned c3 = unsigned(settings.col_weight) - 1u;
    const unsigned skip = unsigned(settings.skip_lines);
    const unsigned maxcol = std::max(c1, std::max(c2, c3));

    LineReader lines(in);
    std::string line;
    unsigned counter = 0;
    // Skipped lines count too, so reported line numbers match the file. A stream that ends before
    // the skip is done gives an empty network without an error.
    while (counter < skip && lines.next(line))
        ++counter;
    if (counter < skip)
        return;

    while (lines.next(line)) {
        ++counter;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::vector<std::string> fields = split(line);
        if (fields.empty())
            continue;
        // With columns 1, 2 and 3 the largest index is 2, so a line of two fields is refused;
        // extra fields are ignored.
        if (fields.size() <= maxcol) {
            report_reader_error(counter, ": syntax error\nLoading aborted.");
            return;
        }
        // A value that is not a number as a whole would read as its leading number, or as 0 without
        // one: a header line read as data would become the lightest edge of the network, and a decimal
        // comma (0,989 from a spreadsheet) a probability of 0 that no path can use.
        double value = 0.0;
        if (!parse_number(fields[c3], value)) {
            report_reader_error(counter, ": syntax error\nLoading aborted.");
            return;
        }
        unsigned id1 = id_of(*this, fields[c1]);
        unsigned id2 = id_of(*this, fields[c2]);
        float x = float(value);
        float w = x;
        if (!weights_given) {
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(x >= 0.0f && x <= 1.0f)) {
                report_reader_error(counter,
                                    ": interaction probability not between 0 and 1.\nLoading aborted.");
                return;
            }
            // Negative logarithms turn products of probabilities into sums, so the lightest path
            // is the most probable: 1 gives 0, 0.5 about 0.693, and 0 infinity.
            w = -float(std::log(double(x)));
        }
        // A pair listed twice becomes two parallel edges; nothing is merged.
        connect(id1, id2, w);
    }
}
