// Result-list files: the ".rsl" text that a result list is saved in and rebuilt from, and its
// ";"-separated ".csv" export. Only plain data goes in and out here (no dialog, widget or file), so that
// the format can be tested and fuzzed on its own; `ResultList` adds the dialogs, the grid and the network.
//
// A ".rsl" file, every line ended by CR LF:
//     0                          usage mode: 0 probabilities, 1 weights
//     /data/network.txt          the network file, the whole line
//     2 3                        number of paths n, vertices per path k
//     0.35667494 4 17 9 1 1 2 0.5  weight (-ln p in probability mode), k vertex ids, "Selected",
//     0.6931472 4 12 9 0 0 0 0.7   "MaxDist Con", "MaxDist Uncon", threshold (probability or weight)
// Weights and thresholds are written with the fewest digits that read back as the same float, so a list
// loads with the numbers and the order it was saved with; older files have six digits ("%g").
#pragma once

#include "content.h"
#include "graph.h"
#include "pathset.h"

#include <string>
#include <string_view>
#include <vector>

// The longest path a search finds; a file that states longer paths is not one of ours.
inline constexpr unsigned MAX_RESULT_PATH_LENGTH = 31;

// One row of a result list as its file holds it.
struct ResultFileRow {
    std::vector<unsigned> path; // vertex ids, start vertex first
    float weight = 0;           // the entry's stored weight: -ln p in probability mode
    unsigned selected = 0;      // "Selected": written 0 or 1; a read file may hold any number
    // The three parameter cells as their numbers; minProb holds the last cell's value itself, a
    // probability in probability mode and a weight in weight mode.
    PathParam param{0, 0, 0};
};

struct ResultFile {
    bool modIsQLV = false;   // probability mode (line 1 reads 0)
    std::string graphFile;   // the network file's path, bytes as written
    unsigned numPaths = 0;   // n of line 3; written as the number of rows
    unsigned pathLength = 0; // k of line 3; written as the length of the first row's path
    std::vector<ResultFileRow> rows;
};

enum class ResultFileError {
    None,
    FormatIncorrect,   // the mode is not 0 or 1, n is 0, k is below 2 or above the longest path, n cannot
                       // fit, a row's weight, vertex id or path is not one a list can hold (see
                       // ParseResultFile), or a vertex id is unknown
    DataSetsIncorrect, // the rows counted differ from n
};

// The text of the message box for `error` (empty for None).
const char* ResultFileMessage(ResultFileError error);

// Reads a ".rsl" file's bytes into `out`. The bytes are a stream of fields separated by runs of blanks,
// tabs, CRs and LFs, whatever the lines, except that the rest of the line after the mode field (and the
// one character or line end that ends it) is the network file's path. Integers are read like the C
// library's strtoul and floats like strtod in the "C" locale, each from the start of its field, so a
// field that is not a number reads as 0 and a missing field of line 3 as well. Rows are read until the
// input ends; a row cut short by the end is not counted, one whose last field ends the input is.
// What a list is built from is checked, a format error otherwise: the mode field is "0" or "1", every
// weight is a whole number field that is finite as a float (and not below 0 in probability mode, where
// it is -ln p), every vertex id is all decimal digits below 2^32, and no path holds a vertex twice. The
// four cells of a row are read as they come.
// `out` is complete only when the result is None. Linear in the size; never allocates for more rows
// than the bytes can hold.
ResultFileError ParseResultFile(std::string_view text, ResultFile& out);

// Format message unless every vertex id of `file` is below `numVertices`: the network read for a file
// must have every vertex its paths name.
ResultFileError CheckVertexIds(const ResultFile& file, unsigned numVertices);

// The path set of a read file: capacity n, overlap limit 100 (no filter), every row offered in file
// order. O(rows x (n + 20) x k).
PathSet ResultPathSet(const ResultFile& file);

// The ".rsl" text of `file`: lines 1 to 3 (n and k taken from the rows), then one line per row.
std::string FormatResultFile(const ResultFile& file);

// The ".csv" export of `file`'s rows: per row the score ("%g" of the probability exp(-w) in probability
// mode, of the weight otherwise) and ";" with the name of every vertex; no header line. Every id must
// be a vertex of `network`.
std::string FormatResultCsv(const ResultFile& file, const Graph& network);

// The text a weight or threshold is written with: the fewest digits that read back as the same float
// through strtod and a narrowing to float ("0.7", "0.35667494"); "nan" and "inf" as they are.
std::string RoundTripText(float value);

// The score a result list shows for a stored weight: "%g" of exp(-w) or of w.
std::string ScoreText(float weight, bool modIsQLV);

// The save dialog's filters, in the order of its wildcard.
enum ResultFileFilter { RESULT_FILTER_RSL = 0, RESULT_FILTER_CSV = 1, RESULT_FILTER_ALL = 2 };

// The name a list is saved under for the chosen `path` (bytes) and filter: ".rsl" or ".csv" appended
// unless the last four characters are exactly that (case matters); "All files" keeps the name.
std::string ResultFileName(const std::string& path, int filterIndex);

// True when the filter writes the ".csv" export, false for the ".rsl" format.
inline bool WritesCsv(int filterIndex) { return filterIndex == RESULT_FILTER_CSV; }
