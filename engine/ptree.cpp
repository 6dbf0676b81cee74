/*
 * Adds a missing key to the trie by making its leaf and, unless the link is empty, an inner node
 * above both.
 */
#include "ptree.h"

#include <cfloat>
#include <cstring>

static BlockHandle new_leaf(unsigned key, Mempool& pool, unsigned payload_size) {
    BlockHandle h = pool.alloc(4 + payload_size);
    std::uint32_t* node = pool.words(h);
    node[0] = (std::uint32_t(key) << 1) | 1u;
    // Any smaller weight then beats a fresh record, so callers need no separate test for a new
    // leaf.
    const float max = FLT_MAX;
    std::memcpy(node + 1, &max, sizeof max);
    return h;
}

unsigned char* PTree::insert_at(BlockHandle* link, unsigned key, Mempool& pool, unsigned payload_size) {
    if (*link == 0) {
        *link = new_leaf(key, pool, payload_size);
        return payload(pool.words(*link));
    }
    std::uint32_t stop_value = value(pool.words(*link)[0]);
    BlockHandle leaf = new_leaf(key, pool, payload_size);
    BlockHandle inner = pool.alloc(12);
    std::uint32_t* in = pool.words(inner);
    std::uint32_t diff = key ^ stop_value;
    // Isolates the lowest differing bit: key 6 against 2 gives diff 4, crit 4 and a stored value
    // of 6.
    std::uint32_t crit = diff & (0u - diff);
    in[0] = (crit | (key & (crit - 1u))) << 1;
    if (key & crit) {
        in[1] = *link;
        in[2] = leaf;
    } else {
        in[1] = leaf;
        in[2] = *link;
    }
    *link = inner;
    return payload(pool.words(leaf));
}
