// lombix-bench: reads a network file with the engine's reader and runs one search the way the
// application does (trial count from the probability, start and end sets from vertex-list files or all
// vertices, overlap limit trunc(filter / 100 x k), bounds mode 2, depth 2).
//
// Standard output: the paths found, best first, one a line: the stored weight ("%.9g"), a tab, then
// the k vertex names separated by tabs. Standard error: one summary line of key=value pairs (seconds
// per phase, trials per phase, colours, memory). Exit status 0; 2 when the search ran out of memory
// (the paths found until then are still printed); 130 when Ctrl+C stopped the search (the paths found
// until then are printed); 1 for bad arguments or input.
//
// lombix-bench --generate VERTICES EDGES SEED writes a synthetic scale-free network instead.
#include "find_path.h"
#include "util.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const USAGE =
    "usage: lombix-bench [options] NETWORK-FILE\n"
    "       lombix-bench --generate VERTICES EDGES SEED\n"
    "options:\n"
    "  --weights       the value column holds weights (default: probabilities)\n"
    "  --length K      vertices per path, 2..31 (8)\n"
    "  --paths N       paths to list, at least 1 (50)\n"
    "  --filter PCT    largest share of a path two listed paths may have in common, 0..100 (70)\n"
    "  --prob PCT      success probability in percent, 0..100 (99.9)\n"
    "  --start FILE    start vertices, one name a line (default: all vertices)\n"
    "  --end FILE      end vertices, one name a line (default: all vertices)\n"
    "  --cols A,B,C    columns of the two vertex names and the value (1,2,3)\n"
    "  --skip N        leading lines of the network file to skip (0)\n"
    "  --threads N     trials run at once; 1 runs them one after another (the machine's default)\n";

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "lombix-bench: " << message << "\n";
    std::exit(1);
}

// A whole decimal number in [low, high], or a message naming the option.
unsigned whole_number(const std::string& option, const std::string& text, unsigned long low,
                      unsigned long high) {
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    // strtoul would also take blanks before the number and a minus sign.
    const bool starts_as_number = !text.empty() && (std::isdigit((unsigned char)text[0]) || text[0] == '+');
    if (!starts_as_number || *end != '\0' || errno != 0 || value < low || value > high)
        fail(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
             ", not \"" + text + "\"");
    return unsigned(value);
}

// A decimal number from 0 to 100 ("C" notation, a number as a whole as the network reader wants its
// values), or a message naming the option.
double percentage(const std::string& option, const std::string& text) {
    double value = 0;
    if (!parse_number(text, value) || !(value >= 0 && value <= 100))
        fail(option + " wants a number from 0 to 100, not \"" + text + "\"");
    return value;
}

struct Options {
    bool weights = false;
    unsigned length = 8, paths = 50;
    unsigned threads = 0; // the engine's default
    double filter = 70, prob = 99.9;
    std::string start_file, end_file, network_file;
    ReaderSettings columns;
};

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(arg + " needs a value\n" + USAGE);
            return argv[++i];
        };
        if (arg == "--weights") {
            o.weights = true;
        } else if (arg == "--length") {
            o.length = whole_number(arg, value(), 2, MAX_COLORS);
        } else if (arg == "--paths") {
            o.paths = whole_number(arg, value(), 1, 1000000);
        } else if (arg == "--filter") {
            o.filter = percentage(arg, value());
        } else if (arg == "--prob") {
            o.prob = percentage(arg, value());
        } else if (arg == "--start") {
            o.start_file = value();
        } else if (arg == "--end") {
            o.end_file = value();
        } else if (arg == "--cols") {
            const std::string text = value();
            std::vector<std::string> parts;
            std::size_t from = 0;
            for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1)
                parts.push_back(text.substr(from, comma - from));
            parts.push_back(text.substr(from));
            if (parts.size() != 3)
                fail("--cols wants three column numbers A,B,C, not \"" + text + "\"");
            o.columns.col_vertex1 = int(whole_number(arg, parts[0], 1, 1000));
            o.columns.col_vertex2 = int(whole_number(arg, parts[1], 1, 1000));
            o.columns.col_weight = int(whole_number(arg, parts[2], 1, 1000));
        } else if (arg == "--threads") {
            o.threads = whole_number(arg, value(), 1, 1024);
        } else if (arg == "--skip") {
            o.columns.skip_lines = int(whole_number(arg, value(), 0, 1000000000));
        } else if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            std::exit(0);
        } else if (arg.size() > 1 && arg[0] == '-') {
            fail("unknown option " + arg + "\n" + USAGE);
        } else if (!o.network_file.empty()) {
            fail("more than one network file given\n" + std::string(USAGE));
        } else {
            o.network_file = arg;
        }
    }
    if (o.network_file.empty())
        fail(std::string("no network file given\n") + USAGE);
    return o;
}

// Opens a file to read; a directory opens on Linux as a stream that reads nothing, which would pass for
// an empty file.
void open_input(std::ifstream& in, const std::string& file, const std::string& what) {
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        fail(what + " " + file + " is a directory");
    in.open(file);
    if (!in)
        fail("cannot open " + what + " " + file);
}

// The vertex set of a vertex-list file: one name a line, "#" comments, blanks trimmed, empty lines
// ignored; a name with a blank inside is a syntax error. Names the network lacks are reported and left
// out. Without a file, every vertex.
std::vector<bool> vertex_set(const std::string& file, const Graph& g) {
    if (file.empty())
        return std::vector<bool>(g.num_vertices(), true);
    std::ifstream in;
    open_input(in, file, "vertex list");
    std::vector<bool> bits(g.num_vertices(), false);
    std::vector<std::string> missing;
    const VertexNames read = read_vertex_names(in);
    if (read.syntax_error_line)
        fail(file + ": syntax error in line " + std::to_string(read.syntax_error_line));
    for (const std::string& name : read.names) {
        if (const unsigned* id = g.lookup_vertex(name))
            bits[*id] = true;
        else
            missing.push_back(name);
    }
    if (!missing.empty()) {
        std::cerr << "lombix-bench: " << file << ": the network does not contain";
        for (const std::string& name : missing)
            std::cerr << " " << name;
        std::cerr << "\n";
    }
    return bits;
}

// Set by Ctrl+C: the search stops before its next trial.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void on_interrupt(int) { interrupted = 1; }

// Times the phases from the status texts: bounds from "Bounds computation" to the first trial's text,
// pre-heating from there to the first "Final search" text.
struct TimingMonitor : SearchMonitor {
    Clock::time_point bounds_start, preheat_start, final_start;
    bool in_bounds = false, preheating = false, final_search = false;

    void show_status(const std::string& text) override {
        const Clock::time_point now = Clock::now();
        if (text == "Bounds computation") {
            bounds_start = now;
            in_bounds = true;
        } else if (text.rfind("Pre-heating", 0) == 0 && !preheating) {
            preheat_start = now;
            preheating = true;
        } else if (text.rfind("Final search", 0) == 0 && !final_search) {
            final_start = now;
            final_search = true;
            if (!preheating) {
                preheat_start = now;
                preheating = true;
            }
        }
    }
    bool stop_requested() override { return interrupted != 0; }
};

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A scale-free network by preferential attachment: a clique of five, then every new vertex links to
// distinct earlier vertices chosen in proportion to their degree, as many as keep the edge count on its
// way to `edges`. Probabilities are skewed towards weak interactions (p = 0.05 + 0.94 u^3).
int generate(unsigned vertices, unsigned edges, unsigned seed) {
    const unsigned clique = 5;
    if (vertices < clique || edges < clique * (clique - 1) / 2 ||
        edges > clique * (clique - 1) / 2 + std::uint64_t(vertices - clique) * clique)
        fail("--generate wants at least 5 vertices and between 10 and 10 + 5 x (vertices - 5) edges");
    std::mt19937_64 rng(seed);
    auto uniform = [&]() { return double(rng() >> 11) * 0x1p-53; };
    std::vector<unsigned> ends; // every edge's two ends: a draw from it is degree-proportional
    std::vector<std::pair<unsigned, unsigned>> list;
    for (unsigned u = 0; u < clique; ++u)
        for (unsigned v = u + 1; v < clique; ++v) {
            list.push_back({u, v});
            ends.push_back(u);
            ends.push_back(v);
        }
    for (unsigned x = clique; x < vertices; ++x) {
        const unsigned links = unsigned((edges - list.size()) / (vertices - x));
        std::set<unsigned> chosen;
        while (chosen.size() < links)
            chosen.insert(ends[rng() % ends.size()]);
        for (unsigned y : chosen) {
            list.push_back({y, x});
            ends.push_back(y);
            ends.push_back(x);
        }
    }
    for (const auto& [u, v] : list) {
        const double u3 = std::pow(uniform(), 3);
        std::printf("P%05u\tP%05u\t%.4f\n", u, v, 0.05 + 0.94 * u3);
    }
    return 0;
}

long peak_rss_kib() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--generate") {
        if (argc != 5)
            fail(std::string("--generate wants VERTICES EDGES SEED\n") + USAGE);
        return generate(whole_number("VERTICES", argv[2], 5, 30000),
                        whole_number("EDGES", argv[3], 10, 100000000),
                        whole_number("SEED", argv[4], 0, 0xffffffffu));
    }
    const Options o = parse_options(argc, argv);

    std::string read_error;
    set_network_reader_host({[&]() { return o.columns; }, [&](const std::string& m) { read_error = m; }});
    const Clock::time_point read_start = Clock::now();
    std::ifstream in;
    open_input(in, o.network_file, "network file");
    Problem P;
    P.graph = Graph(in, o.weights);
    const double read_seconds = seconds(read_start, Clock::now());
    if (!read_error.empty())
        fail(o.network_file + ": " + read_error);
    if (P.graph.num_edges() == 0)
        fail(o.network_file + ": the network has no edges");
    // The application's check: larger ids would collide with the path set's mark of a skipped position.
    if (P.graph.num_vertices() > MAX_SEARCH_VERTICES) {
        char message[100];
        std::snprintf(message, sizeof message, "Graph has%u vertices, but only%d supported.",
                      P.graph.num_vertices(), int(MAX_SEARCH_VERTICES));
        fail(o.network_file + ": " + message);
    }

    const unsigned k = o.length;
    P.start_vertices = vertex_set(o.start_file, P.graph);
    P.end_vertices = vertex_set(o.end_file, P.graph);
    P.path_length = k;
    P.num_colors = k;
    P.success_probability = o.prob / 100;
    P.num_trials = trials_for_prob(k, k, P.success_probability);
    const unsigned max_common = unsigned(o.filter / 100 * k);

    TimingMonitor monitor;
    std::signal(SIGINT, on_interrupt);
    const unsigned threads = o.threads ? o.threads : default_search_threads(P.graph);
    const SearchResult result = lightest_path(P, o.paths, max_common, Bounds::DYNPROG, 2, monitor,
                                              TRIAL_MEMORY_LIMIT, threads);
    const Clock::time_point end = Clock::now();

    unsigned shown = 0;
    for (auto it = result.paths.entries.begin(); it != result.paths.end(); ++it, ++shown) {
        std::printf("%.9g", double(it->weight));
        for (unsigned v : it->path)
            std::printf("\t%s", P.graph.vertex_name(v).c_str());
        std::printf("\n");
    }
    std::fflush(stdout);

    const double bounds = monitor.preheating ? seconds(monitor.bounds_start, monitor.preheat_start) : 0;
    const double preheat = !monitor.preheating    ? 0
                           : monitor.final_search ? seconds(monitor.preheat_start, monitor.final_start)
                                                  : seconds(monitor.preheat_start, end);
    const double final_search = monitor.final_search ? seconds(monitor.final_start, end) : 0;
    const char* outcome = result.outcome == SearchOutcome::COMPLETED ? "completed"
                          : result.outcome == SearchOutcome::STOPPED ? "stopped"
                                                                     : "out-of-memory";
    std::fprintf(stderr,
                 "vertices=%u edges=%u k=%u read=%.3f bounds=%.3f preheat=%.3f final=%.3f preheat_trials=%u "
                 "final_trials=%u colors=%u peak_mem_usage=%u peak_rss_kib=%ld paths=%u best=%.9g outcome=%s "
                 "threads=%u trials_run=%u trials_rerun=%u trials_finished=%u trials_replayed=%u "
                 "trials_as_run=%u kept_peak_kib=%zu\n",
                 P.graph.num_vertices(), P.graph.num_edges(), k, read_seconds, bounds, preheat, final_search,
                 result.preheat_trials, result.final_trials, result.final_colors, peak_mem_usage.load(),
                 peak_rss_kib(), shown, double(result.paths.best_weight()), outcome, threads,
                 result.trials_run, result.trials_rerun, result.trials_finished, result.trials_replayed,
                 result.trials_as_run, result.kept_peak >> 10);
    if (result.outcome == SearchOutcome::STOPPED)
        return 130; // as a shell reports a command that Ctrl+C ended
    return result.outcome == SearchOutcome::OUT_OF_MEMORY ? 2 : 0;
}
