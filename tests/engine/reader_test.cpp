// The network file reader: format rules, errors and their messages, and the real yeast network.
#include "graph.h"
#include "real_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

// Installs a reader host with the given settings that records every message, and removes it again.
class ReaderHost {
public:
    // The message callback holds this object's address, so the object must stay alive and in place
    // while a reader runs. The settings are captured by value, because the parameter is gone once
    // the constructor returns.
    explicit ReaderHost(ReaderSettings settings = ReaderSettings()) {
        set_network_reader_host(NetworkReaderHost{
            [settings] { return settings; },
            [this](const std::string& message) { messages.push_back(message); },
        });
    }
    // A host with both callbacks empty replaces this one, so no later read calls into the
    // destroyed object.
    ~ReaderHost() { set_network_reader_host(NetworkReaderHost{}); }
    std::vector<std::string> messages;
};

// Names instead of ids, so that the table can state edges in the words of the file. `a` is the end
// with the lower id, whatever the order on the line: with ids 1 for B and 2 for a, the line "a B
// 0.5" is listed as B, a.
struct Edge {
    std::string a, b;
    float weight;
};

// The edges of g as the file gave them: each once, from the entry of its first end, in adjacency order.
std::vector<Edge> edges_of(const Graph& g) {
    std::vector<Edge> edges;
    for (unsigned u = 0; u < g.num_vertices(); ++u) {
        // Flips at every self-loop entry of u, as a loop stands twice in the list of its vertex.
        // The first entry turns it true and is kept, the second turns it false and is skipped, so
        // two loops at u (four entries) give two edges.
        bool loop_half = false;
        for (const Graph::Edge& e : g.adjacency[u]) {
            if (e.target == u && (loop_half = !loop_half) == false)
                continue; // the second entry of a self-loop
            // An edge between two vertices stands in the lists of both; taking it only where the
            // target is not below u gives it once.
            if (e.target >= u)
                edges.push_back({g.vertex_name(u), g.vertex_name(e.target), e.weight});
        }
    }
    return edges;
}

// The weight of probability 0, and also what a given weight beyond the float range becomes.
const float INF = std::numeric_limits<float>::infinity();
const std::string SYNTAX = ": syntax error\nLoading aborted.";
const std::string PROB = ": interaction probability not between 0 and 1.\nLoading aborted.";

// Lines count from 1, and empty, comment and skipped lines count too, so the number is the one a
// text editor shows.
std::string message(unsigned line, const std::string& suffix) {
    return "Error while loading graph file!\nLine " + std::to_string(line) + suffix;
}

// One file and all that must come of it. In a row with an error, `vertices` and `edges` hold what
// the reader had stored when it stopped.
struct ReaderCase {
    // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string file;
    // In order: the columns of the first vertex, the second vertex and the value, counted from 1,
    // then the number of lines to skip. {4, 3, 1, 0} reads "0.5 x B A" as A, B, 0.5.
    ReaderSettings settings;
    // True takes the value as the weight itself, without a range test; false takes it as a
    // probability p from 0 to 1 and stores -log p.
    bool weights_given;
    std::vector<std::string> vertices; // by id
    // In the order of edges_of, by lower end id, which need not be the order of the lines.
    std::vector<Edge> edges;
    std::string error; // empty: no message
};

// Keeps test output readable: a case prints as its name.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTableTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTableTest, ReadsTheFileAsTheFormatSays) {
    const ReaderCase& c = GetParam();
    ReaderHost host(c.settings);
    std::istringstream in(c.file);
    // The constructor does all the reading. A bad line does not make it throw: the graph keeps
    // what came before, so the checks below hold for rows with an error too.
    Graph g(in, c.weights_given);

    EXPECT_EQ(g.vertex_names, c.vertices);
    // Equal sizes together with the lookups below show that the map from names to ids is the
    // inverse of vertex_names, with no extra name left in it.
    ASSERT_EQ(g.vertex_ids.size(), c.vertices.size());
    for (unsigned id = 0; id < c.vertices.size(); ++id)
        EXPECT_EQ(*g.lookup_vertex(c.vertices[id]), id);
    std::vector<Edge> edges = edges_of(g);
    // Has to end the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(edges.size(), c.edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].a, c.edges[i].a) << "edge " << i;
        EXPECT_EQ(edges[i].b, c.edges[i].b) << "edge " << i;
        EXPECT_EQ(edges[i].weight, c.edges[i].weight) << "edge " << i;
        // -0.0f == 0.0f holds, so the comparison above cannot tell them apart. Probability 1 gives
        // -log 1, which is negative zero, and only the sign bit shows it.
        EXPECT_EQ(std::signbit(edges[i].weight), std::signbit(c.edges[i].weight)) << "edge " << i;
    }
    // Reading stops at the first bad line, so there is exactly one message or none.
    if (c.error.empty())
        EXPECT_TRUE(host.messages.empty());
    else
        EXPECT_EQ(host.messages, std::vector<std::string>{c.error});
}

// The weight of probability 0.5. Weights are compared for equality, so rows with a probability
// that float cannot hold exactly repeat the rounding: 0.9 becomes 0.9f before its logarithm is
// taken in double.
const float LN2 = -float(std::log(0.5f)); // 0.6931472 in single precision

// The two kinds of error leave different traces. A syntax error stores nothing of its line, while
// a probability out of range is noticed after the vertices were added: "C D 0.5", "A B 1.2", "E F
// 0.5" leave the vertices C, D, A, B and the single edge C-D, and E and F are never reached.
// Skipping more lines than the file has is no error and gives an empty network.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderTableTest,
    ::testing::Values(
        ReaderCase{"OneLineWithoutLineFeed", "A B 0.5", {}, false, {"A", "B"}, {{"A", "B", LN2}}, ""},
        ReaderCase{"CommentAndEmptyLineSkipped",
                   "# header\n\nA B 0.9\n",
                   {},
                   false,
                   {"A", "B"},
                   {{"A", "B", -float(std::log(double(0.9f)))}},
                   ""},
        ReaderCase{
            "ExtraFieldsIgnored", "A B 0.5 extra words\n", {}, false, {"A", "B"}, {{"A", "B", LN2}}, ""},
        ReaderCase{"TooFewFieldsOnLine4",
                   "A B 0.5\n\n# c\nA B\nC D 0.5\n",
                   {},
                   false,
                   {"A", "B"},
                   {{"A", "B", LN2}},
                   message(4, SYNTAX)},
        ReaderCase{"CommentCutLeavesOneField", "A#B X 0.5\n", {}, false, {}, {}, message(1, SYNTAX)},
        ReaderCase{"ProbabilityAboveOneOnLine2",
                   "C D 0.5\nA B 1.2\nE F 0.5\n",
                   {},
                   false,
                   {"C", "D", "A", "B"},
                   {{"C", "D", LN2}},
                   message(2, PROB)},
        ReaderCase{"NegativeProbability", "A B -0.1\n", {}, false, {"A", "B"}, {}, message(1, PROB)},
        ReaderCase{"ProbabilityZeroIsInfinite", "A B 0\n", {}, false, {"A", "B"}, {{"A", "B", INF}}, ""},
        ReaderCase{"ProbabilityOneIsNegativeZero", "A B 1\n", {}, false, {"A", "B"}, {{"A", "B", -0.0f}}, ""},
        ReaderCase{
            "TinyProbabilityRoundsToZero", "A B 1e-50\n", {}, false, {"A", "B"}, {{"A", "B", INF}}, ""},
        ReaderCase{"TextIsASyntaxError",
                   "C D 0.5\nA B abc\n",
                   {},
                   false,
                   {"C", "D"},
                   {{"C", "D", LN2}},
                   message(2, SYNTAX)},
        ReaderCase{"NanIsNotANumberHere", "A B nan\n", {}, false, {}, {}, message(1, SYNTAX)},
        ReaderCase{"SignAndPointAloneAreNoNumber", "A B -.\n", {}, true, {}, {}, message(1, SYNTAX)},
        ReaderCase{"HeaderLineInWeightMode",
                   "protein1 protein2 weight\nA B 2\n",
                   {},
                   true,
                   {},
                   {},
                   message(1, SYNTAX)},
        ReaderCase{"CrOnlyLineEnds",
                   "A B 0.5\rB C 0.5\rC D 0.5",
                   {},
                   false,
                   {"A", "B", "C", "D"},
                   {{"A", "B", LN2}, {"B", "C", LN2}, {"C", "D", LN2}},
                   ""},
        ReaderCase{"LoneCrCountsAsALine",
                   "A B 0.5\r\rA\n",
                   {},
                   false,
                   {"A", "B"},
                   {{"A", "B", LN2}},
                   message(3, SYNTAX)},
        ReaderCase{"ByteOrderMarkSkipped",
                   "\xEF\xBB\xBF"
                   "A B 0.5\r\n",
                   {},
                   false,
                   {"A", "B"},
                   {{"A", "B", LN2}},
                   ""},
        // A value is a number as a whole: nothing may follow it, in either mode.
        ReaderCase{"TrailingCharactersAreASyntaxError",
                   "C D 0.5\nA B 0.25xyz\n",
                   {},
                   false,
                   {"C", "D"},
                   {{"C", "D", LN2}},
                   message(2, SYNTAX)},
        ReaderCase{"DecimalCommaIsASyntaxError", "A B 0,989\n", {}, false, {}, {}, message(1, SYNTAX)},
        ReaderCase{"DecimalCommaInWeightMode",
                   "A B 2.5\nB C 1,5\n",
                   {},
                   true,
                   {"A", "B"},
                   {{"A", "B", 2.5f}},
                   message(2, SYNTAX)},
        ReaderCase{"ExponentWithoutDigitsIsASyntaxError", "A B 1e\n", {}, true, {}, {}, message(1, SYNTAX)},
        ReaderCase{"InfinityIsNoWord", "A B inf\n", {}, true, {}, {}, message(1, SYNTAX)},
        ReaderCase{
            "NumberForms",
            "A B +.5\nB C 5.\nC D -2.5E-1\nD E 1e999\nE F -1e39\n",
            {},
            true,
            {"A", "B", "C", "D", "E", "F"},
            {{"A", "B", 0.5f}, {"B", "C", 5.0f}, {"C", "D", -0.25f}, {"D", "E", INF}, {"E", "F", -INF}},
            ""},
        ReaderCase{"SelfLoop", "A A 0.5\n", {}, false, {"A"}, {{"A", "A", LN2}}, ""},
        ReaderCase{"ParallelEdges",
                   "A B 0.5\nA B 0.5\n",
                   {},
                   false,
                   {"A", "B"},
                   {{"A", "B", LN2}, {"A", "B", LN2}},
                   ""},
        ReaderCase{"CaseMatters",
                   "A B 0.5\na B 0.5\n",
                   {},
                   false,
                   {"A", "B", "a"},
                   {{"A", "B", LN2}, {"B", "a", LN2}},
                   ""},
        ReaderCase{"CrLfLineEnds",
                   "A B 0.5\r\nB C 0.5\r\n",
                   {},
                   false,
                   {"A", "B", "C"},
                   {{"A", "B", LN2}, {"B", "C", LN2}},
                   ""},
        ReaderCase{
            "BlankSetSeparatesFields", "\tA \f B\v0.5\r\n", {}, false, {"A", "B"}, {{"A", "B", LN2}}, ""},
        ReaderCase{"SkippedLinesStillCount",
                   "junk\nmore junk\nA B 0.5\n\nA B\n",
                   {1, 2, 3, 2},
                   false,
                   {"A", "B"},
                   {{"A", "B", LN2}},
                   message(5, SYNTAX)},
        ReaderCase{"SkipCountBeyondTheFile", "A B 0.5\nB C 0.5\n", {1, 2, 3, 3}, false, {}, {}, ""},
        ReaderCase{"NegativeSkipCountIsHuge", "A B 0.5\n", {1, 2, 3, -1}, false, {}, {}, ""},
        ReaderCase{"FirstColumnZero", "# c\nA B 0.5\n", {0, 2, 3, 0}, false, {}, {}, message(2, SYNTAX)},
        ReaderCase{"OtherColumns", "0.5 x B A\n", {4, 3, 1, 0}, false, {"A", "B"}, {{"A", "B", LN2}}, ""},
        ReaderCase{"ColumnsMayCoincide", "1 2\n", {1, 1, 1, 0}, false, {"1"}, {{"1", "1", -0.0f}}, ""},
        ReaderCase{"WeightModeNegative", "A B -3\n", {}, true, {"A", "B"}, {{"A", "B", -3.0f}}, ""},
        ReaderCase{"WeightModeNoRangeTest",
                   "A B 12.5\nB C 1e39\n",
                   {},
                   true,
                   {"A", "B", "C"},
                   {{"A", "B", 12.5f}, {"B", "C", INF}},
                   ""}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// Depends on the other tests here having removed their hosts.
TEST(ReaderTest, WithoutAHostMessagesGoToStandardError) {
    std::istringstream in("A B\n");
    ::testing::internal::CaptureStderr();
    Graph g(in, false);
    // A host receives the bare message; on standard error a line feed follows it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), message(1, SYNTAX) + "\n");
    EXPECT_EQ(g.num_vertices(), 0u);
}

TEST(ReaderTest, SettingsAreReadOnceWhenTheReaderStarts) {
    int calls = 0;
    // The callback refers to the local `calls`, so this host must be removed before the test
    // returns. The message callback may stay empty because the input has no error.
    set_network_reader_host(NetworkReaderHost{[&calls] {
                                                  ++calls;
                                                  return ReaderSettings();
                                              },
                                              nullptr});
    std::istringstream in("A B 0.5\nB C 0.5\nC D 0.5\n");
    Graph g(in, false);
    set_network_reader_host(NetworkReaderHost{});
    // Three lines were read, so asking for the settings per line would have counted at least
    // three.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g.num_edges(), 3u);
}

TEST(UtilTest, SplitAndTrimUseTheFiveBlanks) {
    // Leading and repeated blanks separate fields without making empty ones.
    EXPECT_EQ(split("\t  x\ty"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(split("").empty());
    EXPECT_TRUE(split(" \f\r\t\v").empty());
    EXPECT_EQ(split("a\nb"), (std::vector<std::string>{"a\nb"})); // the line feed is no blank
    // Blanks inside the text stay; only those at its ends go.
    EXPECT_EQ(trim("  a b\r"), "a b");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
}

TEST(UtilTest, LineReaderEndsLinesAtLfCrLfAndLoneCr) {
    struct Row {
        std::string text;
        std::vector<std::string> lines;
    };
    // A line end closes a line and does not open another, so "a\r\nb\r\n" has two lines. In
    // "a\r\rb" each CR is an end of its own, with an empty line between them. A byte order mark
    // alone still gives one empty line, but an empty text gives none.
    const std::vector<Row> rows = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb\n\nc", {"a", "", "b", "", "c"}},
        {"\xEF\xBB\xBFx\n\xEF\xBB\xBFy", {"x", "\xEF\xBB\xBFy"}}, // only at the very start
        {"\xEF\xBB\xBF", {""}},
        {"", {}},
    };
    for (const Row& r : rows) {
        std::istringstream in(r.text);
        LineReader reader(in);
        std::vector<std::string> lines;
        // The result of next, not the content of the line, ends the loop, so empty lines are
        // collected too.
        for (std::string line; reader.next(line);)
            lines.push_back(line);
        EXPECT_EQ(lines, r.lines) << testing::PrintToString(r.text);
    }
}

TEST(UtilTest, NumbersParseLikeTheCLibraryInTheCLocale) {
    struct Row {
        const char* text;
        double value;
    };
    // The longest leading part that forms a number counts, after any blanks, and 0 stands for
    // none. "1e" gives 1 because an exponent needs digits, and "0x10" gives 0 because the number
    // ends before the x.
    for (Row r : {Row{"0.5", 0.5}, Row{"  -2.5e1x", -25.0}, Row{"+.5", 0.5}, Row{"5.", 5.0}, Row{"1e", 1.0},
                  Row{"1e+", 1.0}, Row{".", 0.0}, Row{"-", 0.0}, Row{"abc", 0.0}, Row{"0x10", 0.0},
                  Row{"inf", 0.0}, Row{"1,5", 1.0}, Row{"", 0.0}})
        EXPECT_EQ(parse_double(r.text), r.value) << r.text;
    EXPECT_TRUE(std::isinf(parse_double("1e999")));
    for (const char* none : {"abc", "", "-", "+.", ".", " nan", "inf", "e5"}) {
        // No text here stands for 7, so finding it again shows that a failed parse leaves the
        // variable alone.
        double value = 7;
        EXPECT_FALSE(parse_leading_double(none, value)) << none;
        EXPECT_EQ(value, 7);
    }
    double value = 0;
    EXPECT_TRUE(parse_leading_double(" -.5x", value));
    EXPECT_EQ(value, -0.5);

    // A number as a whole: the leading part of parse_leading_double, and nothing around it.
    for (Row r : {Row{"0.5", 0.5}, Row{"-2.5e1", -25.0}, Row{"+.5", 0.5}, Row{"5.", 5.0}, Row{"1E+2", 100.0}})
        EXPECT_TRUE(parse_number(r.text, value) && value == r.value) << r.text;
    // Overflow is no failure: the text is a number and its value is infinity.
    EXPECT_TRUE(parse_number("1e999", value) && std::isinf(value));
    for (const char* none :
         {"0,989", "0.9abc", "1e", "1e+", " 1", "1 ", "", ".", "-", "inf", "nan", "0x10"}) {
        // Set again for every text, as the call above left infinity in it.
        value = 7;
        EXPECT_FALSE(parse_number(none, value)) << none;
        EXPECT_EQ(value, 7);
    }

    struct IntRow {
        const char* text;
        int value;
    };
    // As with parse_double, 0 may also mean that there was no number. "3.9" ends at the point, and
    // in "- 4" the sign does not touch a digit.
    for (IntRow r : {IntRow{"12", 12}, IntRow{"  -7x", -7}, IntRow{"+3", 3}, IntRow{"abc", 0}, IntRow{"", 0},
                     IntRow{"3.9", 3}, IntRow{"- 4", 0}})
        EXPECT_EQ(parse_int(r.text), r.value) << r.text;
}

TEST(ReaderTest, ReadsTheKroganYeastNetwork) {
    const auto path = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(path);
    std::ifstream in(path);
    ReaderHost host;
    Graph g(in, false);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(g.num_vertices(), 2702u);
    EXPECT_EQ(g.num_edges(), 7123u);
    // Ids follow the first appearance in the file, so these checks also pin the order of reading.
    EXPECT_EQ(g.vertex_name(0), "yal001c");
    EXPECT_EQ(g.vertex_name(1), "ybr123c");
    EXPECT_EQ(g.edge_weight(0, 1), -float(std::log(double(0.989f))));
}

// A spreadsheet in many locales writes 0,989: such a copy of the network is refused at its first line
// instead of loading with every probability read as 0.
TEST(ReaderTest, RefusesTheKroganYeastNetworkWithDecimalCommas) {
    const auto path = RealDataFile("yeast-krogan.txt");
    SKIP_WITHOUT_REAL_DATA(path);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string commas = text.str();
    std::replace(commas.begin(), commas.end(), '.', ',');
    for (bool weights_given : {false, true}) {
        std::istringstream copy(commas);
        // A new host for each mode, so that its list holds the messages of this read alone.
        ReaderHost host;
        Graph g(copy, weights_given);
        EXPECT_EQ(host.messages, std::vector<std::string>{message(1, SYNTAX)}) << weights_given;
    }
}

} // namespace
