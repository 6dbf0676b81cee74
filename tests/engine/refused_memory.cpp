/*
 * Replaces the program's operator new and delete with malloc and free, and makes chosen
 * allocations fail. The forms of new go through the two allocate functions, which ask refuse()
 * first and report a refusal by std::bad_alloc or a null pointer. An Armed object sets the state
 * that refuse() reads; there is one such state for the whole process, so two of these objects must
 * not live at once.
 */
#include "refused_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace refusals {
namespace {

std::atomic<bool> armed{false};
// The divisor in refuse(), so it must never be 0.
std::atomic<unsigned> every{1};
std::atomic<std::uint64_t> count{0};
std::thread::id spared; // written only while disarmed

// Runs inside operator new, so it must not allocate through it.
bool refuse() {
    if (!armed.load(std::memory_order_acquire))
        return false;
    if (spared != std::thread::id() && std::this_thread::get_id() == spared)
        return false;
    // fetch_add gives the count before this call, so the first allocation is refused: with every =
    // 3, numbers 0, 3, 6 and so on.
    return count.fetch_add(1, std::memory_order_relaxed) % every.load(std::memory_order_relaxed) == 0;
}

} // namespace

Armed::Armed(unsigned every_nth, bool spare_this_thread) {
    every = every_nth;
    count = 0;
    spared = spare_this_thread ? std::this_thread::get_id() : std::thread::id();
    // Comes last: a thread that sees the flag set also sees the three values above.
    armed.store(true, std::memory_order_release);
}

Armed::~Armed() { armed.store(false, std::memory_order_release); }

} // namespace refusals

// Every form of operator new and delete but the aligned ones, so that the sanitizers see every block
// allocated and freed alike (with malloc and free).
static void* allocate(std::size_t size) {
    if (refusals::refuse())
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory, so at least one byte is
    // requested.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

static void* allocate(std::size_t size, const std::nothrow_t&) noexcept {
    if (refusals::refuse())
        return nullptr;
    return std::malloc(size ? size : 1);
}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept { return allocate(size, tag); }
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return allocate(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
