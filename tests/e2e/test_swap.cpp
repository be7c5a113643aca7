/*
 * Runs TxSwap from end to end on tables of cases, each giving a command tail, the input bytes and
 * the output and exit status they must lead to. Small helpers build the common kinds of case, and
 * check_table takes every table. The short tables spell out their expected text by hand, while the
 * two large-input tests compute it with a plain search-and-replace of their own, passed to
 * mixed_lines as a function on single lines. Cases may also bring companion files or name another
 * kind of input or output, such as a directory or a full device.
 */
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

// Builds a case that must succeed: the 0 is the expected exit status. The initializer goes by
// position and stops after the output, so error text, files and the kinds of input and output keep
// the defaults of Case.
Case row(const char* name, const std::string& tail, const std::string& in, const std::string& out) {
    return {name, 0, "TxSwap", tail, in, out};
}

// A wrong command line run without the help program: only the banner and syntax lines.
Case syntax_row(const char* name, const std::string& tail) {
    return syntax_error(
        name, "TxSwap", tail,
        syntax_display("TxSwap",
                       {"  TXSWAP <SearchStr|FileName1> <ReplaceStr|FileName2> [IGNORECASE|/I]"}));
}

// The same display asked for, with exit code 0.
Case help_row(const char* name, const std::string& tail) {
    // Starting from syntax_row keeps the expected text of both displays the same; only the status
    // differs.
    Case c = syntax_row(name, tail);
    c.status = 0;
    return c;
}

Case files_row(const char* name, const std::string& tail, const std::string& in,
               const std::string& out, std::vector<std::pair<std::string, std::string>> files) {
    // The empty error text has to be written out here, because the files come after it in the
    // positional initializer.
    return {name, 0, "TxSwap", tail, in, out, "", std::move(files)};
}

}  // namespace

// Matches are taken from left to right, and the scan goes on behind each one. In "banana" the
// search text "ana" matches at index 1, the scan resumes at index 4 with "na" left, and the result
// is "bXna". In "aaab" the attempt to match "aab" at index 0 fails on its third character, so the
// search must start again at index 1 and not behind the characters already compared.
TEST(Swap, Replacing) {
    check_table({
        row("replaces_every_occurrence", R"("a" "o")", crlf("banana"), crlf("bonono")),
        row("matches_never_overlap", R"("ana" "X")", crlf("banana"), crlf("bXna")),
        row("scan_resumes_behind_match", R"("aa" "b")", crlf("aaa"), crlf("ba")),
        row("inserted_text_not_rescanned", R"("a" "aa")", crlf("banana"), crlf("baanaanaa")),
        row("replacement_forming_new_match_not_rescanned", R"("ab" "a")", crlf("aabb"),
            crlf("aab")),
        row("match_after_false_start", R"("aab" "X")", crlf("aaab"), crlf("aX")),
        row("longer_replacement", R"("/" "$5C$5C")", crlf("/usr/local/bin"),
            crlf("\\\\usr\\\\local\\\\bin")),
        row("empty_replacement_deletes", R"("a" "")", crlf("aaa") + crlf("banana"),
            crlf("") + crlf("bnn")),
        row("empty_search_keeps_line", R"("" "X")", crlf("banana"), crlf("banana")),
        row("empty_line_stays_empty", R"("a" "o")", crlf("") + crlf("a"), crlf("") + crlf("o")),
        row("no_occurrence_keeps_line", R"("z" "o")", crlf("banana"), crlf("banana")),
        row("escapes_in_both_texts", R"("$22" "$27")", crlf("say \"hi\""), crlf("say 'hi'")),
        row("empty_input_writes_nothing", R"("a" "o")", "", ""),
        row("case_matters_without_option", R"("b" "X")", crlf("aBcb"), crlf("aBcX")),
    });
}

TEST(Swap, IgnoreCaseAndLength) {
    const std::string a100 = std::string(100, 'a');
    // Whole groups of ten are added until the length reaches 260, then cut to 255, so the text
    // ends in "01234". It serves as the expected result of both cut cases.
    std::string ten_each;
    while (ten_each.size() < 255) ten_each += "0123456789";
    ten_each.resize(255);
    // In result_cut_at_255, 100 replacements of ten characters would make 1000. In
    // tail_cut_when_full, 26 replacements would make 260, so the last one loses five characters
    // and none of the y's behind it is written.
    check_table({
        row("ignorecase_matches_any_case", R"("abc" "x" IGNORECASE)", crlf("ABCabcAbC"),
            crlf("xxx")),
        row("ignorecase_keeps_rest_and_replacement", R"("b" "yY" /I)", crlf("aBcb"),
            crlf("ayYcyY")),
        row("lower_case_keyword", R"("b" "X" ignorecase)", crlf("aBcb"), crlf("aXcX")),
        row("slash_ignore_means_slash_i", R"("b" "X" /IGNORE)", crlf("aBcb"), crlf("aXcX")),
        row("result_cut_at_255", R"("a" "0123456789")", crlf(a100), crlf(ten_each)),
        row("tail_cut_when_full", R"("x" "0123456789")",
            crlf(std::string(25, 'x') + "x" + std::string(50, 'y')), crlf(ten_each)),
    });
}

TEST(Swap, LargeMixedInput) {
    // Lines of every length holding the search text, among lines of 255, 256 and 300
    // characters (cut before the search), lines ended by CR alone and lone LFs; the
    // output fills the output buffer many times over, and Ctrl-Z ends the input.
    auto [in, out] = mixed_lines([](int i, int k) { return "abcab-"[(i + k) % 6]; },
                                 [](std::string line) {
                                     // Search text and replacement are both two characters long,
                                     // so overwriting in place shifts no later position, and going
                                     // on at + 2 skips just what was replaced.
                                     for (size_t at = line.find("ab"); at != std::string::npos;
                                          at = line.find("ab", at + 2)) {
                                         line[at] = 'X';
                                         line[at + 1] = 'Y';
                                     }
                                     return line;
                                 });
    in += "lab\x1a" "ab\r\n";
    // Ctrl-Z stands right behind "lab", so that unfinished line is still swapped and gets a line
    // end, while the "ab" after it must not appear. The input literal above is in two pieces
    // because "\x1aab" would be read as one long hex escape.
    out += "lXY\r\n";
    // In Unix text, with CR and Ctrl-Z inside lines and a last line without its LF.
    auto [unix_in, unix_out] =
        mixed_lines([](int i, int k) { return "abcab-"[(i + k) % 6]; },
                    [](std::string line) {
                        for (size_t at = line.find("ab"); at != std::string::npos;
                             at = line.find("ab", at + 2)) {
                            line[at] = 'X';
                            line[at + 1] = 'Y';
                        }
                        return line;
                    },
                    Text::Unix);
    // The Unix case ends in "lab" without an LF and still expects one in the output. The other
    // three share the same DOS input and differ in where the output goes; on the full device only
    // the error report with status 4 is expected.
    check_table({
        in_unix_text({"lines_of_every_kind_in_unix_text", 0, "TxSwap", "\"ab\" \"XY\"",
                      unix_in + "lab", unix_out + "lXY\n"}),
        {"lines_of_every_kind", 0, "TxSwap", "\"ab\" \"XY\"", in, out},
        {"lines_of_every_kind_to_a_pipe",
         0,
         "TxSwap",
         "\"ab\" \"XY\"",
         in,
         out,
         "",
         {},
         Input::Bytes,
         Output::Pipe},
        {"write_error_after_the_first_buffer",
         4,
         "TxSwap",
         "\"ab\" \"XY\"",
         in,
         "",
         error_report("TxSwap", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

TEST(Swap, LongerAndIgnoreCaseInLargeInput) {
    // A longer replacement grows the lines with many occurrences past 255 characters,
    // where they are cut; with IGNORECASE the occurrences are found in either case and
    // the rest of the line keeps its own. In DOS and in Unix text, among lines of every
    // kind.
    auto swapped = [](std::string line, bool folded) {
        // Matches are looked for in this copy but cut out of line itself, so both must have the
        // same length for the positions to fit.
        const std::string scan = folded ? upper_ascii(line) : line;
        std::string out;
        // Start of the part of line not yet copied to out; it is also where the next search
        // begins.
        size_t rest = 0;
        for (size_t at = scan.find("AB"); at != std::string::npos; at = scan.find("AB", rest)) {
            // Copying from line and not from scan keeps the case of the text between matches:
            // folded, "aBcAb-ab" becomes "xyzcxyz-xyz".
            out += line.substr(rest, at - rest) + "xyz";
            rest = at + 2;
        }
        // The cut comes after all replacements. When the last match ends the line, rest equals its
        // length and substr gives an empty string.
        return (out + line.substr(rest)).substr(0, 255);
    };
    // Read round and round, these eight characters hold "aB", "Ab" and "ab" but never "AB". The
    // exact-case rows therefore find nothing to replace in them, while with IGNORECASE every eight
    // characters grow to eleven.
    auto byte = [](int i, int k) { return "aBcAb-ab"[(i + k) % 8]; };
    std::vector<Case> rows;
    for (Text text : {Text::Dos, Text::Unix}) {
        for (bool folded : {false, true}) {
            auto [in, out] = mixed_lines(byte, [&](const std::string& l) { return swapped(l, folded); }, text);
            Case row{"", 0, "TxSwap", folded ? "\"AB\" \"xyz\" IGNORECASE" : "\"AB\" \"xyz\"", in, out};
            // The name is put together from both flags, so each of the four rows can be told apart
            // when one fails.
            row.name = std::string(folded ? "ignorecase" : "exact_case") + (text == Text::Unix ? "_in_unix_text" : "");
            rows.push_back(text == Text::Unix ? in_unix_text(row) : row);
        }
    }
    check_table(rows);
}

// The help keyword counts only at the start of the tail; as a third parameter it is a wrong option
// with the error status. IGNORE without its slash is refused too, although /IGNORE is accepted as
// /I.
TEST(Swap, SyntaxErrors) {
    check_table({
        help_row("no_parameters", ""),
        help_row("help_keyword", "/?"),
        help_row("quoted_help_keyword", R"("/?")"),
        help_row("word_beginning_with_help_keyword", "/?x"),
        syntax_row("misspelt_option", R"("port=80" "port=8080" IGNORCASE)"),
        syntax_row("one_parameter", R"("a")"),
        syntax_row("four_parameters", R"("a" "o" /I x)"),
        syntax_row("shorter_keyword", R"("a" "o" IGNORE)"),
        syntax_row("help_keyword_as_option", R"("a" "o" /?)"),
        syntax_row("unknown_option", R"("a" "o" CASE)"),
    });
}

// An unquoted parameter names a file whose line n belongs to input line n. Once the search file
// runs out, lines stay as they are; once the replace file runs out, matches are deleted, so "three
// one" becomes "threeone". Escapes are not decoded in these files: "$41" matches those three
// characters in the input.
TEST(Swap, CompanionFiles) {
    // Three lines, so that a companion file of one or two lines runs out before the input does.
    const std::string in = crlf("one two") + crlf("two three") + crlf("three one");
    check_table({
        files_row("search_file_with_literal", R"(from.txt "_")", in,
                  crlf("one_two") + crlf("two_three") + crlf("three one"),
                  {{"from.txt", crlf(" ") + crlf(" ")}}),
        files_row("literal_with_replace_file", R"(" " to.txt)", in,
                  crlf("one-two") + crlf("two+three") + crlf("threeone"),
                  {{"to.txt", crlf("-") + crlf("+")}}),
        files_row("both_files_pair_independently", "from.txt to.txt", in,
                  crlf("1 two") + crlf("2 three") + crlf("three one"),
                  {{"from.txt", crlf("one") + crlf("two") + crlf("four")},
                   {"to.txt", crlf("1") + crlf("2")}}),
        files_row("shorter_search_file_keeps_lines", R"(from.txt "X")", in,
                  crlf("X two") + crlf("two three") + crlf("three one"),
                  {{"from.txt", crlf("one")}}),
        files_row("shorter_replace_file_deletes", R"("e" to.txt)", in,
                  crlf("onE two") + crlf("two thr") + crlf("thr on"), {{"to.txt", crlf("E")}}),
        files_row("companion_lines_not_decoded", "from.txt to.txt", crlf("a$41b"), crlf("a$42b"),
                  {{"from.txt", crlf("$41")}, {"to.txt", crlf("$42")}}),
        files_row("ignorecase_folds_search_line_only", "from.txt to.txt /I", crlf("One oNe"),
                  crlf("Xy Xy"), {{"from.txt", crlf("one")}, {"to.txt", crlf("Xy")}}),
    });
}

// Status 6 stands for the first file, 7 for the second, 3 for the input and 4 for the output. When
// both files fail, the first decides. The name "." is a directory, which gives a read error
// instead of a missing file. A missing file counts even if the input is empty.
TEST(Swap, Failures) {
    check_table({
        {"missing_first_file_ends_with_6", 6, "TxSwap", R"(from.txt "o")", crlf("banana"), "",
         error_report("TxSwap", 6)},
        {"missing_second_file_ends_with_7", 7, "TxSwap", R"("a" to.txt)", crlf("banana"), "",
         error_report("TxSwap", 7)},
        {"second_missing_first_present",
         7,
         "TxSwap",
         "from.txt to.txt",
         crlf("banana"),
         "",
         error_report("TxSwap", 7),
         {{"from.txt", crlf("a")}}},
        {"both_missing_ends_with_6", 6, "TxSwap", "from.txt to.txt", crlf("banana"), "",
         error_report("TxSwap", 6)},
        {"missing_file_checked_on_empty_input", 7, "TxSwap", R"("a" to.txt)", "", "",
         error_report("TxSwap", 7)},
        {"second_file_read_error_ends_with_7",
         7,
         "TxSwap",
         "from.txt .",
         crlf("banana"),
         "",
         error_report("TxSwap", 7),
         {{"from.txt", crlf("a")}}},
        {"first_file_read_error_ends_with_6", 6, "TxSwap", ". .", crlf("banana"), "",
         error_report("TxSwap", 6)},
        {"input_read_error_ends_with_3",
         3,
         "TxSwap",
         R"("a" "o")",
         "",
         "",
         error_report("TxSwap", 3),
         {},
         Input::Directory},
        {"write_error_ends_with_4",
         4,
         "TxSwap",
         R"("a" "o")",
         crlf("banana"),
         "",
         error_report("TxSwap", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}
