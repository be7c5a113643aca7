// TxRetain: writes the part of every input line after or before a search text.
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/numbers.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXRETAIN <AFTER|BEFORE> <SearchStr|FileName> [INCLUDED] [FROM StartPos]",
                kSyntaxWidth),
    text_filled("            [IGNORECASE|/I]", kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 3};

enum : unsigned { kHelp = 1, kAfter, kBefore, kIncluded, kFrom, kIgnoreCase, kSlashI };
constexpr KeywordTable kKeywords = {
    {"/?", "AFTER", "BEFORE", "INCLUDED", "FROM", "IGNORECASE", "/I"}, 7};

struct KeepParams {
    unsigned char mode;   // kAfter or kBefore
    Text255 search_text;  // the decoded literal, or the companion file's name
    bool is_file;
    bool included;
    bool from_left;      // false for a negative start position
    unsigned start_pos;  // magnitude of the start position, 1..255
    bool ignore_case;
};

// Reads the parameters; a wrong command line ends in the syntax display.
KeepParams parse_keep_params() {
    KeepParams p{};
    const unsigned n = param_count();
    if (n < 2 || n > 6) exit_with_syntax(kSyntax);
    KeywordTable table = kKeywords;

    const unsigned mode = find_keyword(table, upper_text(param_str(1)));
    if (mode != kAfter && mode != kBefore) exit_with_syntax(kSyntax);
    p.mode = static_cast<unsigned char>(mode);
    const TextParam search = text_or_file_param(2);
    p.search_text = search.text;
    p.is_file = search.is_file;
    p.included = false;
    p.from_left = true;
    p.start_pos = 1;
    p.ignore_case = false;

    // Withdrawing the entries behind each option allows every option once and only
    // in the order INCLUDED, FROM, IGNORECASE or /I.
    for (unsigned i = 3; i <= n;) {
        switch (find_keyword(table, upper_text(param_str(i)))) {
            case kIncluded:
                p.included = true;
                withdraw_keyword(table, kIncluded);
                i += 1;
                break;
            case kFrom: {
                if (i == n) exit_with_syntax(kSyntax);
                const long value = text_to_integer(param_str(i + 1));
                if (conversion_status() != 0 || value == 0) exit_with_syntax(kSyntax);
                p.from_left = value > 0;
                // Bounded before negating, so the most negative value cannot overflow.
                const long bounded = value < -255 ? -255 : value;
                p.start_pos =
                    static_cast<unsigned>(min_long(bounded < 0 ? -bounded : bounded, 255));
                withdraw_keyword(table, kIncluded);
                withdraw_keyword(table, kFrom);
                i += 2;
                break;
            }
            case kIgnoreCase:
            case kSlashI:
                p.ignore_case = true;
                withdraw_keyword(table, kIncluded);
                withdraw_keyword(table, kFrom);
                withdraw_keyword(table, kIgnoreCase);
                withdraw_keyword(table, kSlashI);
                i += 1;
                break;
            default:
                exit_with_syntax(kSyntax);
        }
    }
    return p;
}

// Position of the occurrence of search (which is already upper-cased when case is
// ignored) in line that the parameters look for, or 0. From the left without regard
// to case, only the bytes the search reads are folded.
unsigned occurrence(const Text255& line, const Text255& search, const KeepParams& p) {
    if (p.start_pos > line.len) return 0;
    if (p.from_left) {
        return p.ignore_case ? find_first_folded(search, line, p.start_pos)
                             : find_first(search, line, p.start_pos);
    }
    // Only occurrences that end at or before the start_pos-th character from the right.
    const unsigned n = line.len - p.start_pos + 1;
    if (!p.ignore_case) return find_last_within(search, line, n);
    return find_last_within(search, upper_text(line), n);
}

// The part of line that the parameters keep around an occurrence of k bytes at pos
// (0: none), written to dst (a result room); returns its length. Cut from line
// itself, so the result keeps the letter case of the input.
inline unsigned part_around(unsigned char* dst, const Text255& line, unsigned pos, unsigned k,
                            const KeepParams& p) {
    // A line of the loop, which may be read behind its storage: copied in blocks.
    const BlockCopy copy;
    if (pos == 0) return 0;
    const unsigned end = pos + k;  // first position behind the occurrence
    if (p.mode == kAfter) {
        const unsigned from = (p.included ? pos : end) - 1;
        if (from >= line.len) return 0;
        copy(dst, line.ch + from, line.len - from);
        return line.len - from;
    }
    const unsigned n = (p.included ? end : pos) - 1;
    copy(dst, line.ch, n);
    return n;
}

// The part of line that the parameters keep around the occurrence of search (which
// is already upper-cased when case is ignored); an empty search keeps the whole line.
unsigned keep_part(unsigned char* dst, const Text255& line, const Text255& search, const KeepParams& p) {
    if (search.len == 0) {
        const BlockCopy copy;
        copy(dst, line.ch, line.len);
        return line.len;
    }
    return part_around(dst, line, occurrence(line, search, p), search.len, p);
}

// The line loop's transform: the part of each line that the parameters keep, around
// the occurrence of the literal (upper-cased when case is ignored) or of the companion
// file's current line.
struct Keep {
    const KeepParams& p;
    Text255 literal;

    unsigned operator()(LineView line, const CompanionLines& companion, unsigned char* dst) const {
        if (!p.is_file) return keep_part(dst, line.text, literal, p);
        // The companion line where it lies; a copy only where it is upper-cased.
        if (!p.ignore_case) {
            const Text255& search = companion[0];
            // From the left (the commonest form) the part is cut here rather than in
            // keep_part: the loop keeps more of its registers, and the search's result
            // reaches the copy sooner (4% fewer instructions on 20 to 80 characters).
            // The plain paths keep the one call, and the DOS images their size.
            if (kVectors && p.from_left && search.len != 0) {
                const unsigned pos = p.start_pos > line.text.len ? 0 : find_first(search, line.text, p.start_pos);
                return part_around(dst, line.text, pos, search.len, p);
            }
            return keep_part(dst, line.text, search, p);
        }
        return keep_part(dst, line.text, upper_text(companion[0]), p);
    }

    // A literal that holds no byte of a line end never meets a line end inside an
    // occurrence: where vectors search it, from the left or from the right, a run of
    // whole lines has each line's part found a block at a time.
    unsigned runs() const {
        if (p.is_file || literal.len == 0) return 0;
        return keeps_lines_fast() && !holds_line_end_byte(literal) ? 1 : 0;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        const LineFormat& format = line_format();
        return keep_lines_fast(out, in, n,
                               RunKeep{literal.ch, literal.len, p.ignore_case, p.mode == kAfter,
                                       p.included, !p.from_left, p.start_pos, format.line_stop,
                                       format.end_length});
    }
};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    parse_command_tail();
    const KeepParams params = parse_keep_params();
    const Text255 literal =
        params.ignore_case ? upper_text(params.search_text) : params.search_text;
    const Companion file = {params.search_text, kFileError};
    line_loop<1>(&file, params.is_file ? 1 : 0, Keep{params, literal});
    finish_program();
}
