// Packing the kept bytes of a 16-byte block toward its start with one byte shuffle
// (SSSE3): how a character is removed from a text (strings.cpp) and from whole lines
// taken at once (lineloop.cpp). Only where the compiler targets x86 with SSE2; the
// callers ask have_speed_path first.
#pragma once

#include "strings.h"

#if defined(__GNUC__) && defined(__SSE2__)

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
[[gnu::target("ssse3"), gnu::always_inline]] inline unsigned pack16_shuffle(unsigned char* dst,
                                                                          const unsigned char* src,
                                                                          unsigned m) {
    typedef char Bytes16 __attribute__((vector_size(16)));
    typedef long long Words2 __attribute__((vector_size(16)));
    Bytes16 v;
    copy_bytes(reinterpret_cast<unsigned char*>(&v), src, 16);
    // The high half's order names lanes 8 to 15: 8 more in each byte (a cleared
    // lane's 0x80 stays above 0x7F).
    const Words2 halves = {static_cast<long long>(kPack.order[m & 0xFFu]),
                           static_cast<long long>(kPack.order[m >> 8])};
    const Bytes16 order = reinterpret_cast<Bytes16>(halves) + Bytes16{0, 0, 0, 0, 0, 0, 0, 0,
                                                                      8, 8, 8, 8, 8, 8, 8, 8};
    const Words2 packed = reinterpret_cast<Words2>(__builtin_ia32_pshufb128(v, order));
    const long long low_half = packed[0], high_half = packed[1];
    const unsigned n = kPack.kept[m & 0xFFu];
    copy_bytes(dst, reinterpret_cast<const unsigned char*>(&low_half), 8);
    copy_bytes(dst + n, reinterpret_cast<const unsigned char*>(&high_half), 8);
    return n + kPack.kept[m >> 8];
}

#endif
