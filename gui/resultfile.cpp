#include "resultfile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

namespace {

// Numbers are read and written as in the "C" locale whatever the process's locale is: a file saved
// under one locale must load under any other.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The fields of a file, separated by runs of separators, and the one line read whole.
class FieldStream {
public:
    explicit FieldStream(std::string_view text) : text_(text) {}

    // The next field, or false when only separators are left.
    bool Next(std::string_view& field) {
        while (pos_ < text_.size() && IsSeparator(text_[pos_]))
            ++pos_;
        if (pos_ == text_.size())
            return false;
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsSeparator(text_[pos_]))
            ++pos_;
        field = text_.substr(start, pos_ - start);
        return true;
    }

    // Just after a field: passes the character that ended it (a CR LF counts as one) and returns the
    // text from there up to the next line end.
    std::string_view RestOfLine() {
        if (pos_ < text_.size()) {
            const bool crlf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
            pos_ += crlf ? 2 : 1;
        }
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsLineEnd(text_[pos_]))
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    size_t Remaining() const { return text_.size() - pos_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// strtoul on the whole field: its leading number, 0 when it has none.
unsigned long ReadUnsignedLong(std::string_view field) {
    const std::string s(field);
    return std::strtoul(s.c_str(), nullptr, 10);
}

unsigned ReadUnsigned(std::string_view field) { return unsigned(ReadUnsignedLong(field)); }

// strtod in the "C" locale, narrowed to float (a value beyond float's range becomes an infinity).
float ReadFloat(std::string_view field) {
    const std::string s(field);
    return float(strtod_l(s.c_str(), nullptr, CLocale()));
}

// A vertex id: decimal digits only, below 2^32. Anything else would name some other vertex (strtoul
// reads "abc" as 0 and cuts 4294967301 to 5 when it is narrowed), so it is refused.
bool ReadVertexId(std::string_view field, unsigned& id) {
    const char* end = field.data() + field.size();
    if (field.empty() || field.front() < '0' || field.front() > '9')
        return false;
    const auto [ptr, error] = std::from_chars(field.data(), end, id);
    return error == std::errc() && ptr == end;
}

// A stored weight: the whole field a number strtod reads, finite as a float. A NaN would compare equal
// to every entry of the path set and push one out; an infinity is no weight a search finds.
bool ReadWeight(std::string_view field, float& weight) {
    const std::string s(field);
    char* end = nullptr;
    const double value = strtod_l(s.c_str(), &end, CLocale());
    weight = float(value);
    return end == s.c_str() + s.size() && std::isfinite(weight);
}

// The rows that a file may hold: weights -ln p of probabilities (at least 0, -0 included) in probability
// mode, any finite weight otherwise; a simple path. O(k^2) for the at most 31 vertices of a path.
bool RowIsSound(const ResultFileRow& row, bool modIsQLV) {
    if (modIsQLV && row.weight < 0)
        return false;
    for (auto v = row.path.begin(); v != row.path.end(); ++v)
        if (std::find(row.path.begin(), v, *v) != v)
            return false;
    return true;
}

void AppendUnsigned(std::string& out, unsigned long value) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// printf's "%g": six significant digits, as the grid shows scores.
void AppendG(std::string& out, double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    out.append(buffer, end);
}

// A decimal text that reads back as the same float through strtod and a narrowing to float, as the
// format's readers read it: the shortest one that reads back as that float directly, such as
// "0.35667494", unless rounding to double first lands elsewhere (7.038531e-26 is one of two such
// finite floats), and then nine digits, which always do.
void AppendRoundTrip(std::string& out, float value) {
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + sizeof buffer - 1, value).ptr;
    *end = '\0';
    const float back = float(strtod_l(buffer, nullptr, CLocale()));
    if (std::isfinite(value) && back != value)
        end = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::general, 9).ptr;
    out.append(buffer, end);
}

} // namespace

const char* ResultFileMessage(ResultFileError error) {
    switch (error) {
    case ResultFileError::None:
        return "";
    case ResultFileError::FormatIncorrect:
        return "Error while loading file!\nFormat incorrect.\nLoading aborted.";
    case ResultFileError::DataSetsIncorrect:
        return "Error while loading file!\nNumber of data sets incorrect.\nLoading aborted.";
    }
    return "";
}

ResultFileError ParseResultFile(std::string_view text, ResultFile& out) {
    out = ResultFile();
    FieldStream in(text);
    std::string_view field;

    // A missing field reads as 0, like a field that is not a number.
    const auto nextField = [&]() -> std::string_view { return in.Next(field) ? field : std::string_view(); };

    // The mode is written as 0 or 1; any other text is not a mode.
    const std::string_view mode = nextField();
    if (mode != "0" && mode != "1")
        return ResultFileError::FormatIncorrect;
    out.modIsQLV = mode == "0";
    out.graphFile = std::string(in.RestOfLine());
    const unsigned long n = ReadUnsignedLong(nextField());
    const unsigned long k = ReadUnsignedLong(nextField());
    if (n == 0 || k <= 1 || k > MAX_RESULT_PATH_LENGTH)
        return ResultFileError::FormatIncorrect;
    // A row is k + 5 fields of at least one character, each followed by a separator but the very last.
    const unsigned long rowBytes = 2 * (k + 5);
    if (n > (in.Remaining() + 1) / rowBytes)
        return ResultFileError::FormatIncorrect;
    out.numPaths = unsigned(n);
    out.pathLength = unsigned(k);

    while (in.Next(field)) {
        ResultFileRow row;
        const std::string_view weight = field;
        std::vector<std::string_view> ids;
        ids.reserve(k);
        bool complete = true;
        for (unsigned long i = 0; i < k && complete; ++i) {
            complete = in.Next(field);
            if (complete)
                ids.push_back(field);
        }
        std::string_view s, c, u, p;
        complete = complete && in.Next(s) && in.Next(c) && in.Next(u) && in.Next(p);
        if (!complete)
            break; // the input ended inside the row
        if (out.rows.size() == n)
            return ResultFileError::DataSetsIncorrect; // more rows than stated
        row.path.resize(k);
        if (!ReadWeight(weight, row.weight))
            return ResultFileError::FormatIncorrect;
        for (unsigned long i = 0; i < k; ++i)
            if (!ReadVertexId(ids[i], row.path[i]))
                return ResultFileError::FormatIncorrect;
        if (!RowIsSound(row, out.modIsQLV))
            return ResultFileError::FormatIncorrect;
        row.selected = ReadUnsigned(s);
        row.param = {ReadUnsigned(c), ReadUnsigned(u), ReadFloat(p)};
        out.rows.push_back(std::move(row));
    }
    if (out.rows.size() != n)
        return ResultFileError::DataSetsIncorrect;
    return ResultFileError::None;
}

ResultFileError CheckVertexIds(const ResultFile& file, unsigned numVertices) {
    for (const ResultFileRow& row : file.rows)
        for (unsigned id : row.path)
            if (id >= numVertices)
                return ResultFileError::FormatIncorrect;
    return ResultFileError::None;
}

PathSet ResultPathSet(const ResultFile& file) {
    LOMBIX_ASSERT(file.numPaths >= 1);
    PathSet paths(file.numPaths, 100);
    for (const ResultFileRow& row : file.rows)
        paths.add(row.path, row.weight);
    return paths;
}

std::string FormatResultFile(const ResultFile& file) {
    std::string out;
    AppendUnsigned(out, file.modIsQLV ? 0 : 1);
    out += "\r\n";
    out += file.graphFile;
    out += "\r\n";
    AppendUnsigned(out, file.rows.size());
    out += ' ';
    AppendUnsigned(out, file.rows.empty() ? 0 : file.rows.front().path.size());
    out += "\r\n";
    for (const ResultFileRow& row : file.rows) {
        AppendRoundTrip(out, row.weight);
        for (unsigned id : row.path) {
            out += ' ';
            AppendUnsigned(out, id);
        }
        out += ' ';
        AppendUnsigned(out, row.selected);
        out += ' ';
        AppendUnsigned(out, row.param.maxDistCon);
        out += ' ';
        AppendUnsigned(out, row.param.maxDistUncon);
        out += ' ';
        AppendRoundTrip(out, row.param.minProb);
        out += "\r\n";
    }
    return out;
}

std::string RoundTripText(float value) {
    std::string out;
    AppendRoundTrip(out, value);
    return out;
}

std::string ScoreText(float weight, bool modIsQLV) {
    std::string out;
    AppendG(out, modIsQLV ? std::exp(-double(weight)) : double(weight));
    return out;
}

std::string FormatResultCsv(const ResultFile& file, const Graph& network) {
    std::string out;
    for (const ResultFileRow& row : file.rows) {
        out += ScoreText(row.weight, file.modIsQLV);
        for (unsigned id : row.path) {
            out += ';';
            out += network.vertex_name(id);
        }
        out += "\r\n";
    }
    return out;
}

std::string ResultFileName(const std::string& path, int filterIndex) {
    const char* extension = filterIndex == RESULT_FILTER_RSL   ? ".rsl"
                            : filterIndex == RESULT_FILTER_CSV ? ".csv"
                                                               : nullptr;
    if (!extension)
        return path;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, extension) == 0)
        return path;
    return path + extension;
}
