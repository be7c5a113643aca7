// TxField: writes every input line fitted into a field of FieldSize characters, at
// its left, its right or in its middle, filled with CharFiller or cut to the width.
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXFIELD <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

constexpr unsigned kLeft = 2;
constexpr unsigned kRight = 3;
constexpr unsigned kMiddle = 4;
constexpr KeywordTable kAlignments = {{"/?", "LEFT", "RIGHT", "MIDDLE"}, 4};

struct AlignParams {
    unsigned char fill_char;
    unsigned field_size;  // 0..255
    unsigned alignment;   // kLeft, kRight or kMiddle
};

// Reads <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>; a wrong command line ends in
// the syntax display.
AlignParams parse_align_params() {
    AlignParams p{};
    parse_command_tail();
    if (param_count() != 3 || !one_char_param(1, &p.fill_char) ||
        !read_count(param_str(2), &p.field_size)) {
        exit_with_syntax(kSyntax);
    }
    p.alignment = find_keyword(kAlignments, upper_text(param_str(3)));
    if (p.alignment < kLeft) exit_with_syntax(kSyntax);  // none, or "/?"
    return p;
}

// Where the fill goes: after the line for LEFT, before it for RIGHT, half and half
// for MIDDLE (the larger half after).
FieldSide fill_before(unsigned alignment) {
    switch (alignment) {
        case kLeft:
            return FieldSide::None;
        case kRight:
            return FieldSide::All;
        case kMiddle:
        default:
            return FieldSide::Half;
    }
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const AlignParams params = parse_align_params();
    const FieldSide side = fill_before(params.alignment);
    line_loop(nullptr, 0, [&](LineView line, const CompanionLines&, unsigned char* dst) {
        return field_into(dst, line.text, params.field_size, params.fill_char, side);
    });
    finish_program();
}
