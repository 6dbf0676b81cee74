// libFuzzer target of the ".rsl" reader: any bytes are read without a crash or a sanitizer report,
// whatever is accepted is a list's content, and it writes a file that reads back to the same rows,
// weights included.
#include "resultfile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Names for the vertex ids a fuzzed file may use.
constexpr unsigned NETWORK_SIZE = 64;

Graph NamedNetwork() {
    Graph g;
    for (unsigned i = 0; i < NETWORK_SIZE; ++i) {
        const std::string name = "V" + std::to_string(i);
        g.adjacency.emplace_back();
        g.vertex_names.push_back(name);
        g.vertex_ids[name] = i;
    }
    return g;
}

bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Graph network = NamedNetwork();
    ResultFile file;
    if (ParseResultFile(std::string_view(reinterpret_cast<const char*>(data), size), file) !=
        ResultFileError::None)
        return 0;

    // An accepted row is one a list can hold: a finite weight, not below 0 for probabilities, and a path
    // without a repeated vertex.
    for (const ResultFileRow& row : file.rows) {
        if (!std::isfinite(row.weight) || (file.modIsQLV && row.weight < 0) ||
            row.path.size() != file.pathLength)
            std::abort();
        for (std::size_t i = 0; i < row.path.size(); ++i)
            for (std::size_t j = 0; j < i; ++j)
                if (row.path[i] == row.path[j])
                    std::abort();
    }
    const PathSet paths = ResultPathSet(file);
    if (paths.entries.size() > file.rows.size())
        std::abort();

    ResultFile again;
    if (ParseResultFile(FormatResultFile(file), again) != ResultFileError::None)
        std::abort();
    if (again.modIsQLV != file.modIsQLV || again.graphFile != file.graphFile ||
        again.rows.size() != file.rows.size())
        std::abort();
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const ResultFileRow& a = file.rows[i];
        const ResultFileRow& b = again.rows[i];
        if (a.path != b.path || a.weight != b.weight || a.selected != b.selected ||
            a.param.maxDistCon != b.param.maxDistCon || a.param.maxDistUncon != b.param.maxDistUncon ||
            !SameFloat(a.param.minProb, b.param.minProb))
            std::abort();
    }

    if (CheckVertexIds(file, NETWORK_SIZE) == ResultFileError::None)
        FormatResultCsv(file, network);
    return 0;
}
