#include "mempool.h"

void Mempool::new_chunk() {
    // Handles carry the chunk number in their upper 19 bits.
    LOMBIX_ASSERT(chunks.size() + 1 < (std::size_t(1) << (32 - CHUNK_BITS)));
    if (cache)
        chunks.push_back(cache->take());
    else
        chunks.emplace_back(new unsigned char[CHUNK_SIZE]);
    cur = chunks.back().get();
    end = cur + CHUNK_SIZE;
    cur_handle = BlockHandle(chunks.size()) << CHUNK_BITS;
}

void Mempool::clear() {
    if (cache)
        for (auto& chunk : chunks)
            cache->give(std::move(chunk));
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
