// The text preparation and ordering of TxJudge, apart from its main so that they can
// be tested on their own.
#pragma once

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

inline bool is_blank_or_tab(unsigned char c) { return c == ' ' || c == '\t'; }

// Offset of the first blank or TAB in p[0..n), or n. Most bytes lie above the blank:
// four of them are passed with one compare each.
inline unsigned blank_offset(const unsigned char* p, unsigned n) {
    unsigned i = 0;
    for (;;) {
        while (i + 4 <= n && p[i] > ' ' && p[i + 1] > ' ' && p[i + 2] > ' ' && p[i + 3] > ' ') {
            i += 4;
        }
        const unsigned stop = i + 4 < n ? i + 4 : n;
        for (; i < stop; ++i) {
            if (is_blank_or_tab(p[i])) return i;
        }
        if (i == n) return n;
    }
}

// text with every TAB made a blank and every run of blanks made one blank; a run at
// either end stays as one blank. The characters between the runs are copied whole.
inline Text255 compress_blanks(const Text255& text) {
    Text255 result;
    const unsigned len = text.len;
    unsigned n = 0, i = 0;
    while (i < len) {
        const unsigned run = blank_offset(&text.ch[i], len - i);
        copy_text_bytes(&result.ch[n], &text.ch[i], run);
        n += run;
        i += run;
        if (i == len) break;
        result.ch[n++] = ' ';
        while (i < len && is_blank_or_tab(text.ch[i])) ++i;
    }
    result.len = static_cast<unsigned char>(n);
    return result;
}

// Whether line stands to search as op says. Texts are ordered by their bytes as
// unsigned values; when one is the beginning of the other, the shorter comes first.
inline bool compare_line(const Text255& line, const Text255& search, unsigned char op) {
    const unsigned common = line.len < search.len ? line.len : search.len;
    int order = 0;  // below 0: line comes first; above 0: search comes first
    const unsigned char block = compare_block(line.ch, search.ch, common);
    if (block == 1) {
        order = 1;
    } else if (block == 255) {
        order = -1;
    } else if (line.len != search.len) {
        order = line.len < search.len ? -1 : 1;
    }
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
