// The two diagnostic channels of the engine. Both write to the standard error stream, and only while
// their flag is set; the program never sets it, so they cost one test per write.
//
// Threads: the flags are set on the GUI thread before any search starts and never changed while one
// runs, so a search thread only reads them. A channel that is enabled must be written from one thread
// at a time (the stream is not locked); the program never enables one.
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
