// AVX-512 (F, BW and VBMI2): 64-byte vectors, compares that give a mask of 64 bits
// and the byte compress. Used only where cpu_has(kAvx512); without TX_VECTORS
// nothing here is compiled.
#pragma once

#include "avx2.h"

#if TX_VECTORS
typedef char Bytes64 __attribute__((vector_size(64)));

#define TX_AVX512 gnu::target("avx512f,avx512bw,avx512vbmi2,popcnt")

[[TX_AVX512, gnu::always_inline]] inline void load64(Bytes64& v, const unsigned char* p) {
    __builtin_memcpy(&v, p, 64);
}

[[TX_AVX512, gnu::always_inline]] inline void store64(unsigned char* p, const Bytes64& v) {
    __builtin_memcpy(p, &v, 64);
}

// One bit for each lane of v equal to c, lane 0 the lowest (vpcmpeqb into a mask).
[[TX_AVX512, gnu::always_inline]] inline unsigned long long equal_mask64(const Bytes64& v, unsigned char c) {
    return __builtin_ia32_cmpb512_mask(v, Bytes64{} + static_cast<char>(c), 0, ~0ull);
}

// One bit for each lane of v equal to the same lane of w.
[[TX_AVX512, gnu::always_inline]] inline unsigned long long equal_lanes64(const Bytes64& v, const Bytes64& w) {
    return __builtin_ia32_cmpb512_mask(v, w, 0, ~0ull);
}

// v with the lanes whose bit is set in take replaced by those of w (vpblendmb); the
// two compilers name the operation differently.
[[TX_AVX512, gnu::always_inline]] inline Bytes64 blend64(const Bytes64& v, const Bytes64& w,
                                                         unsigned long long take) {
#if defined(__clang__)
    return __builtin_ia32_selectb_512(take, w, v);
#else
    return __builtin_ia32_blendmb_512_mask(v, w, take);
#endif
}

// fold16 for 64 lanes.
[[TX_AVX512, gnu::always_inline]] inline void fold64(Bytes64& v) {
    typedef signed char Signed64 __attribute__((vector_size(64)));
    typedef unsigned char Unsigned64 __attribute__((vector_size(64)));
    const Signed64 moved =
        reinterpret_cast<Signed64>(reinterpret_cast<const Unsigned64&>(v) + static_cast<unsigned char>(31));
    const Bytes64 letters = reinterpret_cast<Bytes64>(moved < static_cast<signed char>(-128 + 26));
    v -= letters & static_cast<char>(32);
}

// The lanes of v whose bit is set in keep, packed toward lane 0 (vpcompressb); the
// lanes behind them are 0.
[[TX_AVX512, gnu::always_inline]] inline Bytes64 compress64(const Bytes64& v, unsigned long long keep) {
    return __builtin_ia32_compressqi512_mask(v, Bytes64{}, keep);
}

// The lanes of the 64 bytes from p on that lie among the first avail (all of them
// from 64 on); the others are 0 and not read, so that no byte past a text's storage is
// touched (a masked load). The two compilers type the pointer differently.
[[TX_AVX512, gnu::always_inline]] inline Bytes64 load_within64(const unsigned char* p, unsigned avail) {
    const unsigned long long lanes = avail >= 64 ? ~0ull : (1ull << avail) - 1;
#if defined(__clang__)
    return __builtin_ia32_loaddquqi512_mask(reinterpret_cast<const Bytes64*>(p), Bytes64{}, lanes);
#else
    return __builtin_ia32_loaddquqi512_mask(reinterpret_cast<const char*>(p), Bytes64{}, lanes);
#endif
}

// overwrite_text_ssse3 (ssse3.h) with 64 bytes a step: a short line is one step. It
// reads no byte past the storage (a block that would pass it is a masked load) and
// writes whole blocks, which end within the result room.
// For search texts of 1 to 4 bytes (false for others): each length is a function of
// its own, and more of them would cost the programs' size more than they gain.
bool overwrite_text_avx512(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                           unsigned n, const unsigned char* sought, unsigned k,
                           const unsigned char* replace);

// src[0..n) without the bytes c, as remove_bytes_ssse3 does, 64 bytes a step first.
unsigned long remove_bytes_avx512(unsigned char* dst, const unsigned char* src, unsigned long n,
                                  unsigned long readable, unsigned char c, unsigned long& done);

// replace_lines_avx2 for a search text of 1 to kShortReplaceMost bytes that cannot
// overlap itself and a replacement no longer, without a branch on the bytes: every
// start of the 64 from a step on found by a compare of a whole block for each byte of
// the search text, the replacement put in lane by lane, the rest of each occurrence
// taken out by the compress. It reads up to 64 bytes past n and writes up to 64 past
// the result. Longer search texts cost more compares than the starts that the first
// and the last byte leave to look at (measured: 8 bytes lose on short lines).
constexpr unsigned kShortReplaceMost = 4;
unsigned long replace_short_avx512(unsigned char* dst, const unsigned char* src, unsigned long n,
                                   const RunReplace& job);

// scan_run (sse2.h), 64 bytes a step with mask compares.
unsigned long scan_run_avx512(const unsigned char* base, unsigned long start, unsigned long limit,
                              unsigned char end, bool pair, unsigned char stop, unsigned long max_len);

#endif
