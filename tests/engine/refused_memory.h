// Allocations that fail on purpose, to see what a search does when the system refuses memory, also
// where the sanitizers keep a limit of the address space from working. The test program's operator new
// asks the hook before every allocation. The pools' slabs are mapped from the system and never fail
// here.
#pragma once

#include <thread>

namespace refusals {

// While an object lives, every `every_nth` allocation through operator new throws std::bad_alloc: of
// every thread, or of every thread but the one that made the object.
class Armed {
public:
    Armed(unsigned every_nth, bool spare_this_thread);
    ~Armed();
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

} // namespace refusals
