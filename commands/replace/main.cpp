// TxSwap: writes every input line with each occurrence of a search text replaced.
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXSWAP <SearchStr|FileName1> <ReplaceStr|FileName2> [IGNORECASE|/I]",
                kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

enum : unsigned { kHelp = 1, kIgnoreCase, kSlashI };
constexpr KeywordTable kKeywords = {{"/?", "IGNORECASE", "/I"}, 3};

struct ReplaceParams {
    Text255 search_text;   // the decoded literal, or the first companion file's name
    Text255 replace_text;  // the decoded literal, or the second companion file's name
    bool search_is_file;
    bool replace_is_file;
    bool ignore_case;
};

// Reads the parameters; a wrong command line ends in the syntax display.
ReplaceParams parse_replace_params() {
    ReplaceParams p{};
    const unsigned n = param_count();
    if (n < 2 || n > 3) exit_with_syntax(kSyntax);
    const TextParam search = text_or_file_param(1);
    const TextParam replace = text_or_file_param(2);
    p.search_text = search.text;
    p.search_is_file = search.is_file;
    p.replace_text = replace.text;
    p.replace_is_file = replace.is_file;
    p.ignore_case = false;
    if (n == 3) {
        const unsigned k = find_keyword(kKeywords, upper_text(param_str(3)));
        if (k != kIgnoreCase && k != kSlashI) exit_with_syntax(kSyntax);
        p.ignore_case = true;
    }
    return p;
}

// The line loop's transform: every occurrence of the search text replaced, left to
// right, the search and replacement texts being the literals or the current lines of
// the companion files. The scan resumes behind each match, so matches never overlap
// and inserted text is never searched; with IGNORECASE the line and the search text
// are searched upper-cased, and text outside the matches keeps the letter case of the
// line.
struct Swap {
    const ReplaceParams& p;
    Text255 folded_search;  // the literal search text upper-cased, with IGNORECASE
    bool overlaps;          // two occurrences of the literal searched for can overlap
    bool overwrites;        // runs overwrite each occurrence where it stands

    unsigned operator()(LineView line, const CompanionLines& companion, unsigned char* dst) const {
        const Text255& search = p.search_is_file ? companion[0] : p.search_text;
        const Text255& replace =
            p.replace_is_file ? companion[p.search_is_file ? 1 : 0] : p.replace_text;
        if (!p.ignore_case) return replace_into(dst, line.text, line.text, search, replace);
        if (!p.search_is_file) return replace_folded_into(dst, line.text, folded_search, replace);
        return replace_folded_into(dst, line.text, upper_text(search), replace);
    }

    // Two literal texts, a search text that holds no byte of a line end: an occurrence
    // never passes a line end (folding makes none), so a run of whole lines is
    // replaced as each of its lines is, and runs are taken at once. A longer
    // replacement (its lines then cut at 255 characters) is taken in runs only where
    // vectors search them. Without vectors, where the replacement has the search
    // text's length (1 to 16 bytes) and occurrences cannot overlap, each is
    // overwritten where it stands.
    unsigned runs() const {
        const Text255& s = p.search_text;
        if (p.search_is_file || p.replace_is_file || s.len == 0 || holds_line_end_byte(s)) return 0;
        if (kVectors) return run_growth(s, p.replace_text);
        if (p.replace_text.len > s.len) return 0;
        return 1;
    }
    unsigned long run(const unsigned char* in, unsigned long n, unsigned char* out) const {
        if constexpr (kVectors) {
            const LineFormat& format = line_format();
            return replace_lines_bytes(out, in, n, p.ignore_case ? folded_search : p.search_text,
                                       p.replace_text, p.ignore_case, overlaps, format.line_stop,
                                       format.end_length);
        }
        if (p.ignore_case) return replace_folded_bytes(out, in, n, folded_search, p.replace_text);
        if (overwrites) {
            overwrite_bytes(out, in, n, p.search_text, p.replace_text);
            return n;
        }
        return replace_shorter_bytes(out, in, n, p.search_text, p.replace_text);
    }
};

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    parse_command_tail();
    const ReplaceParams params = parse_replace_params();
    // The companion files in parameter order, so that the first one is opened first.
    Companion files[2];
    unsigned n = 0;
    if (params.search_is_file) files[n++] = {params.search_text, kFile1Error};
    if (params.replace_is_file) files[n++] = {params.replace_text, kFile2Error};
    const Text255& s = params.search_text;
    const Text255 folded = upper_text(s);
    // Asked only by the runs that vectors search.
    const bool overlaps = kVectors && overlaps_itself(params.ignore_case ? folded : s);
    const bool overwrites = s.len <= 16 && params.replace_text.len == s.len && !overlaps_itself(s);
    line_loop<2>(files, n, Swap{params, folded, overlaps, overwrites});
    finish_program();
}
