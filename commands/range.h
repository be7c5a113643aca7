// The two plain-word parameters shared by TxOmit (commands/delete) and TxWindow
// (commands/substring).
#pragma once

#include "lib/frame.h"
#include "lib/numbers.h"

struct RangeParams {
    unsigned start_pos;  // 1..255
    unsigned count;      // 0..255
};

// Reads <StartPos> <Count> as plain words; a wrong command line ends in the syntax display.
inline RangeParams parse_range_params(const SyntaxLines& syntax) {
    RangeParams p{};
    if (word_count() != 2 || !read_position(word_str(1), &p.start_pos) ||
        !read_count(word_str(2), &p.count)) {
        exit_with_syntax(syntax);
    }
    return p;
}
