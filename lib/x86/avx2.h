// AVX2: 32-byte vectors. Used only where cpu_has(kAvx2); without TX_VECTORS nothing
// here is compiled.
#pragma once

#include "ssse3.h"

#if TX_VECTORS
typedef char Bytes32 __attribute__((vector_size(32)));

[[gnu::target("avx2"), gnu::always_inline]] inline void load32(Bytes32& v, const unsigned char* p) {
    __builtin_memcpy(&v, p, 32);
}

[[gnu::target("avx2"), gnu::always_inline]] inline void store32(unsigned char* p,
                                                                const Bytes32& v) {
    __builtin_memcpy(p, &v, 32);
}

// One bit for each lane of a compare's result, lane 0 the lowest (vpmovmskb).
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned lane_mask32(const Bytes32& v) {
    return static_cast<unsigned>(__builtin_ia32_pmovmskb256(v));
}

// sought_byte (sse2.h) in 32 lanes.
struct SoughtByte32 {
    Bytes32 low;
    Bytes32 byte;
};

[[gnu::target("avx2"), gnu::always_inline]] inline SoughtByte32 sought_byte32(unsigned char c,
                                                                            bool folded) {
    const SoughtByte s = sought_byte(c, folded);
    SoughtByte32 b;
    b.low = Bytes32{} + s.low;
    b.byte = Bytes32{} + s.byte;
    return b;
}

// The lanes of v that hold b, as a compare's result.
template <bool Folded>
[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 holds32(const Bytes32& v, const SoughtByte32& b) {
    if constexpr (Folded) {
        return reinterpret_cast<Bytes32>((v | b.low) == b.byte);
    } else {
        return reinterpret_cast<Bytes32>(v == b.byte);
    }
}

// src[0..n) without the bytes c, as remove_bytes_ssse3 does, 64 bytes a step first.
unsigned long remove_bytes_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                                unsigned long readable, unsigned char c, unsigned long& done);

// src[0..n) with every occurrence of job's search text replaced by its replacement,
// left to right and resuming behind each, written to dst; returns how many bytes. With
// a longer replacement src is whole lines, and a line's result is cut at 255
// characters. It looks at 64 starts a step (two vectors) where the first and the last
// byte match, compares 16 bytes a step, and copies in blocks of 32: it reads up to 64
// bytes past n, and writes up to 32 past the result (a cut line's whole result before
// it is cut).
unsigned long replace_lines_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                                 const RunReplace& job);

// The parts of the lines of src[0..n), whole lines, that job keeps, each with its line
// end, written to dst; returns how many bytes. It looks at 64 bytes a step (two
// vectors) for line stops and for starts where the first and the last byte match: it
// reads up to 64 bytes past n and writes up to 32 past the result.
unsigned long keep_lines_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                              const RunKeep& job);

// overwrite_text_ssse3 with 32 bytes a step; the last block, which would pass the
// storage, read from the blocks that end at its end.
bool overwrite_text_avx2(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                         unsigned n, const unsigned char* sought, unsigned k,
                         const unsigned char* replace);

// The longest search text that the overwrite kernels of runs find by a compare of a
// whole block for each of its bytes; longer ones (up to 16) are found by their first
// and last byte, each start compared whole.
constexpr unsigned kOverwriteByBlocksMost = 4;

// src[0..n) of any length with every occurrence of a search text of k bytes (1 to 16,
// not overlapping itself) overwritten by a replacement of the same length, written to
// dst: up to 4 bytes 32 a step without a branch on the bytes, longer ones copied a
// block ahead of each start where the first and the last byte match (64 starts a
// step), which is compared whole and overwritten. Folded (sought upper-cased): its
// occurrences found without regard to the case of their letters. It reads up to 64
// bytes past n and writes up to 48. False for a k it does not take.
bool overwrite_run_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                        const unsigned char* sought, unsigned k, const unsigned char* replace,
                        bool folded);

// scan_run (sse2.h), 64 bytes a step as two vectors.
unsigned long scan_run_avx2(const unsigned char* base, unsigned long start, unsigned long limit,
                            unsigned char end, bool pair, unsigned char stop, unsigned long max_len);

#endif
