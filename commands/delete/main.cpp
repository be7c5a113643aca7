// TxOmit: writes every input line with Count characters deleted from StartPos on.
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "commands/delete/range.h"

namespace {

constexpr Text255 kBanner = make_banner("TxOmit", "1.0");
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXOMIT <StartPos> <Count>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

Text255 omit_range(const Text255& line, const RangeParams& p) {
    // One result for every case, built in place: Count 0 keeps the whole line.
    Text255 result = text_slice(line, 1, p.count == 0 ? kTextMax : p.start_pos - 1);
    if (p.count != 0 && p.start_pos + p.count <= line.len) {
        text_append(result, &line.ch[p.start_pos + p.count - 1],
                    line.len - (p.start_pos + p.count - 1));
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv);
    const RangeParams params = parse_range_params(kSyntax, kBanner);
    line_loop(kBanner, nullptr, 0,
              [&](const Text255& line, const Text255*) { return omit_range(line, params); });
    finish_program(kBanner);
}
