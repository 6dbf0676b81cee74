// Crit-bit trie keyed by a colour set (31 bits, colours 0..30), one per vertex in the colour-coding
// trials. Its nodes live in a Mempool and are laid out in 32-bit words:
//
//   word 0: bit 0 is_leaf, bits 1..31 value
//           inner node: crit bit OR the bits below it that every key of the subtree shares
//           leaf: the key
//   inner node: word 1 = child[0] (keys without the crit bit), word 2 = child[1] (keys with it)
//   leaf: the payload follows word 0; its first 4 bytes are a float weight, FLT_MAX when created.
//
// Inner nodes take 12 bytes and leaves 4 + payload bytes, so the memory the trials measure does not
// depend on the platform's pointer size: links are the pool's 32-bit block handles.
#pragma once

#include "mempool.h"

#include <cstdint>
#include <type_traits>

struct PTree {
    BlockHandle root = 0; // 0: empty trie

    // The payload of the leaf with this key, created (weight FLT_MAX) when absent. An existing leaf's
    // payload is returned untouched. O(depth of the trie). Inline: the trials call it per candidate.
    unsigned char* find_or_insert(unsigned key, Mempool& pool, unsigned payload_size) {
        unsigned made;
        return find_or_insert(key, pool, payload_size, made);
    }

    // The same, telling in `made` what it allocated: 0 nothing (the leaf was there), 1 a leaf, 2 a leaf
    // and then an inner node.
    unsigned char* find_or_insert(unsigned key, Mempool& pool, unsigned payload_size, unsigned& made) {
        made = 0;
        // Descend, remembering the link through which the current node was reached. Links point into
        // the root field or into chunks, which never move while the pool grows.
        BlockHandle* link = &root;
        if (root != 0) {
            std::uint32_t* node = pool.words(root);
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
        }
        made = *link == 0 ? 1 : 2;
        return insert_at(link, key, pool, payload_size);
    }

    // A new leaf for `key` where the descent stopped: in place of the empty link, or beside the node
    // that `link` points at, under a new inner node.
    unsigned char* insert_at(BlockHandle* link, unsigned key, Mempool& pool, unsigned payload_size);

    static bool is_leaf(std::uint32_t word0) { return (word0 & 1u) != 0; }
    static unsigned value(std::uint32_t word0) { return word0 >> 1; }

    // The payload of a leaf node.
    static unsigned char* payload(std::uint32_t* node) {
        LOMBIX_ASSERT(is_leaf(node[0]));
        return reinterpret_cast<unsigned char*>(node + 1);
    }
};

// Hands every leaf of `tree` whose key lacks the colour bit `b` (a single bit, or 0 for every leaf) to
// visit(key, payload), depth first, child[1] before child[0]. A subtree whose keys all share b is
// skipped as a whole. `stack` must hold the trie's depth + 1 handles (crit bits rise strictly along
// every path, so 32 always suffice). Nothing is allocated; `visit` may insert into other tries of other
// pools, never into `tree`. A `visit` that returns bool ends the walk by returning false; the walk then
// returns false too, and true when it has handed out every leaf.
template <typename Visit>
inline bool walk_leaves_without(const PTree& tree, const Mempool& pool, unsigned b, BlockHandle* stack,
                                Visit&& visit) {
    if (tree.root == 0)
        return true;
    unsigned top = 0;
    stack[top++] = tree.root;
    while (top > 0) {
        std::uint32_t* node = pool.words(stack[--top]);
        std::uint32_t word0 = node[0];
        unsigned v = PTree::value(word0);
        if (!PTree::is_leaf(word0)) {
            if ((v >> 1) > b && (v & b) != 0)
                continue;
            stack[top++] = node[1];
            stack[top++] = node[2];
            // child[0] is visited after the whole subtree of child[1]: fetch it meanwhile.
            __builtin_prefetch(pool.words(node[1]));
        } else if ((v & b) == 0) {
            if constexpr (std::is_same_v<decltype(visit(v, PTree::payload(node))), bool>) {
                if (!visit(v, PTree::payload(node)))
                    return false;
            } else {
                visit(v, PTree::payload(node));
            }
        }
    }
    return true;
}
