/*
 * Checks TxRetain, which keeps the part of each line after or before a search text. The small
 * helpers fill in the fields that rows share, so most tests are tables of a tail, an input and the
 * expected output, handed to check_table. The two tests with large input instead work out the
 * expected output with a simple search of their own and compare the program with it. Search texts
 * come quoted on the command line or line by line from a companion file, and the last tests cover
 * that file and the exit codes.
 */
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

// Sixteen characters, with the separators at positions 6 and 11, or -11 and -6 counted from the
// right. The FROM rows depend on these places, so a change to this text means working them out
// again.
const std::string kLine = crlf("alpha=beta=gamma");

Case row(const char* name, const std::string& tail, const std::string& in, const std::string& out) {
    return {name, 0, "TxRetain", tail, in, out};
}

// A wrong command line run without the help program: only the banner and syntax lines.
Case syntax_row(const char* name, const std::string& tail) {
    return syntax_error(
        name, "TxRetain", tail,
        syntax_display("TxRetain",
                       {"  TXRETAIN <AFTER|BEFORE> <SearchStr|FileName> [INCLUDED] [FROM StartPos]",
                        "            [IGNORECASE|/I]"}));
}

// The same display asked for, with exit code 0.
Case help_row(const char* name, const std::string& tail) {
    // Built on syntax_row so that both kinds of row expect the same display; only the exit code
    // differs.
    Case c = syntax_row(name, tail);
    c.status = 0;
    return c;
}

Case file_row(const char* name, const std::string& tail, const std::string& in,
              const std::string& out, const std::string& companion) {
    // The companion is always written as keys.txt, so the tail has to name that file. The empty
    // string before it is the expected error stream.
    return {name, 0, "TxRetain", tail, in, out, "", {{"keys.txt", companion}}};
}

}  // namespace

// Each input line gives one output line, even when nothing is found: "a=1", an empty line, "none"
// and "c=3" give "1", two empty lines and "3". An empty search text is different from a missing
// one and keeps the whole line. A mode word may be longer than its keyword, as "afterwards" is,
// but not shorter: AFT is refused in SyntaxErrors.
TEST(Retain, ModesAndIncluded) {
    check_table({
        row("after_first_occurrence", R"(AFTER "=")", kLine, crlf("beta=gamma")),
        row("before_first_occurrence", R"(BEFORE "=")", kLine, crlf("alpha")),
        row("after_included_keeps_occurrence", R"(AFTER "=" INCLUDED)", kLine, crlf("=beta=gamma")),
        row("before_included_keeps_occurrence", R"(BEFORE "=" INCLUDED)", kLine, crlf("alpha=")),
        row("longer_search_text", R"(AFTER "beta=")", kLine, crlf("gamma")),
        row("missing_search_text_gives_empty_line", R"(AFTER ":")", kLine, crlf("")),
        row("empty_search_text_keeps_line", R"(BEFORE "" INCLUDED)", kLine, kLine),
        row("after_occurrence_at_end_is_empty", R"(AFTER "=")", crlf("key="), crlf("")),
        row("before_occurrence_at_start_is_empty", R"(BEFORE "=")", crlf("=value"), crlf("")),
        row("escaped_search_text", R"(AFTER "$3D")", kLine, crlf("beta=gamma")),
        row("one_line_per_input_line", R"(AFTER "=")",
            crlf("a=1") + crlf("") + crlf("none") + "c=3",
            crlf("1") + crlf("") + crlf("") + crlf("3")),
        row("empty_input_writes_nothing", R"(AFTER "=")", "", ""),
        row("keywords_in_any_case_and_longer", R"(afterwards "=" included)", kLine,
            crlf("=beta=gamma")),
    });
}

TEST(Retain, EveryFormInLargeInput) {
    // AFTER and BEFORE a text of several characters, with INCLUDED, FROM (the last
    // occurrence with FROM -1) and IGNORECASE, in DOS and in Unix text, among lines of every kind: the part kept
    // around the first occurrence at or after the start position, or an empty line.
    auto byte = [](int i, int k) { return "aB=xAb=.b"[(i * 3 + k * (i % 5)) % 9]; };
    // The tail is what the program gets; the other fields tell the expected-output code below the
    // same thing, so the two must be changed together. A from of 0 stands for FROM -1, and 1 for
    // no FROM at all.
    struct Form {
        const char* name;
        const char* tail;
        bool after, included;
        size_t from;
        bool folded;
    };
    const Form forms[] = {
        {"before_included_from_ignorecase", "BEFORE \"B=\" INCLUDED FROM 4 IGNORECASE", false, true, 4, true},
        {"after_from", "AFTER \"=x\" FROM 7", true, false, 7, false},
        {"before", "BEFORE \"Ab\"", false, false, 1, false},
        {"after_included_ignorecase", "AFTER \"AB=\" INCLUDED /I", true, true, 1, true},
        {"after_the_last", "AFTER \"b=\" FROM -1", true, false, 0, false},
        {"before_the_last_included_ignorecase", "BEFORE \"B\" INCLUDED FROM -1 /I", false, true, 0, true},
    };
    std::vector<Case> rows;
    for (const Form& f : forms) {
        auto keep = [&](const std::string& line) {
            // Takes the search text out of the tail itself: it starts behind AFTER, a blank and a
            // quote, which is 7 characters, or 8 for BEFORE, and runs to the closing quote.
            // Escapes are not decoded here, so the forms must not use any.
            const std::string sought = std::string(f.tail).substr(f.tail[0] == 'A' ? 7 : 8);
            const std::string text = sought.substr(0, sought.find('"'));
            // Only the line is folded, so the search texts of the folded forms must already be in
            // upper case. The cuts below are made from the unfolded line, because the output keeps
            // its original case.
            const std::string scan = f.folded ? upper_ascii(line) : line;
            // The test for 0 has to come first, since from - 1 would wrap around to a huge
            // position. The subtraction turns a position counted from 1 into an index: FROM 4
            // searches from index 3.
            const size_t at = f.from == 0 ? scan.rfind(text)  // FROM -1: the last
                              : f.from > line.size() ? std::string::npos
                                                     : scan.find(text, f.from - 1);
            if (at == std::string::npos) return std::string();
            if (f.after) return line.substr(f.included ? at : at + text.size());
            return line.substr(0, f.included ? at + text.size() : at);
        };
        for (Text text : {Text::Dos, Text::Unix}) {
            auto [in, out] = mixed_lines(byte, keep, text);
            // This variable hides the helper function row until the end of the loop body.
            Case row{std::string(f.name) + (text == Text::Unix ? "_in_unix_text" : ""), 0, "TxRetain", f.tail, in, out};
            rows.push_back(text == Text::Unix ? in_unix_text(row) : row);
        }
    }
    check_table(rows);
}

TEST(Retain, LargeMixedInput) {
    // Lines of every length with none, one or several separators, among lines of 255,
    // 256 and 300 characters (cut before the search), lines ended by CR alone and lone
    // LFs; the output fills the output buffer many times over, and Ctrl-Z ends the input.
    auto byte = [](int i, int k) { return "abc=xyz..."[(i * 3 + k * (i % 4)) % 10]; };
    auto after = [](bool included) {
        // The flag is captured by value because the inner function is used after the call that
        // received it has returned.
        return [included](const std::string& line) {
            const size_t at = line.find('=');
            return at == std::string::npos ? std::string() : line.substr(included ? at : at + 1);
        };
    };
    auto [in, out] = mixed_lines(byte, after(false));
    // Only the output is taken: the same byte function must give the same input again, since both
    // expected outputs are compared against the one input above.
    std::string out_included = mixed_lines(byte, after(true)).out;
    in += "l=ast\x1a" "a=b\r\n";
    // The last line has no line end of its own, as Ctrl-Z stops the input right after "l=ast", yet
    // the output gets one. The "a=b" behind the Ctrl-Z must leave no trace; a "b" in the output
    // would mean that reading went on.
    out += "ast\r\n";
    out_included += "=ast\r\n";
    // In Unix text, with CR and Ctrl-Z inside lines and a last line without its LF.
    auto [unix_in, unix_out] = mixed_lines(byte, after(false), Text::Unix);
    const std::string unix_included = mixed_lines(byte, after(true), Text::Unix).out;
    check_table({
        in_unix_text({"lines_of_every_kind_in_unix_text", 0, "TxRetain", "AFTER \"=\"",
                      unix_in + "l=ast", unix_out + "ast\n"}),
        in_unix_text({"lines_of_every_kind_in_unix_text_included", 0, "TxRetain",
                      "AFTER \"=\" INCLUDED", unix_in + "l=ast", unix_included + "=ast\n"}),
        {"lines_of_every_kind", 0, "TxRetain", "AFTER \"=\"", in, out},
        {"lines_of_every_kind_included", 0, "TxRetain", "AFTER \"=\" INCLUDED", in, out_included},
        {"lines_of_every_kind_to_a_pipe",
         0,
         "TxRetain",
         "AFTER \"=\"",
         in,
         out,
         "",
         {},
         Input::Bytes,
         Output::Pipe},
        {"write_error_after_the_first_buffer",
         4,
         "TxRetain",
         "AFTER \"=\"",
         in,
         "",
         error_report("TxRetain", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

// A positive FROM finds the first occurrence that starts there or later. A negative one finds the
// last occurrence that lies wholly between the line's start and that position from the right. In
// the 16 characters of kLine, -6 is position 11 and admits the second separator, while -7 ends at
// 10 and leaves the first. "ga" takes 12 and 13, so -5, which ends at 12, finds nothing.
TEST(Retain, StartPosition) {
    const std::string a254 = std::string(254, 'a');
    const std::string b254 = std::string(254, 'b');
    // In the row for -2147483648 the line has 256 characters, so the cut at 255 removes its last
    // separator; -255 then leaves just position 1 to search, where the first one stands.
    check_table({
        row("from_7_skips_first_occurrence", R"(AFTER "=" FROM 7)", kLine, crlf("gamma")),
        row("from_6_starts_at_occurrence", R"(AFTER "=" FROM 6)", kLine, crlf("beta=gamma")),
        row("from_minus_1_finds_last", R"(AFTER "=" FROM -1)", kLine, crlf("gamma")),
        row("from_minus_6_admits_sixth_from_right", R"(AFTER "=" FROM -6)", kLine, crlf("gamma")),
        row("from_minus_7_excludes_it", R"(AFTER "=" FROM -7)", kLine, crlf("beta=gamma")),
        row("before_included_from_minus_1", R"(BEFORE "=" INCLUDED FROM -1)", kLine,
            crlf("alpha=beta=")),
        row("from_17_beyond_line", R"(AFTER "=" FROM 17)", kLine, crlf("")),
        row("from_minus_17_beyond_line", R"(AFTER "=" FROM -17)", kLine, crlf("")),
        row("from_16_last_character", R"(BEFORE "a" FROM 16)", kLine, crlf("alpha=beta=gamm")),
        row("from_minus_occurrence_must_fit_region", R"(AFTER "ga" FROM -5)", kLine, crlf("")),
        row("from_300_on_short_line", R"(AFTER "=" FROM 300)", kLine, crlf("")),
        row("from_300_acts_as_255", R"(BEFORE "=" FROM 300)", crlf(a254 + "="), crlf(a254)),
        row("most_negative_acts_as_minus_255", R"(BEFORE "=" INCLUDED FROM -2147483648)",
            crlf("=" + b254 + "="), crlf("=")),
        row("from_with_exponent_value", R"(AFTER "=" FROM 7E0)", kLine, crlf("gamma")),
    });
}

TEST(Retain, IgnoreCase) {
    // In the row for bytes above ASCII, \xc9 and \xe9 are the two cases of one letter in Latin-1.
    // Folding them would match at position 2 and keep three characters; the right match is the
    // later byte, which leaves only "c".
    check_table({
        row("ignorecase_cuts_from_original", R"(AFTER "key=" IGNORECASE)", crlf("Key=Value"),
            crlf("Value")),
        row("case_matters_without_option", R"(AFTER "key=")", crlf("Key=Value"), crlf("")),
        row("slash_i_keeps_case_of_occurrence", R"(BEFORE "key" INCLUDED /I)", crlf("aKeYb"),
            crlf("aKeY")),
        row("slash_ignore_means_slash_i", R"(AFTER "x" /IGNORE)", crlf("aXb"), crlf("b")),
        row("only_ascii_letters_fold", "AFTER \"\xe9\" /I",
            crlf("a\xc9"
                 "b\xe9"
                 "c"),
            crlf("c")),
        row("all_options_in_order", R"(AFTER "=" INCLUDED FROM 3 /I)", kLine, crlf("=beta=gamma")),
        row("from_then_ignorecase", R"(AFTER "B" FROM 2 ignorecase)", crlf("abcb"), crlf("cb")),
    });
}

// The options have a fixed order, INCLUDED, FROM, then IGNORECASE or /I, and each may appear once;
// the last two count as the same option. The smallest position, -2147483648, is accepted in
// StartPosition, and one less is refused here. A quoted "/?" asks for help only when it stands
// alone, and /? before another word is an error.
TEST(Retain, SyntaxErrors) {
    check_table({
        help_row("no_parameters", ""),
        help_row("help_keyword", "/?"),
        help_row("quoted_help_keyword", R"("/?")"),
        help_row("word_beginning_with_help_keyword", "/?x"),
        syntax_row("one_parameter", "AFTER"),
        syntax_row("seven_parameters", R"(AFTER "=" INCLUDED FROM 3 /I x)"),
        syntax_row("first_not_a_mode", R"(INCLUDED "=")"),
        syntax_row("first_is_help_keyword", R"(/? "=")"),
        syntax_row("first_shorter_than_keyword", R"(AFT "=")"),
        syntax_row("unknown_option", R"(AFTER "=" SOMEWHERE)"),
        syntax_row("mode_as_option", R"(AFTER "=" BEFORE)"),
        syntax_row("from_before_included", R"(AFTER "=" FROM 3 INCLUDED)"),
        syntax_row("included_after_slash_i", R"(AFTER "=" /I INCLUDED)"),
        syntax_row("included_twice", R"(AFTER "=" INCLUDED INCLUDED)"),
        syntax_row("from_twice", R"(AFTER "=" FROM 3 FROM 4)"),
        syntax_row("ignorecase_and_slash_i", R"(AFTER "=" IGNORECASE /I)"),
        syntax_row("from_without_value", R"(AFTER "=" FROM)"),
        syntax_row("from_0", R"(AFTER "=" FROM 0)"),
        syntax_row("from_minus_0", R"(AFTER "=" FROM -0)"),
        syntax_row("from_fraction", R"(AFTER "=" FROM 1.5)"),
        syntax_row("from_word", R"(AFTER "=" FROM three)"),
        syntax_row("from_below_32_bit_range", R"(AFTER "=" FROM -2147483649)"),
    });
}

TEST(Retain, CompanionFile) {
    // The second line has a colon instead of an equals sign, so a search text paired with the
    // wrong line shows up in the output.
    const std::string in = crlf("a=1") + crlf("b:2") + crlf("c=3") + crlf("d=4");
    // When the file has run out there is no search text and the line stays whole, unlike a text
    // that is not found, which gives an empty line: "c=3" searched for "-" becomes empty, but
    // behind a file of one line it is kept. The line of 300 characters is cut to 255 first, so 253
    // b's remain after "a=".
    check_table({
        file_row("pairs_lines_with_input", "AFTER keys.txt", in,
                 crlf("1") + crlf("2") + crlf("") + crlf("4"),
                 crlf("=") + crlf(":") + crlf("-") + crlf("=")),
        file_row("shorter_file_leaves_lines_unchanged", "BEFORE keys.txt INCLUDED", in,
                 crlf("a=") + crlf("b:2") + crlf("c=3") + crlf("d=4"), crlf("=")),
        file_row("empty_file_leaves_lines_unchanged", "AFTER keys.txt", in, in, ""),
        file_row("longer_file_is_not_read_further", "AFTER keys.txt", crlf("a=1"), crlf("1"),
                 crlf("=") + crlf("=") + crlf("=")),
        file_row("long_line_kept_behind_an_early_occurrence", "AFTER keys.txt",
                 crlf("a=" + std::string(298, 'b')) + crlf("c=d"), crlf(std::string(253, 'b')) + crlf("d"),
                 crlf("=") + crlf("=")),
        file_row("companion_found_from_a_position", "AFTER keys.txt FROM 3",
                 crlf("a=b=c") + crlf("a=") + crlf("ab=c"), crlf("c") + crlf("") + crlf("c"),
                 crlf("=") + crlf("=") + crlf("=")),
        file_row("companion_lines_not_decoded", "AFTER keys.txt", crlf("a$3Db") + crlf("a=b"),
                 crlf("b") + crlf(""), crlf("$3D") + crlf("$3D")),
        file_row("companion_lines_fold_with_ignorecase", "AFTER keys.txt /I",
                 crlf("Name=Ann") + crlf("AGE=9"), crlf("Ann") + crlf("9"),
                 crlf("name=") + crlf("age=")),
        {"file_name_not_decoded",
         0,
         "TxRetain",
         "AFTER a$41",
         crlf("x=y"),
         crlf("y"),
         "",
         {{"a$41", crlf("=")}}},
    });
}

// A search text without quotes is a file name, so AFTER = fails with 5 for want of a file called
// "=". The file is opened even if there are no lines to search. A directory ends with 5 as the
// companion but with 3 as standard input.
TEST(Retain, Failures) {
    check_table({
        {"missing_file_ends_with_5", 5, "TxRetain", "AFTER keys.txt", kLine, "",
         error_report("TxRetain", 5)},
        {"missing_file_checked_on_empty_input", 5, "TxRetain", "AFTER keys.txt", "", "",
         error_report("TxRetain", 5)},
        {"unquoted_text_names_a_file", 5, "TxRetain", "AFTER =", kLine, "",
         error_report("TxRetain", 5)},
        {"companion_read_error_ends_with_5", 5, "TxRetain", "AFTER .", kLine, "",
         error_report("TxRetain", 5)},
        {"input_read_error_ends_with_3",
         3,
         "TxRetain",
         R"(AFTER "=")",
         "",
         "",
         error_report("TxRetain", 3),
         {},
         Input::Directory},
        {"write_error_ends_with_4",
         4,
         "TxRetain",
         R"(AFTER "=")",
         kLine,
         "",
         error_report("TxRetain", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}
