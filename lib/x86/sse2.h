// SSE2, which every x86-64 processor has: 16-byte vectors, the byte compare and the
// mask of a compare, and what the string helpers and the line loop build on them;
// each with its plain fallback beside it for a build without vectors.
#pragma once

#include "gate.h"

#if TX_VECTORS
// A text's storage: the bytes that the kernels' blocks may read from its first
// character on (a Text255 holds 255 behind its length).
constexpr unsigned kStorage = 255;

typedef char Bytes16 __attribute__((vector_size(16)));
typedef long long Words2 __attribute__((vector_size(16)));

// The 16 bytes at p, which need not be aligned.
[[gnu::always_inline]] inline Bytes16 load16(const unsigned char* p) {
    Bytes16 v;
    __builtin_memcpy(&v, p, 16);
    return v;
}

[[gnu::always_inline]] inline void store16(unsigned char* p, const Bytes16& v) {
    __builtin_memcpy(p, &v, 16);
}

// One bit for each lane of a compare's result, lane 0 the lowest (pmovmskb).
[[gnu::always_inline]] inline unsigned lane_mask16(const Bytes16& v) {
    return static_cast<unsigned>(__builtin_ia32_pmovmskb128(v));
}
#endif

// A replacement in a run of whole lines, as the kernels take it: the search text of k
// bytes (1 or more, no byte of a line end; upper-cased where the search is folded)
// and its replacement of r bytes; where r is more than k, the byte that ends each
// line and the length of the line end it begins (CR LF: 2, LF: 1), so that a line
// whose result grows past 255 characters is cut there.
struct RunReplace {
    const unsigned char* sought;
    unsigned k;
    const unsigned char* replace;
    unsigned r;
    bool folded;    // found without regard to the case of the letters a to z
    bool overlaps;  // two occurrences of the search text can overlap
    unsigned char line_stop;
    unsigned char end_length;
};

// The part of each line of a run of whole lines around the first occurrence of a
// search text of k bytes (1 or more, no byte of a line end; upper-cased where the
// search is folded) that starts at or after the line's start_pos-th character, or
// around its last occurrence (last) that ends at or before the start_pos-th character
// from the line's end: what follows it (after) or precedes it, with the occurrence
// itself where included; an empty line where there is none. Lines end as RunReplace
// says.
struct RunKeep {
    const unsigned char* sought;
    unsigned k;
    bool folded;
    bool after;
    bool included;
    bool last;
    unsigned start_pos;  // 1 to 255, from the line's start or, with last, from its end
    unsigned char line_stop;
    unsigned char end_length;
};

#if TX_VECTORS
typedef signed char Signed16 __attribute__((vector_size(16)));
typedef unsigned char Unsigned16 __attribute__((vector_size(16)));

// The lanes of v with the letters a to z made upper case: moved by 31 (wrapping, as
// unsigned bytes) they are 128 to 153, the 26 lowest as signed bytes.
[[gnu::always_inline]] inline Bytes16 fold16(const Bytes16& v) {
    const Signed16 moved =
        reinterpret_cast<Signed16>(reinterpret_cast<const Unsigned16&>(v) + static_cast<unsigned char>(31));
    const Bytes16 letters = reinterpret_cast<Bytes16>(moved < static_cast<signed char>(-128 + 26));
    return v - (letters & static_cast<char>(32));
}
#endif

#if TX_VECTORS
// Whether the k bytes at p are those of sought (folded: with the letters of p made
// upper case), 16 a step; reads up to 15 bytes past both.
template <bool Folded>
[[gnu::always_inline]] inline bool same_bytes(const unsigned char* p, const unsigned char* sought,
                                              unsigned k) {
    for (unsigned j = 0; j < k; j += 16) {
        Bytes16 v = load16(p + j);
        if (Folded) v = fold16(v);
        unsigned differ = lane_mask16(v != load16(sought + j));
        if (k - j < 16) differ &= (1u << (k - j)) - 1;
        if (differ != 0) return false;
    }
    return true;
}

// A byte of an upper-cased search text as the kernels look for it, without regard to
// the case of a letter (folded) or not: a letter's lanes are ORed with 32 (low) and
// compared with its small form (byte), which that makes of the letter in either case
// and of no other byte; any other byte is compared as it is (low 0).
struct SoughtByte {
    char low;
    char byte;
};

inline SoughtByte sought_byte(unsigned char c, bool folded) {
    const bool letter = folded && c >= 'A' && c <= 'Z';
    return {static_cast<char>(letter ? 32 : 0), static_cast<char>(letter ? c + 32 : c)};
}

#if TX_VECTORS
// The low of sought_byte for each of 16 bytes of a search text at once; its byte is
// the text's byte ORed with it.
inline Bytes16 sought_low16(const Bytes16& text, bool folded) {
    return folded ? reinterpret_cast<Bytes16>((text >= 'A') & (text <= 'Z')) & 32 : Bytes16{};
}
#endif

// A search text of a kernel, for same_text: its bytes (with room for whole 16-byte
// steps behind them) and, for a text of up to 16 bytes, its first block and the lanes
// of it that count, so that one compare tells.
struct SoughtText {
    const unsigned char* bytes;
    unsigned k;
    Bytes16 block;
    unsigned used;
};

inline SoughtText sought_text(const unsigned char* bytes, unsigned k) {
    return {bytes, k, load16(bytes), k >= 16 ? 0xFFFFu : (1u << k) - 1};
}

// same_bytes for a kernel's search text: one block compare where it has 16 bytes or
// fewer.
template <bool Folded>
[[gnu::always_inline]] inline bool same_text(const unsigned char* p, const SoughtText& t) {
    if (t.k > 16) return same_bytes<Folded>(p, t.bytes, t.k);
    Bytes16 v = load16(p);
    if (Folded) v = fold16(v);
    return (lane_mask16(v == t.block) & t.used) == t.used;
}
#endif

// Bit i set where p[i] is a or b, for the sixteen bytes at p.
inline unsigned match_mask16(const unsigned char* p, unsigned char a, unsigned char b) {
#if TX_VECTORS
    const Bytes16 v = load16(p);
    // A scalar operand of a vector compare stands for sixteen copies of itself.
    return lane_mask16((v == static_cast<char>(a)) | (v == static_cast<char>(b)));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (p[i] == a || p[i] == b) mask |= 1u << i;
    }
    return mask;
#endif
}

// Bit i set where a[i] and b[i] differ, for the sixteen bytes at a and at b; folded:
// with the letters a to z of both made upper case.
inline unsigned differ_mask16(const unsigned char* a, const unsigned char* b, bool folded) {
#if TX_VECTORS
    Bytes16 x = load16(a), y = load16(b);
    if (folded) {
        x = fold16(x);
        y = fold16(y);
    }
    return lane_mask16(x != y);
#else
    const auto fold = [folded](unsigned char c) {
        return folded && c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
    };
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (fold(a[i]) != fold(b[i])) mask |= 1u << i;
    }
    return mask;
#endif
}

// Index of the lowest set bit of a mask that is not 0.
inline unsigned lowest_bit(unsigned mask) {
    return static_cast<unsigned>(__builtin_ctz(mask));
}

// How many of the n bytes at p are c from the first on, and from the last back:
// sixteen a step where there are vectors (never past the n bytes), the rest one at a
// time; most runs are empty, which the first byte tells.
inline unsigned run_from_start(const unsigned char* p, unsigned n, unsigned char c) {
    if (n == 0 || p[0] != c) return 0;
    unsigned i = 0;
#if TX_VECTORS
    for (; i + 16 <= n; i += 16) {
        const unsigned other = ~match_mask16(p + i, c, c) & 0xFFFFu;
        if (other != 0) return i + lowest_bit(other);
    }
#endif
    while (i < n && p[i] == c) ++i;
    return i;
}
inline unsigned run_from_end(const unsigned char* p, unsigned n, unsigned char c) {
    if (n == 0 || p[n - 1] != c) return 0;
    unsigned i = n;  // the bytes from i on are c
#if TX_VECTORS
    for (; i >= 16; i -= 16) {
        const unsigned other = ~match_mask16(p + i - 16, c, c) & 0xFFFFu;
        if (other != 0) {
            // The run begins behind the block's last byte that is not c.
            const unsigned last_other = i - 16 + (31 - static_cast<unsigned>(__builtin_clz(other)));
            return n - (last_other + 1);
        }
    }
#endif
    while (i > 0 && p[i - 1] == c) --i;
    return n - i;
}

// The line stops of buffered input, found a block at a time: every byte equal to a or
// b from a start on, in order. The vector form holds the stops of one 64-byte block as
// a mask and reads whole blocks, up to 63 bytes past the limit it is given (the
// buffer must have that room behind it); the plain form looks at one byte at a time,
// and the buffer must hold a stop at the limit (the reader puts one behind each read).
struct StopScan {
    const unsigned char* base;
    unsigned long at;  // vector: the first byte of the block the mask covers; plain: the next byte
    unsigned char a, b;
#if TX_VECTORS
    unsigned long long mask;  // the stops not yet given in the block at base + at
#endif
};

#if TX_VECTORS
[[gnu::always_inline]] inline unsigned long long stops64(const unsigned char* p, unsigned char a,
                                                         unsigned char b) {
    unsigned long long m = 0;
    for (unsigned k = 0; k < 64; k += 16) {
        const Bytes16 v = load16(p + k);
        m |= static_cast<unsigned long long>(
                 lane_mask16((v == static_cast<char>(a)) | (v == static_cast<char>(b))))
             << k;
    }
    return m;
}
#endif

// Starts a scan of the bytes from base + from on, for a and b.
[[gnu::always_inline]] inline void scan_start(StopScan& s, const unsigned char* base,
                                              unsigned long from, unsigned char a,
                                              unsigned char b) {
    s.base = base;
    s.at = from;
    s.a = a;
    s.b = b;
#if TX_VECTORS
    s.mask = stops64(base + from, a, b);
#endif
}

// The offset from base of the next stop, or limit or more when there is none before
// limit.
[[gnu::always_inline]] inline unsigned long scan_next(StopScan& s, unsigned long limit) {
#if TX_VECTORS
    while (s.mask == 0) {
        s.at += 64;
        if (s.at >= limit) return limit;
        s.mask = stops64(s.base + s.at, s.a, s.b);
    }
    const unsigned long stop = s.at + static_cast<unsigned long>(__builtin_ctzll(s.mask));
    s.mask &= s.mask - 1;
    return stop;
#else
    // The reader puts a line's end behind the bytes it reads, so the search stops at
    // limit at the latest and needs no bound check.
    // Most bytes lie above both stops: one compare each, four a step, through a pointer
    // (an index is a pair of registers where long is 32 bits).
    (void)limit;
    const unsigned char top = s.a > s.b ? s.a : s.b;
    const unsigned char* q = s.base + s.at;
    for (;; ++q) {
        while (q[0] > top && q[1] > top && q[2] > top && q[3] > top) q += 4;
        while (*q > top) ++q;
        if (*q == s.a || *q == s.b) break;
    }
    const unsigned long i = static_cast<unsigned long>(q - s.base);
    s.at = i + 1;
    return i;
#endif
}

#if TX_VECTORS
// One step of 64 bytes from at on of scan_run and of its kernels: ends, the line ends
// among them, and bad, those that end the run (a CR without its LF, the stop byte).
// Moves line, where the line under way starts, behind the last whole line here;
// false where the run ends here (at line then).
[[gnu::always_inline]] inline bool run_step64(unsigned long at, unsigned long long ends,
                                              unsigned long long bad, unsigned long step,
                                              unsigned long max_len, unsigned long& line) {
    if (bad != 0) ends &= (bad & (0 - bad)) - 1;
    if (ends != 0) {
        // Only the first end here can end a line begun before these 64 bytes.
        if (at + static_cast<unsigned long>(__builtin_ctzll(ends)) - line > max_len) return false;
        line = at + 63 + step - static_cast<unsigned long>(__builtin_clzll(ends));
    } else if (at + 64 - line > max_len) {
        return false;
    }
    return bad == 0;
}
#endif

// The end of the run of whole lines that begins at base + start: lines of at most
// max_len characters, each wholly before limit, ended by the byte end, which with
// pair (DOS text) is a CR that must have its LF behind it and then no line may hold
// the byte stop (Ctrl-Z); without pair (Unix text) end is LF and nothing else stops
// the run. Returns the offset behind the last such line's end, or start when the
// first line is not one. The vector form looks at 64 bytes a step and never at a
// single line: the length is checked where a line ends, and a line can be long only
// across blocks.
[[gnu::always_inline]] inline unsigned long scan_run(const unsigned char* base, unsigned long start,
                                                     unsigned long limit, unsigned char end,
                                                     bool pair, unsigned char stop,
                                                     unsigned long max_len) {
    const unsigned long step = pair ? 2 : 1;  // from a line's end byte to the next line
#if TX_VECTORS
    unsigned long line = start;  // where the line under way starts
    for (unsigned long at = start; at + 64 < limit; at += 64) {
        unsigned long long ends = 0, bad = 0;
        for (unsigned k = 0; k < 64; k += 16) {
            const Bytes16 v = load16(base + at + k);
            const Bytes16 here = v == static_cast<char>(end);
            ends |= static_cast<unsigned long long>(lane_mask16(here)) << k;
            if (pair) {
                // A CR without its LF or the stop byte ends the run before its line.
                const Bytes16 next = load16(base + at + k + 1);
                const Bytes16 wrong = (here & ~(next == static_cast<char>(10))) | (v == static_cast<char>(stop));
                bad |= static_cast<unsigned long long>(lane_mask16(wrong)) << k;
            }
        }
        if (!run_step64(at, ends, bad, step, max_len, line)) return line;
    }
    return line;
#else
    // The run ends before the first stop at the latest: it is searched for once, and
    // then each line's end, with the run-time's byte search (one string instruction on
    // DOS); a line found too long is refused at its end.
    unsigned long bound = limit;
    if (pair) {
        if (const void* z = __builtin_memchr(base + start, stop, limit - start)) {
            bound = static_cast<unsigned long>(static_cast<const unsigned char*>(z) - base);
        }
    }
    unsigned long line = start;
    for (;;) {
        const void* e = __builtin_memchr(base + line, end, bound - line);
        if (e == nullptr) return line;
        const unsigned long i =
            static_cast<unsigned long>(static_cast<const unsigned char*>(e) - base);
        if (i + step > limit || i - line > max_len) return line;
        if (pair && base[i + 1] != 10) return line;
        line = i + step;
    }
#endif
}
