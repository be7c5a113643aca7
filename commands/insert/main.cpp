// TxPut: writes every input line with a text inserted at StartPos: one quoted text
// for all lines, or, line by line, the lines of a companion file.
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXPUT <StartPos> <InsertStr|FileName>", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

struct InsertParams {
    unsigned start_pos;   // 1..255
    Text255 insert_text;  // the decoded text, or the companion file's name as written
    bool is_file;         // the second parameter was not quoted
};

// Reads <StartPos> <InsertStr|FileName>; a wrong command line ends in the syntax display.
InsertParams parse_insert_params() {
    InsertParams p{};
    parse_command_tail();
    if (param_count() != 2 || !read_position(param_str(1), &p.start_pos)) {
        exit_with_syntax(kSyntax);
    }
    const TextParam text = text_or_file_param(2);
    p.insert_text = text.text;
    p.is_file = text.is_file;
    return p;
}

// The first pos - 1 of the len characters at line, then insert, then the rest of the
// line; past the end of the line insert is appended without fill. Kept to 255
// characters, written to dst with copy (ExactCopy or BlockCopy); returns their number.
template <class Copy>
unsigned insert_at(unsigned char* dst, const unsigned char* line, unsigned len, unsigned pos,
                   const Text255& insert, Copy copy) {
    const unsigned head = pos - 1 < len ? pos - 1 : len;
    // As much of insert and then of the rest as the 255 characters hold.
    const unsigned put = insert.len < kTextMax - head ? insert.len : kTextMax - head;
    const unsigned rest = len - head < kTextMax - head - put ? len - head : kTextMax - head - put;
    copy(dst, line, head);
    copy(dst + head, insert.ch, put);
    copy(dst + head + put, line + head, rest);
    return head + put + rest;
}

// The line loop's transform for a quoted text: inserted into every line. A run of
// whole lines is written a line at a time, each found a block at a time, without the
// loop's work for each line, where vectors find the runs' lines (without them the
// second pass over the bytes costs more than that work); a line grows most where it
// is empty, to the text and its line end, so runs are taken for a text of up to 31
// line ends' worth of bytes.
struct Put {
    const InsertParams& p;

    unsigned operator()(LineView line, const CompanionLines&, unsigned char* dst) const {
        return insert_at(dst, line.text.ch, line.text.len, p.start_pos, p.insert_text, ExactCopy{});
    }

    unsigned runs() const {
        if (!kVectors) return 0;
        const unsigned e = line_format().end_length;
        const unsigned growth = 1 + (p.insert_text.len + e - 1) / e;
        return growth <= kRunGrowthMost ? growth : 0;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        return run_lines(in, n, out, [&](const unsigned char* line, unsigned len, unsigned char* to) {
            return insert_at(to, line, len, p.start_pos, p.insert_text, BlockCopy{});
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    const InsertParams params = parse_insert_params();
    if (params.is_file) {
        const Companion file = {params.insert_text, kFileError};
        // The line and the companion line are both the loop's, which may be read behind
        // their storage: their pieces are copied in blocks.
        line_loop<1>(&file, 1, [&](LineView line, const CompanionLines& companion, unsigned char* dst) {
            return insert_at(dst, line.text.ch, line.text.len, params.start_pos, companion[0], BlockCopy{});
        });
    } else {
        line_loop(nullptr, 0, Put{params});
    }
    finish_program();
}
