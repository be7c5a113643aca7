// The vector layer's door for the string helpers: each kernel runs where the processor
// has its instruction set, and none runs without TX_VECTORS. Every entry does a part of
// the work (all, some or none) and says how much; the helper's plain loop, beside the
// call, does the rest, so the plain code is the whole of it on DOS, in a build with the
// speed paths off, and where a test withholds the instruction sets.
#pragma once

#include "avx512.h"

// c removed from src[0..n) into dst, as far as a kernel goes: returns how many bytes
// it kept and sets done to how many of the n it looked at. readable: how many bytes
// from src on may be read (at least n). Writes up to 16 bytes past the kept ones, or up
// to n, whichever is further.
inline unsigned long remove_bytes_fast(unsigned char* dst, const unsigned char* src,
                                       unsigned long n, unsigned long readable, unsigned char c,
                                       unsigned long& done) {
#if TX_VECTORS
    if (cpu_has(kEveryInstructionSet)) return remove_bytes_avx512(dst, src, n, readable, c, done);
    if (cpu_has(kSsse3 | kAvx2)) return remove_bytes_avx2(dst, src, n, readable, c, done);
    if (cpu_has(kSsse3)) return remove_bytes_ssse3(dst, src, n, readable, c, done);
#else
    (void)dst, (void)src, (void)n, (void)readable, (void)c;
#endif
    done = 0;
    return 0;
}

// scan_run (sse2.h) with 64-byte mask compares or 32-byte vectors where the processor
// has them.
inline unsigned long scan_run_fast(const unsigned char* base, unsigned long start, unsigned long limit,
                                   unsigned char end, bool pair, unsigned char stop,
                                   unsigned long max_len) {
#if TX_VECTORS
    if (cpu_has(kEveryInstructionSet)) return scan_run_avx512(base, start, limit, end, pair, stop, max_len);
    if (cpu_has(kSsse3 | kAvx2)) return scan_run_avx2(base, start, limit, end, pair, stop, max_len);
#endif
    return scan_run(base, start, limit, end, pair, stop, max_len);
}

// replace_short_avx512 where it takes the job and the processor has AVX-512, else
// replace_lines_avx2 where it has AVX2: true, with the result's length in put, when a
// kernel did the work.
inline bool replace_lines_fast(unsigned char* dst, const unsigned char* src, unsigned long n,
                               const RunReplace& job, unsigned long& put) {
#if TX_VECTORS
    if (job.k <= kShortReplaceMost && job.r <= job.k && !job.overlaps && cpu_has(kEveryInstructionSet)) {
        put = replace_short_avx512(dst, src, n, job);
        return true;
    }
    if (cpu_has(kSsse3 | kAvx2)) {
        put = replace_lines_avx2(dst, src, n, job);
        return true;
    }
#else
    (void)dst, (void)src, (void)n, (void)job, (void)put;
#endif
    return false;
}

// Whether keep_lines_fast has a kernel on this processor; it must not be called
// where it has none.
inline bool keeps_lines_fast() {
#if TX_VECTORS
    return cpu_has(kSsse3 | kAvx2);
#else
    return false;
#endif
}

// keep_lines_avx2, on processors with AVX-512 too: its 64 bytes a step as two vectors
// measured a draw beside mask compares of 64 lanes.
inline unsigned long keep_lines_fast(unsigned char* dst, const unsigned char* src, unsigned long n,
                                     const RunKeep& job) {
#if TX_VECTORS
    return keep_lines_avx2(dst, src, n, job);
#else
    (void)dst, (void)src, (void)n, (void)job;
    return 0;
#endif
}

// A text's characters src[0..n) with every occurrence in scan of a search text of k
// bytes (1 to 8, not overlapping itself, k <= n) overwritten by a replacement of the
// same length, written to dst (a result room); true when a kernel did it.
inline bool overwrite_text_fast(unsigned char* dst, const unsigned char* src,
                                const unsigned char* scan, unsigned n, const unsigned char* sought,
                                unsigned k, const unsigned char* replace) {
#if TX_VECTORS
    if (cpu_has(kEveryInstructionSet) && overwrite_text_avx512(dst, src, scan, n, sought, k, replace)) {
        return true;
    }
    if (cpu_has(kSsse3 | kAvx2)) return overwrite_text_avx2(dst, src, scan, n, sought, k, replace);
    if (cpu_has(kSsse3)) return overwrite_text_ssse3(dst, src, scan, n, sought, k, replace);
#else
    (void)dst, (void)src, (void)scan, (void)n, (void)sought, (void)k, (void)replace;
#endif
    return false;
}

// The same for src[0..n) of any length and k up to 16, read up to 64 bytes past n and
// written up to 48; folded (sought upper-cased): the occurrences found without regard
// to the case of their letters. True when a kernel did it.
inline bool overwrite_run_fast(unsigned char* dst, const unsigned char* src, unsigned long n,
                               const unsigned char* sought, unsigned k,
                               const unsigned char* replace, bool folded) {
#if TX_VECTORS
    if (cpu_has(kSsse3 | kAvx2)) return overwrite_run_avx2(dst, src, n, sought, k, replace, folded);
#else
    (void)dst, (void)src, (void)n, (void)sought, (void)k, (void)replace, (void)folded;
#endif
    return false;
}

// src[0..n) with the letters a to z made upper case, written to dst, 16 bytes a step
// (SSE2) and without reading or writing past n; true when it did, which it does
// where n is 16 or more (the last step overlaps the one before).
inline bool upper_bytes_fast(unsigned char* dst, const unsigned char* src, unsigned long n) {
#if TX_VECTORS
    if (n < 16) return false;
    unsigned long i = 0;
    for (; i + 16 <= n; i += 16) store16(dst + i, fold16(load16(src + i)));
    if (i < n) store16(dst + n - 16, fold16(load16(src + n - 16)));
    return true;
#else
    (void)dst, (void)src, (void)n;
    return false;
#endif
}

// The position (from 1) of the last byte c in p[0..n), looked for 16 bytes a step from
// the end (SSE2) while whole blocks remain; 0 with rest set to how many bytes at the
// start are still to be looked at (all n without vectors).
inline unsigned last_byte_fast(unsigned char c, const unsigned char* p, unsigned n, unsigned& rest) {
#if TX_VECTORS
    unsigned i = n;
    for (; i >= 16; i -= 16) {
        const unsigned m = match_mask16(p + i - 16, c, c);
        if (m != 0) return i - 16 + (31 - static_cast<unsigned>(__builtin_clz(m))) + 1;
    }
    rest = i;
#else
    (void)c, (void)p;
    rest = n;
#endif
    return 0;
}
