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

// Copies the n bytes at src to dst in blocks of 64, the last one passing their end;
// returns n.
[[TX_AVX512, gnu::always_inline]] inline unsigned long copy_blocks64(unsigned char* dst,
                                                                   const unsigned char* src,
                                                                   unsigned long n) {
    for (unsigned long j = 0; j < n; j += 64) {
        Bytes64 v;
        load64(v, src + j);
        store64(dst + j, v);
    }
    return n;
}

// The starts among the 64 bytes at p where the first and the last byte of a search
// text of k bytes match (folded or not).
template <bool Folded>
[[TX_AVX512, gnu::always_inline]] inline unsigned long long ends_match64(const unsigned char* p, unsigned k,
                                                                        const Bytes64& first,
                                                                        const Bytes64& last) {
    Bytes64 a, b;
    load64(a, p);
    load64(b, p + k - 1);
    if (Folded) fold64(a), fold64(b);
    return equal_lanes64(a, first) & equal_lanes64(b, last);
}

// One start of overwrite_run_avx512: the lowest of starts (none left: 64, which takes
// the block's first byte and writes nothing) compared whole and, where the search text
// stands there, its k bytes overwritten by a masked store; without a branch.
[[TX_AVX512, gnu::always_inline]] inline void overwrite_start64(unsigned char* dst, const unsigned char* src,
                                                                unsigned long i,
                                                                unsigned long long& starts,
                                                                const Bytes16& want, unsigned used,
                                                                const Bytes64& put) {
    const unsigned bit = starts != 0 ? static_cast<unsigned>(__builtin_ctzll(starts)) : 64;
    starts &= starts - 1;
    const unsigned long at = i + (bit & 63);
    const bool found = bit < 64 && (lane_mask16(load16(src + at) == want) & used) == used;
    const unsigned long long lanes = found ? used : 0;
#if defined(__clang__)
    __builtin_ia32_storedquqi512_mask(reinterpret_cast<Bytes64*>(dst + at), put, lanes);
#else
    __builtin_ia32_storedquqi512_mask(reinterpret_cast<char*>(dst + at), put, lanes);
#endif
}

// last_occurrence32 (avx2.cpp), 64 starts a step.
template <bool Folded>
[[TX_AVX512]] unsigned long last_occurrence64(const unsigned char* src, unsigned long line,
                                              unsigned long stop_at, const unsigned char* sought,
                                              unsigned k, const Bytes64& first, const Bytes64& last) {
    if (stop_at - line < k) return 0;
    for (unsigned long top = stop_at - k + 1; top > line;) {  // behind the starts left
        const unsigned long low = top - line >= 64 ? top - 64 : line;
        unsigned long long m = ends_match64<Folded>(src + low, k, first, last);
        if (top - low < 64) m &= (1ull << (top - low)) - 1;
        for (; m != 0; m &= ~(1ull << (63 - __builtin_clzll(m)))) {
            const unsigned long at = low + 63 - static_cast<unsigned>(__builtin_clzll(m));
            if (k <= 2 || same_bytes<Folded>(src + at, sought, k)) return at + 1;
        }
        top = low;
    }
    return 0;
}

// keep_lines32 (avx2.cpp), 64 bytes a step.
template <bool Folded>
[[TX_AVX512]] unsigned long keep_lines64(unsigned char* dst, const unsigned char* src,
                                         unsigned long n, const RunKeep& job) {
    const unsigned k = job.k;
    unsigned char sought[255 + 16] = {};
    __builtin_memcpy(sought, job.sought, k);
    const Bytes64 first = Bytes64{} + static_cast<char>(sought[0]);
    const Bytes64 last = Bytes64{} + static_cast<char>(sought[k - 1]);
    unsigned long put = 0;    // the bytes written to dst
    unsigned long line = 0;   // where the line under way starts in src
    unsigned long found = 0;  // where its occurrence starts, and 1 more; 0 for none yet
    for (unsigned long i = 0; i < n; i += 64) {
        Bytes64 a;
        load64(a, src + i);
        unsigned long long ends = equal_mask64(a, job.line_stop);
        if (n - i < 64) ends &= (1ull << (n - i)) - 1;
        unsigned long long starts = 0;
        if (!job.last && i + k <= n && (found == 0 || ends != 0)) {
            starts = ends_match64<Folded>(src + i, k, first, last);
        }
        for (;;) {
            // The starts before the next line stop in these 64 bytes belong to the line
            // under way: its first occurrence among them, if none is found yet.
            const unsigned long long before = ends != 0 ? (ends & (0ull - ends)) - 1 : ~0ull;
            if (found == 0) {
                for (unsigned long long here = starts & before; here != 0; here &= here - 1) {
                    const unsigned long at = i + static_cast<unsigned>(__builtin_ctzll(here));
                    if (at + 1 >= line + job.start_pos && at + k <= n &&
                        (k <= 2 || same_bytes<Folded>(src + at, sought, k))) {
                        found = at + 1;
                        break;
                    }
                }
            }
            if (ends == 0) break;
            // The line ends: its part, then the line end.
            const unsigned long at = i + static_cast<unsigned>(__builtin_ctzll(ends));
            if (job.last) found = last_occurrence64<Folded>(src, line, at, sought, k, first, last);
            if (found != 0) {
                const unsigned long occurrence = found - 1;
                if (job.after) {
                    const unsigned long from = occurrence + (job.included ? 0 : k);
                    put += copy_blocks64(dst + put, src + from, at - from);
                } else {
                    const unsigned long to = occurrence + (job.included ? k : 0);
                    put += copy_blocks64(dst + put, src + line, to - line);
                }
            }
            dst[put] = src[at];
            dst[put + 1] = src[at + 1];
            put += job.end_length;
            line = at + job.end_length;
            found = 0;
            starts &= ~(before | (ends & (0ull - ends)));
            ends &= ends - 1;
        }
    }
    return put;
}

constexpr unsigned kStorage = 255;  // a text's storage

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
            const unsigned at = i + j;
            starts &= equal_lanes64(load_within64(scan + at, at < kStorage ? kStorage - at : 0), want[j]);
        }
        if (i <= last_start && last_start - i < 63) starts &= (2ull << (last_start - i)) - 1;
        // The lanes J places behind a start are the window shifted by J (bit 64 + q of
        // the window is lane q).
        const unsigned __int128 window = static_cast<unsigned __int128>(starts) << 64 | before;
        Bytes64 v = load_within64(src + i, n - i);
        for (unsigned j = 0; j < K; ++j) {
            v = blend64(v, put[j], static_cast<unsigned long long>((window << j) >> 64));
        }
        store_within64(dst + i, v, n - i);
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

[[TX_AVX512]] void overwrite_run_avx512(unsigned char* dst, const unsigned char* src, unsigned long n,
                                        const unsigned char* sought, unsigned k,
                                        const unsigned char* replace) {
    __builtin_memcpy(dst, src, n);
    if (k > n) return;
    unsigned char want_bytes[16] = {}, put_bytes[64] = {};
    __builtin_memcpy(want_bytes, sought, k);
    __builtin_memcpy(put_bytes, replace, k);
    const Bytes16 want = load16(want_bytes);
    Bytes64 put;
    load64(put, put_bytes);
    const unsigned used = k >= 16 ? 0xFFFFu : (1u << k) - 1;
    const Bytes64 first = Bytes64{} + static_cast<char>(sought[0]);
    const Bytes64 last = Bytes64{} + static_cast<char>(sought[k - 1]);
    const unsigned long starts_end = n - k + 1;  // the starts whose text lies within n
    for (unsigned long i = 0; i < starts_end; i += 64) {
        unsigned long long starts = ends_match64<false>(src + i, k, first, last);
        if (starts_end - i < 64) starts &= (1ull << (starts_end - i)) - 1;
        if (starts == 0) continue;
        // Four starts without a branch, where the text stands densely; then the rest.
        // Occurrences cannot overlap, so each stands where it is found.
        for (unsigned t = 0; t < 4; ++t) overwrite_start64(dst, src, i, starts, want, used, put);
        while (starts != 0) overwrite_start64(dst, src, i, starts, want, used, put);
    }
}

unsigned long keep_lines_avx512(unsigned char* dst, const unsigned char* src, unsigned long n,
                                const RunKeep& job) {
    return job.folded ? keep_lines64<true>(dst, src, n, job) : keep_lines64<false>(dst, src, n, job);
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
