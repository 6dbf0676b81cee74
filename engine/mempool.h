// Bump allocator of the colour-coding trials: small blocks carved from 8192-byte chunks, all given back
// at once when the pool is destroyed.
#pragma once

#include "util.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr unsigned CHUNK_SIZE = 8192;

// Blocks are addressed by 32-bit handles so that trie nodes keep their 32-bit links on every platform:
// handle = (chunk number + 1) * CHUNK_SIZE + offset in the chunk. Handle 0 is never handed out and
// stands for "no block".
using BlockHandle = std::uint32_t;
inline constexpr unsigned CHUNK_BITS = 13; // log2 of CHUNK_SIZE
static_assert((1u << CHUNK_BITS) == CHUNK_SIZE);

// Chunks given back by pools, kept for the next pool that needs one. A trial's two generations share
// one cache, so a search asks the heap for chunks only while it reaches a new high-water mark. Not
// thread-safe; it must outlive every pool that uses it.
class ChunkCache {
public:
    ChunkCache() = default;
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;

    std::unique_ptr<unsigned char[]> take() {
        if (spare.empty())
            return std::unique_ptr<unsigned char[]>(new unsigned char[CHUNK_SIZE]);
        std::unique_ptr<unsigned char[]> chunk = std::move(spare.back());
        spare.pop_back();
        return chunk;
    }
    void give(std::unique_ptr<unsigned char[]> chunk) { spare.push_back(std::move(chunk)); }
    std::size_t size() const { return spare.size(); }

private:
    std::vector<std::unique_ptr<unsigned char[]>> spare;
};

class Mempool {
public:
    // A pool that takes its chunks from the heap, or from `cache` when one is given (and gives them back
    // there when cleared or destroyed).
    explicit Mempool(ChunkCache* cache = nullptr) : cache(cache) {}
    Mempool(const Mempool&) = delete;
    Mempool& operator=(const Mempool&) = delete;
    ~Mempool() { clear(); }

    // A block of n bytes (rounded up to a multiple of 4, aligned to 4), uninitialised. n <= CHUNK_SIZE.
    // Constant time; may start a new chunk, abandoning the rest of the current one.
    BlockHandle alloc(unsigned n) {
        LOMBIX_ASSERT(n <= CHUNK_SIZE);
        unsigned s = (n + 3u) & ~3u;
        if (!cur || s > unsigned(end - cur))
            new_chunk();
        BlockHandle h = cur_handle + unsigned(CHUNK_SIZE - unsigned(end - cur));
        cur += s;
        return h;
    }

    // Chunks allocated times CHUNK_SIZE, less the free tail of the current chunk. Constant time.
    unsigned bytes_used() const { return unsigned(chunks.size()) * CHUNK_SIZE - unsigned(end - cur); }

    // Gives every block back at once (the chunks go to the cache, or to the heap without one); the pool
    // is then as new. Every handle it handed out becomes invalid. O(number of chunks).
    void clear();

    // The address of a block handed out by this pool.
    unsigned char* at(BlockHandle h) const { return chunks[(h >> CHUNK_BITS) - 1].get() + (h & (CHUNK_SIZE - 1)); }
    std::uint32_t* words(BlockHandle h) const { return reinterpret_cast<std::uint32_t*>(at(h)); }

private:
    void new_chunk();

    ChunkCache* cache;            // not owned; null: chunks come from and go back to the heap
    unsigned char* cur = nullptr; // next free byte of the current chunk
    unsigned char* end = nullptr; // one past the current chunk
    BlockHandle cur_handle = 0;   // handle of the current chunk's first byte
    std::vector<std::unique_ptr<unsigned char[]>> chunks;
};

// Number of significant bits of x (0 for 0).
unsigned bits_needed(unsigned x);

// Field `index` of width `width` (1..9) of a packed array, least significant bit first.
inline unsigned peek_bits(const unsigned char* bytes, unsigned width, unsigned index) {
    unsigned p = index * width, o = p % 8, b0 = p / 8, b1 = (p + width - 1) / 8;
    unsigned mask = (1u << width) - 1u;
    return ((unsigned(bytes[b0]) >> o) | (unsigned(bytes[b1]) << (8 - o))) & mask;
}

// Writes field `index` (value < 2^width), keeping every other bit of both bytes it touches.
inline void poke_bits(unsigned char* bytes, unsigned width, unsigned index, unsigned value) {
    unsigned p = index * width, o = p % 8, b0 = p / 8, b1 = (p + width - 1) / 8;
    unsigned mask = (1u << width) - 1u;
    unsigned old0 = bytes[b0], old1 = bytes[b1];
    bytes[b1] = (unsigned char)((old1 & ~(mask >> (8 - o))) | (value >> (8 - o)));
    bytes[b0] = (unsigned char)((old0 & ~(mask << o)) | (value << o));
}
