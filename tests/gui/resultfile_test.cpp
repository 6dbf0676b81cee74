// The ".rsl" result-list format and the ".csv" export, as plain data: no window, no display.
#include "resultfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A network whose vertex i is named names[i] and has no edges.
Graph NamedVertices(const std::vector<std::string>& names) {
    Graph g;
    for (unsigned i = 0; i < names.size(); ++i) {
        // The three containers grow together, so that index i means the same vertex in each. If a
        // name came twice, vertex_ids would keep the later index.
        g.adjacency.emplace_back();
        g.vertex_names.push_back(names[i]);
        g.vertex_ids[names[i]] = i;
    }
    return g;
}

// " 0 1 2 ... count-1": the ids of a path of `count` vertices.
std::string Ids(unsigned count) {
    std::string out;
    for (unsigned i = 0; i < count; ++i)
        out += " " + std::to_string(i);
    return out;
}

// The negative natural logarithm, so a likelier path has a smaller weight: 0.7 gives 0.356675 and
// 0.5 gives 0.693147. It is computed in double and rounded to float once, at the end.
float WeightOf(double probability) { return -float(std::log(probability)); }

// The example list: probability mode, two paths of three vertices, the first ticked with MaxDist Con 1,
// MaxDist Uncon 2 and Min Prob 0.5.
ResultFile ExampleList() {
    ResultFile file;
    file.modIsQLV = true;
    file.graphFile = "/data/yeast net.txt";
    // In order: the vertex ids, the weight, the tick, then MaxDist Con, MaxDist Uncon and Min
    // Prob.
    file.rows.push_back({{4, 17, 9}, WeightOf(0.7), 1, {1, 2, 0.5f}});
    file.rows.push_back({{4, 12, 9}, WeightOf(0.5), 0, {0, 0, 0.7f}});
    return file;
}

// The example list as it is written: every weight with the digits that read back to the same float.
const char* const EXAMPLE_TEXT = "0\r\n"
                                 "/data/yeast net.txt\r\n"
                                 "2 3\r\n"
                                 "0.35667494 4 17 9 1 1 2 0.5\r\n"
                                 "0.6931472 4 12 9 0 0 0 0.7\r\n";

// The same list as older files hold it, with six digits ("%g").
const char* const SIX_DIGIT_TEXT = "0\r\n"
                                   "/data/yeast net.txt\r\n"
                                   "2 3\r\n"
                                   "0.356675 4 17 9 1 1 2 0.5\r\n"
                                   "0.693147 4 12 9 0 0 0 0.7\r\n";

void ExpectSameRows(const ResultFile& read, const ResultFile& written) {
    ASSERT_EQ(read.rows.size(), written.rows.size());
    for (size_t i = 0; i < read.rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const ResultFileRow& a = read.rows[i];
        const ResultFileRow& b = written.rows[i];
        EXPECT_EQ(a.path, b.path);
        EXPECT_EQ(a.selected, b.selected);
        EXPECT_EQ(a.param.maxDistCon, b.param.maxDistCon);
        EXPECT_EQ(a.param.maxDistUncon, b.param.maxDistUncon);
        // The weight and the threshold are written so that they read back exactly.
        if (std::isnan(b.param.minProb))
            EXPECT_TRUE(std::isnan(a.param.minProb));
        else
            EXPECT_EQ(a.param.minProb, b.param.minProb);
        EXPECT_EQ(a.weight, b.weight);
    }
}

// The extension is added unless the name already ends in exactly that text, dot and case included:
// "rsl" becomes "rsl.rsl" and "result.RSL" becomes "result.RSL.rsl". The extension of the other
// format does not count, and "All files" leaves the name alone.
TEST(ResultFileName, ExtensionPerFilter) {
    struct Case {
        const char* chosen;
        int filter;
        const char* saved;
    } const cases[] = {
        {"/tmp/result", RESULT_FILTER_RSL, "/tmp/result.rsl"},
        {"/tmp/result.rsl", RESULT_FILTER_RSL, "/tmp/result.rsl"},
        {"/tmp/result.RSL", RESULT_FILTER_RSL, "/tmp/result.RSL.rsl"},
        {"/tmp/data.csv", RESULT_FILTER_RSL, "/tmp/data.csv.rsl"},
        {"rsl", RESULT_FILTER_RSL, "rsl.rsl"},
        {".rsl", RESULT_FILTER_RSL, ".rsl"},
        {"/tmp/result", RESULT_FILTER_CSV, "/tmp/result.csv"},
        {"/tmp/data.csv", RESULT_FILTER_CSV, "/tmp/data.csv"},
        {"/tmp/data.CSV", RESULT_FILTER_CSV, "/tmp/data.CSV.csv"},
        {"/tmp/result.rsl", RESULT_FILTER_CSV, "/tmp/result.rsl.csv"},
        {"/tmp/result", RESULT_FILTER_ALL, "/tmp/result"},
        {"/tmp/result.txt", RESULT_FILTER_ALL, "/tmp/result.txt"},
        {"/tmp/Ergebnis-\xc3\xa4", RESULT_FILTER_RSL, "/tmp/Ergebnis-\xc3\xa4.rsl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultFileName(c.chosen, c.filter), c.saved) << c.chosen << " with filter " << c.filter;
    // The format follows from the filter alone; the name has no say, so "data.csv" saved under
    // "All files" does not become a CSV file.
    EXPECT_FALSE(WritesCsv(RESULT_FILTER_RSL));
    EXPECT_TRUE(WritesCsv(RESULT_FILTER_CSV));
    EXPECT_FALSE(WritesCsv(RESULT_FILTER_ALL)); // "All files" writes the ".rsl" format
}

TEST(ResultFileFormat, ExampleListByteForByte) {
    EXPECT_EQ(FormatResultFile(ExampleList()), EXAMPLE_TEXT);

    const Graph names = NamedVertices({"v0", "v1", "v2", "v3", "ALPHA", "v5", "v6", "v7", "v8", "DELTA",
                                       "v10", "v11", "GAMMA", "v13", "v14", "v15", "v16", "BETA"});
    EXPECT_EQ(FormatResultCsv(ExampleList(), names), "0.7;ALPHA;BETA;DELTA\r\n0.5;ALPHA;GAMMA;DELTA\r\n");

    ResultFile read;
    ASSERT_EQ(ParseResultFile(EXAMPLE_TEXT, read), ResultFileError::None);
    EXPECT_TRUE(read.modIsQLV);
    EXPECT_EQ(read.graphFile, "/data/yeast net.txt");
    EXPECT_EQ(read.numPaths, 2u);
    EXPECT_EQ(read.pathLength, 3u);
    ExpectSameRows(read, ExampleList());

    // A file written with six digits reads as before: the same rows, the weights as they are written.
    ResultFile old;
    ASSERT_EQ(ParseResultFile(SIX_DIGIT_TEXT, old), ResultFileError::None);
    ASSERT_EQ(old.rows.size(), 2u);
    EXPECT_EQ(old.rows[0].weight, 0.356675f);
    EXPECT_EQ(old.rows[1].weight, 0.693147f);
    EXPECT_EQ(old.rows[0].path, read.rows[0].path);
    EXPECT_EQ(old.rows[1].param.minProb, 0.7f);
}

TEST(ResultFileFormat, WeightModeWritesOneAndTheWeightsAsShown) {
    ResultFile file;
    file.modIsQLV = false;
    file.graphFile = "net.txt";
    file.rows.push_back({{0, 1}, 2.5f, 0, {3, 4, 0.15f}});
    file.rows.push_back({{1, 0}, 123456789.0f, 1, {0, 0, 7.25f}});
    EXPECT_EQ(FormatResultFile(file),
              "1\r\nnet.txt\r\n2 2\r\n2.5 0 1 0 3 4 0.15\r\n123456792 1 0 1 0 0 7.25\r\n");
    EXPECT_EQ(FormatResultCsv(file, NamedVertices({"A", "B"})), "2.5;A;B\r\n1.23457e+08;B;A\r\n");

    ResultFile read;
    ASSERT_EQ(ParseResultFile(FormatResultFile(file), read), ResultFileError::None);
    EXPECT_FALSE(read.modIsQLV);
    ExpectSameRows(read, file);
}

TEST(ResultFileFormat, ScoreAsTheGridShowsIt) {
    // With true the weight is turned back into a probability by exp(-weight): 0 gives 1, and an
    // infinite weight gives 0. With false it is shown as it is.
    EXPECT_EQ(ScoreText(WeightOf(0.7), true), "0.7");
    EXPECT_EQ(ScoreText(0, true), "1");
    EXPECT_EQ(ScoreText(WeightOf(0.7), false), "0.356675");
    EXPECT_EQ(ScoreText(1e-7f, false), "1e-07");
    EXPECT_EQ(ScoreText(std::numeric_limits<float>::infinity(), true), "0");
}

// Whatever a list holds, the file written for it reads back to the same rows, weights and thresholds
// exactly.
TEST(ResultFileFormat, EveryWrittenFileReadsBack) {
    std::mt19937 random(13);
    std::uniform_int_distribution<unsigned> id(0, 2701);
    std::uniform_real_distribution<float> weight(0, 30);
    std::uniform_real_distribution<float> anyWeight(-3e9f, 3e9f);
    const float thresholds[] = {
        0.7f, 0.15f, 0, 0.123456789f, 1e-7f, -2.5f, 3e38f, std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
        // Its shortest digits read through a double land on the next float.
        0x1.5c87fap-84f};
    const unsigned counts[] = {0, 1, 7, 4294967295u};
    for (bool modIsQLV : {true, false})
        for (unsigned k : {2u, 8u, 31u}) {
            ResultFile file;
            file.modIsQLV = modIsQLV;
            file.graphFile = " /odd path/with  blanks\tand tab ";
            for (unsigned r = 0; r < 30; ++r) {
                ResultFileRow row;
                while (row.path.size() < k) {
                    const unsigned v = id(random);
                    if (std::find(row.path.begin(), row.path.end(), v) == row.path.end())
                        row.path.push_back(v);
                }
                row.weight = r == 7 ? 0x1.5c87fap-84f : modIsQLV ? weight(random) : anyWeight(random);
                row.selected = r % 3 == 0;
                row.param = {counts[r % 4], counts[(r + 1) % 4], thresholds[r % std::size(thresholds)]};
                file.rows.push_back(row);
            }
            ResultFile read;
            ASSERT_EQ(ParseResultFile(FormatResultFile(file), read), ResultFileError::None);
            EXPECT_EQ(read.modIsQLV, modIsQLV);
            EXPECT_EQ(read.graphFile, file.graphFile);
            EXPECT_EQ(read.numPaths, 30u);
            EXPECT_EQ(read.pathLength, k);
            ExpectSameRows(read, file);
        }
}

// Files as hand editing and other copies of the program leave them.
TEST(ResultFileParse, Table) {
    struct Case {
        const char* what;
        std::string text;
        ResultFileError error;
        size_t rows; // when accepted
    } const cases[] = {
        {"the example", EXAMPLE_TEXT, ResultFileError::None, 2},
        {"the example with six digits", SIX_DIGIT_TEXT, ResultFileError::None, 2},
        {"line 3 reads 5 1", "0\r\nnet\r\n5 1\r\n", ResultFileError::FormatIncorrect, 0},
        {"line 3 reads 5 2",
         "0\r\nnet\r\n5 2\r\n1 0 1 0 0 0 0.7\r\n2 0 1 0 0 0 0.7\r\n3 0 1 0 0 0 0.7\r\n"
         "4 0 1 0 0 0 0.7\r\n5 0 1 0 0 0 0.7\r\n",
         ResultFileError::None, 5},
        {"no paths", "0\r\nnet\r\n0 3\r\n", ResultFileError::FormatIncorrect, 0},
        {"an empty file", "", ResultFileError::FormatIncorrect, 0},
        {"line 3 missing", "0\r\nnet\r\n", ResultFileError::FormatIncorrect, 0},
        {"line 3 not numbers", "0\r\nnet\r\nn k\r\n", ResultFileError::FormatIncorrect, 0},
        {"more path lines than stated", "0\r\nnet\r\n1 2\r\n1 0 1 0 0 0 0.7\r\n2 0 1 0 0 0 0.7\r\n",
         ResultFileError::DataSetsIncorrect, 0},
        {"fewer path lines than stated",
         "0\r\nnet\r\n3 3\r\n0.356675 4 17 9 1 1 2 0.5\r\n0.693147 4 12 9 0 0 0 0.7\r\n",
         ResultFileError::DataSetsIncorrect, 0},
        {"last row ends the file", "0\r\nnet\r\n2 2\r\n1 0 1 0 0 0 0.7\r\n2 0 1 0 0 0 0.7",
         ResultFileError::None, 2},
        {"last row cut short", "0\r\nnet\r\n2 2\r\n1 0 1 0 0 0 0.7\r\n2 0 1 0 0",
         ResultFileError::DataSetsIncorrect, 0},
        {"empty lines at the end", "0\r\nnet\r\n1 2\r\n1 0 1 0 0 0 0.7\r\n\r\n\r\n  \t\r\n",
         ResultFileError::None, 1},
        {"LF line ends", "0\nnet\n1 2\n1 0 1 0 0 0 0.7\n", ResultFileError::None, 1},
        {"CR line ends", "0\rnet\r1 2\r1 0 1 0 0 0 0.7\r", ResultFileError::None, 1},
        {"a row over several lines", "0\r\nnet\r\n1 2\r\n1\r\n0 1\t0\r\n\r\n0 0    0.7\r\n",
         ResultFileError::None, 1},
        {"k of the longest search", "0\r\nnet\r\n1 31\r\n1" + Ids(31) + " 0 0 0 0.7", ResultFileError::None,
         1},
        {"k above the longest search", "0\r\nnet\r\n1 32\r\n1" + Ids(32) + " 0 0 0 0.7\r\n",
         ResultFileError::FormatIncorrect, 0},
        {"k that wraps to 2", "0\r\nnet\r\n1 4294967298\r\n1 0 1 0 0 0 0.7\r\n",
         ResultFileError::FormatIncorrect, 0},
        {"n that wraps to 1", "0\r\nnet\r\n4294967297 2\r\n1 0 1 0 0 0 0.7\r\n",
         ResultFileError::FormatIncorrect, 0},
        {"n far beyond the file", "0\r\nnet\r\n1000 2\r\n1 0 1 0 0 0 0.7\r\n",
         ResultFileError::FormatIncorrect, 0},
        {"n of 4 billion", "0\r\nnet\r\n4000000000 30\r\n", ResultFileError::FormatIncorrect, 0},
    };
    for (const Case& c : cases) {
        ResultFile read;
        EXPECT_EQ(ParseResultFile(c.text, read), c.error) << c.what;
        if (c.error == ResultFileError::None) {
            EXPECT_EQ(read.rows.size(), c.rows) << c.what;
        }
    }
}

// The four cells of a row and line 3 are read as the C library reads numbers.
TEST(ResultFileParse, CellsReadLikeTheCLibrary) {
    ResultFile read;
    ASSERT_EQ(ParseResultFile("1\r\nnet\r\n2x 3y\r\n"
                              "0 4 17 9 5 -1 2e1 .5e0junk\r\n"
                              "0x10 1 2 3 1.9 99999999999 +7 nan\r\n",
                              read),
              ResultFileError::None);
    EXPECT_FALSE(read.modIsQLV);
    ASSERT_EQ(read.rows.size(), 2u);
    const ResultFileRow& a = read.rows[0];
    EXPECT_EQ(a.weight, 0);
    EXPECT_EQ(a.path, (std::vector<unsigned>{4, 17, 9}));
    EXPECT_EQ(a.selected, 5u);
    EXPECT_EQ(a.param.maxDistCon, 4294967295u); // strtoul negates in unsigned arithmetic
    EXPECT_EQ(a.param.maxDistUncon, 2u);        // an integer field stops at the 'e'
    EXPECT_EQ(a.param.minProb, 0.5f);
    const ResultFileRow& b = read.rows[1];
    EXPECT_EQ(b.weight, 16); // strtod reads hexadecimal
    EXPECT_EQ(b.path, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(b.selected, 1u);
    EXPECT_EQ(b.param.maxDistCon, unsigned(99999999999ul));
    EXPECT_EQ(b.param.maxDistUncon, 7u);
    EXPECT_TRUE(std::isnan(b.param.minProb));
}

// Damaged or hand-edited rows that would load as another list: each is a format error, like a file cut
// short, and nothing of it is shown.
TEST(ResultFileParse, OnlyRowsAListCanHoldAreRead) {
    struct Case {
        const char* what;
        const char* mode;
        const char* row; // weight, three vertex ids, the four cells
        ResultFileError error;
    } const cases[] = {
        {"a sound row", "0", "0.5 0 1 2 0 0 0 0.7", ResultFileError::None},
        {"a mode of X", "X", "0.5 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a mode of 2", "2", "0.5 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a mode of 00", "00", "0.5 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a vertex id abc", "0", "0.5 0 abc 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a vertex id 4z", "0", "0.5 0 4z 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a vertex id +4", "0", "0.5 0 +4 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a vertex id -1", "0", "0.5 0 -1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a vertex id beyond 32 bits", "0", "0.5 0 4294967301 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"the largest 32-bit id", "0", "0.5 0 4294967295 2 0 0 0 0.7", ResultFileError::None},
        {"a weight nan", "0", "nan 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight -nan", "1", "-nan 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight inf", "1", "inf 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight beyond float", "1", "1e39 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight abc", "0", "abc 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight 0.5x", "0", "0.5x 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight -5 in probability mode", "0", "-5 0 1 2 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"a weight -5 in weight mode", "1", "-5 0 1 2 0 0 0 0.15", ResultFileError::None},
        {"the weight -0 of probability 1", "0", "-0 0 1 2 0 0 0 0.7", ResultFileError::None},
        {"a weight that rounds to 0", "0", "1e-50 0 1 2 0 0 0 0.7", ResultFileError::None},
        {"a path through a vertex twice", "0", "0.5 0 1 0 0 0 0 0.7", ResultFileError::FormatIncorrect},
        {"the same vertex side by side", "1", "0.5 2 2 1 0 0 0 0.7", ResultFileError::FormatIncorrect},
    };
    for (const Case& c : cases) {
        ResultFile read;
        const std::string text = std::string(c.mode) + "\r\nnet\r\n2 3\r\n" + c.row +
                                 "\r\n0.75 3 4 5 0 0 0 0.7\r\n";
        EXPECT_EQ(ParseResultFile(text, read), c.error) << c.what;
    }
    // A row cut short by the end of the file is not examined: the rows are too few.
    ResultFile read;
    EXPECT_EQ(ParseResultFile("0\r\nnet\r\n2 2\r\n1 0 1 0 0 0 0.7\r\nnan 0 0 0 0", read),
              ResultFileError::DataSetsIncorrect);
}

TEST(ResultFileParse, NetworkLineIsReadWhole) {
    // Blanks and line ends before the mode are skipped, but after it just one separator is taken,
    // either a blank or one line end. What follows up to the next line end is the network, which
    // may be empty and keeps its own blanks.
    struct Case {
        const char* text;
        const char* graphFile;
    } const cases[] = {
        {"0\r\n C:\\my data\\net work.txt \r\n1 2\r\n1 0 1 0 0 0 0.7\r\n", " C:\\my data\\net work.txt "},
        {"\r\n\r\n  0\r\n/net.txt\r\n1 2\r\n1 0 1 0 0 0 0.7\r\n", "/net.txt"},
        {"0 /net.txt\r\n1 2\r\n1 0 1 0 0 0 0.7\r\n", "/net.txt"},
        {"0\r\n\r\n1 2\r\n1 0 1 0 0 0 0.7\r\n", ""},
        {"0\n\xc3\xa4 net\n1 2\n1 0 1 0 0 0 0.7\n", "\xc3\xa4 net"},
    };
    for (const Case& c : cases) {
        ResultFile read;
        ASSERT_EQ(ParseResultFile(c.text, read), ResultFileError::None) << c.text;
        EXPECT_EQ(read.graphFile, c.graphFile);
    }
    // A blank after the mode field ends it: the network line is then the rest of line 1, and the
    // network's path is read as line 3.
    ResultFile read;
    EXPECT_EQ(ParseResultFile("0 \r\n/net.txt\r\n1 2\r\n1 0 1 0 0 0 0.7\r\n", read),
              ResultFileError::FormatIncorrect);
}

TEST(ResultFileParse, Messages) {
    EXPECT_STREQ(ResultFileMessage(ResultFileError::FormatIncorrect),
                 "Error while loading file!\nFormat incorrect.\nLoading aborted.");
    EXPECT_STREQ(ResultFileMessage(ResultFileError::DataSetsIncorrect),
                 "Error while loading file!\nNumber of data sets incorrect.\nLoading aborted.");
    // An empty string, not a null pointer, so the result can be used as text without a test.
    EXPECT_STREQ(ResultFileMessage(ResultFileError::None), "");
}

// A network that lacks a vertex the file names is the wrong network.
TEST(ResultFileParse, VertexIdsMustBeInTheNetwork) {
    ResultFile file = ExampleList();
    // The largest id in the example is 17, so 18 vertices are just enough and 17 are one too few.
    EXPECT_EQ(CheckVertexIds(file, 18), ResultFileError::None);
    EXPECT_EQ(CheckVertexIds(file, 17), ResultFileError::FormatIncorrect);
    // The largest unsigned value in the middle of the second row: the check has to look beyond the
    // first row and the first vertex, and must not compute id + 1, which would wrap to 0 and pass.
    file.rows[1].path[1] = 4294967295u;
    EXPECT_EQ(CheckVertexIds(file, 1000000), ResultFileError::FormatIncorrect);
}

// The rows enter the path set through the search's own insertion, with no similarity filter: the order
// is the set's, and identical rows are kept once.
TEST(ResultFilePathSet, RowsInTheSetsOrder) {
    ResultFile read;
    // The third row has the same weight as the first but a smaller last id, and the fourth repeats
    // the second.
    ASSERT_EQ(ParseResultFile("0\r\nnet\r\n4 3\r\n"
                              "0.5 1 2 3 0 0 0 0.7\r\n"
                              "0.25 1 2 4 0 0 0 0.7\r\n"
                              "0.5 1 2 0 0 0 0 0.7\r\n"
                              "0.25 1 2 4 0 0 0 0.7\r\n",
                              read),
              ResultFileError::None);
    const PathSet paths = ResultPathSet(read);
    // The capacity is the number of rows in the file, so no path can be pushed out by a better
    // one.
    EXPECT_EQ(paths.max_paths, 4u);
    // With 100 as the limit, paths that share two of their three vertices, as these do, all stay
    // in the set.
    EXPECT_EQ(paths.max_common, 100u);
    std::vector<std::vector<unsigned>> order;
    for (auto it = paths.entries.begin(); it != paths.end(); ++it)
        order.push_back(it->path);
    // Smaller weights come first, and equal weights are ordered by the vertex ids: {1, 2, 0}
    // stands before {1, 2, 3} although the file has them the other way round.
    EXPECT_EQ(order, (std::vector<std::vector<unsigned>>{{1, 2, 4}, {1, 2, 0}, {1, 2, 3}}));
    EXPECT_EQ(paths.worst_weight, 1e10f); // fewer entries than the capacity
}

// Rows whose weights print alike with six digits come back with their own weights, so the loaded list
// keeps their order rather than sorting them by their vertex ids.
TEST(ResultFilePathSet, WeightsThatPrintAlikeKeepTheirOrder) {
    ResultFile file;
    file.modIsQLV = true;
    file.graphFile = "net";
    file.numPaths = 3;
    const float a = 1.034578f;
    const float b = std::nextafter(a, 2.0f);
    ASSERT_EQ(ScoreText(a, true), ScoreText(b, true));
    file.rows.push_back({{7, 8, 9}, a, 0, {0, 0, 0.7f}});
    file.rows.push_back({{1, 2, 3}, b, 1, {0, 0, 0.7f}});
    file.rows.push_back({{4, 5, 6}, 0.25f, 0, {0, 0, 0.7f}});
    ResultFile read;
    ASSERT_EQ(ParseResultFile(FormatResultFile(file), read), ResultFileError::None);
    const auto order = [](const PathSet& set) {
        std::vector<std::pair<std::vector<unsigned>, float>> rows;
        for (auto it = set.entries.begin(); it != set.end(); ++it)
            rows.emplace_back(it->path, it->weight);
        return rows;
    };
    EXPECT_EQ(order(ResultPathSet(read)), order(ResultPathSet(file)));
    EXPECT_EQ(order(ResultPathSet(read)).front().first, (std::vector<unsigned>{4, 5, 6}));
    EXPECT_EQ(order(ResultPathSet(read))[1].first, (std::vector<unsigned>{7, 8, 9}));
}

} // namespace
