// SSSE3: the byte shuffle, and the packing of a block's kept bytes that it makes.
// Used only where cpu_has(kSsse3); without TX_VECTORS nothing here is compiled.
#pragma once

#include "sse2.h"

#if TX_VECTORS

// The byte shuffle: lane i of the result is lane order[i] of v, or 0 where order[i]
// has its top bit set (pshufb).
[[gnu::target("ssse3"), gnu::always_inline]] inline Bytes16 shuffle16(const Bytes16& v,
                                                                      const Bytes16& order) {
    return __builtin_ia32_pshufb128(v, order);
}

// For every pattern of removed bytes in 8 (bit i set: byte i goes), the shuffle that
// packs the kept bytes of the 8 toward the first, one byte of it for each lane (0x80
// marks a lane the shuffle clears), and how many bytes of the 8 stay. Small enough
// to stay in the first-level cache while the input streams through it.
struct PackTable {
    unsigned long long order[256];
    unsigned char kept[256];
};

constexpr PackTable make_pack_table() {
    PackTable t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned n = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if ((m >> i & 1u) == 0) t.order[m] |= static_cast<unsigned long long>(i) << (8 * n++);
        }
        t.kept[m] = static_cast<unsigned char>(n);
        for (; n < 8; ++n) t.order[m] |= 0x80ull << (8 * n);
    }
    return t;
}

inline constexpr PackTable kPack = make_pack_table();

// The kept bytes of the 16 at src (removed: the pattern m) written to dst, each half
// packed by the one shuffle and stored as 8 bytes; returns how many are kept. Every
// write ends at or before dst + 16.
[[gnu::target("ssse3"), gnu::always_inline]] inline unsigned pack16(unsigned char* dst,
                                                                    const unsigned char* src,
                                                                    unsigned m) {
    // The high half's order names lanes 8 to 15: 8 more in each byte (a cleared
    // lane's 0x80 stays above 0x7F).
    const Words2 halves = {static_cast<long long>(kPack.order[m & 0xFFu]),
                           static_cast<long long>(kPack.order[m >> 8])};
    const Bytes16 order = reinterpret_cast<const Bytes16&>(halves) +
                          Bytes16{0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8, 8};
    const Bytes16 packed_bytes = shuffle16(load16(src), order);
    const Words2 packed = reinterpret_cast<const Words2&>(packed_bytes);
    const long long low_half = packed[0], high_half = packed[1];
    const unsigned n = kPack.kept[m & 0xFFu];
    __builtin_memcpy(dst, &low_half, 8);
    __builtin_memcpy(dst + n, &high_half, 8);
    return n + kPack.kept[m >> 8];
}

// src[0..n) without the bytes c, written to dst: 16 bytes a step while the blocks may
// be read (bytes up to readable from src on; the bytes between n and readable count as
// removed), then one block that ends at n. Returns how many are kept and sets done to
// how many of the n it looked at; the caller takes the rest one by one. Writes up to
// 16 bytes past the kept ones.
unsigned long remove_bytes_ssse3(unsigned char* dst, const unsigned char* src, unsigned long n,
                                 unsigned long readable, unsigned char c, unsigned long& done);

// A text's characters src[0..n) (n at most 255, the storage 255 bytes) with every
// occurrence found in scan (src itself, or its copy with the letter case folded) of a
// search text of K bytes (1 to 8, not overlapping itself) overwritten by a replacement
// of the same length, written to dst (a result room); false for a K it does not take.
bool overwrite_text_ssse3(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                          unsigned n, const unsigned char* sought, unsigned k,
                          const unsigned char* replace);

#endif
