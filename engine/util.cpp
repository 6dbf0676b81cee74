/*
 * Turns text input into fields, numbers and names by fixed rules of its own, whatever the
 * process's locale. The floating-point readers share one scanner, number_end, which decides how
 * far a number reaches; convert then hands just that stretch to the C library. read_vertex_names
 * pulls lines from a LineReader, which keeps its place between calls, and cuts and trims each one.
 * Malformed text is reported through return values or a line number, not by exceptions.
 */
#include "util.h"

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

void assertion_failed(const char* expression, const char* file, unsigned line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %u\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

// strchr also finds the terminating zero of BLANKS, so without the first test a NUL byte in the
// input would count as a blank.
static bool is_blank(char c) { return c != '\0' && std::strchr(BLANKS, c) != nullptr; }

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        // Trailing blanks leave start at the end of the line; the test keeps them from adding an
        // empty field.
        if (i > start)
            fields.emplace_back(line, start, i - start);
    }
    return fields;
}

std::string trim(const std::string& s) {
    std::size_t first = s.find_first_not_of(BLANKS);
    if (first == std::string::npos)
        return std::string();
    std::size_t last = s.find_last_not_of(BLANKS);
    return s.substr(first, last - first + 1);
}

// The "C" locale, made once, so that conversions never depend on what the user's locale says about the
// decimal separator.
static locale_t c_locale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `atof` skips the blanks of isspace(); newline counts there too.
static bool is_space(char c) { return c == '\n' || is_blank(c); }

double parse_double(const std::string& s) {
    double value = 0.0;
    // The result can be ignored: on failure value keeps its 0.0.
    parse_leading_double(s, value);
    return value;
}

// Where the decimal number that starts at s[i] ends (an optional sign, digits with an optional '.', an
// optional exponent), or npos when no number starts there: no digit before the '.' and none after it.
static std::size_t number_end(const std::string& s, std::size_t i) {
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // Counts digits on both sides of the '.', so "5." and ".5" are numbers but "." and "-" are
    // not.
    std::size_t digits = 0;
    while (i < s.size() && is_digit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::string::npos;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // Looks ahead with j and moves i only once an exponent digit is found: "2e+" ends after
        // the "2".
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && is_digit(s[j])) {
            while (j < s.size() && is_digit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

// Converts a copy cut at end, because strtod_l would read on by its own rules: of "0x10" it gets
// only "0", not 16.
static double convert(const std::string& s, std::size_t begin, std::size_t end) {
    const std::string number = s.substr(begin, end - begin);
    return strtod_l(number.c_str(), nullptr, c_locale());
}

bool parse_leading_double(const std::string& s, double& value) {
    std::size_t begin = 0;
    while (begin < s.size() && is_space(s[begin]))
        ++begin;
    const std::size_t end = number_end(s, begin);
    if (end == std::string::npos)
        return false;
    value = convert(s, begin, end);
    return true;
}

bool parse_number(const std::string& s, double& value) {
    // An empty text fails here too: number_end gives npos, which differs from size 0.
    if (number_end(s, 0) != s.size())
        return false;
    value = convert(s, 0, s.size());
    return true;
}

bool LineReader::next(std::string& line) {
    if (!pending) {
        if (!std::getline(in, chunk))
            return false;
        if (at_start && chunk.compare(0, 3, "\xEF\xBB\xBF") == 0)
            chunk.erase(0, 3);
        at_start = false;
        at = 0;
        pending = true;
    }
    // For "a\rb\r\n" the chunk is "a\rb\r": the first call gives "a" and sets at to 2, the second
    // gives "b" and sets at to 4, the chunk's size, so the next call reads the stream again.
    const std::size_t cr = chunk.find('\r', at);
    if (cr == std::string::npos) {
        line.assign(chunk, at, std::string::npos);
        pending = false;
        return true;
    }
    line.assign(chunk, at, cr - at);
    at = cr + 1;
    // A carriage return that ends the chunk came before its line feed (or the end of the input): the
    // two end one line.
    pending = at < chunk.size();
    return true;
}

int parse_int(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && is_space(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // Unsigned, so that overflow wraps with defined behaviour: "4294967297" gives 1.
    unsigned value = 0;
    while (i < s.size() && is_digit(s[i]))
        value = value * 10u + unsigned(s[i++] - '0');
    return int(negative ? 0u - value : value);
}

VertexNames read_vertex_names(std::istream& in) {
    VertexNames read;
    LineReader lines(in);
    std::string line;
    for (unsigned number = 1; lines.next(line); ++number) {
        const std::size_t hash = line.find('#');
        // Cut before trimming, so the blank in "a #b" doesn't count as part of the name.
        if (hash != std::string::npos)
            line.erase(hash);
        std::string name = trim(line);
        if (name.empty())
            continue;
        if (name.find_first_of(BLANKS) != std::string::npos) {
            read.syntax_error_line = number;
            break;
        }
        read.names.emplace_back(std::move(name));
    }
    return read;
}
