#include "ptree.h"

#include <cfloat>
#include <cstring>

static BlockHandle new_leaf(unsigned key, Mempool& pool, unsigned payload_size) {
    BlockHandle h = pool.alloc(4 + payload_size);
    std::uint32_t* node = pool.words(h);
    node[0] = (std::uint32_t(key) << 1) | 1u;
    const float max = FLT_MAX;
    std::memcpy(node + 1, &max, sizeof max);
    return h;
}

unsigned char* PTree::find_or_insert(unsigned key, Mempool& pool, unsigned payload_size) {
    if (root == 0) {
        root = new_leaf(key, pool, payload_size);
        return payload(pool.words(root));
    }
    // Descend, remembering the link through which the current node was reached. Links point into the
    // root field or into chunks, which never move while the pool grows.
    BlockHandle* link = &root;
    std::uint32_t* node = pool.words(*link);
    while (!is_leaf(node[0])) {
        std::uint32_t v = value(node[0]);
        std::uint32_t x = key ^ v;
        if (v > (x ^ (x - 1u)))
            break; // the key leaves the common prefix below the crit bit
        link = (v & x) != 0 ? &node[1] : &node[2];
        node = pool.words(*link);
    }
    if (is_leaf(node[0]) && value(node[0]) == key)
        return payload(node);

    std::uint32_t stop_value = value(node[0]);
    BlockHandle leaf = new_leaf(key, pool, payload_size);
    BlockHandle inner = pool.alloc(12);
    std::uint32_t* in = pool.words(inner);
    std::uint32_t diff = key ^ stop_value;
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
