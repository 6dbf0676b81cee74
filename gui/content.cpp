#include "content.h"

#include "debug.h"
#include "guiApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

// Graphviz last: its headers define TRUE, FALSE, MIN and MAX.
#include <gvc.h>

GVC_t* gvc = nullptr;

namespace {

// printf into a std::string; every format used here fits in a few dozen characters, and a longer result
// is still carried whole.
template <typename... Args> std::string Format(const char* format, Args... args) {
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0)
        return std::string();
    if (static_cast<std::size_t>(n) < sizeof buffer)
        return std::string(buffer, n);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// A node's name: the vertex id, blank-padded on the left to five characters.
std::string NodeName(unsigned id) { return Format("%5u", id); }

// The old graph library's calls take writable strings; Graphviz never writes into them.
char* Text(const std::string& s) { return const_cast<char*>(s.c_str()); }
char* Text(const char* s) { return const_cast<char*>(s); }

// Graphviz gives whole points rounded from its own doubles, as its integer coordinates always were.
int Whole(double coordinate) { return static_cast<int>(std::lround(coordinate)); }

Agnode_t* FindOrCreateNode(Agraph_t* g, unsigned id) { return agnode(g, Text(NodeName(id)), 1); }

// exp(-w) of a stored weight, in double precision (std::exp of a float would round it to float, and the
// minProb threshold is compared with the double value).
double Probability(float w) { return std::exp(-static_cast<double>(w)); }

// An edge is followed when its probability is at least minProb.
bool Followed(const PathParam& param, const Graph& network, unsigned from, unsigned to) {
    return !(param.minProb > Probability(network.edge_weight(from, to)));
}

// The shown path and the pulled ones, in the order their edges are pulled straight.
std::vector<const std::vector<unsigned>*> PathsOf(const LayoutInput& input) {
    std::vector<const std::vector<unsigned>*> paths = {&input.path};
    for (const std::vector<unsigned>& p : input.pulled)
        paths.push_back(&p);
    return paths;
}

} // namespace

std::vector<unsigned> GetEnvironment(const std::vector<unsigned>& path, const PathParam& param,
                                     const Graph& network) {
    const std::set<unsigned> pathSet(path.begin(), path.end());
    std::set<unsigned> visited;
    std::vector<unsigned> result;
    std::vector<unsigned> found;
    for (unsigned p : path) {
        result.push_back(p);
        visited.insert(p);
        // No visited test here: a neighbour reached before from an earlier path vertex is searched again,
        // starting at depth 1.
        for (const Graph::Edge& entry : network.adjacency[p]) {
            const unsigned k = entry.target;
            if (!Followed(param, network, p, k) || pathSet.count(k))
                continue;
            RecursiveEnvSearch(param, 1, k, pathSet, visited, found, network);
        }
        result.insert(result.end(), found.rbegin(), found.rend());
        found.clear();
    }
    return result;
}

bool RecursiveEnvSearch(const PathParam& param, unsigned depth, unsigned v, const std::set<unsigned>& pathSet,
                        std::set<unsigned>& visited, std::vector<unsigned>& out, const Graph& network) {
    visited.insert(v);
    bool reached = false;
    if (depth < param.maxDistUncon || depth <= param.maxDistCon) {
        for (const Graph::Edge& entry : network.adjacency[v]) {
            const unsigned k = entry.target;
            if (visited.count(k) || !Followed(param, network, v, k))
                continue;
            if (depth > param.maxDistCon || !pathSet.count(k)) {
                // Beyond the detour limit a path vertex is entered like any other.
                if (RecursiveEnvSearch(param, depth + 1, k, pathSet, visited, out, network))
                    reached = true;
            } else {
                // A later path vertex within the detour limit: the detour counts, and k is left for its
                // own turn.
                reached = true;
            }
        }
    }
    if (depth <= param.maxDistUncon || reached)
        out.push_back(v);
    return reached;
}

void GetEdges(LayoutEdgeSet& edges, const std::vector<unsigned>& list, const Graph& subgraph) {
    std::set<unsigned> done;
    for (unsigned p : list) {
        done.insert(p);
        for (const Graph::Edge& entry : subgraph.adjacency[p]) {
            if (done.count(entry.target))
                continue;
            edges.insert(LayoutEdge{p, entry.target, static_cast<float>(10 * Probability(entry.weight))});
            debug << subgraph.vertex_name(p) << "->" << subgraph.vertex_name(entry.target) << std::endl;
        }
    }
    debug << std::endl;
}

namespace {

// A graph tab's selected paths may have been ticked in the result list of another network; a path with a
// vertex id this network lacks is left out rather than read out of range.
bool InNetwork(const std::vector<unsigned>& path, const Graph& network) {
    return std::all_of(path.begin(), path.end(), [&](unsigned v) { return v < network.num_vertices(); });
}

} // namespace

LayoutInput Content::PrepareLayout(const Graph& network, std::vector<unsigned> path, PathParam param) const {
    LayoutEdgeSet edges;
    const auto collect = [&](const std::vector<unsigned>& p, const PathParam& q) {
        if (!InNetwork(p, network))
            return;
        const std::vector<unsigned> list = (q.maxDistCon != 0 || q.maxDistUncon != 0)
                                               ? GetEnvironment(p, q, network)
                                               : p;
        GetEdges(edges, list, network.induced_subgraph(list));
    };
    for (const auto& [key, keyParam] : selectedPaths)
        collect(key, keyParam);
    collect(path, param);
    return InputOf(std::move(edges), path, network);
}

Agraph_t* Content::ComputeLayout(const Graph& network, std::vector<unsigned> path, PathParam param) const {
    return LayOut(PrepareLayout(network, std::move(path), param));
}

Agraph_t* Content::LayoutAlgo(const LayoutEdgeSet& edges, const std::vector<unsigned>& path,
                              const Graph& network) const {
    return LayOut(InputOf(edges, path, network));
}

LayoutInput Content::InputOf(LayoutEdgeSet edges, const std::vector<unsigned>& path,
                             const Graph& network) const {
    LayoutInput input;
    for (const LayoutEdge& edge : edges) {
        input.names.emplace(edge.u, network.vertex_name(edge.u));
        input.names.emplace(edge.v, network.vertex_name(edge.v));
    }
    input.edges = std::move(edges);
    if (InNetwork(path, network))
        input.path = path;
    for (const auto& entry : selectedPaths)
        if (InNetwork(entry.first, network))
            input.pulled.push_back(entry.first);
    // A path's vertices that are no edge's end (a path edge the network lacks) are named too.
    for (const std::vector<unsigned>* p : PathsOf(input))
        for (unsigned v : *p)
            input.names.emplace(v, network.vertex_name(v));
    input.vertexCount = network.num_vertices();
    input.fontSize = wxGetApp().fontSize;
    return input;
}

namespace {

// The undirected vertex pairs of the laid-out graph: the collected edges merge (u, v) with (v, u), and
// the pulled paths add the pairs still missing.
std::set<std::pair<unsigned, unsigned>> EdgePairs(const LayoutInput& input) {
    std::set<std::pair<unsigned, unsigned>> pairs;
    const auto add = [&](unsigned a, unsigned b) { pairs.emplace(std::min(a, b), std::max(a, b)); };
    for (const LayoutEdge& edge : input.edges)
        add(edge.u, edge.v);
    const auto addPath = [&](const std::vector<unsigned>& path) {
        for (std::size_t i = 1; i < path.size(); ++i)
            add(path[i - 1], path[i]);
    };
    addPath(input.path);
    for (const std::vector<unsigned>& path : input.pulled)
        addPath(path);
    return pairs;
}

} // namespace

std::size_t LayoutInput::VertexCount() const {
    std::set<unsigned> vertices(path.begin(), path.end());
    for (const auto& entry : names)
        vertices.insert(entry.first);
    for (const std::vector<unsigned>& p : pulled)
        vertices.insert(p.begin(), p.end());
    return vertices.size();
}

std::size_t LayoutInput::EdgeCount() const { return EdgePairs(*this).size(); }

Agraph_t* LayOut(const LayoutInput& input) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    if (!gvc)
        gvc = gvContext();
    Agraph_t* g = agopen(Text("G"), Agstrictundirected, nullptr);

    agattr(g, AGNODE, Text("width"), Text(Format("%3.1f", 0.8)));
    agattr(g, AGNODE, Text("height"), Text(Format("%3.1f", 0.5)));
    agattr(g, AGNODE, Text("fixedsize"), Text("true"));
    agattr(g, AGNODE, Text("fontsize"), Text(Format("%3d", input.fontSize)));
    agattr(g, AGNODE, Text("color"), Text("green"));
    agattr(g, AGRAPH, Text("splines"), Text("true"));
    agattr(g, AGEDGE, Text("weight"), Text("0"));

    std::vector<Agnode_t*> nodes(input.vertexCount, nullptr);
    const auto node = [&](unsigned id) {
        if (!nodes[id]) {
            nodes[id] = FindOrCreateNode(g, id);
            // The label is declared with the node name as its default, as the layout itself would.
            const auto name = input.names.find(id);
            agsafeset(nodes[id], Text("label"),
                      Text(name != input.names.end() ? name->second : std::string()), Text("\\N"));
        }
        return nodes[id];
    };
    for (const LayoutEdge& edge : input.edges) {
        Agnode_t* tail = node(edge.u);
        Agnode_t* head = node(edge.v);
        // On the strict graph an edge already there in either direction is returned as it is.
        Agedge_t* e = agedge(g, tail, head, nullptr, 1);
        agset(e, Text("weight"), Text(Format("%5.3f", edge.weight)));
    }
    // The path edges that follow may join vertices that no collected edge has; those get their names
    // here rather than the bare default label.
    for (const std::vector<unsigned>* p : PathsOf(input))
        for (unsigned v : *p)
            node(v);

    SetSelection(g, input.path);
    SetWeight(g, input.path, 10000);
    for (const std::vector<unsigned>& path : input.pulled)
        SetWeight(g, path, 10000);

    if (IsDenseLayout(static_cast<std::size_t>(agnnodes(g)), static_cast<std::size_t>(agnedges(g)))) {
        // Nearly all of dot's minutes on such a graph go to the crossing minimisation and to the network
        // simplex that places the vertices across the layers; these bound both. The layers, and so the
        // path's order down them, come out as before, but the placement across them is left unfinished: the
        // shown path is no longer pulled into one straight column.
        agattr(g, AGRAPH, Text("mclimit"), Text("0.1"));
        agattr(g, AGRAPH, Text("nslimit"), Text("1"));
    }

    gvLayout(gvc, g, "dot");
    return g;
}

bool IsDenseLayout(std::size_t vertices, std::size_t edges) {
    return edges >= DENSE_LAYOUT_EDGES && edges >= DENSE_LAYOUT_EDGES_PER_VERTEX * vertices;
}

void SetSelection(Agraph_t* g, const std::vector<unsigned>& path) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    for (std::size_t i = 0; i < path.size(); ++i) {
        Agnode_t* n = FindOrCreateNode(g, path[i]);
        const char* label = agget(n, Text("label"));
        const std::string numbered = Format("%2d ", static_cast<int>(i + 1)) + (label ? label : "");
        agsafeset(n, Text("label"), Text(numbered), Text("\\N"));
        agsafeset(n, Text("color"), Text("red"), Text("green"));
    }
}

void SetWeight(Agraph_t* g, const std::vector<unsigned>& path, float weight) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    const std::string text = Format("%8.2f", weight);
    for (std::size_t i = 1; i < path.size(); ++i) {
        Agedge_t* e = agedge(g, FindOrCreateNode(g, path[i - 1]), FindOrCreateNode(g, path[i]), nullptr, 1);
        agsafeset(e, Text("weight"), Text(text), Text("0"));
    }
}

bool WriteLayout(Agraph_t* g, const char* fileName) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    FILE* file = std::fopen(fileName, "w");
    if (!file)
        return false;
    agwrite(g, file);
    std::fclose(file);
    return true;
}

std::string DotText(Agraph_t* g) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return std::string();
    agwrite(g, stream);
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

bool WriteDotText(const std::string& text, const char* fileName) {
    FILE* file = std::fopen(fileName, "w");
    if (!file)
        return false;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return true;
}

LaidOutGraph ReadLayout(Agraph_t* g) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    LaidOutGraph result;
    if (!g)
        return result;
    if (const char* bb = agget(g, Text("bb")))
        result.boundingBox = bb;
    const auto id = [](Agnode_t* n) { return static_cast<unsigned>(std::strtoul(agnameof(n), nullptr, 10)); };
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n)) {
        const char* colour = agget(n, Text("color"));
        const char* label = agget(n, Text("label"));
        result.nodes.push_back({id(n),
                                colour && std::string(colour) == "red",
                                label ? label : "",
                                {Whole(ND_coord(n).x), Whole(ND_coord(n).y)}});
    }
    for (Agnode_t* n = agfstnode(g); n; n = agnxtnode(g, n)) {
        for (Agedge_t* e = agfstout(g, n); e; e = agnxtout(g, e)) {
            LaidOutGraph::Edge edge{id(agtail(e)), id(aghead(e)), {}};
            const bezier* piece = ED_spl(e) && ED_spl(e)->size > 0 ? &ED_spl(e)->list[0] : nullptr;
            if (piece && piece->size >= 3)
                for (int i = 0; i < piece->size; ++i)
                    edge.piece.push_back({Whole(piece->list[i].x), Whole(piece->list[i].y)});
            result.edges.push_back(std::move(edge));
        }
    }
    return result;
}

void ReleaseLayout(Agraph_t* g) {
    std::lock_guard<std::recursive_mutex> lock(GraphvizLock());
    if (!g)
        return;
    if (gvc)
        gvFreeLayout(gvc, g);
    agclose(g);
}

std::recursive_mutex& GraphvizLock() {
    // Never destroyed: a layout may still be running on its thread while the program ends.
    static std::recursive_mutex* const lock = new std::recursive_mutex;
    return *lock;
}
