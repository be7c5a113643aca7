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
// line's end, written to dst in blocks; returns their number.
[[gnu::always_inline]] inline unsigned window_of(unsigned char* dst, const unsigned char* line, unsigned len, const RangeParams& p) {
    const unsigned from = p.start_pos - 1;
    if (from >= len) return 0;
    const unsigned w = p.count < len - from ? p.count : len - from;
    copy_blocks(dst, line + from, w);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RangeParams params = parse_range_params(kSyntax);
    line_loop(nullptr, 0, RangeLines<window_of>{params});
    finish_program();
}
