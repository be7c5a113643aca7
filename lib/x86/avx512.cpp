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

namespace {

template <bool Folded>
[[TX_AVX512]] unsigned long replace_short64(unsigned char* dst, const unsigned char* src,
                                            unsigned long n, const RunReplace& job) {
    const unsigned k = job.k, r = job.r;
    Bytes64 want[kShortReplaceMost], put[kShortReplaceMost];
    for (unsigned j = 0; j < k; ++j) want[j] = Bytes64{} + static_cast<char>(job.sought[j]);
    for (unsigned j = 0; j < r; ++j) put[j] = Bytes64{} + static_cast<char>(job.replace[j]);
    unsigned long long before = 0;  // the starts among the 64 bytes before
    unsigned long out = 0;          // the bytes written to dst
    for (unsigned long i = 0; i < n; i += 64) {
        const unsigned long left = n - i;  // the run's bytes from i on
        // The starts of occurrences that lie wholly in the run; occurrences cannot
        // overlap, so each is one.
        unsigned long long starts = 0;
        if (left >= k) {
            starts = ~0ull;
            for (unsigned j = 0; j < k; ++j) {
                Bytes64 v;
                load64(v, src + i + j);
                if (Folded) fold64(v);
                starts &= equal_lanes64(v, want[j]);
            }
            if (left - k + 1 < 64) starts &= (1ull << (left - k + 1)) - 1;
        }
        // The starts here above those of the block before: bit 64 + q of the window is
        // lane q, and a lane j places behind a start is the window shifted by j.
        const unsigned __int128 window = static_cast<unsigned __int128>(starts) << 64 | before;
        Bytes64 v;
        load64(v, src + i);
        for (unsigned j = 0; j < r; ++j) {
            v = blend64(v, put[j], static_cast<unsigned long long>((window << j) >> 64));
        }
        // The lanes from r to k behind each start go: the difference of the two shifted
        // windows sets just those, as the occurrences do not overlap.
        if (r == k) {
            store64(dst + out, v);
            out += left < 64 ? left : 64;
        } else {
            unsigned long long keep =
                ~static_cast<unsigned long long>(((window << k) - (window << r)) >> 64);
            if (left < 64) keep &= (1ull << left) - 1;
            store64(dst + out, compress64(v, keep));
            out += static_cast<unsigned long>(__builtin_popcountll(keep));
        }
        before = starts;
    }
    return out;
}

}  // namespace

unsigned long replace_short_avx512(unsigned char* dst, const unsigned char* src, unsigned long n,
                                   const RunReplace& job) {
    return job.folded ? replace_short64<true>(dst, src, n, job) : replace_short64<false>(dst, src, n, job);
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
