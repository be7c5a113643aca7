// The two plain-word parameters shared by TxOmit (commands/delete) and TxWindow
// (commands/substring).
#pragma once

#include "lib/frame.h"
#include "lib/lineloop.h"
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

// The line loop's transform of both: Rule(dst, line, len, p) writes the result of the
// len characters at line to dst and returns its length, copying in 16-byte blocks (the
// loop's lines, on their own or in a run, may be read behind their ends). A line never
// grows, so where vectors find the runs' lines, runs of whole lines are taken, a line
// at a time without the loop's work for each line (without them the second pass over
// the bytes costs more than that work).
template <unsigned (*Rule)(unsigned char*, const unsigned char*, unsigned, const RangeParams&)>
struct RangeLines {
    const RangeParams& p;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return Rule(dst, line.text.ch, line.text.len, p);
    }

    unsigned runs() const { return kVectors ? 1 : 0; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            return Rule(to, line, len, p);
        });
    }
};
