// TxHelp: the general screen, the display of one command, the description alone
// after a command's syntax error, and the forms that fall back to the general screen.
#include <gtest/gtest.h>

#include "../../lib/frame.h"
#include "harness.h"
#include "help_texts.h"

using namespace e2e;

namespace {

// Held as a std::string so that the rows below can lengthen it, shorten it or join it to a tail.
const std::string kMarker = kMarkerWord;
const char* const kCommands[] = {"TxAssign", "TxField",  "TxFold", "TxJudge", "TxOmit",
                                 "TxPut",    "TxRetain", "TxSize", "TxSpot",  "TxSwap",
                                 "TxTile",   "TxWindow", "TxWipe"};

// Passes the parameters as one tail string and always expects exit code 0.
Case help_row(const char* name, const std::string& tail, const std::string& out) {
    return {name, 0, "TxHelp", tail, "", out};
}

// Passes the parameters as separate arguments and leaves the tail empty. The argument list is the
// last field of a row, so all fields before it have to be written out, with ordinary input, file
// output and the help program present.
Case help_args_row(const char* name, std::vector<std::string> args, const std::string& out) {
    return {name,          0,   "TxHelp", "", "", out, "", {}, Input::Bytes, Output::File,
            Help::Present, args};
}

TEST(Help, GeneralScreenByteForByte) {
    // The TxSize line found next takes 2 + 6 characters, 66 blanks and 2 bytes of line end, 76 in
    // all. That width also appears in the size sum further down.
    const std::string screen = help_screen();
    // A few lines spelt out, apart from the texts' own fill.
    EXPECT_NE(screen.find("\r\n  TxSize" + std::string(66, ' ') + "\r\n"), std::string::npos);
    EXPECT_NE(screen.find("[/?|Cmd /?]" + std::string(47, ' ') + "\r\n\r\nShows"),
              std::string::npos);
    // The TxRetain entry runs over two lines: the first keeps one blank before its line end, the
    // second has none.
    EXPECT_NE(screen.find("StartPos] \r\n             [IGNORECASE|/I]\r\n  TxSize"),
              std::string::npos);
    // The size is added up here by hand, so a blank or line lost from the screen text is noticed
    // even if the expected text lost it too. Everything beside the banner comes to 1480 bytes.
    EXPECT_EQ(screen.size(), banner_of("TxHelp").size() + 2 + 2 + 76 + 2 + 17 * 76 + 104 + 2);
    check_table({
        help_row("no_parameters", "", screen),
        help_row("help_keyword", "/?", screen),
        {"through_a_pipe", 0, "TxHelp", "", "", screen, "", {}, Input::Bytes, Output::Pipe},
    });
}

TEST(Help, OtherFormsGiveTheGeneralScreen) {
    const std::string screen = help_screen();
    // A command's display needs exactly two words, a known name and then the help keyword;
    // anything else falls back to the general screen, still with code 0. The marker word is
    // stricter than a name: it must come first, in its exact case and length, with exactly a known
    // name and the help keyword behind it. A name may have more characters after it, but marker
    // plus "X" is refused.
    check_table({
        help_row("help_keyword_twice", "/? /?", screen),
        help_row("unknown_name", "FOO /?", screen),
        help_row("name_of_the_help_program", "TXHELP /?", screen),
        help_row("start_of_a_name_only", "TXW /?", screen),
        help_row("name_alone", "TXASSIGN", screen),
        help_row("second_word_not_help_keyword", "TXOMIT TXOMIT", screen),
        help_row("help_keyword_not_at_start", "TXOMIT x/?", screen),
        help_row("help_keyword_first", "/? TXOMIT", screen),
        help_row("third_parameter", "TXPUT /? X", screen),
        help_row("fourth_parameter", "TXPUT /? X Y", screen),
        help_row("quotes_are_part_of_the_word", "\"TXPUT\" /?", screen),
        help_args_row("marker_in_lower_case", {"txhelp-quiet-marker-4c1d9e07b", "TXOMIT.EXE", "/?"},
                      screen),
        help_args_row("marker_with_two_words", {kMarker, "TxOmit"}, screen),
        help_args_row("marker_alone", {kMarker}, screen),
        help_args_row("marker_with_four_words", {kMarker, "TxOmit", "/?", "x"}, screen),
        help_args_row("marker_with_unknown_name", {kMarker, "FOO", "/?"}, screen),
        help_args_row("marker_with_help_keyword", {kMarker, "/?", "/?"}, screen),
        help_args_row("marker_not_first", {"TxOmit", kMarker, "/?"}, screen),
        help_args_row("marker_longer", {kMarker + "X", "TxOmit", "/?"}, screen),
        help_args_row("marker_shorter", {kMarker.substr(1), "TxOmit", "/?"}, screen),
    });
}

TEST(Help, EveryCommandIsInTheCatalogue) {
    EXPECT_EQ(missing_programs({std::begin(kCommands), std::end(kCommands)}, {"filter", "assign"}),
              "");
}

TEST(Help, EveryCommandsDisplay) {
    std::vector<Case> rows;
    for (const char* program : kCommands) {
        // The program name doubles as row name, so a failing row tells which command's display
        // differs.
        rows.push_back(help_row(program, std::string(program) + " /?", help_display(program)));
    }
    check_table(rows);
}

TEST(Help, NameAndHelpKeywordForms) {
    // A name matches when the word begins with it, whatever the case. That is why TXWINDOW.EXE and
    // TxSwapper both work, while TXW in the test above does not. The help keyword is matched by
    // its beginning as well, so "/?x" counts.
    check_table({
        help_row("lower_case_name", "txwindow /?", help_display("TxWindow")),
        help_row("name_with_extension", "TXWINDOW.EXE /?", help_display("TxWindow")),
        help_row("lower_case_with_extension", "txretain.exe /?", help_display("TxRetain")),
        help_row("help_keyword_with_more", "TXPUT /?x", help_display("TxPut")),
        help_row("name_with_more", "TxSwapper /?", help_display("TxSwap")),
        help_row("blanks_and_tabs_separate", "\t TXSIZE \t/?\t ", help_display("TxSize")),
        help_args_row("separate_arguments", {"TxFold", "/?"}, help_display("TxFold")),
    });
}

TEST(Help, DescriptionOnlyAfterMarkerWord) {
    std::vector<Case> rows;
    for (const char* program : kCommands) {
        // With the marker in front, the same name and keyword give the description alone, which is
        // what a command needs after it has written its own banner and syntax lines.
        rows.push_back(help_args_row(program, {kMarker, program, "/?"}, help_description(program)));
    }
    rows.push_back(help_args_row("file_name_with_extension", {kMarker, "TXOMIT.EXE", "/?"},
                                 help_description("TxOmit")));
    rows.push_back(
        help_args_row("lower_case_name", {kMarker, "txspot", "/?x"}, help_description("TxSpot")));
    // Here marker, name and keyword arrive in one tail string and must be split at the blanks,
    // unlike the separate arguments of the rows above.
    rows.push_back(
        help_row("one_argument_tail", kMarker + " TxTile /?", help_description("TxTile")));
    // Written out in full because help_args_row always sends the output to a file.
    rows.push_back({"through_a_pipe",
                    0,
                    "TxHelp",
                    "",
                    "",
                    help_description("TxRetain"),
                    "",
                    {},
                    Input::Bytes,
                    Output::Pipe,
                    Help::Present,
                    {kMarker, "TxRetain", "/?"}});
    check_table(rows);
}

TEST(Help, ReadsNoInputAndAlwaysEndsWithZero) {
    const std::string screen = help_screen();
    // A directory as input would make a read fail, so the first row passes only if the input is
    // left alone. The other rows lose their output, yet expect code 0 and an empty error text,
    // where a command such as TxField would end with 4.
    check_table({
        {"input_unreadable",
         0,
         "TxHelp",
         "TXOMIT /?",
         "",
         help_display("TxOmit"),
         "",
         {},
         Input::Directory},
        {"output_full", 0, "TxHelp", "", "", "", "", {}, Input::Bytes, Output::DevFull},
        {"output_pipe_closed",
         0,
         "TxHelp",
         "TXJUDGE /?",
         "",
         "",
         "",
         {},
         Input::Bytes,
         Output::ClosedPipe},
        {"description_to_full_output",
         0,
         "TxHelp",
         "",
         "",
         "",
         "",
         {},
         Input::Bytes,
         Output::DevFull,
         Help::Present,
         {kMarker, "TxOmit", "/?"}},
    });
}

// A command's syntax display: its own banner and syntax lines, then the description
// that the help program adds, in one stream; code 0 when help was asked for, 9 for a
// wrong command line, whatever the help program or standard output did.
TEST(Help, AfterACommandsSyntaxError) {
    // The expected text is built from the command's part and the help program's part, in that
    // order. The command's own lines must therefore have reached the output before the help
    // program starts writing.
    const std::string omit =
        syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"}) + help_description("TxOmit");
    const std::string window = syntax_display("TxWindow", {"  TXWINDOW <StartPos> <Count>"}) +
                               help_description("TxWindow");
    // The tails cover different mistakes: "1" lacks the count, "1 x" has a count that is no
    // number, "0 1" starts below position 1, and "1 2 3" has one parameter too many. Code 0 or 9
    // is settled by the command line alone, so a full output does not turn it into the write error
    // 4. With the help program missing, the display ends after the syntax lines and no error is
    // reported.
    check_table({
        {"omit_to_file", 0, "TxOmit", "", "abc\r\n", omit},
        {"omit_to_pipe", 9, "TxOmit", "1 x", "abc\r\n", omit, "", {}, Input::Bytes, Output::Pipe},
        {"window_to_file", 9, "TxWindow", "1", "abc\r\n", window},
        {"window_to_pipe",
         9,
         "TxWindow",
         "0 1",
         "abc\r\n",
         window,
         "",
         {},
         Input::Bytes,
         Output::Pipe},
        {"omit_to_full_output", 0, "TxOmit", "", "", "", "", {}, Input::Bytes, Output::DevFull},
        {"wrong_line_to_full_output",
         9,
         "TxOmit",
         "1",
         "",
         "",
         "",
         {},
         Input::Bytes,
         Output::DevFull},
        {"help_missing",
         0,
         "TxOmit",
         "",
         "abc\r\n",
         syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"}),
         "",
         {},
         Input::Bytes,
         Output::File,
         Help::Missing},
        {"help_missing_to_pipe",
         9,
         "TxWindow",
         "1 2 3",
         "abc\r\n",
         syntax_display("TxWindow", {"  TXWINDOW <StartPos> <Count>"}),
         "",
         {},
         Input::Bytes,
         Output::Pipe,
         Help::Missing},
    });
}

}  // namespace
