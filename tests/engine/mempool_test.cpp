// The trials' storage: pool accounting, the colour-set trie's shape and walk order, bit packing.
#include "ptree.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

namespace {

TEST(MempoolTest, AccountsForBlocksAndAbandonedChunkTails) {
    Mempool pool;
    EXPECT_EQ(pool.bytes_used(), 0u);
    pool.alloc(12);
    EXPECT_EQ(pool.bytes_used(), 12u);
    pool.alloc(5); // rounded to 8
    EXPECT_EQ(pool.bytes_used(), 20u);
    pool.alloc(CHUNK_SIZE - 20); // ends exactly at the chunk's end
    EXPECT_EQ(pool.bytes_used(), CHUNK_SIZE);
    pool.alloc(4); // starts the second chunk
    EXPECT_EQ(pool.bytes_used(), CHUNK_SIZE + 4);
    // The second chunk now holds 4 + (CHUNK_SIZE - 8) bytes, which leaves 4 free. The next block
    // of 12 opens a third chunk, giving two full chunks plus 12.
    pool.alloc(CHUNK_SIZE - 8);
    pool.alloc(12); // does not fit into the 4 bytes left: the tail counts as used
    EXPECT_EQ(pool.bytes_used(), 2 * CHUNK_SIZE + 12);
}

TEST(MempoolTest, BlocksAreAlignedDistinctAndStayPut) {
    Mempool pool;
    std::vector<BlockHandle> handles;
    for (unsigned i = 0; i < 3000; ++i) {
        BlockHandle h = pool.alloc(1 + i % 40);
        // Handle 0 is never given out, which lets it stand for "no block", as in the children of a
        // leaf in view() below.
        ASSERT_NE(h, 0u);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(pool.at(h)) % 4, 0u);
        // Each block is filled over its whole requested size with a byte taken from its number.
        // The contents are compared only after the last allocation, so a block that overlaps a
        // later one or has moved shows up as a wrong byte.
        std::memset(pool.at(h), int(i & 0xff), 1 + i % 40);
        handles.push_back(h);
    }
    for (unsigned i = 0; i < handles.size(); ++i)
        for (unsigned j = 0; j < 1 + i % 40; ++j)
            ASSERT_EQ(pool.at(handles[i])[j], (unsigned char)(i & 0xff)) << "block " << i;
}

TEST(MempoolDeathTest, BlockAboveChunkSizeStops) {
    Mempool pool;
    // The limit itself is still allowed; one byte more trips the check.
    EXPECT_DEATH(pool.alloc(CHUNK_SIZE + 1), "n <= CHUNK_SIZE");
}

// The node at `h` as (value, is_leaf, child0, child1).
struct NodeView {
    unsigned value;
    bool leaf;
    BlockHandle child0, child1;
};
NodeView view(const Mempool& pool, BlockHandle h) {
    // Word 0 holds the value together with the leaf mark. Only an inner node has child handles in
    // words 1 and 2; in a leaf the payload starts at word 1, so those words must not be read as
    // handles.
    std::uint32_t* w = pool.words(h);
    bool leaf = PTree::is_leaf(w[0]);
    return {PTree::value(w[0]), leaf, leaf ? 0 : w[1], leaf ? 0 : w[2]};
}

float weight_of(const unsigned char* payload) {
    float w;
    // The weight is the first four bytes of a payload. Copying them avoids reading a float through
    // a byte pointer.
    std::memcpy(&w, payload, 4);
    return w;
}

// Collects the keys that share no bit with the set `b`, in visiting order. The walk gets its stack
// from the caller as a bare pointer, so 16 entries must be enough for the small tries used here.
std::vector<unsigned> walk(const PTree& t, const Mempool& pool, unsigned b) {
    std::vector<BlockHandle> stack(16);
    std::vector<unsigned> keys;
    walk_leaves_without(t, pool, b, stack.data(), [&](unsigned key, unsigned char*) { keys.push_back(key); });
    return keys;
}

TEST(PTreeTest, KeysOneThreeFiveSixGiveTheCritBitShape) {
    //            [1]
    //          0/   \1
    //        (6)     [3]
    //              0/   \1
    //            [5]     (3)
    //          0/   \1
    //        (1)     (5)
    Mempool pool;
    // In each inner node drawn above, the highest set bit of the value is the bit it branches on,
    // and the bits below it are those its keys share. Node [5] is binary 101: its keys 1 and 5
    // both end in 01 and differ in bit 2.
    PTree t;
    for (unsigned key : {1u, 3u, 5u, 6u})
        t.find_or_insert(key, pool, 4);

    NodeView root = view(pool, t.root);
    EXPECT_FALSE(root.leaf);
    EXPECT_EQ(root.value, 1u);
    NodeView six = view(pool, root.child0), three_node = view(pool, root.child1);
    EXPECT_TRUE(six.leaf);
    EXPECT_EQ(six.value, 6u);
    EXPECT_FALSE(three_node.leaf);
    EXPECT_EQ(three_node.value, 3u);
    NodeView five_node = view(pool, three_node.child0), three = view(pool, three_node.child1);
    EXPECT_FALSE(five_node.leaf);
    EXPECT_EQ(five_node.value, 5u);
    EXPECT_TRUE(three.leaf);
    EXPECT_EQ(three.value, 3u);
    NodeView one = view(pool, five_node.child0), five = view(pool, five_node.child1);
    EXPECT_TRUE(one.leaf && five.leaf);
    EXPECT_EQ(one.value, 1u);
    EXPECT_EQ(five.value, 5u);

    // Four leaves of 8 bytes and three inner nodes of 12.
    EXPECT_EQ(pool.bytes_used(), 4 * 8u + 3 * 12u);
}

TEST(PTreeTest, WalksSkipKeysWithTheColourInAFixedOrder) {
    Mempool pool;
    PTree t;
    for (unsigned key : {1u, 3u, 5u, 6u})
        t.find_or_insert(key, pool, 4);
    // `b` is a bit mask, not a colour number: 2 excludes the keys 3 and 6. Child 1 is visited
    // before child 0, so the full order is 3, 5, 1, 6, and the other two results are that order
    // with keys left out.
    EXPECT_EQ(walk(t, pool, 2), (std::vector<unsigned>{5, 1}));
    EXPECT_EQ(walk(t, pool, 0), (std::vector<unsigned>{3, 5, 1, 6}));
    EXPECT_EQ(walk(t, pool, 1), (std::vector<unsigned>{6}));

    // Keys 1 and 3 differ in bit 1 only, so no node branches on bit 0. The walk must still notice
    // that both keys contain it.
    PTree both_have_bit0;
    both_have_bit0.find_or_insert(1, pool, 4);
    both_have_bit0.find_or_insert(3, pool, 4);
    EXPECT_TRUE(walk(both_have_bit0, pool, 1).empty());
    EXPECT_TRUE(walk(PTree(), pool, 0).empty());
}

TEST(PTreeTest, FindingAnExistingKeyReturnsItsPayloadAndAllocatesNothing) {
    Mempool pool;
    PTree t;
    unsigned char* p = t.find_or_insert(0x40000001u >> 1, pool, 8);
    // A new payload starts with the weight FLT_MAX, so any lighter candidate replaces it.
    EXPECT_EQ(weight_of(p), FLT_MAX);
    float w = 2.5f;
    std::memcpy(p, &w, 4);
    // A second key puts an inner node above the first leaf, so the repeated lookup has to descend.
    // The pool's use is read after this insertion, because only the lookup must leave it
    // unchanged.
    t.find_or_insert(7, pool, 8);
    unsigned used = pool.bytes_used();
    EXPECT_EQ(t.find_or_insert(0x40000001u >> 1, pool, 8), p);
    EXPECT_EQ(weight_of(p), 2.5f);
    EXPECT_EQ(pool.bytes_used(), used);
}

TEST(PTreeTest, ManyKeysAcrossChunksAreAllFoundAndWalked) {
    // Every key with bit 4 set among 0..4095: far more nodes than one chunk holds.
    Mempool pool;
    // There are 2048 such keys. Leaves of 8 bytes and 2047 inner nodes of 12 come to 40948 bytes,
    // before any abandoned chunk tails.
    PTree t;
    std::vector<unsigned char*> payloads;
    for (unsigned key = 16; key < 4096; ++key)
        if (key & 16)
            payloads.push_back(t.find_or_insert(key, pool, 4));
    EXPECT_GT(pool.bytes_used(), 2 * CHUNK_SIZE);
    unsigned i = 0;
    for (unsigned key = 16; key < 4096; ++key) {
        if (key & 16) {
            // The keys come in the same order as on insertion, so `i` stays in step. Equal
            // pointers show that growing the trie moved no payload.
            EXPECT_EQ(t.find_or_insert(key, pool, 4), payloads[i++]) << key;
        }
    }

    std::vector<BlockHandle> stack(32);
    unsigned count = 0;
    walk_leaves_without(t, pool, 4, stack.data(), [&](unsigned key, unsigned char*) {
        EXPECT_EQ(key & 4, 0u);
        EXPECT_EQ(key & 16, 16u);
        ++count;
    });
    // Bit 2 is clear in half of the 2048 keys, and each of those must be visited once.
    EXPECT_EQ(count, 2048u / 2);
}

TEST(BitPackingTest, ColoursThreeThirtySevenAtWidthFive) {
    unsigned char bytes[2] = {0, 0};
    poke_bits(bytes, 5, 0, 3);
    poke_bits(bytes, 5, 1, 30);
    poke_bits(bytes, 5, 2, 7);
    // Value i occupies bits 5i to 5i + 4, lowest bit first, so 30 straddles the two bytes. The sum
    // 3 + 30 * 32 + 7 * 1024 is 0x1FC3, stored low byte first.
    EXPECT_EQ(bytes[0], 0xC3);
    EXPECT_EQ(bytes[1], 0x1F);
    EXPECT_EQ(peek_bits(bytes, 5, 0), 3u);
    EXPECT_EQ(peek_bits(bytes, 5, 1), 30u);
    EXPECT_EQ(peek_bits(bytes, 5, 2), 7u);
}

TEST(BitPackingTest, PokeKeepsEveryOtherBit) {
    for (unsigned width = 1; width <= 9; ++width) {
        for (unsigned index = 0; index < 8; ++index) {
            // The furthest field, index 7 at width 9, ends at bit 71. The 12 bytes leave a margin
            // in which a stray write would be seen.
            unsigned char bytes[12];
            std::memset(bytes, 0xff, sizeof bytes);
            poke_bits(bytes, width, index, 0);
            unsigned cleared = 0;
            for (unsigned q = 0; q < 96; ++q)
                if (!(bytes[q / 8] >> (q % 8) & 1)) {
                    EXPECT_GE(q, index * width);
                    EXPECT_LT(q, index * width + width);
                    ++cleared;
                }
            EXPECT_EQ(cleared, width) << "width " << width << " index " << index;
            // The field is all zeros at this point, so this write tests setting bits. Even indices
            // write all ones, odd ones leave the lowest bit clear.
            unsigned value = (1u << width) - 1u - (index % 2);
            poke_bits(bytes, width, index, value);
            EXPECT_EQ(peek_bits(bytes, width, index), value);
        }
    }
}

TEST(BitPackingTest, BitsNeeded) {
    struct Row {
        unsigned x, bits;
    };
    // The rows sit on both sides of each power of two up to 32, where the result steps up, with
    // zero and the largest 32-bit value as the extremes.
    for (Row r : {Row{0, 0}, Row{1, 1}, Row{2, 2}, Row{3, 2}, Row{4, 3}, Row{7, 3}, Row{8, 4}, Row{15, 4},
                  Row{16, 5}, Row{31, 5}, Row{32, 6}, Row{0xffffffffu, 32}})
        EXPECT_EQ(bits_needed(r.x), r.bits) << r.x;
}

} // namespace
