// The text preparation and ordering of TxJudge, apart from its main so that they can
// be tested on their own.
#pragma once

#include "lib/escapes.h"
#include "lib/strings.h"

// The comparison operators, numbered as in the operator table.
enum CompareOp : unsigned char {
    kEqual = 1,
    kNotEqual,
    kLess,
    kGreater,
    kLessEqual,
    kGreaterEqual
};

// text with every TAB made a blank and every run of blanks made one blank; a run at
// either end stays as one blank.
// Each byte is written where the result goes on and kept by counting it, without a
// branch on the bytes.
inline Text255 compress_blanks(const Text255& text) {
    Text255 result;
    unsigned n = 0;
    bool after_blank = false;
    for (unsigned i = 0; i < text.len; ++i) {
        const unsigned char c = text.ch[i] == '\t' ? ' ' : text.ch[i];
        const bool blank = c == ' ';
        result.ch[n] = c;
        n += blank && after_blank ? 0 : 1;
        after_blank = blank;
    }
    result.len = static_cast<unsigned char>(n);
    return result;
}

// The next byte of a text as it is compared, from *at on: upper-cased when fold,
// with a TAB made a blank and a blank after a blank passed over when squeeze; -1 at
// the end. after_blank tells whether the byte before was a blank.
inline int next_compared(const Text255& t, unsigned& at, bool& after_blank, bool fold, bool squeeze) {
    while (at < t.len) {
        unsigned char c = t.ch[at++];
        if (squeeze) {
            if (c == '\t') c = ' ';
            if (c == ' ' && after_blank) continue;
            after_blank = c == ' ';
        }
        return fold ? upper_char(c) : c;
    }
    return -1;
}

// compared_order with blanks squeezed, where both texts have 16 bytes or more and there
// are vectors: the bytes that both hold alike and that squeeze alike (up to a
// difference, a TAB or a second blank) are passed over 16 at a time. Apart from the
// short texts, so that their loop stays as small as it was.
[[gnu::noinline]] inline int long_squeezed_order(const Text255& line, const Text255& search,
                                                 bool fold) {
    unsigned i = 0, j = 0;
    bool line_blank = false, search_blank = false;
    for (;;) {
        // Both texts are behind the same byte here: the last that compared equal, or none.
        const unsigned rest = line.len - i < search.len - j ? line.len - i : search.len - j;
        const unsigned same =
            equal_squeezed_prefix(line.ch + i, search.ch + j, rest, fold, line_blank);
        if (same != 0) {
            i += same;
            j += same;
            line_blank = search_blank = line.ch[i - 1] == ' ';
        }
        const int a = next_compared(line, i, line_blank, fold, true);
        const int b = next_compared(search, j, search_blank, fold, true);
        if (a != b) return a < b ? -1 : 1;
        if (a < 0) return 0;
    }
}

// The order of line against search, both as they are compared (upper-cased when
// fold, blanks squeezed as compress_blanks does when squeeze): below 0 when line comes
// first, 0 when they are equal, above 0 when search comes first. Texts are ordered by
// their bytes as unsigned values; when one is the beginning of the other, the shorter
// comes first. Both are prepared only as far as their first difference. Short: search
// is shorter than 16 bytes, so that only the plain loops are built, as small as they
// can be; otherwise long texts are compared many bytes at a time where there are
// vectors.
template <bool Short = false>
inline int compared_order(const Text255& line, const Text255& search, bool fold, bool squeeze) {
    if (Short ? !fold && !squeeze : !squeeze) {
        const unsigned common = line.len < search.len ? line.len : search.len;
        const unsigned char block = Short ? compare_block(line.ch, search.ch, common)
                                          : compare_bytes(line.ch, search.ch, common, fold);
        if (block != 0) return block == 1 ? 1 : -1;
        return line.len == search.len ? 0 : (line.len < search.len ? -1 : 1);
    }
    if (!Short && kVectors && squeeze && line.len >= 16 && search.len >= 16) {
        return long_squeezed_order(line, search, fold);
    }
    unsigned i = 0, j = 0;
    bool line_blank = false, search_blank = false;
    for (;;) {
        const int a = next_compared(line, i, line_blank, fold, squeeze);
        const int b = next_compared(search, j, search_blank, fold, squeeze);
        if (a != b) return a < b ? -1 : 1;
        if (a < 0) return 0;
    }
}

// Whether an order (as compared_order gives it) is what op asks for.
inline bool order_holds(int order, unsigned char op) {
    switch (op) {
        case kEqual:
            return order == 0;
        case kNotEqual:
            return order != 0;
        case kLess:
            return order < 0;
        case kGreater:
            return order > 0;
        case kLessEqual:
            return order <= 0;
        case kGreaterEqual:
            return order >= 0;
        default:
            return false;
    }
}

// Whether line stands to search as op says, both taken as they are.
inline bool compare_line(const Text255& line, const Text255& search, unsigned char op) {
    return order_holds(compared_order(line, search, false, false), op);
}
