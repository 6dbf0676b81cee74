// The two diagnostic channels of the engine. Both write to the standard error stream, and only while
// their flag is set; the program never sets it, so they cost one test per write.
#pragma once

#include <ostream>

struct LogChannel {
    std::ostream* out;
    bool enabled;

    template <typename T> LogChannel& operator<<(const T& value) {
        if (enabled)
            *out << value;
        return *this;
    }
    // Stream manipulators such as std::endl.
    LogChannel& operator<<(std::ostream& (*manip)(std::ostream&)) {
        if (enabled)
            *out << manip;
        return *this;
    }
};

extern LogChannel debug; // edge lists
extern LogChannel info;  // search progress
