// TxPut: a quoted text or the lines of a companion file inserted at StartPos.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

const std::string kSyntax = syntax_display("TxPut", {"  TXPUT <StartPos> <InsertStr|FileName>"});
// The z at position 255 shows what the cut drops: with XY inserted before it, the line would be
// 257 characters long, so X takes place 255 and both Y and z are lost.
const std::string k255 = std::string(254, 'a') + "z";

// Joins n copies of s; an n of zero or less gives an empty string.
std::string times(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// The text goes in before the character at StartPos, or at the end of a shorter line without any
// fill, and the result is then cut at 255. At 100 in a line of 250, 99 x's and 10 digits leave
// room for 146 more x's, so the last five are lost. In the escapes row $20 is a blank, $22 a quote
// and $$ a single dollar, so the 41 after it stays as text, and $4 with one digit is the byte 4.
TEST(Put, LiteralText) {
    // In the last row the tail is 125 characters: the 1, a blank, two quotes and 121 x's. The
    // leading blank makes it 126.
    check_table({
        {"inserts_inside_line", 0, "TxPut", "3 \"XY\"", "abcdef\r\n", "abXYcdef\r\n"},
        {"start_1_puts_text_first", 0, "TxPut", "1 \"XY\"", "abcdef\r\n", "XYabcdef\r\n"},
        {"one_past_end_appends", 0, "TxPut", "7 \"XY\"", "abcdef\r\n", "abcdefXY\r\n"},
        {"far_past_end_appends_without_fill", 0, "TxPut", "20 \"XY\"", "abcdef\r\nab\r\n",
         "abcdefXY\r\nabXY\r\n"},
        {"empty_line_becomes_insert_text", 0, "TxPut", "5 \"XY\"", "\r\nabc\r\n\r\n",
         "XY\r\nabcXY\r\nXY\r\n"},
        {"result_cut_at_255", 0, "TxPut", "1 \"0123456789\"", std::string(250, 'x') + "\r\n",
         "0123456789" + std::string(245, 'x') + "\r\n"},
        {"cut_at_255_then_next_line_whole", 0, "TxPut", "100 \"0123456789\"",
         std::string(250, 'x') + "\r\nab\r\n",
         std::string(99, 'x') + "0123456789" + std::string(146, 'x') + "\r\nab0123456789\r\n"},
        // Empty lines grow the most: to the text and the line end, for each line end.
        {"empty_lines_each_become_the_text", 0, "TxPut", "1 \"" + std::string(62, 'T') + "\"",
         times("\r\n", 3000), times(std::string(62, 'T') + "\r\n", 3000)},
        // The most in Unix text, where a line end is one byte.
        {"empty_lines_each_become_a_text_of_31", 0, "TxPut", "1 \"" + std::string(31, 'T') + "\"",
         times("\r\n", 3000), times(std::string(31, 'T') + "\r\n", 3000)},
        {"insert_before_last_of_255_keeps_first_inserted", 0, "TxPut", "255 \"XY\"", k255 + "\r\n",
         std::string(254, 'a') + "X\r\n"},
        {"start_300_acts_as_255", 0, "TxPut", "300 \"XY\"", "abc\r\n" + k255 + "\r\n",
         "abcXY\r\n" + std::string(254, 'a') + "X\r\n"},
        {"escapes_decoded", 0, "TxPut", "2 \"$20$22$$41$4\"", "ab\r\n",
         "a \"$41\x04"
         "b\r\n"},
        {"blanks_kept_in_quoted_text", 0, "TxPut", "2 \" - \"", "ab\r\n", "a - b\r\n"},
        {"empty_quoted_text_keeps_lines", 0, "TxPut", "2 \"\"", "abc\r\n\r\n", "abc\r\n\r\n"},
        {"quoted_start_pos_accepted", 0, "TxPut", "\"3\" \"XY\"", "abcdef\r\n", "abXYcdef\r\n"},
        {"start_pos_number_forms", 0, "TxPut", "3E0 \"XY\"", "abcdef\r\n", "abXYcdef\r\n"},
        {"empty_input_writes_nothing", 0, "TxPut", "1 \"XY\"", "", ""},
        {"every_line_one_result", 0, "TxPut", "2 \"-\"", "ab\r\ncd\rxy", "a-b\r\nc-d\r\nx-y\r\n"},
        // With its leading blank, the longest tail a DOS process record holds.
        {"tail_of_126_characters", 0, "TxPut", "1 \"" + std::string(121, 'x') + "\"", "ab\r\n",
         std::string(121, 'x') + "ab\r\n"},
    });
}

// Line n of the file goes into line n of the input; once the file has ended, the text is empty and
// lines pass unchanged. The file is split as DOS input is: a lone LF stays inside a line, CR ends
// one, Ctrl-Z ends the file, and a line is cut at 255. Input is cut before the insertion too: 300
// a's become 255, and X at position 5 then pushes one more off the end, leaving 4 and 250 a's
// around it.
TEST(Put, CompanionFile) {
    // The row for a$41 also supplies a file named aA, which is what the name would become if its
    // escape were decoded; opening that one would put "wrong" in the output.
    check_table({
        {"lines_pair_then_empty_text",
         0,
         "TxPut",
         "2 ins.txt",
         "ab\r\ncd\r\nef\r\ngh\r\n",
         "a1b\r\nc2d\r\nef\r\ngh\r\n",
         "",
         {{"ins.txt", "1\r\n2\r\n"}}},
        {"surplus_companion_lines_ignored",
         0,
         "TxPut",
         "1 ins.txt",
         "ab\r\ncd\r\n",
         "1ab\r\n2cd\r\n",
         "",
         {{"ins.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n"}}},
        {"companion_line_format",
         0,
         "TxPut",
         "1 ins.txt",
         "a\r\nb\r\nc\r\nd\r\n",
         "x\nya\r\n" + std::string(255, 'L') + "\r\nZc\r\nd\r\n",
         "",
         {{"ins.txt", "x\ny\r" + std::string(300, 'L') +
                          "\r\nZ\x1a"
                          "more\r\n"}}},
        {"long_line_and_long_companion_line_cut",
         0,
         "TxPut",
         "5 ins.txt",
         std::string(300, 'a') + "\r\nb\r\n",
         "aaaaX" + std::string(250, 'a') + "\r\nb" + std::string(254, 'L') + "\r\n",
         "",
         {{"ins.txt", "X\r\n" + std::string(300, 'L') + "\r\n"}}},
        {"companion_past_end_appended",
         0,
         "TxPut",
         "9 ins.txt",
         "ab\r\n",
         "abXY\r\n",
         "",
         {{"ins.txt", "XY\r\n"}}},
        {"file_name_not_decoded",
         0,
         "TxPut",
         "1 a$41",
         "b\r\n",
         "Xb\r\n",
         "",
         {{"a$41", "X\r\n"}, {"aA", "wrong\r\n"}}},
        {"empty_input_opens_companion",
         0,
         "TxPut",
         "1 ins.txt",
         "",
         "",
         "",
         {{"ins.txt", "1\r\n"}}},
    });
}

TEST(Put, SyntaxErrors) {
    // "0 nofile" has both a bad position and a missing file, and it must count as a syntax error:
    // the numbers are checked before the file is opened. An empty quoted text is no number either.
    check_table(syntax_rows("TxPut", kSyntax, {"", "/?", "\"/?\"", "/?x"},
                            {"1", "\"XY\"", "1 \"XY\" \"Z\"", "0 \"XY\"", "-1 \"XY\"", "2.5 \"XY\"",
                             "x \"XY\"", "\"\" \"XY\"", "0 nofile"}));
}

// Any trouble with the companion file ends with 5, a directory given as the file included, while
// trouble with standard input ends with 3. The companion comes first: with a missing file and an
// input that cannot be read, the code is 5. It is opened even when the input is empty, so a
// missing file never goes unnoticed.
TEST(Put, Failures) {
    const std::string err3 = error_report("TxPut", 3), err5 = error_report("TxPut", 5);
    check_table({
        {"missing_companion", 5, "TxPut", "1 nofile", "abc\r\n", "", err5},
        {"missing_companion_with_empty_input", 5, "TxPut", "1 nofile", "", "", err5},
        {"missing_companion_before_input_read",
         5,
         "TxPut",
         "1 nofile",
         "",
         "",
         err5,
         {},
         Input::Directory},
        {"companion_read_error", 5, "TxPut", "1 .", "abc\r\n", "", err5},
        {"read_error", 3, "TxPut", "1 \"XY\"", "", "", err3, {}, Input::Directory},
        {"read_error_with_companion",
         3,
         "TxPut",
         "1 ins.txt",
         "",
         "",
         err3,
         {{"ins.txt", "1\r\n"}},
         Input::Directory},
        {"write_error",
         4,
         "TxPut",
         "1 \"XY\"",
         "abc\r\n",
         "",
         error_report("TxPut", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

}  // namespace
