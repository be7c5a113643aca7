// TxOmit: writes every input line with Count characters deleted from StartPos on.
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "commands/range.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXOMIT <StartPos> <Count>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

// line without the count characters from the start position on, written to dst (a
// result room); returns its length. Count 0 keeps the whole line.
unsigned omit_range(unsigned char* dst, const Text255& line, const RangeParams& p) {
    const unsigned head = p.start_pos - 1 < line.len ? p.start_pos - 1 : line.len;
    unsigned len = 0;
    put_run(dst, len, line.ch, head, kTextMax);
    put_text_from(dst, len, line, p.start_pos - 1 + p.count);
    return len;
}

// The line loop's transform. A line never grows, so where vectors find the runs'
// lines, runs of whole lines are taken, a line at a time without the loop's work for
// each line; without them the second pass over the bytes costs more than that work.
struct Omit {
    const RangeParams& p;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return omit_range(dst, line.text, p);
    }

    unsigned runs() const { return kVectors ? 1 : 0; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            const unsigned head = p.start_pos - 1 < len ? p.start_pos - 1 : len;
            const unsigned tail = p.start_pos - 1 + p.count < len ? p.start_pos - 1 + p.count : len;
            copy_blocks(to, line, head);
            copy_blocks(to + head, line + tail, len - tail);
            return head + (len - tail);
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RangeParams params = parse_range_params(kSyntax);
    line_loop(nullptr, 0, Omit{params});
    finish_program();
}
