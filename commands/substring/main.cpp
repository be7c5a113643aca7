// TxWindow: writes the Count characters of every input line that begin at StartPos.
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "commands/delete/range.h"

namespace {

constexpr Text255 kBanner = make_banner("TxWindow", "1.0");
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXWINDOW <StartPos> <Count>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv);
    const RangeParams params = parse_range_params(kSyntax, kBanner);
    line_loop(kBanner, nullptr, 0, [&](const Text255& line, const Text255*) {
        return text_slice(line, params.start_pos, params.count);
    });
    finish_program(kBanner);
}
