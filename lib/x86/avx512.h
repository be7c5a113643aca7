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

// The lanes of v whose bit is set in keep, packed toward lane 0 (vpcompressb); the
// lanes behind them are 0.
[[TX_AVX512, gnu::always_inline]] inline Bytes64 compress64(const Bytes64& v, unsigned long long keep) {
    return __builtin_ia32_compressqi512_mask(v, Bytes64{}, keep);
}

// src[0..n) without the bytes c, as remove_bytes_ssse3 does, 64 bytes a step first.
unsigned long remove_bytes_avx512(unsigned char* dst, const unsigned char* src, unsigned long n,
                                  unsigned long readable, unsigned char c, unsigned long& done);

// scan_run (sse2.h), 64 bytes a step with mask compares.
unsigned long scan_run_avx512(const unsigned char* base, unsigned long start, unsigned long limit,
                              unsigned char end, bool pair, unsigned char stop, unsigned long max_len);

#endif
