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
    // Each byte of the search text as it is looked for (sought_byte, sse2.h).
    Bytes64 want[kShortReplaceMost], low[kShortReplaceMost], put[kShortReplaceMost];
    for (unsigned j = 0; j < k; ++j) {
        const SoughtByte s = sought_byte(job.sought[j], Folded);
        want[j] = Bytes64{} + s.byte;
        low[j] = Bytes64{} + s.low;
    }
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
                if (Folded) v |= low[j];
                starts &= equal_lanes64(v, want[j]);
            }
            if (left - k + 1 < 64) starts &= (1ull << (left - k + 1)) - 1;
        }
        // The lanes j places behind the starts, here and of the block before: the
        // first r take the replacement's bytes, those up to k go.
        Bytes64 v;
        load64(v, src + i);
        unsigned long long gone = 0;
        for (unsigned j = 0; j < kShortReplaceMost; ++j) {
            const unsigned long long behind = j == 0 ? starts : starts << j | before >> (64 - j);
            if (j < r) {
                v = blend64(v, put[j], behind);
            } else if (j < k) {
                gone |= behind;
            }
        }
        if (r == k) {
            store64(dst + out, v);
            out += left < 64 ? left : 64;
        } else {
            unsigned long long keep = ~gone;
            if (left < 64) keep &= (1ull << left) - 1;
            store64(dst + out, compress64(v, keep));
            out += static_cast<unsigned long>(__builtin_popcountll(keep));
        }
        before = starts;
    }
    return out;
}

// The 64 bytes of a text's storage from offset at on (p: the storage at at): one load
// where they lie within it, a masked one for a block that passes its end (a masked
// load costs several times a plain one).
[[TX_AVX512, gnu::always_inline]] inline Bytes64 load_in_storage64(const unsigned char* p, unsigned at) {
    if (at + 64 <= kStorage) {
        Bytes64 v;
        load64(v, p);
        return v;
    }
    return load_within64(p, at < kStorage ? kStorage - at : 0);
}

// overwrite_text_avx512 for a search text of K bytes.
template <unsigned K>
[[TX_AVX512]] void overwrite_text64(unsigned char* dst, const unsigned char* src,
                                    const unsigned char* scan, unsigned n, const unsigned char* sought,
                                    const unsigned char* replace) {
    Bytes64 want[K], put[K];
    for (unsigned j = 0; j < K; ++j) {
        want[j] = Bytes64{} + static_cast<char>(sought[j]);
        put[j] = Bytes64{} + static_cast<char>(replace[j]);
    }
    const unsigned last_start = n - K;
    unsigned long long before = 0;  // the starts among the 64 bytes before
    for (unsigned i = 0; i < n; i += 64) {
        // The starts of whole occurrences; a lane read past the storage is 0, and it is
        // no start, as no occurrence passes n.
        unsigned long long starts = i <= last_start ? ~0ull : 0;
        for (unsigned j = 0; j < K && starts != 0; ++j) {
            starts &= equal_lanes64(load_in_storage64(scan + i + j, i + j), want[j]);
        }
        if (i <= last_start && last_start - i < 63) starts &= (2ull << (last_start - i)) - 1;
        // The lanes J places behind a start are the window shifted by J (bit 64 + q of
        // the window is lane q).
        const unsigned __int128 window = static_cast<unsigned __int128>(starts) << 64 | before;
        Bytes64 v = load_in_storage64(src + i, i);
        for (unsigned j = 0; j < K; ++j) {
            v = blend64(v, put[j], static_cast<unsigned long long>((window << j) >> 64));
        }
        // The whole block: the last one (from 192 on) ends within the result room.
        store64(dst + i, v);
        before = starts;
    }
}

}  // namespace

bool overwrite_text_avx512(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                           unsigned n, const unsigned char* sought, unsigned k,
                           const unsigned char* replace) {
    switch (k) {
        case 1: overwrite_text64<1>(dst, src, scan, n, sought, replace); return true;
        case 2: overwrite_text64<2>(dst, src, scan, n, sought, replace); return true;
        case 3: overwrite_text64<3>(dst, src, scan, n, sought, replace); return true;
        case 4: overwrite_text64<4>(dst, src, scan, n, sought, replace); return true;
        default: return false;
    }
}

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
        if (!run_step64(at, ends, bad, step, max_len, line)) return line;
    }
    return line;
}

#endif
