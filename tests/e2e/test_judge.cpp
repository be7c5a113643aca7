/*
 * Runs TxJudge on small inputs and checks the 0 (holds) or 1 (does not) written for each line,
 * together with the exit code that sums them up. That code is 0 when every line holds, 1 when none
 * does or there is no input, and 2 when the results are mixed; 3, 4, 5 and 9 are kept for failures
 * and wrong command lines. Small builders make the rows and check_table runs them. Where the
 * second parameter is an unquoted file name, input lines are compared with that file's lines by
 * position. The last test goes through a shell script instead, to see the exit codes as a script
 * sees them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "harness.h"

using namespace e2e;

namespace {

// The tails are mostly raw strings because the double quotes belong to the parameters and have to
// reach TxJudge.
Case row(const char* name, int status, const std::string& tail, const std::string& in,
         const std::string& out) {
    return {name, status, "TxJudge", tail, in, out};
}

// A wrong command line run without the help program: only the banner and syntax lines,
// and exit code 9, which no comparison gives.
Case syntax_row(const char* name, const std::string& tail) {
    return syntax_error(
        name, "TxJudge", tail,
        syntax_display(
            "TxJudge",
            {"  TXJUDGE <CmpStr> <SearchStr|FileName> [IGNORECASE|/I] [SKIPBLANKS|/W]"}));
}

// The same display asked for, with exit code 0.
Case help_row(const char* name, const std::string& tail) {
    Case c = syntax_row(name, tail);
    c.status = 0;
    return c;
}

// An empty text still adds a line end, so lines({""}) is one empty line and not empty input.
std::string lines(std::initializer_list<const char*> texts) {
    std::string s;
    for (const char* t : texts) s += crlf(t);
    return s;
}

}  // namespace

TEST(Judge, OperatorsAndExitCodes) {
    const std::string abc = lines({"abb", "ab", "abc", "abd", "abcd"});
    // The input line is the left operand: with "<" and "abc", the lines abb and ab hold, abc, abd
    // and abcd do not. A text that begins the other sorts first, so ab comes before abc and abcd
    // after it.
    check_table({
        row("equal_mixed_gives_2", 2, R"("=" "abc")", lines({"abc", "ABC", "abcd"}),
            lines({"0", "1", "1"})),
        row("not_equal", 2, R"("<>" "abc")", abc, lines({"0", "0", "1", "0", "0"})),
        row("less_shorter_prefix_first", 2, R"("<" "abc")", abc, lines({"0", "0", "1", "1", "1"})),
        row("greater", 2, R"(">" "abc")", abc, lines({"1", "1", "1", "0", "0"})),
        row("less_or_equal", 2, R"("<=" "abc")", abc, lines({"0", "0", "0", "1", "1"})),
        row("greater_or_equal", 2, R"(">=" "abc")", abc, lines({"1", "1", "0", "0", "0"})),
        row("all_true_gives_0", 0, R"("=" "ok")", lines({"ok", "ok"}), lines({"0", "0"})),
        row("all_false_gives_1", 1, R"("=" "ok")", lines({"no", ""}), lines({"1", "1"})),
        row("empty_input_gives_1", 1, R"("=" "ok")", "", ""),
        row("escapes_in_search_text", 0, R"("=" "a$22b")", crlf("a\"b"), crlf("0")),
    });
}

TEST(Judge, ByteOrder) {
    // Lines compare by byte value: "a" (61 hex) comes after "_" (5F) and "B" (42). Under /I "a"
    // sorts before "_", which shows that letters fold to upper case (41). Byte C8 is 200 and comes
    // after "z" (122); taken as signed it would be negative and come first. C9 and E9 stay
    // different under /I, since only the plain letters fold.
    check_table({
        row("letter_after_underscore", 0, R"(">" "_")", crlf("a"), crlf("0")),
        row("lower_after_upper", 0, R"(">" "B")", crlf("a"), crlf("0")),
        row("folded_letter_before_underscore", 0, R"("<" "_" /I)", crlf("a"), crlf("0")),
        row("high_bytes_are_unsigned", 0, R"(">" "z")", crlf("\xc8"), crlf("0")),
        row("high_bytes_do_not_fold", 1, "\"=\" \"\xe9\" /I", crlf("\xc9"), crlf("1")),
        row("ignorecase_equal", 2, R"("=" "abc" IGNORECASE)", lines({"abc", "ABC", "abcd"}),
            lines({"0", "0", "1"})),
        row("ignorecase_folds_search_text", 0, R"("=" "AbC" /i)", crlf("aBc"), crlf("0")),
    });
}

TEST(Judge, SkipBlanks) {
    // A run of blanks and tabs shrinks to one blank but never vanishes, not even at the ends, so "
    // a" differs from "a". The search text is shrunk after its escapes are decoded: "a $09 b"
    // becomes a, blank, tab, blank, b and then "a b".
    check_table({
        row("runs_and_tabs_are_one_blank", 0, R"("=" "a b" SKIPBLANKS)",
            lines({"a  b", "a\tb", "a \t b"}), lines({"0", "0", "0"})),
        row("leading_run_stays_one_blank", 2, R"("=" "a" /W)", lines({" a", "a"}),
            lines({"1", "0"})),
        row("trailing_run_stays_one_blank", 0, R"("=" "a " skipblank)", crlf("a \t  "), crlf("0")),
        row("search_text_compressed_too", 0, R"("=" "a $09 b" /W)", crlf("a b"), crlf("0")),
        row("without_option_blanks_count", 1, R"("=" "a b")", crlf("a  b"), crlf("1")),
        row("both_options", 0, R"("=" "KEY VALUE" /i /w)", crlf("key \t value"), crlf("0")),
        row("both_options_long_forms", 0, R"("=" "a b" IGNORECASE SKIPBLANKS)", crlf("A  B"),
            crlf("0")),
        row("both_options_lower_case", 0, R"("=" "a b" ignorecase skipblank)", crlf("A  B"),
            crlf("0")),
    });
}

TEST(Judge, EmptySearchText) {
    // No text sorts before the empty one, so ">=" holds for every line and "<" for none. Three
    // blanks under /W still leave one blank, which is not empty.
    check_table({
        row("greater_or_equal_always_holds", 0, R"(">=" "")", lines({"", "x"}), lines({"0", "0"})),
        row("less_never_holds", 1, R"("<" "")", lines({"", "x"}), lines({"1", "1"})),
        row("equal_only_for_empty_line", 2, R"("=" "")", lines({"", "x"}), lines({"0", "1"})),
        row("blank_line_not_empty_with_skipblanks", 1, R"("=" "" /W)", crlf("   "), crlf("1")),
    });
}

TEST(Judge, SyntaxErrors) {
    // The operator must be quoted and spelt literally: "$3D" is refused although escapes are
    // decoded in the search text. The case option has to stand before the blank option, and each
    // may appear once, in either of its forms.
    check_table({
        help_row("no_parameters", ""),
        help_row("help_keyword", "/?"),
        help_row("quoted_help_keyword", R"("/?")"),
        help_row("word_beginning_with_help_keyword", "/?x"),
        syntax_row("misspelt_option", R"("=" "yes" IGNORCASE)"),
        syntax_row("one_parameter", R"("=")"),
        syntax_row("five_parameters", R"("=" "a" /I /W x)"),
        syntax_row("unquoted_operator", R"(= "abc")"),
        syntax_row("doubled_equal", R"("==" "abc")"),
        syntax_row("reversed_less_equal", R"("=<" "abc")"),
        syntax_row("blank_inside_operator", R"(" =" "abc")"),
        syntax_row("escaped_operator", R"("$3D" "abc")"),
        syntax_row("empty_operator", R"("" "abc")"),
        syntax_row("case_after_blank_option", R"("=" "abc" /w /i)"),
        syntax_row("repeated_option", R"("=" "abc" /i /i)"),
        syntax_row("both_forms_of_case_option", R"("=" "abc" IGNORECASE /I)"),
        syntax_row("both_forms_of_blank_option", R"("=" "abc" /W SKIPBLANKS)"),
        syntax_row("unknown_option", R"("=" "abc" SKIP)"),
        syntax_row("help_keyword_as_option", R"("=" "abc" /?)"),
    });
}

TEST(Judge, CompanionFile) {
    // The input sets the number of results, so the fourth file line "d" goes unused. When the file
    // runs out, the remaining input lines are compared with empty text: with "=" the empty line
    // still holds and "z" does not. File lines go through /I and /W like the input, but "$41" in a
    // file stays three characters and does not match "A".
    check_table({
        {"pairs_lines_with_input",
         2,
         "TxJudge",
         R"("=" values.txt)",
         lines({"a", "b", "c"}),
         lines({"0", "1", "0"}),
         "",
         {{"values.txt", lines({"a", "x", "c", "d"})}}},
        {"shorter_file_compares_with_empty_text",
         0,
         "TxJudge",
         R"(">=" values.txt)",
         lines({"b", "", "z"}),
         lines({"0", "0", "0"}),
         "",
         {{"values.txt", lines({"a"})}}},
        {"equal_beyond_shorter_file",
         2,
         "TxJudge",
         R"("=" values.txt)",
         lines({"a", "", "z"}),
         lines({"0", "0", "1"}),
         "",
         {{"values.txt", lines({"a"})}}},
        {"companion_lines_prepared",
         0,
         "TxJudge",
         R"("=" values.txt /I /W)",
         lines({"a  b"}),
         lines({"0"}),
         "",
         {{"values.txt", lines({"A\tB"})}}},
        {"companion_lines_not_decoded",
         2,
         "TxJudge",
         R"("=" values.txt)",
         lines({"$41", "A"}),
         lines({"0", "1"}),
         "",
         {{"values.txt", lines({"$41", "$41"})}}},
    });
}

// Long lines, compared many bytes at a time where there are vectors: the first
// difference decides wherever it stands, letters fold and blanks squeeze across every
// block, and a line that begins the other comes first.
TEST(Judge, LongLinesAgainstACompanionFile) {
    const std::string base = "Field=0042 abcdefgh KEY one two  three\tfour xyzzy the end of it";
    std::string upper = base;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string late = base, squeezed = base;
    // Position 60 is the blank before the final "it"; "~" has a higher byte value, so the base
    // line sorts before this one.
    late[60] = '~';  // behind the fourth block's start
    const std::string blanks = "two  three\tfour";
    squeezed.replace(squeezed.find(blanks), blanks.size(), "two three four");
    const std::string in = crlf(base) + crlf(base) + crlf(base) + crlf(base) + crlf(base);
    // Five file lines meet five copies of the base line: the same text, a variant chosen by the
    // row, a late difference, one character more, and only the first 40 characters.
    const auto file = [&](const std::string& second) {
        return std::vector<std::pair<std::string, std::string>>{
            {"values.txt",
             crlf(base) + crlf(second) + crlf(late) + crlf(base + "+") + crlf(base.substr(0, 40))}};
    };
    // With "<", the base line is not below itself, nor below its upper case form, since "i" sorts
    // after "I"; it is below the late and the longer line, and above the 40-character one. That
    // gives 1, 1, 0, 0, 1. The last row joins 30 upper case characters to the rest of the squeezed
    // text. The cut falls inside "two", ahead of the first squeezed run, so the positions still
    // agree and the line is equal only under both options.
    check_table({
        {"as_they_stand", 2, "TxJudge", R"("<" values.txt)", in, lines({"1", "1", "0", "0", "1"}),
         "", file(upper)},
        {"ignoring_case", 2, "TxJudge", R"("=" values.txt /I)", in,
         lines({"0", "0", "1", "1", "1"}), "", file(upper)},
        {"squeezing_blanks", 2, "TxJudge", R"("=" values.txt /W)", in,
         lines({"0", "0", "1", "1", "1"}), "", file(squeezed)},
        {"both", 2, "TxJudge", R"(">=" values.txt /I /W)", in, lines({"0", "0", "1", "1", "0"}), "",
         file(upper.substr(0, 30) + squeezed.substr(30))},
    });
}

TEST(Judge, Failures) {
    // Code 5 belongs to the companion file, 3 to the input and 4 to the output. A missing
    // companion is reported even for empty input, which would otherwise end with 1. The unquoted
    // "." names a directory, so reading it as a companion fails.
    check_table({
        {"missing_file_ends_with_5", 5, "TxJudge", R"("=" values.txt)", crlf("a"), "",
         error_report("TxJudge", 5)},
        {"missing_file_checked_on_empty_input", 5, "TxJudge", R"("=" values.txt)", "", "",
         error_report("TxJudge", 5)},
        {"companion_read_error_ends_with_5", 5, "TxJudge", R"("=" .)", crlf("a"), "",
         error_report("TxJudge", 5)},
        {"input_read_error_ends_with_3",
         3,
         "TxJudge",
         R"("=" "a")",
         "",
         "",
         error_report("TxJudge", 3),
         {},
         Input::Directory},
        {"write_error_ends_with_4",
         4,
         "TxJudge",
         R"("=" "a")",
         crlf("a"),
         "",
         error_report("TxJudge", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

// A script that branches on the result must not take a misspelt command line, or one
// whose quotes the shell took away, for a comparison that held.
TEST(Judge, ShellBranchesOnAWrongCommandLine) {
    TX_LINUX_ONLY();
    // check throws away the results and prints "yes" for exit code 0, otherwise "no" and the code.
    // In the second call the shell removes the double quotes, so TxJudge gets a bare = and yes.
    // The last two calls are correct lines, where YES matches yes only with IGNORECASE.
    const std::string script =
        std::string("J='") + TX_BIN_DIR +
        "/TxJudge'\n"
        "check() { if \"$@\" >/dev/null; then echo yes; else echo \"no $?\"; fi; }\n"
        "printf 'no\\r\\n' >no.txt; printf 'YES\\r\\n' >yes.txt\n"
        "check \"$J\" '\"=\"' '\"yes\"' IGNORCASE <no.txt\n"
        "check \"$J\" \"=\" \"yes\" <no.txt\n"
        "check \"$J\" '\"=\"' '\"yes\"' IGNORECASE <yes.txt\n"
        "check \"$J\" '\"=\"' '\"yes\"' <yes.txt\n";
    const std::string dir = std::string(TX_SCRATCH_DIR) + "/judge-shell";
    // The directory is made afresh so that files from an earlier run cannot influence this one.
    ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    write_file(dir + "/run.sh", script);
    FILE* p = popen(("cd '" + dir + "' && sh ./run.sh").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    // The script's own status is that of its last echo, so it is 0 even though the last comparison
    // ended with 1.
    EXPECT_EQ(pclose(p), 0);
    // Both wrong command lines give 9, apart from the 1 of a comparison that was made and did not
    // hold.
    EXPECT_EQ(out, "no 9\nno 9\nyes\nno 1\n");
}
