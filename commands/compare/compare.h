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

// text with every TAB made a blank and every run of blanks made one blank; a run at
// either end stays as one blank. Most bytes lie above the blank: four of them are
// passed with one compare each and copied as one block.
inline Text255 compress_blanks(const Text255& text) {
    Text255 result;
    const unsigned char* p = text.ch;
    const unsigned char* const end = p + text.len;
    const unsigned char* const last4 = text.len >= 4 ? end - 3 : p;  // p < last4: 4 bytes left
    unsigned char* d = result.ch;
    for (;;) {
        while (p < last4 && p[0] > ' ' && p[1] > ' ' && p[2] > ' ' && p[3] > ' ') {
            copy_bytes(d, p, 4);
            d += 4;
            p += 4;
        }
        if (p == end) break;
        unsigned char c = *p++;
        if (c == '\t') c = ' ';
        if (c == ' ' && d != result.ch && d[-1] == ' ') continue;
        *d++ = c;
    }
    result.len = static_cast<unsigned char>(d - result.ch);
    return result;
}

// Whether an order (below 0: the line comes first; above 0: the search text does)
// stands as op says.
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

// Whether line stands to search as op says. Texts are ordered by their bytes as
// unsigned values; when one is the beginning of the other, the shorter comes first.
// With fold_line, line is compared as upper_text(line) would be, without the copy:
// only the bytes up to the first difference are folded.
inline bool compare_line(const Text255& line, const Text255& search, unsigned char op,
                         bool fold_line = false) {
    const unsigned common = line.len < search.len ? line.len : search.len;
    int order = 0;  // below 0: line comes first; above 0: search comes first
    unsigned char block = 0;
    if (!fold_line) {
        block = compare_block(line.ch, search.ch, common);
    } else {
        for (unsigned i = 0; i < common; ++i) {
            const unsigned char a = upper_char(line.ch[i]);
            if (a != search.ch[i]) {
                block = a > search.ch[i] ? 1 : 255;
                break;
            }
        }
    }
    if (block == 1) {
        order = 1;
    } else if (block == 255) {
        order = -1;
    } else if (line.len != search.len) {
        order = line.len < search.len ? -1 : 1;
    }
    return order_holds(order, op);
}

// Whether line stands to search as op says, where line is compared as
// compress_blanks(line) would be (and upper-cased with fold_line), without the copy:
// only the bytes up to the first difference are squeezed.
inline bool compare_squeezed(const Text255& line, const Text255& search, unsigned char op,
                             bool fold_line) {
    unsigned i = 0, j = 0;     // the next bytes of line and of search
    bool after_blank = false;  // the last byte of the squeezed line is a blank
    int order = 0;
    for (;;) {
        int a = -1;  // the next byte of the squeezed line; -1 at its end
        while (i < line.len) {
            unsigned char c = line.ch[i++];
            if (c == '\t') c = ' ';
            if (c == ' ') {
                if (after_blank) continue;
                after_blank = true;
            } else {
                after_blank = false;
            }
            a = fold_line ? upper_char(c) : c;
            break;
        }
        if (a < 0) {
            order = j < search.len ? -1 : 0;
            break;
        }
        if (j == search.len) {
            order = 1;
            break;
        }
        if (a != search.ch[j]) {
            order = a > search.ch[j] ? 1 : -1;
            break;
        }
        ++j;
    }
    return order_holds(order, op);
}