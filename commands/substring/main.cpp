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

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RangeParams params = parse_range_params(kSyntax);
    line_loop(nullptr, 0, [&](LineView view, const CompanionLines&, unsigned char* dst) {
        // The count characters from the start position on; fewer at the line's end.
        const Text255& line = view.text;
        const unsigned from = params.start_pos - 1;
        if (from >= line.len) return 0u;
        const unsigned rest = line.len - from;
        unsigned len = 0;
        put_run(dst, len, &line.ch[from], params.count < rest ? params.count : rest, kTextMax - from);
        return len;
    });
    finish_program();
}
