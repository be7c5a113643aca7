// TxWipe: writes every input line without the characters Char: everywhere (ALL), at
// its start (LEFT), at its end (RIGHT), or the run that begins at StartPos (MIDDLE).
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXWIPE <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

constexpr unsigned kAll = 2;
constexpr unsigned kLeft = 3;
constexpr unsigned kRight = 4;
constexpr unsigned kMiddle = 5;
constexpr KeywordTable kModes = {{"/?", "ALL", "LEFT", "RIGHT", "MIDDLE"}, 5};

struct TrimParams {
    unsigned char strip_char;
    unsigned mode;       // kAll, kLeft, kRight or kMiddle
    unsigned start_pos;  // 1..255 with MIDDLE, otherwise 0
};

// Reads <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>: three parameters only with MIDDLE,
// which needs its StartPos. A wrong command line ends in the syntax display.
TrimParams parse_trim_params() {
    TrimParams p{};
    parse_command_tail();
    const unsigned count = param_count();
    if (count < 2 || count > 3 || !one_char_param(1, &p.strip_char)) {
        exit_with_syntax(kSyntax);
    }
    p.mode = find_keyword(kModes, upper_text(param_str(2)));
    if (p.mode < kAll) exit_with_syntax(kSyntax);  // none, or "/?"
    if (count == 3) {
        if (p.mode != kMiddle || !read_position(param_str(3), &p.start_pos)) {
            exit_with_syntax(kSyntax);
        }
    } else if (p.mode == kMiddle) {
        exit_with_syntax(kSyntax);
    }
    return p;
}

// The line loop's transform.
struct Wipe {
    const TrimParams& p;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        switch (p.mode) {
            case kAll:
                return remove_char_into(dst, line.text, p.strip_char);
            case kLeft:
                return strip_run_into(dst, line.text, 1, p.strip_char);
            case kRight:
                return strip_trailing_into(dst, line.text, p.strip_char);
            default:
                return strip_run_into(dst, line.text, p.start_pos, p.strip_char);
        }
    }

    // A line never grows, so runs of whole lines are taken: removing a character
    // everywhere at once, unless it is a byte of a line end, which the run would take
    // from the line ends too; where vectors find the runs' lines, the other modes a
    // line at a time, without the loop's work for each line (without them the second
    // pass over the bytes costs more than that work).
    unsigned runs() const {
        if (p.mode != kAll) return kVectors ? 1 : 0;
        return is_line_end_byte(p.strip_char) ? 0 : 1;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        if (!kVectors || p.mode == kAll) return remove_char_bytes(out, in, n, n + 64, p.strip_char);
        const unsigned char c = p.strip_char;
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            if (p.mode == kRight) return strip_trailing_bytes(to, line, len, c, BlockCopy{});
            return strip_run_bytes(to, line, len, p.mode == kLeft ? 1 : p.start_pos, c, BlockCopy{});
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const TrimParams params = parse_trim_params();
    line_loop(nullptr, 0, Wipe{params});
    finish_program();
}
