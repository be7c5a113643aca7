// TxTile: one line of Count copies of Char for every input line.
#include <gtest/gtest.h>

#include "harness.h"

using namespace e2e;

namespace {

const std::string kSyntax = syntax_display("TxTile", {"  TXTILE <Char> <Count>"});

// Only the number of input lines matters. A last line without a line end counts, so "a", an empty
// line and 300 x's give three lines, and the "b" cut off by Ctrl-Z still gives one.
TEST(Tile, Lines) {
    check_table({
        {"one_line_of_copies", 0, "TxTile", "\"-\" 5", "anything\r\n", "-----\r\n"},
        {"input_content_plays_no_part", 0, "TxTile", "\"=\" 3", "a\r\n\r\n" + std::string(300, 'x'),
         "===\r\n===\r\n===\r\n"},
        {"count_0_gives_empty_lines", 0, "TxTile", "\"-\" 0", "a\r\nb\r\n", "\r\n\r\n"},
        {"count_255", 0, "TxTile", "\"*\" 255", "a\r\n", std::string(255, '*') + "\r\n"},
        {"count_300_acts_as_255", 0, "TxTile", "\"*\" 300", "a\r\n",
         std::string(255, '*') + "\r\n"},
        {"quoted_blank", 0, "TxTile", "\" \" 3", "a\r\n", "   \r\n"},
        {"double_quote_by_escape", 0, "TxTile", "\"$22\" 2", "a\r\n", "\"\"\r\n"},
        {"ctrl_z_ends_input", 0, "TxTile", "\"-\" 1", "a\r\nb\x1a\r\nc\r\n", "-\r\n-\r\n"},
        {"number_forms", 0, "TxTile", "\"-\" 2E0", "a\r\n", "--\r\n"},
        {"empty_input_writes_nothing", 0, "TxTile", "\"-\" 5", "", ""},
    });
}

// The first list asks for help, the second holds wrong tails. Char must be quoted and exactly one
// character long. Count must be a whole number not below 0, yet 300 is no error, as Lines shows.
TEST(Tile, SyntaxErrors) {
    check_table(syntax_rows("TxTile", kSyntax, {"", "/?", "\"/?\"", "/?x"},
                            {"\"-\"", "\"-\" 5 6", "- 5", "\"--\" 5", "\"\" 5", "\"-\" -1",
                             "\"-\" 1.5", "\"-\" x", "\"-\" \"\""}));
}

// The input's content is never used, but its lines must be counted, so a failing read still ends
// with 3.
TEST(Tile, Failures) {
    check_table({
        {"read_error",
         3,
         "TxTile",
         "\"-\" 5",
         "",
         "",
         error_report("TxTile", 3),
         {},
         Input::Directory},
        {"write_error",
         4,
         "TxTile",
         "\"-\" 5",
         "abc\r\n",
         "",
         error_report("TxTile", 4),
         {},
         Input::Bytes,
         Output::DevFull},
    });
}

}  // namespace
