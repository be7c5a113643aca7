// The kernels that need 64-byte vectors (AVX-512 F, BW and VBMI2).
#include "avx512.h"

#if TX_VECTORS

[[TX_AVX512]] unsigned long remove_bytes_avx512(unsigned char* dst, const unsigned char* src,
                                                unsigned long n, unsigned long readable,
                                                unsigned char c, unsigned long& done) {
    unsigned long kept = 0;
    unsigned long i = 0;
    // Each store ends at dst + kept + 64, never past dst + i + 64 <= dst + n.
    for (; i + 64 <= n; i += 64) {
        Bytes64 v;
        load64(v, src + i);
        const unsigned long long keep = ~equal_mask64(v, c);
        store64(dst + kept, compress64(v, keep));
        kept += static_cast<unsigned long>(__builtin_popcountll(keep));
    }
    unsigned long rest = 0;
    kept += remove_bytes_avx2(dst + kept, src + i, n - i, readable - i, c, rest);
    done = i + rest;
    return kept;
}

[[TX_AVX512]] unsigned long scan_run_avx512(const unsigned char* base, unsigned long start,
                                            unsigned long limit, unsigned char end, bool pair,
                                            unsigned char stop, unsigned long max_len) {
    const unsigned long step = pair ? 2 : 1;  // from a line's end byte to the next line
    unsigned long line = start;  // where the line under way starts
    for (unsigned long at = start; at + 64 < limit; at += 64) {
        Bytes64 v;
        load64(v, base + at);
        unsigned long long ends = equal_mask64(v, end);
        unsigned long long bad = 0;
        if (pair) {
            // A CR without its LF or the stop byte ends the run before its line.
            Bytes64 next;
            load64(next, base + at + 1);
            bad = (ends & ~equal_mask64(next, 10)) | equal_mask64(v, stop);
        }
        if (bad != 0) ends &= (bad & (0 - bad)) - 1;
        if (ends != 0) {
            // Only the first end here can end a line begun before these 64 bytes.
            if (at + static_cast<unsigned long>(__builtin_ctzll(ends)) - line > max_len) return line;
            line = at + 63 + step - static_cast<unsigned long>(__builtin_clzll(ends));
        } else if (at + 64 - line > max_len) {
            return line;
        }
        if (bad != 0) return line;
    }
    return line;
}

#endif
