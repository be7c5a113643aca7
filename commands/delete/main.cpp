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

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RangeParams params = parse_range_params(kSyntax);
    line_loop(nullptr, 0, [&](LineView line, const CompanionLines&, unsigned char* dst) {
        return omit_range(dst, line.text, params);
    });
    finish_program();
}
