// Bump allocator of the colour-coding trials: small blocks carved from 8192-byte chunks, all given back
// at once when the pool is destroyed.
#pragma once

#include "util.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr unsigned CHUNK_SIZE = 8192;

// Blocks are addressed by 32-bit handles so that trie nodes keep their 32-bit links on every platform:
// handle = (chunk number + 1) * CHUNK_SIZE + offset in the chunk. Handle 0 is never handed out and
// stands for "no block".
using BlockHandle = std::uint32_t;
inline constexpr unsigned CHUNK_BITS = 13; // log2 of CHUNK_SIZE
static_assert((1u << CHUNK_BITS) == CHUNK_SIZE);

// Where the pools get their chunks: carved from slabs (64 KiB doubling up to 2 MiB) that the cache owns, and
// kept for the next pool when a pool gives them back. A trial's two generations share one cache, so a search
// asks the system for memory only while it reaches a new high-water mark, and a generation's chunks lie close
// together (slabs are aligned for transparent huge pages, which spares the trie walks most TLB misses).
// Pools on several threads may share it (the parts of a split trial do); it must outlive every pool that
// uses it.
class ChunkCache {
public:
    static constexpr std::size_t SLAB_SIZE = std::size_t(1) << 21; // the largest slab
    static constexpr std::size_t FIRST_SLAB_SIZE = 8 * CHUNK_SIZE; // each further slab twice the last

    ChunkCache() = default;
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;
    ~ChunkCache();

    // A chunk of CHUNK_SIZE uninitialised bytes, aligned to 4096. Constant time, apart from a new slab
    // every SLAB_SIZE / CHUNK_SIZE chunks.
    unsigned char* take() {
        std::lock_guard lock(mutex);
        if (spare.empty())
            new_slab();
        unsigned char* chunk = spare.back();
        spare.pop_back();
        return chunk;
    }
    // Takes back a chunk that take() handed out.
    void give(unsigned char* chunk) {
        std::lock_guard lock(mutex);
        spare.push_back(chunk); // never allocates: room for every chunk owned is reserved
    }

    // Not while another thread uses the cache.
    std::size_t spare_chunks() const { return spare.size(); }
    std::size_t slab_count() const { return slabs.size(); }
    std::size_t bytes_owned() const { return chunks_owned * CHUNK_SIZE; }

private:
    void new_slab();

    std::vector<unsigned char*> spare; // top of the stack is handed out next
    std::vector<void*> slabs;          // owned
    std::size_t chunks_owned = 0;      // in all slabs
    std::mutex mutex;                  // held for every change of the members above
};

class Mempool {
public:
    // A pool that takes its chunks from `cache` and gives them back there when cleared or destroyed;
    // without one it keeps a cache of its own.
    explicit Mempool(ChunkCache* cache = nullptr)
        : own_cache(cache ? nullptr : new ChunkCache), cache(cache ? cache : own_cache.get()) {}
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

    // Gives every block back at once (the chunks go back to the cache); the pool is then as new. Every
    // handle it handed out becomes invalid. O(number of chunks).
    void clear();

    // The address of a block handed out by this pool.
    unsigned char* at(BlockHandle h) const { return chunks[(h >> CHUNK_BITS) - 1] + (h & (CHUNK_SIZE - 1)); }
    std::uint32_t* words(BlockHandle h) const { return reinterpret_cast<std::uint32_t*>(at(h)); }

private:
    void new_chunk();

    std::unique_ptr<ChunkCache> own_cache; // only for a pool made without a cache
    ChunkCache* cache;                     // where the chunks come from and go back to
    unsigned char* cur = nullptr;          // next free byte of the current chunk
    unsigned char* end = nullptr;          // one past the current chunk
    BlockHandle cur_handle = 0;            // handle of the current chunk's first byte
    std::vector<unsigned char*> chunks;    // in order of allocation; owned by the cache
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
