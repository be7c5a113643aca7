// TxField: every line fitted into a field of FieldSize characters.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

// TXFIELD has a single line of parameters, which the rows for wrong command lines share.
const std::string kSyntax =
    syntax_display("TxField", {"  TXFIELD <CharFiller> <FieldSize> <LEFT|RIGHT|MIDDLE>"});

// Each row gives a name, the expected exit code, the program, its parameters, the input and the
// expected output. MIDDLE halves the difference downwards for the left side and leaves the rest to
// the right. For "abc" in 10 the fill is 7, so 3 go left and 4 right; "abcdef" cut to 3 loses 1 at
// the left and 2 at the right, giving "bcd". Sizes above 255 count as 255, so "a" in 300 gets 254
// fillers.
TEST(Field, Lines) {
    check_table({
        {"left_pads_right", 0, "TxField", "\"#\" 10 LEFT", "abc\r\n", "abc#######\r\n"},
        {"right_pads_left", 0, "TxField", "\"#\" 10 RIGHT", "abc\r\n", "#######abc\r\n"},
        {"middle_odd_fill_goes_right", 0, "TxField", "\"#\" 10 MIDDLE", "abc\r\n",
         "###abc####\r\n"},
        {"middle_even_fill", 0, "TxField", "\"#\" 9 MIDDLE", "abc\r\n", "###abc###\r\n"},
        {"left_cuts_end", 0, "TxField", "\"#\" 3 LEFT", "abcdef\r\n", "abc\r\n"},
        {"right_cuts_start", 0, "TxField", "\"#\" 3 RIGHT", "abcdef\r\n", "def\r\n"},
        {"middle_cuts_odd_excess_extra_at_right", 0, "TxField", "\"#\" 3 MIDDLE", "abcdef\r\n",
         "bcd\r\n"},
        {"middle_cuts_even_excess", 0, "TxField", "\"#\" 4 MIDDLE", "abcdef\r\nabcdefg\r\n",
         "bcde\r\nbcde\r\n"},
        {"size_equal_to_length_unchanged", 0, "TxField", "\"#\" 3 MIDDLE", "abc\r\n", "abc\r\n"},
        {"size_0_gives_empty_lines", 0, "TxField", "\"#\" 0 RIGHT", "abc\r\n\r\n", "\r\n\r\n"},
        {"empty_line_left", 0, "TxField", "\"#\" 5 LEFT", "\r\n", "#####\r\n"},
        {"empty_line_right", 0, "TxField", "\"#\" 5 RIGHT", "\r\n", "#####\r\n"},
        {"empty_line_middle", 0, "TxField", "\"#\" 5 MIDDLE", "\r\n", "#####\r\n"},
        {"size_300_acts_as_255", 0, "TxField", "\"#\" 300 LEFT", "a\r\n",
         "a" + std::string(254, '#') + "\r\n"},
        {"line_cut_at_255_fits_255", 0, "TxField", "\"#\" 255 RIGHT",
         std::string(300, 'x') + "\r\n", std::string(255, 'x') + "\r\n"},
        {"keyword_lower_case", 0, "TxField", "\"#\" 5 middle", "a\r\n", "##a##\r\n"},
        {"keyword_mixed_case", 0, "TxField", "\"#\" 5 Middle", "a\r\n", "##a##\r\n"},
        {"keyword_by_its_beginning", 0, "TxField", "\"#\" 5 MIDDLEX", "a\r\n", "##a##\r\n"},
        {"keyword_rightmost_is_right", 0, "TxField", "\"#\" 5 rightmost", "a\r\n", "####a\r\n"},
        {"blank_fill_by_escape", 0, "TxField", "\"$20\" 5 RIGHT", "ab\r\n", "   ab\r\n"},
        {"quoted_blank_fill", 0, "TxField", "\" \" 4 LEFT", "ab\r\n", "ab  \r\n"},
        {"double_quote_fill_by_escape", 0, "TxField", "\"$22\" 3 LEFT", "a\r\n", "a\"\"\r\n"},
        {"dollar_fill", 0, "TxField", "\"$$\" 3 RIGHT", "a\r\n", "$$a\r\n"},
        {"number_forms", 0, "TxField", "\"0\" 4.0 RIGHT", "7\r\n", "0007\r\n"},
        {"empty_input_writes_nothing", 0, "TxField", "\"#\" 5 LEFT", "", ""},
    });
}

TEST(Field, SyntaxErrors) {
    // The first list asks for help, the second holds wrong lines. A keyword may run on past its
    // end, as MIDDLEX does above, but MID is too short to count. A size of 4.0 passes above while
    // 1.5 fails here, so only a fraction of zero is accepted.
    check_table(syntax_rows(
        "TxField", kSyntax, {"", "/?", "\"/?\"", "/?x"},
        {"\"#\" 10", "\"#\" 10 LEFT x", "# 10 LEFT", "\"ab\" 10 LEFT", "\"\" 10 LEFT",
         "\"$4G\" 10 LEFT", "\"#\" -1 LEFT", "\"#\" 1.5 LEFT", "\"#\" x LEFT", "\"#\" 10 CENTER",
         "\"#\" 10 MID", "\"#\" 10 \"\"", "\"#\" 10 /?", "\"#\" 10 /?LEFT"}));
}

TEST(Field, Failures) {
    // These rows spell out the later fields too: the expected error report, companion files, and
    // the kinds of input and output. Exit code 3 stands for a failed read and 4 for a failed
    // write.
    check_table({
        {"read_error",
         3,
         "TxField",
         "\"#\" 5 LEFT",
         "",
         "",
         error_report("TxField", 3),
         {},
         Input::Directory},
        {"write_error",
         4,
         "TxField",
         "\"#\" 5 LEFT",
         "abc\r\n",
         "",
         error_report("TxField", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

}  // namespace
