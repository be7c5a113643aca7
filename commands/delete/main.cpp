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

// The len characters at line without the count characters from the start position
// on, written to dst with copy (ExactCopy or BlockCopy); returns their number. Count 0
// keeps the whole line.
template <class Copy>
unsigned omit_range(unsigned char* dst, const unsigned char* line, unsigned len, const RangeParams& p,
                    Copy copy) {
    const unsigned head = p.start_pos - 1 < len ? p.start_pos - 1 : len;
    const unsigned tail = p.start_pos - 1 + p.count < len ? p.start_pos - 1 + p.count : len;
    copy(dst, line, head);
    copy(dst + head, line + tail, len - tail);
    return head + (len - tail);
}

// The line loop's transform. A line never grows, so where vectors find the runs'
// lines, runs of whole lines are taken, a line at a time without the loop's work for
// each line; without them the second pass over the bytes costs more than that work.
struct Omit {
    const RangeParams& p;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return omit_range(dst, line.text.ch, line.text.len, p, ExactCopy{});
    }

    unsigned runs() const { return kVectors ? 1 : 0; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            return omit_range(to, line, len, p, BlockCopy{});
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
