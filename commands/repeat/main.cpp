// TxTile: writes, for every input line, one line of Count copies of Char; the input
// lines only set how many lines are written.
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXTILE <Char> <Count>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

struct RepeatParams {
    unsigned char out_char;
    unsigned count;  // 0..255
};

// Reads <Char> <Count>; a wrong command line ends in the syntax display.
RepeatParams parse_repeat_params() {
    RepeatParams p{};
    parse_command_tail();
    if (param_count() != 2 || !one_char_param(1, &p.out_char) ||
        !read_count(param_str(2), &p.count)) {
        exit_with_syntax(kSyntax);
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const RepeatParams params = parse_repeat_params();
    const Text255 output_line = repeat_char(params.count, params.out_char);
    line_loop(nullptr, 0, [&](LineView, const CompanionLines&, unsigned char* dst) {
        unsigned len = 0;
        put_text_from(dst, len, output_line);
        return len;
    });
    finish_program();
}
