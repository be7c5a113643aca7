// TxWipe: a character removed everywhere, at either end, or as a run at a position.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

using namespace e2e;

namespace {

// The usage display that SyntaxErrors hands to syntax_rows as the expected text, kept in one
// constant so that a change in the wording is made in one place.
const std::string kSyntax =
    syntax_display("TxWipe", {"  TXWIPE <Char> <ALL|LEFT|RIGHT|MIDDLE StartPos>"});

// After its name a row gives the expected exit code, the command, its arguments, the input and the
// expected output. The arguments keep their own quotes, so the escaped quotes are part of what the
// command receives.
TEST(Wipe, Lines) {
    // Start positions count from 1, and only a run that begins exactly there goes. In "ab---cd"
    // position 3 is the first dash, which gives "abcd"; position 4 is the second, so one dash
    // stays; position 2 is the b, so nothing changes. A position of 300 is taken as 255: the long
    // line loses its dash after 254 letters, and "a--" is too short to be touched.
    check_table({
        {"all_removes_everywhere", 0, "TxWipe", "\"-\" ALL", "--a-b--\r\n", "ab\r\n"},
        {"left_removes_leading_run", 0, "TxWipe", "\"-\" LEFT", "--a-b--\r\n", "a-b--\r\n"},
        {"right_removes_trailing_run", 0, "TxWipe", "\"-\" RIGHT", "--a-b--\r\n", "--a-b\r\n"},
        {"middle_removes_run_at_start_pos", 0, "TxWipe", "\"-\" MIDDLE 3", "ab---cd\r\n",
         "abcd\r\n"},
        {"middle_keeps_chars_before_start_pos", 0, "TxWipe", "\"-\" MIDDLE 4", "ab---cd\r\n",
         "ab-cd\r\n"},
        {"middle_other_char_at_start_pos", 0, "TxWipe", "\"-\" MIDDLE 2", "ab---cd\r\n",
         "ab---cd\r\n"},
        {"middle_past_end", 0, "TxWipe", "\"-\" MIDDLE 10", "ab---cd\r\n", "ab---cd\r\n"},
        {"middle_run_to_line_end", 0, "TxWipe", "\"-\" MIDDLE 3", "ab---\r\n", "ab\r\n"},
        {"middle_1_is_left", 0, "TxWipe", "\"-\" MIDDLE 1", "--a-\r\n", "a-\r\n"},
        {"middle_300_acts_as_255", 0, "TxWipe", "\"-\" MIDDLE 300",
         "a--\r\n" + std::string(254, 'a') + "-\r\n", "a--\r\n" + std::string(254, 'a') + "\r\n"},
        {"only_char_all", 0, "TxWipe", "\"-\" ALL", "---\r\n", "\r\n"},
        {"only_char_left", 0, "TxWipe", "\"-\" LEFT", "---\r\n", "\r\n"},
        {"only_char_right", 0, "TxWipe", "\"-\" RIGHT", "---\r\n", "\r\n"},
        {"only_char_middle_1", 0, "TxWipe", "\"-\" MIDDLE 1", "---\r\n", "\r\n"},
        {"line_without_char_unchanged", 0, "TxWipe", "\"-\" ALL", "abc\r\n\r\n", "abc\r\n\r\n"},
        {"quoted_blank", 0, "TxWipe", "\" \" LEFT", "  a b  \r\n", "a b  \r\n"},
        {"blank_by_escape", 0, "TxWipe", "\"$20\" RIGHT", "  a b  \r\n", "  a b\r\n"},
        {"tab_by_escape", 0, "TxWipe", "\"$09\" ALL", "a\tb\t\r\n", "ab\r\n"},
        {"keyword_lower_case", 0, "TxWipe", "\"-\" all", "-a-\r\n", "a\r\n"},
        {"keyword_mixed_case", 0, "TxWipe", "\"-\" Left", "-a-\r\n", "a-\r\n"},
        {"keyword_by_its_beginning", 0, "TxWipe", "\"-\" RIGHTMOST", "-a-\r\n", "-a\r\n"},
        {"middle_lower_case", 0, "TxWipe", "\"-\" middle 2", "a--b\r\n", "ab\r\n"},
        {"quoted_start_pos_accepted", 0, "TxWipe", "\"-\" MIDDLE \"2\"", "a--b\r\n", "ab\r\n"},
        {"empty_input_writes_nothing", 0, "TxWipe", "\"-\" ALL", "", ""},
    });
}

// The first function gives the character for i and k, a dash at k = 3, 14, 25 and so on and a
// letter otherwise. The second turns an input line into the line expected back.
TEST(Wipe, LargeMixedInput) {
    // Lines of every length with the character to remove, among lines of 255, 256 and
    // 300 characters, lines ended by CR alone and lone LFs; the output fills the output
    // buffer many times over, and Ctrl-Z ends the input.
    auto [in, out] = mixed_lines([](int i, int k) { return k % 11 == 3 ? '-' : char('a' + (i + k) % 26); },
                                 [](std::string line) {
                                     // The expected line comes from the standard library and not
                                     // from the command, so the two results are reached
                                     // independently.
                                     line.erase(std::remove(line.begin(), line.end(), '-'), line.end());
                                     return line;
                                 });
    in += "last-\x1a" "ignored\r\n";
    // The unfinished "last-" before Ctrl-Z still counts as a line and is written with a CR LF of
    // its own, while nothing of "ignored" may appear.
    out += "last\r\n";
    // In Unix text, with CR and Ctrl-Z inside lines and a last line without its LF.
    auto [unix_in, unix_out] =
        mixed_lines([](int i, int k) { return k % 11 == 3 ? '-' : char('a' + (i + k) % 26); },
                    [](std::string line) {
                        // The same rule as above; only the line ends and the bytes allowed inside
                        // lines differ in Unix text.
                        line.erase(std::remove(line.begin(), line.end(), '-'), line.end());
                        return line;
                    },
                    Text::Unix);
    // The pipe row must give the same bytes as the row before it. The empty fields in the longer
    // rows are there because the input and output kinds come last and are given by position.
    check_table({
        in_unix_text({"lines_of_every_kind_in_unix_text", 0, "TxWipe", "\"-\" ALL",
                      unix_in + "la-st", unix_out + "last\n"}),
        {"lines_of_every_kind", 0, "TxWipe", "\"-\" ALL", in, out},
        {"lines_of_every_kind_to_a_pipe",
         0,
         "TxWipe",
         "\"-\" ALL",
         in,
         out,
         "",
         {},
         Input::Bytes,
         Output::Pipe},
        {"write_error_after_the_first_buffer",
         4,
         "TxWipe",
         "\"-\" ALL",
         in,
         "",
         error_report("TxWipe", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

// The first list holds the empty command line and the forms of /?, the second holds wrong
// arguments. A keyword may run on, as RIGHTMOST does in Lines, but may not be cut short, as AL is
// here. Position 0 is refused because counting starts at 1.
TEST(Wipe, SyntaxErrors) {
    check_table(
        syntax_rows("TxWipe", kSyntax, {"", "/?", "\"/?\"", "/?x"},
                    {"\"-\"", "\"-\" ALL 3", "\"-\" LEFT 3", "\"-\" RIGHT 3", "\"-\" MIDDLE",
                     "\"-\" MIDDLE 0", "\"-\" MIDDLE -1", "\"-\" MIDDLE 1.5", "\"-\" MIDDLE x",
                     "\"-\" MIDDLE 3 4", "- ALL", "\"--\" ALL", "\"\" ALL", "\"-\" NONE",
                     "\"-\" AL", "\"-\" \"\"", "\"-\" /?", "\"-\" /? 3"}));
}

// A directory as input makes reading fail, tried both with ALL and with a start position. The
// write row has only five bytes of output, whereas the one in LargeMixedInput fails on output
// larger than the buffer.
TEST(Wipe, Failures) {
    check_table({
        {"read_error",
         3,
         "TxWipe",
         "\"-\" ALL",
         "",
         "",
         error_report("TxWipe", 3),
         {},
         Input::Directory},
        {"read_error_middle",
         3,
         "TxWipe",
         "\"-\" MIDDLE 2",
         "",
         "",
         error_report("TxWipe", 3),
         {},
         Input::Directory},
        {"write_error",
         4,
         "TxWipe",
         "\"-\" ALL",
         "abc\r\n",
         "",
         error_report("TxWipe", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

}  // namespace
