#include "strings.h"

#include "lanes.h"
#include "pack.h"

Text255 text_from_bytes(const unsigned char* p, unsigned long n) {
    Text255 t = empty_text();
    text_append(t, p, n);
    return t;
}

void text_append(Text255& t, const unsigned char* p, unsigned long n) {
    unsigned long room = kTextMax - t.len;
    if (n > room) n = room;
    copy_text_bytes(&t.ch[t.len], p, n);
    t.len = static_cast<unsigned char>(t.len + n);
}

void text_append(Text255& t, unsigned char c) {
    if (t.len < kTextMax) t.ch[t.len++] = c;
}

void text_append(Text255& t, const Text255& tail) { text_append(t, tail.ch, tail.len); }

Text255 text_slice(const Text255& t, unsigned pos, unsigned n) {
    if (pos == 0 || pos > t.len) return empty_text();
    unsigned rest = t.len - pos + 1;
    return text_from_bytes(&t.ch[pos - 1], n < rest ? n : rest);
}

bool text_equal(const Text255& a, const Text255& b) {
    return a.len == b.len && compare_block(a.ch, b.ch, a.len) == 0;
}

bool text_equal(const Text255& a, const char* s) {
    unsigned i = 0;
    for (; s[i] != 0; ++i) {
        if (i >= a.len || a.ch[i] != static_cast<unsigned char>(s[i])) return false;
    }
    return i == a.len;
}

unsigned find_char(unsigned char c, const unsigned char* p, unsigned n) {
    unsigned i = 0;
    for (; i + 16 <= n && have_speed_path(kVectorPath); i += 16) {
        unsigned hits = match_mask16(p + i, c, c);
        if (hits != 0) return i + 1 + lowest_bit(hits);
    }
    i += offset_of_byte(p + i, n - i, c);
    return i < n ? i + 1 : 0;
}

unsigned find_char_back(unsigned char c, const unsigned char* p, unsigned n) {
    for (unsigned i = n; i > 0; --i) {
        if (p[i - 1] == c) return i;
    }
    return 0;
}

unsigned char compare_block(const unsigned char* a, const unsigned char* b, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : 255;
    }
    return 0;
}

unsigned find_first(const Text255& sub, const Text255& text, unsigned from) {
    const unsigned k = sub.len;
    if (k == 0 || from == 0 || k > text.len) return 0;
    const unsigned last_start = text.len - k;  // offsets, from 0
    const unsigned char first = sub.ch[0];
    const unsigned char last = sub.ch[k - 1];
    const unsigned middle = k > 2 ? k - 2 : 0;  // the bytes between the first and the last
    unsigned i = from - 1;
    // Sixteen starts a step where there are vectors: a start is looked at only where both
    // the first and the last byte of sub match, read as two blocks k - 1 apart. Both
    // blocks lie within the text's storage; the starts past the last one are dropped from
    // the mask. Elsewhere, and for the rest, one start at a time.
    const bool blocks = have_speed_path(kVectorPath);
    for (; blocks && i <= last_start && i + k + 15 <= kTextMax; i += 16) {
        unsigned hits = match_mask16(&text.ch[i], first, first) &
                        match_mask16(&text.ch[i + k - 1], last, last);
        if (last_start - i < 15) hits &= (2u << (last_start - i)) - 1;
        while (hits != 0) {
            const unsigned at = i + lowest_bit(hits);
            if (compare_block(&sub.ch[1], &text.ch[at + 1], middle) == 0) return at + 1;
            hits &= hits - 1;
        }
    }
    while (i <= last_start) {
        i += offset_of_byte(&text.ch[i], last_start + 1 - i, first);
        if (i > last_start) break;
        if (text.ch[i + k - 1] == last &&
            (middle == 0 || compare_block(&sub.ch[1], &text.ch[i + 1], middle) == 0)) {
            return i + 1;
        }
        ++i;
    }
    return 0;
}

unsigned char find_last(const Text255& sub, const Text255& text) {
    if (sub.len == 0 || sub.len > text.len) return 0;
    unsigned k = text.len - sub.len + 1;
    while (k > 0) {
        k = find_char_back(sub.ch[0], text.ch, k);
        if (k > 0 && compare_block(sub.ch, &text.ch[k - 1], sub.len) == 0) {
            return static_cast<unsigned char>(k);
        }
        if (k > 0) --k;
    }
    return 0;
}

Text255 strip_leading(const Text255& text, unsigned char c) { return strip_run_at(text, 1, c); }

Text255 strip_trailing(const Text255& text, unsigned char c) {
    unsigned n = text.len;
    while (n > 0 && text.ch[n - 1] == c) --n;
    return text_from_bytes(text.ch, n);
}

Text255 strip_run_at(const Text255& text, unsigned pos, unsigned char c) {
    // One result for every case, built in place: a position outside the text keeps it all.
    const unsigned keep = pos == 0 || pos > text.len ? text.len : pos - 1;
    unsigned skip = keep;
    while (skip < text.len && text.ch[skip] == c) ++skip;
    Text255 r = text_from_bytes(text.ch, keep);
    text_append(r, &text.ch[skip], text.len - skip);
    return r;
}

namespace {

#if defined(__GNUC__) && defined(__SSE2__)
typedef char Bytes16 __attribute__((vector_size(16)));
typedef char Bytes32 __attribute__((vector_size(32)));

[[gnu::target("ssse3")]] unsigned remove_blocks_shuffle(unsigned char* dst, const Text255& text,
                                                        unsigned char c, unsigned& at) {
    const unsigned len = text.len;
    unsigned n = 0;
    unsigned i = 0;
    // 32 bytes without the character, the common case where it is rare, are copied
    // whole; one branch for two blocks keeps its misses few where it is frequent.
    for (; i + 32 <= len; i += 32) {
        const unsigned m = match_mask16(&text.ch[i], c, c) | match_mask16(&text.ch[i + 16], c, c);
        if (m == 0) {
            copy_bytes(dst + n, &text.ch[i], 16);
            copy_bytes(dst + n + 16, &text.ch[i + 16], 16);
            n += 32;
            continue;
        }
        n += pack16_shuffle(dst + n, &text.ch[i], match_mask16(&text.ch[i], c, c));
        n += pack16_shuffle(dst + n, &text.ch[i + 16], match_mask16(&text.ch[i + 16], c, c));
    }
    for (; i < len && i + 16 <= kTextMax; i += 16) {
        unsigned m = match_mask16(&text.ch[i], c, c);
        if (len - i < 16) m |= 0xFFFFu << (len - i) & 0xFFFFu;
        n += pack16_shuffle(dst + n, &text.ch[i], m);
    }
    if (i < len && len >= 16) {
        // The rest of a text of more than 240 characters: the block that ends at its end,
        // with the bytes already taken counted as removed. Its writes may pass dst + 255
        // by one byte.
        const unsigned from = len - 16;
        const unsigned m = match_mask16(&text.ch[from], c, c) | ((1u << (i - from)) - 1);
        n += pack16_shuffle(dst + n, &text.ch[from], m);
        i = len;
    }
    at = i;
    return n;
}


unsigned g_allowed_speed_paths = kAllSpeedPaths;

struct CpuidLeaf {
    unsigned a, b, c, d;
};

CpuidLeaf cpuid(unsigned leaf) {
    CpuidLeaf r{leaf, 0, 0, 0};
    asm volatile("cpuid" : "+a"(r.a), "=b"(r.b), "+c"(r.c), "=d"(r.d));
    return r;
}

// The speed paths this processor has (kVectorPath: SSE2, which the compiler targets;
// kShufflePath: SSSE3; kWideVectorPath: AVX2 with POPCNT, where the system saves the
// 32-byte registers). It asks as little as it can:
// in a virtual machine each question costs microseconds, much of the start of a
// program on one line. The questions are volatile, so that they are asked only here
// and not at every call of processor_features.
[[gnu::noinline, gnu::cold]] int ask_processor() {
    const CpuidLeaf basic = cpuid(1);
    int paths = kVectorPath | ((basic.c >> 9 & 1) != 0 ? kShufflePath : 0);
    const bool popcnt = (basic.c >> 23 & 1) != 0;
    const bool os_saves_avx = (basic.c >> 27 & 1) != 0 && (basic.c >> 28 & 1) != 0;
    if (popcnt && os_saves_avx) {
        unsigned xcr0, high;
        asm volatile("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
        // A processor with AVX has leaf 7, as its XSAVE needs leaf 13.
        if ((xcr0 & 6) == 6 && (cpuid(7).b >> 5 & 1) != 0) paths |= kWideVectorPath;
    }
    return paths;
}

// The speed paths this processor has among those allowed; the processor is asked once.
unsigned processor_features() {
    static int have = -1;  // constant-initialised: no guard, no start-up code
    if (have < 0) have = ask_processor();
    return static_cast<unsigned>(have) & g_allowed_speed_paths;
}
#endif

}  // namespace

#if defined(__GNUC__) && defined(__SSE2__)
bool have_speed_path(unsigned path) { return (processor_features() & path) == path; }
#endif

void allow_speed_paths(unsigned paths) {
#if defined(__GNUC__) && defined(__SSE2__)
    g_allowed_speed_paths = paths;
#else
    (void)paths;
#endif
}

unsigned remove_char_into(unsigned char* dst, const Text255& text, unsigned char c) {
    unsigned n = 0;
    unsigned i = 0;
#if defined(__GNUC__) && defined(__SSE2__)
    // Sixteen bytes a step, the same work whatever the number of matches: no branch
    // depends on the bytes. The bytes past the text's length in its last block count as
    // removed.
    if (have_speed_path(kShufflePath)) n = remove_blocks_shuffle(dst, text, c, i);
#endif
    // The runs between the characters c, each copied whole.
    const unsigned len = text.len;
    while (i < len) {
        const unsigned run = offset_of_byte(&text.ch[i], len - i, c);
        copy_text_bytes(dst + n, &text.ch[i], run);
        n += run;
        i += run + 1;
    }
    return n;
}

Text255 remove_char(const Text255& text, unsigned char c) {
    unsigned char kept[kTextMax + kTextSlack];
    return text_from_bytes(kept, remove_char_into(kept, text, c));
}

namespace {

// The n bytes at dst set to c, 16 at a time: the bytes behind them up to the next
// multiple of 16 are set too. Where the compiler targets no vectors, the n bytes with
// the compiler's own block fill.
inline void fill_loose(unsigned char* dst, unsigned char c, unsigned n) {
#if defined(__GNUC__) && !defined(__SSE2__)
    __builtin_memset(dst, c, n);
    return;
#endif
    unsigned char block[16];
    for (unsigned i = 0; i < 16; ++i) block[i] = c;
    for (unsigned i = 0; i < n; i += 16) copy_bytes(dst + i, block, 16);
}

}  // namespace

unsigned field_into(unsigned char* dst, const Text255& text, unsigned width, unsigned char fill,
                    FieldSide before) {
    if (width > kTextMax) width = kTextMax;
    const unsigned wider = width > text.len ? width - text.len : text.len - width;
    const unsigned share = before == FieldSide::All ? wider : before == FieldSide::Half ? wider / 2 : 0;
    unsigned len = 0;
    if (width > text.len) {
        fill_loose(dst, fill, share);
        len = share;
        put_text_from(dst, len, text);
        fill_loose(dst + len, fill, width - len);
    } else {
        put_run(dst, len, &text.ch[share], width, kTextMax - share);
    }
    return width;
}

namespace {

Text255 field(const Text255& text, unsigned width, unsigned char fill, FieldSide before) {
    unsigned char r[kTextMax + kTextSlack];
    return text_from_bytes(r, field_into(r, text, width, fill, before));
}

}  // namespace

Text255 pad_left(const Text255& text, unsigned width, unsigned char fill) {
    return field(text, width, fill, FieldSide::All);
}

Text255 repeat_char(unsigned n, unsigned char c) {
    Text255 r = empty_text();
    if (n > kTextMax) n = kTextMax;
    fill_text_bytes(r.ch, c, n);
    r.len = static_cast<unsigned char>(n);
    return r;
}

bool is_single_char(const Text255& text) { return text.len == 1; }

namespace {

// Calls found(at) for each occurrence of sought in scan, left to right (offsets count
// from 0); the search resumes behind each occurrence, so they never overlap, and an
// empty sought is found nowhere. Stops early when found returns false.
template <class Found>
void find_each(const Text255& scan, const Text255& sought, Found&& found) {
    const unsigned k = sought.len;
    if (k == 0 || k > scan.len) return;
    const unsigned last_start = scan.len - k;
    const unsigned char first = sought.ch[0];
    const unsigned char last = sought.ch[k - 1];
    const unsigned middle = k > 2 ? k - 2 : 0;  // the bytes between the first and the last
    unsigned rest = 0;  // the first start not inside an occurrence already found
    // The starts among the sixteen from i on where both the first and the last byte of
    // the search text match, read as two blocks k - 1 apart within the text's storage.
    auto block_hits = [&](unsigned i) {
        unsigned hits = match_mask16(&scan.ch[i], first, first) &
                        match_mask16(&scan.ch[i + k - 1], last, last);
        if (last_start - i < 15) hits &= (2u << (last_start - i)) - 1;
        return hits;
    };
    // Looks at the starts of hits in the block from i on, dropping those inside the last
    // occurrence; false when found stopped the search.
    auto take = [&](unsigned i, unsigned hits) {
        if (rest > i) {
            if (rest >= i + 16) return true;
            hits &= 0xFFFFu << (rest - i);
        }
        while (hits != 0) {
            const unsigned at = i + lowest_bit(hits);
            hits &= hits - 1;
            if (compare_block(&sought.ch[1], &scan.ch[at + 1], middle) != 0) continue;
            if (!found(at)) return false;
            rest = at + k;
            if (rest >= i + 16) break;
            hits &= 0xFFFFu << (rest - i);
        }
        return true;
    };
    if (k > kTextMax - 15 || !have_speed_path(kVectorPath)) {
        // Without vectors, or for a search text this long, which has few starts: one
        // start at a time, where both its first and its last byte match, resuming
        // behind each occurrence.
        unsigned i = 0;
        while (i <= last_start) {
            i += offset_of_byte(&scan.ch[i], last_start + 1 - i, first);
            if (i > last_start) return;
            if (scan.ch[i + k - 1] == last &&
                (middle == 0 || compare_block(&sought.ch[1], &scan.ch[i + 1], middle) == 0)) {
                if (!found(i)) return;
                i += k;
            } else {
                ++i;
            }
        }
        return;
    }
    // Sixteen starts a step, while both blocks lie within the storage.
    const unsigned last_block = kTextMax - 15 - k;  // the last start whose blocks fit
    unsigned i = 0;
    for (; i <= last_block && i <= last_start; i += 16) {
        const unsigned hits = block_hits(i);
        if (hits != 0 && !take(i, hits)) return;
    }
    // The starts left are covered by the block that ends at the storage's end; those
    // it shares with the last step are dropped.
    if (i <= last_start) take(last_block, block_hits(last_block) & 0xFFFFu << (i - last_block));
}

}  // namespace

namespace {

#if defined(__GNUC__) && defined(__SSE2__)
// The bytes of sought and of replace, each in every lane.
template <unsigned K>
struct Overwrite {
    Bytes16 want[K];
    Bytes16 put[K];
};

template <unsigned K>
[[gnu::target("ssse3")]] inline Overwrite<K> overwrite_lanes(const Text255& sought,
                                                            const Text255& replace) {
    Overwrite<K> o;
    for (unsigned j = 0; j < K; ++j) {
        o.want[j] = Bytes16{} + static_cast<char>(sought.ch[j]);
        o.put[j] = Bytes16{} + static_cast<char>(replace.ch[j]);
    }
    return o;
}

// Writes line to dst with every occurrence of sought (K bytes, K <= 8, not overlapping
// itself, found in scan) replaced by replace, of the same length, sixteen bytes a step
// and without a branch on the bytes. The lanes where sought stands whole mark the
// starts; a byte is the J-th of an occurrence where the start lies J lanes before it,
// in this block or the last. Begins at i (a multiple of 16), before holding the starts
// of the block before i.
template <unsigned K>
[[gnu::target("ssse3")]] inline void overwrite_from(unsigned i, Bytes16 before, unsigned char* dst,
                                                    const Text255& line, const Text255& scan,
                                                    const Overwrite<K>& o) {
    const Bytes16 kIota = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const unsigned len = scan.len;  // read once: the stores to dst could change it
    const unsigned last_start = len - K;
    const unsigned last_block = kTextMax - 15 - K;  // the last start whose blocks fit
    auto starts = [&](unsigned at) {
        Bytes16 all = ~Bytes16{};
        for (unsigned j = 0; j < K; ++j) {
            Bytes16 v;
            copy_bytes(reinterpret_cast<unsigned char*>(&v), &scan.ch[at + j], 16);
            all &= v == o.want[j];
        }
        return all;
    };
    for (; i < len; i += 16) {
        Bytes16 cur = {};
        if (i <= last_start) {
            if (i <= last_block) {
                cur = starts(i);
            } else {
                // Past the last block that fits, the one that ends at the storage's end,
                // its lanes moved down by the distance.
                const Bytes16 from = kIota + static_cast<char>(i - last_block);
                cur = __builtin_ia32_pshufb128(starts(last_block), from | ((from > 15) & static_cast<char>(-128)));
            }
            if (last_start - i < 15) cur &= kIota <= static_cast<char>(last_start - i);
        }
        Bytes16 out;
        if (i + 16 <= kTextMax) {
            copy_bytes(reinterpret_cast<unsigned char*>(&out), &line.ch[i], 16);
        } else {
            // The line's last block passes its storage: its bytes go through dst.
            copy_text_bytes(dst + i, &line.ch[i], len - i);
            copy_bytes(reinterpret_cast<unsigned char*>(&out), dst + i, 16);
        }
        put_lanes<0, K>(out, cur, before, o.put, Lanes16{});
        copy_bytes(dst + i, reinterpret_cast<const unsigned char*>(&out), 16);
        before = cur;
    }
}

template <unsigned K>
[[gnu::target("ssse3")]] void overwrite_blocks(unsigned char* dst, const Text255& line,
                                               const Text255& scan, const Text255& sought,
                                               const Text255& replace) {
    overwrite_from<K>(0, Bytes16{}, dst, line, scan, overwrite_lanes<K>(sought, replace));
}

// The same with 32 bytes a step while a block's starts all count and its reads fit the
// storage; the rest as above.
template <unsigned K>
[[gnu::target("avx2")]] void overwrite_wide_blocks(unsigned char* dst, const Text255& line,
                                                   const Text255& scan, const Text255& sought,
                                                   const Text255& replace) {
    const Overwrite<K> o = overwrite_lanes<K>(sought, replace);
    Bytes32 want[K], put[K];
    for (unsigned j = 0; j < K; ++j) {
        want[j] = Bytes32{} + static_cast<char>(sought.ch[j]);
        put[j] = Bytes32{} + static_cast<char>(replace.ch[j]);
    }
    const unsigned last_start = scan.len - K;
    Bytes32 before = {};
    unsigned i = 0;
    for (; i + 31 <= last_start && i + 31 + K <= kTextMax; i += 32) {
        Bytes32 cur = ~Bytes32{};
        for (unsigned j = 0; j < K; ++j) {
            Bytes32 v;
            copy_bytes(reinterpret_cast<unsigned char*>(&v), &scan.ch[i + j], 32);
            cur &= v == want[j];
        }
        Bytes32 out;
        copy_bytes(reinterpret_cast<unsigned char*>(&out), &line.ch[i], 32);
        put_lanes<0, K>(out, cur, before, put, Lanes32{});
        copy_bytes(dst + i, reinterpret_cast<const unsigned char*>(&out), 32);
        before = cur;
    }
    Bytes16 half;
    copy_bytes(reinterpret_cast<unsigned char*>(&half), reinterpret_cast<const unsigned char*>(&before) + 16, 16);
    overwrite_from<K>(i, half, dst, line, scan, o);
}

// overwrite_blocks, or overwrite_wide_blocks where the processor has AVX2, for a search
// text of K to 8 bytes; false for a length they do not take.
template <unsigned K = 1>
bool overwrite_all(unsigned char* dst, const Text255& line, const Text255& scan,
                   const Text255& sought, const Text255& replace) {
    if (sought.len == K) {
        if (have_speed_path(kWideVectorPath)) {
            overwrite_wide_blocks<K>(dst, line, scan, sought, replace);
        } else {
            overwrite_blocks<K>(dst, line, scan, sought, replace);
        }
        return true;
    }
    if constexpr (K < 8) {
        return overwrite_all<K + 1>(dst, line, scan, sought, replace);
    } else {
        return false;
    }
}
#endif

}  // namespace

unsigned replace_into(unsigned char* dst, const Text255& line, const Text255& scan,
                      const Text255& sought, const Text255& replace) {
    const unsigned k = sought.len;
    unsigned len = 0;
    if (k == replace.len) {
        // A replacement of the same length: the line as it stands, each occurrence
        // overwritten where it is. Nothing moves and the length stays.
#if defined(__GNUC__) && defined(__SSE2__)
        if (k <= line.len && have_speed_path(kShufflePath) && !overlaps_itself(sought) &&
            overwrite_all(dst, line, scan, sought, replace)) {
            return line.len;
        }
#endif
        put_text_from(dst, len, line);
        find_each(scan, sought, [&](unsigned at) {
            copy_text_bytes(dst + at, replace.ch, k);
            return true;
        });
        return len;
    }
    unsigned rest = 0;  // offset of the first byte of line not yet copied
    find_each(scan, sought, [&](unsigned at) {
        put_run(dst, len, &line.ch[rest], at - rest, kTextMax - rest);
        put_run(dst, len, replace.ch, replace.len, kTextMax);
        rest = at + k;
        return len < kTextMax;
    });
    put_text_from(dst, len, line, rest);
    return len;
}

namespace {

// Every byte with the letters a to z upper-cased: one look-up a byte.
struct CaseTable {
    unsigned char upper[256];
};

constexpr CaseTable make_case_table() {
    CaseTable t{};
    for (unsigned c = 0; c < 256; ++c) t.upper[c] = upper_char(static_cast<unsigned char>(c));
    return t;
}

constexpr CaseTable kCase = make_case_table();

}  // namespace

[[gnu::noinline]] Text255 upper_text(const Text255& text) {
#if defined(__GNUC__) && defined(__SSE2__)
    // The compiler makes this loop one of vectors.
    Text255 v = text;
    for (unsigned i = 0; i < v.len; ++i) v.ch[i] = upper_char(v.ch[i]);
    return v;
#else
    Text255 r;
    const unsigned n = text.len;
    r.len = text.len;
    // Four bytes a step: only the characters are written.
    unsigned i = 0;
    for (; i + 4 <= n; i += 4) {
        r.ch[i] = kCase.upper[text.ch[i]];
        r.ch[i + 1] = kCase.upper[text.ch[i + 1]];
        r.ch[i + 2] = kCase.upper[text.ch[i + 2]];
        r.ch[i + 3] = kCase.upper[text.ch[i + 3]];
    }
    for (; i < n; ++i) r.ch[i] = kCase.upper[text.ch[i]];
    return r;
#endif
}

unsigned find_first_folded(const Text255& sub, const Text255& text, unsigned from) {
    const unsigned k = sub.len;
    if (k == 0 || from == 0 || k > text.len) return 0;
    const unsigned last_start = text.len - k;  // offsets, from 0
    const unsigned char first = sub.ch[0];
    // The bytes that fold to the first: a letter's small form too.
    const unsigned char other =
        first >= 'A' && first <= 'Z' ? static_cast<unsigned char>(first + 32) : first;
    for (unsigned i = from - 1; i <= last_start; ++i) {
        const unsigned char b = text.ch[i];
        if (b != first && b != other) continue;
        unsigned j = 1;
        while (j < k && kCase.upper[text.ch[i + j]] == sub.ch[j]) ++j;
        if (j == k) return i + 1;
    }
    return 0;
}
