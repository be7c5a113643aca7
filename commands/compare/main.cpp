// TxJudge: compares every input line with a text, writes "0" where the comparison
// holds and "1" where it fails, and sums the run up in its exit code.
#include "commands/compare/compare.h"
#include "lib/escapes.h"
#include "lib/frame.h"
#include "lib/lineloop.h"
#include "lib/params.h"

namespace {

constexpr Text255 kBanner = make_banner(TX_NAME, TX_VERSION);
constexpr Text255 kSyntaxText[] = {
    text_filled("Syntax:", kSyntaxWidth),
    text_filled("  TXJUDGE <CmpStr> <SearchStr|FileName> [IGNORECASE|/I] [SKIPBLANKS|/W]",
                kSyntaxWidth, true),
};
constexpr SyntaxLines kSyntax = {kSyntaxText, 2};

// Searched from the last entry down; a parameter must equal an operator exactly.
constexpr const char* kOperators[] = {"=", "<>", "<", ">", "<=", ">="};
constexpr unsigned kOperatorCount = 6;

// SKIPBLANK without its S, so that SKIPBLANKS and SKIPBLANK are both accepted.
enum : unsigned { kHelp = 1, kIgnoreCase, kSlashI, kSkipBlanks, kSlashW };
constexpr KeywordTable kKeywords = {{"/?", "IGNORECASE", "/I", "SKIPBLANK", "/W"}, 5};

struct CompareParams {
    unsigned char compare_op;  // entry in kOperators, 1 to 6
    Text255 search_text;       // the decoded literal, or the companion file's name
    bool is_file;
    bool ignore_case;
    bool skip_blanks;
};

// Reads the parameters; a wrong command line ends in the syntax display.
CompareParams parse_compare_params() {
    CompareParams p{};
    const unsigned n = param_count();
    if (n < 2 || n > 4) exit_with_syntax(kSyntax);

    // The operator is taken as written: most of its characters would redirect the
    // command line unquoted, and it is neither upper-cased nor escape-decoded.
    const Text255 op = param_str(1);
    for (unsigned k = kOperatorCount; k > 0 && p.compare_op == 0; --k) {
        if (text_equal(op, kOperators[k - 1])) p.compare_op = static_cast<unsigned char>(k);
    }
    if (p.compare_op == 0 || !param_was_quoted(1)) exit_with_syntax(kSyntax);

    const TextParam search = text_or_file_param(2);
    p.search_text = search.text;
    p.is_file = search.is_file;
    p.ignore_case = false;
    p.skip_blanks = false;

    // Withdrawing entries allows each option once, in either of its forms, and the
    // case option only before the blank option.
    KeywordTable table = kKeywords;
    for (unsigned i = 3; i <= n; ++i) {
        switch (find_keyword(table, upper_text(param_str(i)))) {
            case kIgnoreCase:
            case kSlashI:
                p.ignore_case = true;
                withdraw_keyword(table, kIgnoreCase);
                withdraw_keyword(table, kSlashI);
                break;
            case kSkipBlanks:
            case kSlashW:
                p.skip_blanks = true;
                withdraw_keyword(table, kIgnoreCase);
                withdraw_keyword(table, kSlashI);
                withdraw_keyword(table, kSkipBlanks);
                withdraw_keyword(table, kSlashW);
                break;
            default:
                exit_with_syntax(kSyntax);
        }
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    library_startup(argc, argv, kBanner);
    parse_command_tail();
    const CompareParams params = parse_compare_params();
    const Companion file = {params.search_text, kFileError};
    const bool fold = params.ignore_case, squeeze = params.skip_blanks;
    bool any_true = false;
    bool any_false = false;
    // Each line and the literal or companion line are folded and squeezed as far as
    // the comparison looks at them. Where there are vectors, a literal of fewer than 16
    // bytes has a loop of its own (Short), which the long texts' paths leave small.
    const auto judge = [&]<bool Short>() {
        line_loop<1>(&file, params.is_file ? 1 : 0,
                     [&](LineView line, const CompanionLines& companion, unsigned char* dst) {
                         const Text255& search = params.is_file ? companion[0] : params.search_text;
                         const bool holds = order_holds(
                             compared_order<Short>(line.text, search, fold, squeeze), params.compare_op);
                         (holds ? any_true : any_false) = true;
                         dst[0] = holds ? '0' : '1';
                         return 1u;
                     });
    };
    if (kVectors && !params.is_file && params.search_text.len < 16) {
        judge.template operator()<kVectors>();
    } else {
        judge.template operator()<false>();
    }
    // Every comparison held: 0; none held, or there was no line: 1; mixed: 2.
    exit_with_error(any_true && any_false ? 2 : (any_true ? 0 : 1));
}
