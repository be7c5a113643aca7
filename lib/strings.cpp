#include "strings.h"

#include "x86/kernels.h"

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

void text_append(Text255& t, const Text255& tail) {
    text_append(t, tail.ch, tail.len);
}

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
    // Sixteen bytes a step where there are vectors; the rest, and everything elsewhere,
    // the plain search.
    if constexpr (kVectors) {
        for (; i + 16 <= n; i += 16) {
            unsigned hits = match_mask16(p + i, c, c);
            if (hits != 0) return i + 1 + lowest_bit(hits);
        }
    }
    i += static_cast<unsigned>(offset_of_byte(p + i, n - i, c));
    return i < n ? i + 1 : 0;
}

unsigned find_char_back(unsigned char c, const unsigned char* p, unsigned n) {
    unsigned rest;
    const unsigned found = last_byte_fast(c, p, n, rest);
    if (found != 0) return found;
    for (unsigned i = rest; i > 0; --i) {
        if (p[i - 1] == c) return i;
    }
    return 0;
}

namespace {

// compare_bytes of 16 bytes or more where there are vectors, with the letters a to z
// of both ranges made upper case where Folded: 16 bytes a step, the last step ending
// at n (over bytes found equal already), so that the first byte that differs decides.
template <bool Folded>
[[gnu::noinline]] unsigned char compare_long_block(const unsigned char* a, const unsigned char* b,
                                                   unsigned n) {
    for (unsigned i = 0;; i += 16) {
        if (i + 16 > n) i = n - 16;
        const unsigned differ = differ_mask16(a + i, b + i, Folded);
        if (differ != 0) {
            const unsigned j = i + lowest_bit(differ);
            const unsigned char x = Folded ? upper_char(a[j]) : a[j];
            const unsigned char y = Folded ? upper_char(b[j]) : b[j];
            return x > y ? 1 : 255;
        }
        if (i + 16 == n) return 0;
    }
}

}  // namespace

unsigned char compare_block(const unsigned char* a, const unsigned char* b, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : 255;
    }
    return 0;
}

unsigned char compare_bytes(const unsigned char* a, const unsigned char* b, unsigned n,
                            bool folded) {
    if (kVectors && n >= 16) {
        return folded ? compare_long_block<true>(a, b, n) : compare_long_block<false>(a, b, n);
    }
    if (!folded) return compare_block(a, b, n);
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char x = upper_char(a[i]), y = upper_char(b[i]);
        if (x != y) return x > y ? 1 : 255;
    }
    return 0;
}

namespace {

// compare_bytes for the bytes of a place where a search text may stand (a companion
// file's whole line, say), out of line, so that each search loop that asks it stays one
// copy and keeps its registers.
[[gnu::noinline]] unsigned char compare_candidate(const unsigned char* a, const unsigned char* b,
                                                  unsigned n) {
    return compare_bytes(a, b, n, false);
}

}  // namespace

unsigned equal_squeezed_prefix(const unsigned char* a, const unsigned char* b, unsigned n,
                               bool folded, bool behind_blank) {
    unsigned i = 0;
    // Sixteen bytes a step where there are vectors; the rest, and everything elsewhere,
    // one at a time. Up to the first difference the blanks and TABs of b are those of
    // a (no byte folds to either), so a's are looked at alone.
    if constexpr (kVectors) {
        unsigned before = behind_blank ? 1 : 0;  // bit 0: the byte before the block is a blank
        for (; i + 16 <= n; i += 16) {
            const unsigned blanks = match_mask16(a + i, ' ', ' ');
            const unsigned tabs = match_mask16(a + i, '\t', '\t');
            const unsigned second_blanks = blanks & (blanks << 1 | before);
            const unsigned stop = differ_mask16(a + i, b + i, folded) | tabs | second_blanks;
            if (stop != 0) return i + lowest_bit(stop);
            before = blanks >> 15;
        }
        behind_blank = before != 0;
    }
    const auto fold = [folded](unsigned char c) { return folded ? upper_char(c) : c; };
    for (; i < n; ++i) {
        const unsigned char x = a[i];
        if (x == '\t' || (x == ' ' && behind_blank) || fold(x) != fold(b[i])) break;
        behind_blank = x == ' ';
    }
    return i;
}

unsigned find_first(const Text255& sub, const Text255& text, unsigned from) {
    const unsigned k = sub.len;
    if (k == 0 || from == 0 || k > text.len) return 0;
    const unsigned last_start = text.len - k;  // offsets, from 0
    const unsigned char first = sub.ch[0];
    const unsigned char last = sub.ch[k - 1];
    const unsigned middle = k > 2 ? k - 2 : 0;  // the bytes between the first and the last
    auto middle_differs = [&](unsigned at) {
        return middle != 0 && compare_candidate(&sub.ch[1], &text.ch[at + 1], middle) != 0;
    };
    unsigned i = from - 1;
    // Sixteen starts a step where there are vectors: a start is looked at only where both
    // the first and the last byte of sub match, read as two blocks k - 1 apart. Both
    // blocks lie within the text's storage; the starts past the last one are dropped from
    // the mask. Elsewhere, and for the rest, one start at a time.
    for (; kVectors && i <= last_start && i + k + 15 <= kTextMax; i += 16) {
        unsigned hits =
            match_mask16(&text.ch[i], first, first) & match_mask16(&text.ch[i + k - 1], last, last);
        if (last_start - i < 15) hits &= (2u << (last_start - i)) - 1;
        while (hits != 0) {
            const unsigned at = i + lowest_bit(hits);
            if (!middle_differs(at)) return at + 1;
            hits &= hits - 1;
        }
    }
    while (i <= last_start) {
        i += static_cast<unsigned>(offset_of_byte(&text.ch[i], last_start + 1 - i, first));
        if (i > last_start) break;
        if (text.ch[i + k - 1] == last && !middle_differs(i)) return i + 1;
        ++i;
    }
    return 0;
}

unsigned char find_last(const Text255& sub, const Text255& text) {
    return find_last_within(sub, text, text.len);
}

unsigned char find_last_within(const Text255& sub, const Text255& text, unsigned n) {
    if (n > text.len) n = text.len;
    if (sub.len == 0 || sub.len > n) return 0;
    unsigned k = n - sub.len + 1;
    // Behind the first byte, which find_char_back matched. Every byte equal to it is a
    // candidate here: a short rest is compared in the loop.
    const unsigned rest = sub.len - 1;
    while (k > 0) {
        k = find_char_back(sub.ch[0], text.ch, k);
        if (k > 0 && (rest < 16 ? compare_block(&sub.ch[1], &text.ch[k], rest)
                                : compare_candidate(&sub.ch[1], &text.ch[k], rest)) == 0) {
            return static_cast<unsigned char>(k);
        }
        if (k > 0) --k;
    }
    return 0;
}

unsigned strip_run_into(unsigned char* dst, const Text255& text, unsigned pos, unsigned char c) {
    return strip_run_bytes(dst, text.ch, text.len, pos, c, ExactCopy{});
}

unsigned strip_trailing_into(unsigned char* dst, const Text255& text, unsigned char c) {
    return strip_trailing_bytes(dst, text.ch, text.len, c, ExactCopy{});
}

Text255 strip_leading(const Text255& text, unsigned char c) {
    return strip_run_at(text, 1, c);
}

Text255 strip_trailing(const Text255& text, unsigned char c) {
    unsigned char r[kResultRoom];
    return text_from_bytes(r, strip_trailing_into(r, text, c));
}

Text255 strip_run_at(const Text255& text, unsigned pos, unsigned char c) {
    unsigned char r[kResultRoom];
    return text_from_bytes(r, strip_run_into(r, text, pos, c));
}

unsigned long remove_char_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                unsigned long readable, unsigned char c) {
    unsigned long i;
    unsigned long kept = remove_bytes_fast(dst, src, n, readable, c, i);
    // The plain way: each run between the characters copied whole.
    while (i < n) {
        const unsigned long run = offset_of_byte(src + i, n - i, c);
        copy_bytes(dst + kept, src + i, run);
        kept += run;
        i += run + 1;
    }
    return kept;
}

unsigned remove_char_into(unsigned char* dst, const Text255& text, unsigned char c) {
    return static_cast<unsigned>(remove_char_bytes(dst, text.ch, text.len, kTextMax, c));
}

Text255 remove_char(const Text255& text, unsigned char c) {
    unsigned char kept[kResultRoom];
    return text_from_bytes(kept, remove_char_into(kept, text, c));
}

namespace {

// The n bytes at dst set to c, 16 at a time: the bytes behind them up to the next
// multiple of 16 are set too.
inline void fill_loose(unsigned char* dst, unsigned char c, unsigned n) {
    unsigned char block[16];
    for (unsigned i = 0; i < 16; ++i) block[i] = c;
    for (unsigned i = 0; i < n; i += 16) copy_bytes(dst + i, block, 16);
}

}  // namespace

unsigned field_into(unsigned char* dst, const Text255& text, unsigned width, unsigned char fill,
                    FieldSide before) {
    if (width > kTextMax) width = kTextMax;
    const unsigned wider = width > text.len ? width - text.len : text.len - width;
    const unsigned share = before == FieldSide::All    ? wider
                           : before == FieldSide::Half ? wider / 2
                                                       : 0;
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
    unsigned char r[kResultRoom];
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

bool is_single_char(const Text255& text) {
    return text.len == 1;
}

Text255 upper_text(const Text255& text) {
    Text255 r;
    r.len = text.len;
    if (upper_bytes_fast(r.ch, text.ch, text.len)) return r;
    for (unsigned i = 0; i < text.len; ++i) r.ch[i] = upper_char(text.ch[i]);
    return r;
}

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
    // Whether the middle of the start at differs from sought's.
    auto middle_differs = [&](unsigned at) {
        return middle != 0 && compare_candidate(&sought.ch[1], &scan.ch[at + 1], middle) != 0;
    };
    unsigned rest = 0;  // the first start not inside an occurrence already found
    // The starts among the sixteen from i on where both the first and the last byte of
    // the search text match, read as two blocks k - 1 apart within the text's storage.
    auto block_hits = [&](unsigned i) {
        unsigned hits =
            match_mask16(&scan.ch[i], first, first) & match_mask16(&scan.ch[i + k - 1], last, last);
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
            if (middle_differs(at)) continue;
            if (!found(at)) return false;
            rest = at + k;
            if (rest >= i + 16) break;
            hits &= 0xFFFFu << (rest - i);
        }
        return true;
    };
    if (!kVectors || k > kTextMax - 15) {
        // Without vectors, or for a search text so long that it has few starts: one start
        // at a time, the plain search finding the next first byte.
        unsigned i = 0;
        while (i <= last_start) {
            i += static_cast<unsigned>(offset_of_byte(&scan.ch[i], last_start + 1 - i, first));
            if (i > last_start) return;
            if (scan.ch[i + k - 1] == last && !middle_differs(i)) {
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

bool overlaps_itself(const Text255& t) {
    for (unsigned n = 1; n < t.len; ++n) {
        if (compare_block(t.ch, &t.ch[t.len - n], n) == 0) return true;
    }
    return false;
}

unsigned replace_into(unsigned char* dst, const Text255& line, const Text255& scan,
                      const Text255& sought, const Text255& replace) {
    const unsigned k = sought.len;
    unsigned len = 0;
    if (k == replace.len) {
        // A replacement of the same length: the line as it stands, each occurrence
        // overwritten where it is. Nothing moves and the length stays.
        if (kVectors && k <= line.len && k <= 8 && !overlaps_itself(sought) &&
            overwrite_text_fast(dst, line.ch, scan.ch, line.len, sought.ch, k, replace.ch)) {
            return line.len;
        }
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

unsigned replace_folded_into(unsigned char* dst, const Text255& line, const Text255& sought,
                             const Text255& replace) {
    if constexpr (kVectors) return replace_into(dst, line, upper_text(line), sought, replace);
    const unsigned k = sought.len;
    unsigned len = 0;
    unsigned rest = 0;  // offset of the first byte of line not yet copied
    if (k != 0 && k <= line.len) {
        const unsigned last_start = line.len - k;
        // The two bytes a start may hold: the first of sought and, for a letter, its
        // small form.
        const unsigned char first = sought.ch[0];
        const unsigned char other = first >= 'A' && first <= 'Z' ? first + 32 : first;
        const unsigned char* const p = line.ch;
        const unsigned starts = last_start + 1;
        // The next start that holds first and the next that holds other, each searched
        // for again once passed.
        unsigned next_first = static_cast<unsigned>(offset_of_byte(p, starts, first));
        unsigned next_other =
            other == first ? starts : static_cast<unsigned>(offset_of_byte(p, starts, other));
        for (;;) {
            unsigned i = next_first < next_other ? next_first : next_other;
            if (i >= starts) break;
            unsigned j = 1;
            while (j < k && upper_char(p[i + j]) == sought.ch[j]) ++j;
            if (j < k) {
                ++i;
            } else {
                put_run(dst, len, &p[rest], i - rest, kTextMax - rest);
                put_run(dst, len, replace.ch, replace.len, kTextMax);
                i = rest = i + k;
                if (len >= kTextMax) break;
            }
            if (i >= starts) break;
            if (next_first < i)
                next_first = i + static_cast<unsigned>(offset_of_byte(p + i, starts - i, first));
            if (next_other < i)
                next_other = i + static_cast<unsigned>(offset_of_byte(p + i, starts - i, other));
        }
    }
    put_text_from(dst, len, line, rest);
    return len;
}

unsigned long replace_folded_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                   const Text255& sought, const Text255& replace) {
    const unsigned k = sought.len, r = replace.len;
    const unsigned long starts = k != 0 && k <= n ? n - k + 1 : 0;
    const unsigned char first = sought.ch[0];
    const unsigned char other = first >= 'A' && first <= 'Z' ? first + 32 : first;
    unsigned long put = 0, rest = 0;  // rest: the first byte of src not yet written
    // A replacement of the same length: the bytes copied first, each match overwritten.
    const bool same = r == k;
    if (same) {
        copy_bytes(dst, src, n);
        put = rest = n;
    }
    if (starts != 0) {
        // The next start that holds first and the next that holds other, each searched
        // for again once passed; the bytes up to a match are copied whole.
        unsigned long next_first = offset_of_byte(src, starts, first);
        unsigned long next_other = other == first ? starts : offset_of_byte(src, starts, other);
        for (;;) {
            unsigned long i = next_first < next_other ? next_first : next_other;
            if (i >= starts) break;
            unsigned j = 1;
            while (j < k && upper_char(src[i + j]) == sought.ch[j]) ++j;
            if (j < k) {
                ++i;
            } else if (same) {
                for (unsigned j = 0; j < r; ++j)
                    dst[i + j] = replace.ch[j];  // a few bytes: no call
                i += k;
            } else {
                copy_bytes(dst + put, src + rest, i - rest);
                put += i - rest;
                for (unsigned j = 0; j < r; ++j)
                    dst[put + j] = replace.ch[j];  // a few bytes: no call
                put += r;
                i = rest = i + k;
            }
            if (i >= starts) break;
            if (next_first < i) next_first = i + offset_of_byte(src + i, starts - i, first);
            if (next_other < i) next_other = i + offset_of_byte(src + i, starts - i, other);
        }
    }
    copy_bytes(dst + put, src + rest, n - rest);
    return put + (n - rest);
}

void overwrite_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                     const Text255& sought, const Text255& replace) {
    const unsigned k = sought.len;
    if (overwrite_run_fast(dst, src, n, sought.ch, k, replace.ch, false)) return;
    copy_bytes(dst, src, n);
    if (k == 0 || k > n) return;
    // The occurrences cannot overlap: each is found where it stands, the plain search
    // finding the next first byte.
    const unsigned long starts = n - k + 1;
    for (unsigned long i = 0; i < starts;) {
        i += offset_of_byte(src + i, starts - i, sought.ch[0]);
        if (i >= starts) return;
        if (src[i + k - 1] == sought.ch[k - 1] && compare_block(&src[i], sought.ch, k) == 0) {
            copy_text_bytes(dst + i, replace.ch, k);
            i += k;
        } else {
            ++i;
        }
    }
}

unsigned long replace_shorter_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                    const Text255& sought, const Text255& replace) {
    const unsigned k = sought.len, r = replace.len;
    unsigned long put = 0;
    // The bytes up to each next first byte copied whole.
    const unsigned long starts = k <= n ? n - k + 1 : 0;
    unsigned long i = 0;
    while (i < starts) {
        const unsigned long run = offset_of_byte(src + i, starts - i, sought.ch[0]);
        copy_bytes(dst + put, src + i, run);
        put += run;
        i += run;
        if (i >= starts) break;
        if (src[i + k - 1] == sought.ch[k - 1] && compare_block(&src[i], sought.ch, k) == 0) {
            for (unsigned j = 0; j < r; ++j) dst[put + j] = replace.ch[j];  // a few bytes: no call
            put += r;
            i += k;
        } else {
            dst[put++] = src[i++];
        }
    }
    copy_bytes(dst + put, src + i, n - i);
    return put + (n - i);
}

unsigned long replace_lines_bytes(unsigned char* dst, const unsigned char* src, unsigned long n,
                                  const Text255& sought, const Text255& replace, bool folded,
                                  bool overlaps, unsigned char line_stop, unsigned char end_length) {
    unsigned long put = 0;
    // Two texts of one length that cannot overlap: each occurrence overwritten where it
    // is.
    if (!overlaps && replace.len == sought.len && sought.len <= 16 &&
        overwrite_run_fast(dst, src, n, sought.ch, sought.len, replace.ch, folded)) {
        return n;
    }
    if (replace_lines_fast(dst, src, n,
                           RunReplace{sought.ch, sought.len, replace.ch, replace.len, folded,
                                      overlaps, line_stop, end_length},
                           put)) {
        return put;
    }
    // The plain way: line by line, each result made in a room of its own and copied.
    unsigned long i = 0;
    while (i < n) {
        const unsigned long len = offset_of_byte(src + i, n - i, line_stop);
        const Text255 line = text_from_bytes(src + i, len);
        unsigned char room[kResultRoom];
        const unsigned w = folded ? replace_folded_into(room, line, sought, replace)
                                  : replace_into(room, line, line, sought, replace);
        copy_bytes(dst + put, room, w);
        put += w;
        i += len;
        const unsigned long end = n - i < end_length ? n - i : end_length;
        copy_bytes(dst + put, src + i, end);
        put += end;
        i += end;
    }
    return put;
}

unsigned find_first_folded(const Text255& sub, const Text255& text, unsigned from) {
    const unsigned k = sub.len;
    if (k == 0 || from == 0 || k > text.len) return 0;
    const unsigned last_start = text.len - k;  // offsets, from 0
    const unsigned char first = sub.ch[0];
    // The bytes that fold to the first: a letter's small form too.
    const unsigned char other =
        first >= 'A' && first <= 'Z' ? static_cast<unsigned char>(first + 32) : first;
    unsigned i = from - 1;
    // The bytes between the first and the last, compared folded (sub is upper-case
    // already, so folding it changes nothing).
    const unsigned middle = k > 2 ? k - 2 : 0;
    // Sixteen starts a step where there are vectors, as find_first looks at them: a
    // start is compared only where its first and its last byte fold to those of sub.
    if constexpr (kVectors) {
        const unsigned char last = sub.ch[k - 1];
        const unsigned char last_other =
            last >= 'A' && last <= 'Z' ? static_cast<unsigned char>(last + 32) : last;
        for (; i <= last_start && i + k + 15 <= kTextMax; i += 16) {
            unsigned hits = match_mask16(&text.ch[i], first, other) &
                            match_mask16(&text.ch[i + k - 1], last, last_other);
            if (last_start - i < 15) hits &= (2u << (last_start - i)) - 1;
            while (hits != 0) {
                const unsigned at = i + lowest_bit(hits);
                if (middle == 0 || compare_bytes(&text.ch[at + 1], &sub.ch[1], middle, true) == 0) {
                    return at + 1;
                }
                hits &= hits - 1;
            }
        }
    }
    for (; i <= last_start; ++i) {
        const unsigned char b = text.ch[i];
        if (b != first && b != other) continue;
        if (compare_bytes(&text.ch[i + 1], &sub.ch[1], k - 1, true) == 0) return i + 1;
    }
    return 0;
}
