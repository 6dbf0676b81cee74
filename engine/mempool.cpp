#include "mempool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

// The size of slab number i: they start small and double up to SLAB_SIZE.
static std::size_t slab_size(std::size_t i) {
    return std::min(ChunkCache::SLAB_SIZE, std::size_t(ChunkCache::FIRST_SLAB_SIZE)
                                               << std::min<std::size_t>(i, 8));
}

ChunkCache::~ChunkCache() {
    for (std::size_t i = 0; i < slabs.size(); ++i)
        munmap(slabs[i], slab_size(i));
}

// `size` bytes aligned to `size` (a power of two), mapped from the system: twice the size is mapped and
// the ends beyond the aligned part are given back, so the slab takes no more address space than its
// size (an aligned heap block of that alignment would take twice as much). Null when refused.
static void* map_aligned(std::size_t size) {
    void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + size - 1) & ~std::uintptr_t(size - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t after = start + 2 * size - (aligned + size); after > 0)
        munmap(reinterpret_cast<void*>(aligned + size), after);
    return reinterpret_cast<void*>(aligned);
}

void ChunkCache::new_slab() {
    // Slabs start small and double up to SLAB_SIZE: a small search (and a search thread that runs few
    // trials) should not clear megabytes of pages it never uses.
    const std::size_t size = slab_size(slabs.size());
    // Room first, so that a refused allocation leaves the cache as it was, and so that giving every
    // chunk back (also from a destructor, after a refusal) never needs memory.
    slabs.reserve(slabs.size() + 1);
    spare.reserve(chunks_owned + size / CHUNK_SIZE);
    void* slab = map_aligned(size);
    if (!slab)
        throw std::bad_alloc();
    // A hint only: where the system declines, the slab works as well with small pages.
    if (size == SLAB_SIZE)
        madvise(slab, SLAB_SIZE, MADV_HUGEPAGE);
    slabs.push_back(slab);
    chunks_owned += size / CHUNK_SIZE;
    unsigned char* base = static_cast<unsigned char*>(slab);
    for (std::size_t offset = size; offset > 0; offset -= CHUNK_SIZE)
        spare.push_back(base + offset - CHUNK_SIZE);
}

void Mempool::new_chunk() {
    // Handles carry the chunk number in their upper 19 bits.
    LOMBIX_ASSERT(chunks.size() + 1 < (std::size_t(1) << (32 - CHUNK_BITS)));
    chunks.push_back(cache->take());
    cur = chunks.back();
    end = cur + CHUNK_SIZE;
    cur_handle = BlockHandle(chunks.size()) << CHUNK_BITS;
}

void Mempool::clear() {
    // Given back last first, so that the next pool takes them in the order this one did.
    for (std::size_t i = chunks.size(); i-- > 0;)
        cache->give(chunks[i]);
    chunks.clear();
    cur = end = nullptr;
    cur_handle = 0;
}

unsigned bits_needed(unsigned x) {
    unsigned n = 0;
    while (x) {
        ++n;
        x >>= 1;
    }
    return n;
}
