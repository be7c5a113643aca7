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
// either end stays as one blank.
inline Text255 compress_blanks(const Text255& text) {
    Text255 result{};
    for (unsigned i = 0; i < text.len; ++i) {
        const unsigned char c = text.ch[i] == '\t' ? ' ' : text.ch[i];
        if (c == ' ' && result.len > 0 && result.ch[result.len - 1] == ' ') continue;
        result.ch[result.len++] = c;
    }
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
