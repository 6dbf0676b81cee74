// Small helpers shared by the whole engine: the invariant check, text splitting and trimming.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// Reports a broken internal invariant (expression, source file, line) on the standard error stream and
// ends the process. Never compiled out: the trials rely on these checks for memory safety.
[[noreturn]] void assertion_failed(const char* expression, const char* file, unsigned line);

#define LOMBIX_ASSERT(expr) ((expr) ? void(0) : assertion_failed(#expr, __FILE__, __LINE__))

// The characters that separate fields of a network file, in this order.
inline constexpr const char* BLANKS = " \f\r\t\v";

// The maximal runs of non-blank characters of `line`, in order; empty for a line of blanks.
// O(length of the line).
std::vector<std::string> split(const std::string& line);

// `s` without its leading and trailing blanks. O(length of s).
std::string trim(const std::string& s);

// The C library's `atof` on a field, independent of the process's locale: the longest leading part that
// reads as a decimal number (optional blanks, optional sign, digits with an optional '.', an optional
// exponent) is converted; a text with no such part gives 0. Hexadecimal forms, "inf" and "nan" are not
// numbers here. O(length of s).
double parse_double(const std::string& s);

// As parse_double, but false (and `value` untouched) when `s` has no leading number at all: no digit
// after the optional blanks and sign, or none before the '.' and none after it. O(length of s).
bool parse_leading_double(const std::string& s, double& value);

// As parse_leading_double, but only for a text that is one number as a whole: no blank before it and
// nothing after it (a decimal comma, as in "0,989", is something after "0"). A number beyond the double
// range reads as an infinity, as with parse_double. O(length of s).
bool parse_number(const std::string& s, double& value);

// Reads the lines of a text file as every reader of the program does: a line ends at a line feed, at a
// carriage return and line feed, or at a lone carriage return (files from old Mac systems), and the
// end is not kept; a UTF-8 byte order mark at the start of the input is skipped. The last line needs
// no end.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in(in) {}

    // The next line into `line`; false at the end of the input (or on a stream error). Amortised
    // O(length of the line).
    bool next(std::string& line);

private:
    std::istream& in;
    std::string chunk;    // what the stream gave up to its next line feed
    std::size_t at = 0;   // where the next line starts in chunk
    bool pending = false; // chunk holds lines not yet handed out
    bool at_start = true; // nothing read yet: a byte order mark may follow
};

// The names of a vertex-list file: one name a line, read as LineReader reads lines, with everything from
// a '#' to the end of its line a comment and blank lines skipped. A name that holds a blank makes its
// line a syntax error: reading stops there, with `syntax_error_line` its number (from 1) and `names`
// the names before it. O(length of the input).
struct VertexNames {
    std::vector<std::string> names;
    unsigned syntax_error_line = 0; // 0: none
};
VertexNames read_vertex_names(std::istream& in);

// The C library's `atoi`, independent of the locale: optional leading blanks, an optional sign, then
// decimal digits up to the first other character; 0 when there are none. The value wraps like a 32-bit
// int would instead of overflowing.
int parse_int(const std::string& s);

// The random source of the engine: a 32-bit linear congruential generator that yields 15-bit values,
// state = state * 214013 + 2531011, output (state >> 16) & 0x7fff. Every object starts from the same
// fixed state, so a search that owns one repeats itself exactly, whatever else the process draws.
class Random15 {
public:
    static constexpr std::uint32_t START_STATE = 1;
    static constexpr unsigned MAX = 0x7fff; // largest value next() returns

    // The next value, 0 .. MAX. Constant time.
    unsigned next() {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7fffu;
    }

private:
    std::uint32_t state = START_STATE;
};
