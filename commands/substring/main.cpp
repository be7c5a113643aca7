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
    library_startup(argc, argv);
    const RangeParams params = parse_range_params(kSyntax, kBanner);
    line_loop_in_place(kBanner, nullptr, 0, [&](const Text255& line, const Text255*, unsigned char* dst) {
        // The count characters from the start position on; fewer at the line's end.
        const unsigned from = params.start_pos - 1;
        if (from >= line.len) return 0u;
        const unsigned rest = line.len - from;
        unsigned len = 0;
        put_run(dst, len, &line.ch[from], params.count < rest ? params.count : rest, kTextMax - from);
        return len;
    });
    finish_program(kBanner);
}
