// The kernels that need 32-byte vectors (AVX2).
#include "avx2.h"

#include "lanes.h"

#if TX_VECTORS

namespace {

// The 64 bytes at src written to dst without those whose bit is set in gone, each 16
// packed by the byte shuffle; returns how many are kept. Where none go (a rare
// character) they are copied as they are.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned long put_kept64(
    unsigned char* dst, const unsigned char* src, unsigned long long gone) {
    if (gone == 0) {
        __builtin_memcpy(dst, src, 64);
        return 64;
    }
    unsigned long n = 0;
    for (unsigned k = 0; k < 64; k += 16)
        n += pack16(dst + n, src + k, static_cast<unsigned>(gone >> k & 0xFFFFu));
    return n;
}

// The starts of occurrences of K bytes among the 32 from p, each byte of the search
// text as want holds it (folded: without regard to the case of a letter).
template <unsigned K, bool Folded = false>
[[gnu::target("avx2"), gnu::always_inline]] inline Bytes32 starts32(const unsigned char* p,
                                                                    const SoughtByte32* want) {
    Bytes32 all = ~Bytes32{};
    for (unsigned j = 0; j < K; ++j) {
        Bytes32 v;
        load32(v, p + j);
        all &= holds32<Folded>(v, want[j]);
    }
    return all;
}

template <unsigned K>
struct Overwrite32 {
    SoughtByte32 want[K];
    Bytes32 put[K];
};

template <unsigned K, bool Folded = false>
[[gnu::target("avx2"), gnu::always_inline]] inline void overwrite_lanes32(
    Overwrite32<K>& o, const unsigned char* sought, const unsigned char* replace) {
    for (unsigned j = 0; j < K; ++j) {
        o.want[j] = sought_byte32(sought[j], Folded);
        o.put[j] = Bytes32{} + static_cast<char>(replace[j]);
    }
}

// overwrite_text_avx2 for a search text of K bytes.
template <unsigned K>
[[gnu::target("avx2")]] void overwrite_text32(unsigned char* dst, const unsigned char* src,
                                              const unsigned char* scan, unsigned n,
                                              const unsigned char* sought,
                                              const unsigned char* replace) {
    Overwrite32<K> o;
    overwrite_lanes32<K>(o, sought, replace);
    const unsigned last_start = n - K;
    const Bytes32 lane = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    // The last block, from 224 on, would read past the storage: its starts and bytes
    // are read from the blocks that end at the storage's end, their lanes moved down.
    constexpr unsigned kLast = kStorage / 32 * 32;
    static_assert(kLast + 31 + K > kStorage && kLast + 32 > kStorage && kLast >= K);
    Bytes32 before = {};
    // The starts past the last one are dropped; a block with none still takes the end
    // of an occurrence begun before it.
    for (unsigned i = 0; i < n; i += 32) {
        const bool last = i == kLast;
        Bytes32 cur = {};
        if (i <= last_start) {
            if (last) {
                cur = starts32<K>(scan + kLast - K, o.want);
                lanes_down<K>(cur, Lanes32{});
            } else {
                cur = starts32<K>(scan + i, o.want);
            }
            if (last_start - i < 31) cur &= lane <= static_cast<char>(last_start - i);
        }
        Bytes32 out;
        if (last) {
            load32(out, src + kLast - 1);
            lanes_down<1>(out, Lanes32{});
        } else {
            load32(out, src + i);
        }
        put_lanes<0, K>(out, cur, before, o.put, Lanes32{});
        store32(dst + i, out);
        before = cur;
    }
}

// overwrite_run_avx2 for a search text of K bytes (up to kOverwriteByBlocksMost), 32
// bytes a step and without a branch on the bytes, as overwrite_text_avx2 does; Folded:
// found without regard to the case of its letters.
template <unsigned K, bool Folded>
[[gnu::target("avx2")]] void overwrite_run32(unsigned char* dst, const unsigned char* src,
                                             unsigned long n, const unsigned char* sought,
                                             const unsigned char* replace) {
    Overwrite32<K> o;
    overwrite_lanes32<K, Folded>(o, sought, replace);
    Bytes32 before = {};
    // The starts of occurrences that lie within n: the bytes behind n may continue one
    // that begins before it.
    const unsigned long starts_end = n >= K ? n - K + 1 : 0;
    const Bytes32 lane = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    for (unsigned long i = 0; i < n; i += 32) {
        Bytes32 cur = starts32<K, Folded>(src + i, o.want);
        if (starts_end <= i) {
            cur = Bytes32{};
        } else if (starts_end - i < 32) {
            cur &= reinterpret_cast<Bytes32>(lane < static_cast<char>(starts_end - i));
        }
        Bytes32 out;
        load32(out, src + i);
        put_lanes<0, K>(out, cur, before, o.put, Lanes32{});
        store32(dst + i, out);
        before = cur;
    }
}

// The last bytes of a run, fewer than a block, copied once.
[[gnu::noinline, gnu::cold]] void copy_last_bytes32(unsigned char* dst, const unsigned char* src, unsigned long n) {
    __builtin_memcpy(dst, src, n);
}

// overwrite_run_avx2 for a search text of 5 to 16 bytes: each start where the first
// and the last byte match (64 starts a step, as two vectors) compared whole and, where
// the text stands, its 16 bytes written from src with the text overwritten, which the
// later starts rewrite the same where they overlap. Beyond 4 bytes the compares of a
// whole block for each byte cost more than the starts left to look at, even where the
// text occurs every 19 bytes (measured: 8 bytes, 2.5 times as fast on 20 to 80
// characters, 1.4 on 250). The bytes are copied a block ahead of the starts looked at,
// so that an occurrence overwritten across a block's end is not copied over again, and
// each byte is passed once. Occurrences cannot overlap, so each stands where it is
// found. folded: found without regard to the case of their letters (sought
// upper-cased), each byte as sought_byte looks for it, the bytes around them kept as
// they are; one function for both, as the OR of a compare costs less than the size
// of another.
[[gnu::target("avx2")]] void overwrite_run_long(unsigned char* dst, const unsigned char* src,
                                                unsigned long n, const unsigned char* sought,
                                                unsigned k, const unsigned char* replace, bool folded) {
    if (k > n) {
        __builtin_memcpy(dst, src, n);
        return;
    }
    // The 64 bytes from at on (those before n, where fewer are left) copied.
    auto copy_block = [&](unsigned long at) __attribute__((target("avx2"), always_inline)) {
        if (n - at >= 64) {
            Bytes32 v, w;
            load32(v, src + at);
            load32(w, src + at + 32);
            store32(dst + at, v);
            store32(dst + at + 32, w);
        } else {
            copy_last_bytes32(dst + at, src + at, n - at);
        }
    };
    copy_block(0);
    unsigned char text_bytes[16] = {}, put_bytes[16] = {}, used_bytes[16] = {};
    __builtin_memcpy(text_bytes, sought, k);
    __builtin_memcpy(put_bytes, replace, k);
    __builtin_memset(used_bytes, 0xFF, k);
    const Bytes16 text = load16(text_bytes), put = load16(put_bytes), used = load16(used_bytes);
    // Each byte as sought_byte looks for it.
    const Bytes16 low = sought_low16(text, folded), want = text | low;
    const unsigned used_lanes = k >= 16 ? 0xFFFFu : (1u << k) - 1;
    const SoughtByte32 first = sought_byte32(sought[0], folded), last = sought_byte32(sought[k - 1], folded);
    // The starts whose text lies within n, 64 a step as two vectors; as k is at most 16,
    // the block behind the last start's holds the last bytes.
    const unsigned long starts_end = n - k + 1;
    for (unsigned long i = 0; i < starts_end; i += 64) {
        if (i + 64 < n) copy_block(i + 64);
        Bytes32 a, b, a2, b2;
        load32(a, src + i);
        load32(b, src + i + k - 1);
        load32(a2, src + i + 32);
        load32(b2, src + i + 32 + k - 1);
        unsigned long long starts =
            lane_mask32(holds32<true>(a, first) & holds32<true>(b, last)) |
            static_cast<unsigned long long>(lane_mask32(holds32<true>(a2, first) & holds32<true>(b2, last))) << 32;
        if (starts_end - i < 64) starts &= (1ull << (starts_end - i)) - 1;
        while (starts != 0) {
            const unsigned long at = i + static_cast<unsigned>(__builtin_ctzll(starts));
            starts &= starts - 1;
            const Bytes16 v = load16(src + at);
            if ((lane_mask16((v | low) == want) & used_lanes) == used_lanes) store16(dst + at, (v & ~used) | put);
        }
    }
}

// Copies the n bytes at src to dst in blocks of 32, the last one passing their end;
// returns n.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned long copy_blocks32(unsigned char* dst,
                                                                             const unsigned char* src,
                                                                             unsigned long n) {
    for (unsigned long j = 0; j < n; j += 32) {
        Bytes32 v;
        load32(v, src + j);
        store32(dst + j, v);
    }
    return n;
}

// replace_lines_avx2, searching folded (Folded) and cutting lines (Cuts) or not;
// Exact: a search text of 1 or 2 bytes that cannot overlap itself, so that every start
// is an occurrence and none lies inside the one before, and a replacement of up to 32
// bytes, written as two blocks of 16.
template <bool Folded, bool Cuts, bool Exact = false>
[[gnu::target("avx2")]] unsigned long replace_lines32(unsigned char* dst, const unsigned char* src,
                                                      unsigned long n, const RunReplace& job) {
    const unsigned k = job.k, r = job.r;
    // The search text and the replacement with room behind them for whole 16-byte steps.
    unsigned char sought[kStorage + 16] = {}, replace[kStorage + 16];
    __builtin_memcpy(sought, job.sought, k);
    __builtin_memcpy(replace, job.replace, r);
    const SoughtByte32 first = sought_byte32(sought[0], Folded), last = sought_byte32(sought[k - 1], Folded);
    const Bytes32 stop = Bytes32{} + static_cast<char>(job.line_stop);
    const Bytes16 first_replace = load16(replace), second_replace = load16(replace + 16);
    const SoughtText text = sought_text(sought, k);
    // The last start whose text lies within n (none where n < k: no start is looked at).
    const unsigned long last_start = n - k;
    unsigned long rest = 0;  // the first byte of src not yet written
    unsigned char* out = dst;   // where the next byte of result goes
    unsigned char* line = dst;  // where the result of the line under way starts
    bool full = false;       // it has 255 characters already: the rest of the line is cut
    // 64 bytes a step, as two vectors: a step's masks of 64 bits halve the loops.
    for (unsigned long i = 0; i < n; i += 64) {
        Bytes32 a, a2;
        load32(a, src + i);
        load32(a2, src + i + 32);
        unsigned long long ends = 0;  // line stops, where lines are cut
        if (Cuts) {
            ends = lane_mask32(a == stop) | static_cast<unsigned long long>(lane_mask32(a2 == stop)) << 32;
            if (n - i < 64) ends &= (1ull << (n - i)) - 1;
        }
        // No start is looked for in the rest of a line whose result is full.
        unsigned long long starts = 0;
        if (i + k <= n && (!Cuts || !full || ends != 0)) {
            Bytes32 b, b2;
            load32(b, src + i + k - 1);
            load32(b2, src + i + 32 + k - 1);
            starts = lane_mask32(holds32<Folded>(a, first) & holds32<Folded>(b, last)) |
                     static_cast<unsigned long long>(
                         lane_mask32(holds32<Folded>(a2, first) & holds32<Folded>(b2, last)))
                         << 32;
            // None whose text would pass n.
            if (last_start - i < 63) starts &= (2ull << (last_start - i)) - 1;
        }
        // An occurrence, its start at, replaced: the bytes before it copied, the
        // replacement put behind them.
        auto take = [&](unsigned long at) __attribute__((target("avx2"), always_inline)) {
            const unsigned long gap = at - rest;
            store16(out, load16(src + rest));
            if (gap > 16) copy_blocks32(out + 16, src + rest + 16, gap - 16);
            out += gap;
            store16(out, first_replace);
            if (Exact) {
                store16(out + 16, second_replace);
            } else if (r > 16) {
                store16(out + 16, second_replace);
                if (r > 32) {
                    for (unsigned j = 32; j < r; j += 16) store16(out + j, load16(replace + j));
                }
            }
            out += r;
            rest = at + k;
        };
        // Where no line these 64 bytes touch can reach 255 characters of result, even
        // with every start an occurrence (the line under way began at line, and those
        // begun here are shorter), no line is cut here: the starts are taken in turn,
        // and only the last line stop here is looked at, for where its line's result
        // ends. So short lines cost the stops no events. Without cuts (no stops are
        // looked for) every block is taken so.
        if (!Cuts || !full) {
            const unsigned long copied = i + 64 > rest ? i + 64 - rest : 0;
            const unsigned char* const most =
                out + copied + static_cast<unsigned long>(__builtin_popcountll(starts)) * (r - k);
            if (!Cuts || most - line < kStorage) {
                // The last line stop here (64: none), until the line it ends is done.
                unsigned last_stop = ends != 0 ? 63 - static_cast<unsigned>(__builtin_clzll(ends)) : 64;
                for (unsigned long long m = starts; m != 0; m &= m - 1) {
                    const unsigned bit = static_cast<unsigned>(__builtin_ctzll(m));
                    const unsigned long at = i + bit;
                    if (bit > last_stop) {
                        // The line ended before this start: its result ends where its
                        // stop lands, behind every occurrence taken so far.
                        line = out + (i + last_stop - rest) + job.end_length;
                        last_stop = 64;
                    }
                    if (!Exact && at < rest) continue;
                    if (!Exact && k > 2 && !same_text<Folded>(src + at, text)) continue;
                    take(at);
                }
                if (last_stop < 64) line = out + (i + last_stop - rest) + job.end_length;
                continue;
            }
        }
        // The rest of a line whose result may reach 255 characters here: its starts
        // and the stops in turn.
        unsigned long long events = starts | ends;
        while (events != 0) {
            // A full line's starts are passed over up to its stop.
            if (full) events &= ~(((events & ends) & (0ull - (events & ends))) - 1);
            if (events == 0) break;
            const unsigned bit = static_cast<unsigned>(__builtin_ctzll(events));
            events &= events - 1;
            const unsigned long at = i + bit;
            if ((ends >> bit & 1u) != 0) {
                // The line's result is complete: cut at 255 characters, the line end
                // copied behind it as the next bytes.
                if (!full) out += copy_blocks32(out, src + rest, at - rest);
                rest = at;
                if (out - line > kStorage) out = line + kStorage;
                line = out + job.end_length;
                full = false;
                continue;
            }
            // A start inside the last occurrence, and with a longer replacement, any in
            // a line whose result is full.
            if ((!Exact && at < rest) || full) continue;
            if (!Exact && k > 2 && !same_text<Folded>(src + at, text)) continue;
            take(at);
            full = out - line >= kStorage;
        }
    }
    out += copy_blocks32(out, src + rest, n - rest);
    return static_cast<unsigned long>(out - dst);
}

// The last occurrence of text (first and last its first and last byte in every lane)
// in the line from src + line to src + stop_at, and 1 more, or 0: looked for 32 starts
// a step from the line's end, where the first and the last byte match.
template <bool Folded>
[[gnu::target("avx2")]] unsigned long last_occurrence32(const unsigned char* src, unsigned long line,
                                                        unsigned long stop_at, const SoughtText& text,
                                                        const SoughtByte32& first,
                                                        const SoughtByte32& last) {
    const unsigned k = text.k;
    if (stop_at - line < k) return 0;
    for (unsigned long top = stop_at - k + 1; top > line;) {  // behind the starts left
        const unsigned long low = top - line >= 32 ? top - 32 : line;
        Bytes32 a, b;
        load32(a, src + low);
        load32(b, src + low + k - 1);
        unsigned m = lane_mask32(holds32<Folded>(a, first) & holds32<Folded>(b, last));
        if (top - low < 32) m &= (1u << (top - low)) - 1;
        for (; m != 0; m &= ~(1u << (31 - __builtin_clz(m)))) {
            const unsigned long at = low + 31 - static_cast<unsigned>(__builtin_clz(m));
            if (k <= 2 || same_text<Folded>(src + at, text)) return at + 1;
        }
        top = low;
    }
    return 0;
}

// keep_lines_avx2, searching folded (Folded) or not.
template <bool Folded>
[[gnu::target("avx2")]] unsigned long keep_lines32(unsigned char* dst, const unsigned char* src,
                                                   unsigned long n, const RunKeep& job) {
    const unsigned k = job.k;
    unsigned char sought[kStorage + 16] = {};
    __builtin_memcpy(sought, job.sought, k);
    const SoughtByte32 first = sought_byte32(sought[0], Folded), last = sought_byte32(sought[k - 1], Folded);
    const Bytes32 stop = Bytes32{} + static_cast<char>(job.line_stop);
    const SoughtText text = sought_text(sought, k);
    unsigned long put = 0;    // the bytes written to dst
    unsigned long line = 0;   // where the line under way starts in src
    unsigned long found = 0;  // where its occurrence starts, and 1 more; 0 for none yet
    // 64 bytes a step, as two vectors, as replace_lines32 takes them.
    for (unsigned long i = 0; i < n; i += 64) {
        Bytes32 a, a2;
        load32(a, src + i);
        load32(a2, src + i + 32);
        unsigned long long ends =
            lane_mask32(a == stop) | static_cast<unsigned long long>(lane_mask32(a2 == stop)) << 32;
        if (n - i < 64) ends &= (1ull << (n - i)) - 1;
        unsigned long long starts = 0;
        if (!job.last && i + k <= n && (found == 0 || ends != 0)) {
            Bytes32 b, b2;
            load32(b, src + i + k - 1);
            load32(b2, src + i + 32 + k - 1);
            starts = lane_mask32(holds32<Folded>(a, first) & holds32<Folded>(b, last)) |
                     static_cast<unsigned long long>(
                         lane_mask32(holds32<Folded>(a2, first) & holds32<Folded>(b2, last)))
                         << 32;
        }
        // Whether the occurrence may start at, and is there.
        auto occurs = [&](unsigned long at) {
            return at + 1 >= line + job.start_pos && at + k <= n &&
                   (k <= 2 || same_text<Folded>(src + at, text));
        };
        for (;;) {
            // The starts before the next line stop in these 32 bytes belong to the line
            // under way: its first occurrence among them, if none is found yet.
            const unsigned long long before = ends != 0 ? (ends & (0ull - ends)) - 1 : ~0ull;
            unsigned long long here = starts & before;
            if (found == 0) {
                for (; here != 0; here &= here - 1) {
                    const unsigned long at = i + static_cast<unsigned>(__builtin_ctzll(here));
                    if (occurs(at)) {
                        found = at + 1;
                        break;
                    }
                }
            }
            if (ends == 0) break;
            // The line ends: its part, then the line end.
            const unsigned long at = i + static_cast<unsigned>(__builtin_ctzll(ends));
            // The last occurrence wholly within the line's first characters but
            // start_pos - 1 (none in a line shorter than start_pos).
            if (job.last) {
                found = at - line >= job.start_pos
                            ? last_occurrence32<Folded>(src, line, at - (job.start_pos - 1), text, first, last)
                            : 0;
            }
            if (found != 0) {
                const unsigned long occurrence = found - 1;
                if (job.after) {
                    const unsigned long from = occurrence + (job.included ? 0 : k);
                    put += copy_blocks32(dst + put, src + from, at - from);
                } else {
                    const unsigned long to = occurrence + (job.included ? k : 0);
                    put += copy_blocks32(dst + put, src + line, to - line);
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

// kernel.operator()<K>() for K = k, where k is from 1 to Most; false for another k.
template <unsigned Most, unsigned K = 1, class Kernel>
bool for_length(unsigned k, Kernel&& kernel) {
    if (k == K) {
        kernel.template operator()<K>();
        return true;
    }
    if constexpr (K < Most) {
        return for_length<Most, K + 1>(k, kernel);
    } else {
        return false;
    }
}

}  // namespace

[[gnu::target("avx2")]] unsigned long remove_bytes_avx2(unsigned char* dst,
                                                        const unsigned char* src, unsigned long n,
                                                        unsigned long readable, unsigned char c,
                                                        unsigned long& done) {
    const char removed = static_cast<char>(c);
    unsigned long kept = 0;
    unsigned long i = 0;
    for (; i + 64 <= n; i += 64) {
        Bytes32 low, high;
        load32(low, src + i);
        load32(high, src + i + 32);
        const unsigned long long gone =
            lane_mask32(low == removed) |
            static_cast<unsigned long long>(lane_mask32(high == removed)) << 32;
        kept += put_kept64(dst + kept, src + i, gone);
    }
    unsigned long rest = 0;
    kept += remove_bytes_ssse3(dst + kept, src + i, n - i, readable - i, c, rest);
    done = i + rest;
    return kept;
}

bool overwrite_text_avx2(unsigned char* dst, const unsigned char* src, const unsigned char* scan,
                         unsigned n, const unsigned char* sought, unsigned k,
                         const unsigned char* replace) {
    return for_length<8>(
        k, [&]<unsigned K>() { overwrite_text32<K>(dst, src, scan, n, sought, replace); });
}

unsigned long replace_lines_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                                 const RunReplace& job) {
    if (job.folded) {
        return job.r > job.k ? replace_lines32<true, true>(dst, src, n, job)
                             : replace_lines32<true, false>(dst, src, n, job);
    }
    if (job.r > job.k && job.k <= 2 && !job.overlaps && job.r <= 32) {
        return replace_lines32<false, true, true>(dst, src, n, job);
    }
    return job.r > job.k ? replace_lines32<false, true>(dst, src, n, job)
                         : replace_lines32<false, false>(dst, src, n, job);
}

unsigned long keep_lines_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                              const RunKeep& job) {
    return job.folded ? keep_lines32<true>(dst, src, n, job) : keep_lines32<false>(dst, src, n, job);
}

bool overwrite_run_avx2(unsigned char* dst, const unsigned char* src, unsigned long n,
                        const unsigned char* sought, unsigned k, const unsigned char* replace,
                        bool folded) {
    if (k > kOverwriteByBlocksMost && k <= 16) {
        overwrite_run_long(dst, src, n, sought, k, replace, folded);
        return true;
    }
    if (folded) {
        return for_length<kOverwriteByBlocksMost>(
            k, [&]<unsigned K>() { overwrite_run32<K, true>(dst, src, n, sought, replace); });
    }
    return for_length<kOverwriteByBlocksMost>(
        k, [&]<unsigned K>() { overwrite_run32<K, false>(dst, src, n, sought, replace); });
}

[[gnu::target("avx2")]] unsigned long scan_run_avx2(const unsigned char* base, unsigned long start,
                                                    unsigned long limit, unsigned char end, bool pair,
                                                    unsigned char stop, unsigned long max_len) {
    const unsigned long step = pair ? 2 : 1;  // from a line's end byte to the next line
    const Bytes32 ending = Bytes32{} + static_cast<char>(end);
    const Bytes32 lf = Bytes32{} + static_cast<char>(10), stopping = Bytes32{} + static_cast<char>(stop);
    unsigned long line = start;  // where the line under way starts
    for (unsigned long at = start; at + 64 < limit; at += 64) {
        Bytes32 low, high;
        load32(low, base + at);
        load32(high, base + at + 32);
        const Bytes32 low_ends = low == ending, high_ends = high == ending;
        unsigned long long ends =
            lane_mask32(low_ends) | static_cast<unsigned long long>(lane_mask32(high_ends)) << 32;
        unsigned long long bad = 0;
        if (pair) {
            // A CR without its LF or the stop byte ends the run before its line.
            Bytes32 low_next, high_next;
            load32(low_next, base + at + 1);
            load32(high_next, base + at + 33);
            const Bytes32 low_bad = (low_ends & ~(low_next == lf)) | (low == stopping);
            const Bytes32 high_bad = (high_ends & ~(high_next == lf)) | (high == stopping);
            bad = lane_mask32(low_bad) | static_cast<unsigned long long>(lane_mask32(high_bad)) << 32;
        }
        if (!run_step64(at, ends, bad, step, max_len, line)) return line;
    }
    return line;
}

#endif
