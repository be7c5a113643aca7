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
    if (n < 2 || n > 3) exit_with_syntax(kSyntax, kBanner);
    const TextParam search = text_or_file_param(1);
    const TextParam replace = text_or_file_param(2);
    p.search_text = search.text;
    p.search_is_file = search.is_file;
    p.replace_text = replace.text;
    p.replace_is_file = replace.is_file;
    p.ignore_case = false;
    if (n == 3) {
        const unsigned k = find_keyword(kKeywords, upper_text(param_str(3)));
        if (k != kIgnoreCase && k != kSlashI) exit_with_syntax(kSyntax, kBanner);
        p.ignore_case = true;
    }
    return p;
}

// line with every occurrence of search (upper-cased already when case is ignored)
// replaced by replace, left to right, written to dst (room for 255 bytes and
// kPlaceSlack); returns its length. The scan resumes behind each match, so matches
// never overlap and inserted text is never searched; text outside the matches keeps
// the letter case of the line.
[[gnu::noinline]] unsigned replace_all(unsigned char* dst, const Text255& line, const Text255& search,
                     const Text255& replace, bool ignore_case) {
    if (!ignore_case) return replace_into(dst, line, line, search, replace);
    return replace_into(dst, line, upper_text(line), search, replace);
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv);
    parse_command_tail();
    const ReplaceParams params = parse_replace_params();
    // The companion files in parameter order, so that the first one is opened first.
    Companion files[2];
    unsigned n = 0;
    if (params.search_is_file) files[n++] = {params.search_text, kFile1Error};
    if (params.replace_is_file) files[n++] = {params.replace_text, kFile2Error};
    // A literal search text is upper-cased once, a companion line as it is read.
    const Text255 literal =
        params.ignore_case ? upper_text(params.search_text) : params.search_text;
    if (n == 0) {
        // Two literal texts: whole lines are taken at once where they can be, the rest
        // line by line.
        const Text255& replace = params.replace_text;
        const bool fold = params.ignore_case;
        line_loop_taking(
            kBanner,
            [&](const Text255& line, unsigned char* dst) { return replace_all(dst, line, literal, replace, fold); },
            [&](const unsigned char* in, unsigned long k, unsigned char* out) {
                return replace_lines(in, k, literal, replace, out, fold);
            });
        finish_program(kBanner);
    }
    line_loop_in_place<2>(kBanner, files, n,
                          [&](const Text255& line, const Text255* companion, unsigned char* dst) {
        const Text255& replace =
            params.replace_is_file ? companion[params.search_is_file ? 1 : 0] : params.replace_text;
        if (!params.search_is_file) {
            return replace_all(dst, line, literal, replace, params.ignore_case);
        }
        if (!params.ignore_case) return replace_all(dst, line, companion[0], replace, false);
        return replace_all(dst, line, upper_text(companion[0]), replace, true);
    });
    finish_program(kBanner);
}
