// TxOmit and TxWindow: the two plain-word position filters, and through them the
// frame's start-up, syntax display, failure codes and line format.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

const std::string kOmitSyntax = syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"});
const std::string kWindowSyntax = syntax_display("TxWindow", {"  TXWINDOW <StartPos> <Count>"});
// Exactly 255 characters, with a z only at position 255. A start of 300 that acts as 255 must
// therefore touch the z alone: TxOmit leaves the 254 a's, and TxWindow leaves just the z.
const std::string k255 = std::string(254, 'a') + "z";

// Positions count from 1, so "3 2" takes c and d out of abcdef and leaves abef. A line whose
// characters are all deleted still gives its line end, so the number of lines stays the same.
// Input beyond 255 characters of a line is dropped, not carried into a new line: after the 300 x's
// the next output line is "next".
TEST(Omit, Lines) {
    // Literals such as "cd\x1a" and "ef" stay apart because a hex escape takes in every hex digit
    // that follows it; joined, the e and f would become part of the escape.
    check_table({
        {"deletes_inside_line", 0, "TxOmit", "3 2", "abcdef\r\n", "abef\r\n"},
        {"deletion_stops_at_line_end", 0, "TxOmit", "5 10", "abcdef\r\n", "abcd\r\n"},
        {"start_past_end_keeps_line", 0, "TxOmit", "4 1", "abc\r\nab\r\n", "abc\r\nab\r\n"},
        {"whole_line_deleted", 0, "TxOmit", "1 6", "abcdef\r\nabcdefgh\r\n", "\r\ngh\r\n"},
        {"count_zero_keeps_lines", 0, "TxOmit", "1 0", "abc\r\n\r\n", "abc\r\n\r\n"},
        {"start_300_acts_as_255", 0, "TxOmit", "300 1", "abc\r\n" + k255 + "\r\n",
         "abc\r\n" + std::string(254, 'a') + "\r\n"},
        {"count_1000_acts_as_255", 0, "TxOmit", "2 1000", k255 + "\r\n", "a\r\n"},
        {"number_forms", 0, "TxOmit", "2.0 1E0", "abc\r\n", "ac\r\n"},
        {"blanks_and_tabs_separate_words", 0, "TxOmit", "\t2 \t 1\t", "abc\r\n", "ac\r\n"},
        {"empty_input_writes_nothing", 0, "TxOmit", "1 1", "", ""},
        {"empty_line_gives_empty_line", 0, "TxOmit", "1 1", "\r\n", "\r\n"},
        {"last_line_without_end", 0, "TxOmit", "1 1", "ab\r\ncd", "b\r\nd\r\n"},
        {"lf_only_text_is_one_line", 0, "TxOmit", "1 1", "ab\ncd\n", "b\ncd\n\r\n"},
        {"cr_alone_ends_line", 0, "TxOmit", "1 1", "ab\rcd", "b\r\nd\r\n"},
        {"ctrl_z_ends_input", 0, "TxOmit", "1 1",
         "ab\r\ncd\x1a"
         "ef\r\ngh\r\n",
         "b\r\nd\r\n"},
        {"ctrl_z_first_gives_nothing", 0, "TxOmit", "1 1",
         "\x1a"
         "ab\r\n",
         ""},
        {"line_of_300_is_cut", 0, "TxOmit", "1 0", std::string(300, 'x') + "\r\nnext\r\n",
         std::string(255, 'x') + "\r\nnext\r\n"},
        {"every_byte_passes", 0, "TxOmit", "1 0", std::string("\x00\x01\xff\t\n", 5) + "\r\n",
         std::string("\x00\x01\xff\t\n", 5) + "\r\n"},
        // Unix text: LF ends a line, and CR and Ctrl-Z are characters like any other.
        in_unix_text(
            {"unix_text_cr_inside_a_line", 0, "TxOmit", "2 1", "ab\rcd\r\n\r\n", "a\rcd\r\n\r\n"}),
        in_unix_text({"unix_text_ctrl_z_is_a_character", 0, "TxOmit", "1 1",
                      "\x1a"
                      "ab\ncd\x1a"
                      "ef\n\x1a\n",
                      "ab\nd\x1a"
                      "ef\n\n"}),
        in_unix_text({"unix_text_last_line_without_lf", 0, "TxOmit", "1 1", "ab\ncd", "b\nd\n"}),
        in_unix_text(
            {"unix_text_dos_text_keeps_its_cr", 0, "TxOmit", "1 1", "ab\r\ncd\r\n", "b\r\nd\r\n"}),
        [] {
            // Only the Linux programs read the request.
            Case c{"unix_text_not_read_on_windows", 0, "TxOmit", "1 1", "ab\ncd\r\n", "b\ncd\r\n"};
            // The request is set but must have no effect here: the lone LF stays an ordinary
            // character, so "ab\ncd" is one line and only its a goes, giving "b\ncd". Read as Unix
            // text, the c would be deleted as well.
            c.text = Text::Unix;
            c.platforms = kWindows;
            return c;
        }(),
        in_unix_text({"unix_text_lines_of_600_are_cut", 0, "TxOmit", "1 0",
                      std::string(600, 'x') + "\n" + std::string(300, 'y') + "\nz\n",
                      std::string(255, 'x') + "\n" + std::string(255, 'y') + "\nz\n"}),
    });
}

TEST(Omit, SyntaxErrors) {
    // The first list holds the tails that ask for the display, the second those that are wrong. A
    // quoted "/?" belongs to the second here, while TxPut has it in the first. 2147483648 is one
    // more than a signed 32-bit number can hold.
    check_table(syntax_rows("TxOmit", kOmitSyntax, {"", "/?", "/?X"},
                            {"\"/?\"", "/? 1", "1", "1 2 3", "0 1", "-1 1", "1 -1", "2.5 1", "x 1",
                             "1 1x", "\"1\" 1", "1 \"1\"", "2147483648 1", "1E64 1"}));
}

// A failed read ends with 3 and a failed write with 4, each with its report on the error stream. A
// write error needs something to write: with empty input the full device is no failure and the
// code stays 0.
TEST(Omit, Failures) {
    check_table({
        {"read_error", 3, "TxOmit", "1 1", "", "", error_report("TxOmit", 3), {}, Input::Directory},
        {"write_error",
         4,
         "TxOmit",
         "1 1",
         "abc\r\n",
         "",
         error_report("TxOmit", 4),
         {},
         Input::Bytes,
         Output::DevFull},
        {"closed_pipe_is_write_error",
         4,
         "TxOmit",
         "1 1",
         std::string(200000, 'a'),
         "",
         error_report("TxOmit", 4),
         {},
         Input::Bytes,
         Output::ClosedPipe},
        {"no_input_no_write_error",
         0,
         "TxOmit",
         "1 1",
         "",
         "",
         "",
         {},
         Input::Bytes,
         Output::DevFull},
        // NUL as standard input never ends on DOS: every read gives zero bytes.
        only(kLinux | kWindows,
             {"null_device_input", 0, "TxOmit", "1 1", "", "", "", {}, Input::DevNull}),
    });
}

TEST(Omit, LargeInputStreams) {
    std::string in, out;
    for (int i = 0; i < 100000; ++i) {
        // Each line carries its own number, so a line lost, doubled or moved where one buffer ends
        // and the next begins changes the result. The input comes to 788,890 bytes, and the output
        // is one byte shorter for each line.
        std::string n = std::to_string(i);
        in += "#" + n + "\r\n";
        out += n + "\r\n";
    }
    check_table(
        {{"hundred_thousand_lines", 0, "TxOmit", "1 1", in, out},
         {"through_a_pipe", 0, "TxOmit", "1 1", in, out, "", {}, Input::Bytes, Output::Pipe}});
}

// A start past the end gives an empty line here, where TxOmit keeps the line whole. For the zero
// counts the largest power accepted is 38; 0.0E39 still passes because its one fraction digit
// takes one off the power, while a plain 0E39 is refused in SyntaxErrors below.
TEST(Window, Lines) {
    check_table({
        {"substring_inside_line", 0, "TxWindow", "3 2", "abcdef\r\n", "cd\r\n"},
        {"substring_stops_at_line_end", 0, "TxWindow", "5 10", "abcdef\r\n", "ef\r\n"},
        {"start_past_end_gives_empty_line", 0, "TxWindow", "7 1", "abcdef\r\nabcdefg\r\n",
         "\r\ng\r\n"},
        {"count_zero_gives_empty_lines", 0, "TxWindow", "1 0", "abc\r\nx\r\n", "\r\n\r\n"},
        {"whole_line", 0, "TxWindow", "1 255", "abc\r\n" + k255 + "\r\n",
         "abc\r\n" + k255 + "\r\n"},
        {"start_300_acts_as_255", 0, "TxWindow", "300 5", "abc\r\n" + k255 + "\r\n", "\r\nz\r\n"},
        {"empty_input", 0, "TxWindow", "1 1", "", ""},
        // Zero is zero whatever its power, within the power's bounds.
        {"zero_count_with_exponent_11", 0, "TxWindow", "1 0E11", "abc\r\n", "\r\n"},
        {"zero_count_with_exponent_20", 0, "TxWindow", "1 0E20", "abc\r\n", "\r\n"},
        {"zero_count_with_exponent_38", 0, "TxWindow", "1 0E38", "abc\r\n", "\r\n"},
        {"zero_count_with_fraction_digit_and_exponent_39", 0, "TxWindow", "1 0.0E39",
         "abc\r\n", "\r\n"},
        {"zero_count_negative_with_exponent", 0, "TxWindow", "1 -0E30", "abc\r\n", "\r\n"},
        {"read_error",
         3,
         "TxWindow",
         "1 1",
         "",
         "",
         error_report("TxWindow", 3),
         {},
         Input::Directory},
        {"write_error",
         4,
         "TxWindow",
         "1 1",
         "abc\r\n",
         "",
         error_report("TxWindow", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

TEST(Window, SyntaxErrors) {
    // A count may be zero but a start may not, however the zero is written: "0E11 1" fails for its
    // value, "1 0E39" for its power.
    check_table(syntax_rows("TxWindow", kWindowSyntax, {"", "/?", "/?X"},
                            {"\"/?\"", "/? 1", "1", "1 2 3", "0 1", "-1 1", "1 -1", "1.5 1", "x 1",
                             "\"1\" 1", "0E11 1", "1 0E39", "1 0E63"}));
}

}  // namespace
