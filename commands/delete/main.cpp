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
// on, written to dst in blocks; returns their number. Count 0 keeps the whole line.
[[gnu::always_inline]] inline unsigned omit_range(unsigned char* dst, const unsigned char* line, unsigned len, const RangeParams& p) {
    const unsigned head = p.start_pos - 1 < len ? p.start_pos - 1 : len;
    const unsigned tail = p.start_pos - 1 + p.count < len ? p.start_pos - 1 + p.count : len;
    copy_blocks(dst, line, head);
    copy_blocks(dst + head, line + tail, len - tail);
    return head + (len - tail);
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RangeParams params = parse_range_params(kSyntax);
    line_loop(nullptr, 0, RangeLines<omit_range>{params});
    finish_program();
}
