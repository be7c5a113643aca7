// TxWindow: writes the Count characters of every input line that begin at StartPos.
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "commands/range.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXWINDOW <StartPos> <Count>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

// The count characters of the len at line from the start position on, fewer at the
// line's end, written to dst with copy (ExactCopy or BlockCopy); returns their number.
template <class Copy>
unsigned window_of(unsigned char* dst, const unsigned char* line, unsigned len, const RangeParams& p,
                   Copy copy) {
    const unsigned from = p.start_pos - 1;
    if (from >= len) return 0;
    const unsigned w = p.count < len - from ? p.count : len - from;
    copy(dst, line + from, w);
    return w;
}

// The line loop's transform. A line never grows, so where vectors find the runs' lines,
// runs of whole lines are taken, a line at a time without the loop's work for each line
// (without them the second pass over the bytes costs more than that work).
struct Window {
    const RangeParams& p;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return window_of(dst, line.text.ch, line.text.len, p, ExactCopy{});
    }

    unsigned runs() const { return kVectors ? 1 : 0; }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            return window_of(to, line, len, p, BlockCopy{});
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RangeParams params = parse_range_params(kSyntax);
    line_loop(nullptr, 0, Window{params});
    finish_program();
}
