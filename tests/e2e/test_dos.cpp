// What only DOS has: the runner's own modes and guards, and batch files run by the
// DOS shell that read TxAssign's variables, branch on TxJudge's codes with IF
// ERRORLEVEL, reach the help program after a wrong call, and type into TxAssign
// through the keyboard buffer.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox.h"
#include "harness.h"
#include "help_texts.h"

using namespace e2e;
using namespace e2e::dosbox;

namespace {

// Wraps the lines between echo off and a closing line that creates DONE.TXT, so the marker appears
// only when the shell has got through to the end. A scenario whose last label is missing or that
// jumps past the end would leave no DONE.TXT. Each line gets CR LF here, so callers pass lines
// without one.
std::string batch_of(const std::vector<std::string>& lines) {
    std::string b = "@echo off\r\n";
    for (const std::string& l : lines) b += l + "\r\n";
    return b + "echo done> DONE.TXT\r\n";
}

// Runs the batch file in a fresh drive that also holds files; gives the drive.
std::string run_scenario(const std::string& tag, const std::vector<std::string>& lines,
                         const std::vector<std::pair<std::string, std::string>>& files) {
    std::string drive = prepare_drive(tag);
    // The empty string tells the caller that there is no drive. Callers assert on it before they
    // read a file, since an empty drive name would turn "/RES.TXT" into a path at the root of the
    // host.
    if (drive.empty()) return "";
    for (const auto& [name, bytes] : files) write_file(drive + "/" + name, bytes);
    // Written after the companion files, so an entry of that name in files would be replaced by
    // the batch file.
    write_file(drive + "/SCENE.BAT", batch_of(lines));
    Start s = run_batch(
        drive, "SCENE.BAT", [] { return size_t{0}; }, 30);
    // A non-fatal check: the function returns a value, which a fatal gtest assertion does not
    // allow, and the caller can still compare what an unfinished batch file left on the drive.
    EXPECT_TRUE(s.finished) << "the batch file did not reach its end (killed: " << s.killed << ", "
                            << s.seconds << " s)";
    return drive;
}

// Compares the whole file byte for byte, so CR LF pairs, backspaces and zero bytes all count. The
// name goes into the message because the two byte strings alone do not say which output differed.
void expect_file(const std::string& drive, const std::string& name, const std::string& bytes) {
    std::string got = read_file(drive + "/" + name);
    EXPECT_EQ(got, bytes) << name;
}

// ---- The runner ----------------------------------------------------------------------

struct RunnerRow {
    const char* name;
    // The first three letters stand for input, output and error stream, in that order: WFFR gives
    // a write-only input, FRFR a read-only output and FFCR a closed error stream.
    std::string modes;  // line 1 of the row's .CAS
    std::string path;
    // Includes the blank that DOS leaves between the program name and its arguments, so " r" and
    // "" are different tails.
    std::string tail;
    std::string in;
    // The line end of rc is added when it is compared. The "-" mark works for out and err; rc is
    // always compared as text.
    std::string rc, out, err;  // expected files; "-" for a file that must not be there
};

// Turns each row into a .CAS and an .IN file, runs all rows through RUNX in one batch file and
// then compares the .RC, .OUT and .ERR files left behind. The row name is used in messages only;
// on the drive a row is known by its number.
TEST(DosRunner, ModesAndGuards) {
    TX_DOS_ONLY();
    const std::vector<RunnerRow> rows = {
        {"tail_keeps_its_trailing_blanks", "FFFR 364", "C:\\PROBE.EXE", " r x5 Q  ", "ab\r\n",
         "5 0", "ab\r\n[ r x5 Q  ]\r\n", ""},
        {"write_only_input_fails_a_read", "WFFR 364", "C:\\PROBE.EXE", " r", "ab\r\n", "3 0", "",
         ""},
        {"closed_input_fails_a_read", "CFFR 364", "C:\\PROBE.EXE", " r", "ab\r\n", "3 0", "", ""},
        {"read_only_output_fails_a_write", "FRFR 364", "C:\\PROBE.EXE", " w e", "", "4 0", "",
         "E\r\n"},
        {"closed_output_fails_a_write", "FCFR 364", "C:\\PROBE.EXE", " w e", "", "4 0", "-",
         "E\r\n"},
        {"closed_error_stream", "FFCR 364", "C:\\PROBE.EXE", " e", "", "0 0", "[ e]\r\n", "-"},
        {"divide_error_ends_the_child", "FFFR 364", "C:\\PROBE.EXE", " d", "", "240 0", "[ d]\r\n",
         ""},
        {"invalid_opcode_ends_the_child", "FFFR 364", "C:\\PROBE.EXE", " u", "", "246 0",
         "[ u]\r\n", ""},
        {"watchdog_ends_a_loop", "FFFR 18", "C:\\PROBE.EXE", " l", "", "254 0", "[ l]\r\n", ""},
        {"missing_program", "FFFR 364", "C:\\NONE.EXE", "", "", "X 2", "", ""},
        {"empty_tail", "FFFR 364", "C:\\PROBE.EXE", "", "", "0 0", "[]\r\n", ""},
    };
    std::string drive = prepare_drive("runner");
    // Fatal, because every path below is built by appending to this name.
    ASSERT_FALSE(drive.empty());
    write_file(drive + "/PROBE.EXE", read_file(std::string(TX_DOS_TOOLS_DIR) + "/PROBE.EXE"));
    std::vector<std::string> lines;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Counting from 10 gives names of equal length, R10 to R20 for the eleven rows, which stay
        // within DOS's eight characters and do not clash with R.BAT. The comparing loop must build
        // the same names.
        std::string b = "R" + std::to_string(i + 10);
        // The tail comes last and without a line end, so its trailing blanks reach the file
        // exactly as the row gives them.
        write_file(drive + "/" + b + ".CAS",
                   rows[i].modes + "\r\n" + rows[i].path + "\r\n" + rows[i].tail);
        write_file(drive + "/" + b + ".IN", rows[i].in);
        lines.push_back("RUNX " + b);
    }
    write_file(drive + "/R.BAT", batch_of(lines));
    Start s = run_batch(
        drive, "R.BAT", [] { return size_t{0}; }, 60);
    // Non-fatal, so that after a hang the rows that did run are still compared one by one.
    EXPECT_TRUE(s.finished);
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string b = drive + "/R" + std::to_string(i + 10);
        const RunnerRow& r = rows[i];
        EXPECT_EQ(read_file(b + ".RC"), r.rc + "\r\n") << r.name;
        // A closed stream must leave no file at all, which is not the same as an empty one:
        // closed_output expects "-", while read_only_output expects an empty .OUT.
        if (r.out == "-") {
            EXPECT_FALSE(exists(b + ".OUT")) << r.name;
        } else {
            EXPECT_EQ(read_file(b + ".OUT"), r.out) << r.name;
        }
        if (r.err == "-") {
            EXPECT_FALSE(exists(b + ".ERR")) << r.name;
        } else {
            EXPECT_EQ(read_file(b + ".ERR"), r.err) << r.name;
        }
    }
    discard_drive(drive);
}

// A row that hangs DOSBox itself (DOS's line input at the end of a redirected file)
// fails on its own; the rows behind it run in a second start.
TEST(DosRunner, HungRowFailsAloneAndTheRestRunAgain) {
    TX_DOS_ONLY();
    // The hanging row stands in the middle, so the test sees both that the result before it is
    // kept and that the row behind it still runs. The tails have no leading blank here, yet the
    // probe shows "[ r]": the blank is added on the way to the program.
    const std::vector<Case> rows = {
        {"before", 0, "Probe", "r", "a\r\n", "a\r\n[ r]\r\n"},
        {"stuck", 0, "Probe", "k", "", ""},
        {"after", 2, "Probe", "x2 Q", "", "[ x2 Q]\r\n"},
    };
    std::vector<Result> got;
    // The macro demands exactly one non-fatal failure with this text. It swallows that failure, so
    // the test passes, but a second failure, such as one for the row behind, would make it fail.
    EXPECT_NONFATAL_FAILURE(got = run_rows(rows, 5), "row stuck hung DOSBox");
    // One result for each row, in row order, even for the hung one; the indexing below relies on
    // it.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].status, 0);
    EXPECT_EQ(got[0].out, rows[0].out);
    // The hung row has no exit code and reports -1, not the 0 that its row asks for.
    EXPECT_EQ(got[1].status, -1);
    EXPECT_EQ(got[2].status, 2);
    EXPECT_EQ(got[2].out, rows[2].out);
}

// ---- Batch files ---------------------------------------------------------------------

TEST(DosBatch, AssignedValuesReachTheBatchFile) {
    TX_DOS_ONLY();
    // Each variable is set beforehand because its present length is the room for the new value.
    // All results are appended to one RES.TXT, so its content also proves the order of the steps
    // and which branch was taken.
    std::string drive = run_scenario(
        "assign",
        {
            "set A=xxxxx",
            "set B=keep",
            "TXASSIGN \"Name? \" A < IN1.TXT > OUT1.TXT",
            "if errorlevel 1 echo failed>> RES.TXT",
            "echo [%A%] [%B%]>> RES.TXT",
            "if \"%A%\"==\"Hello\" goto hello",
            "echo other>> RES.TXT",
            "goto next",
            ":hello",
            "echo hello>> RES.TXT",
            ":next",
            "set C=xxxxxxxx",
            "TXASSIGN Q c UPPERCASE < IN2.TXT > OUT2.TXT",
            "echo [%C%] [%A%] [%B%]>> RES.TXT",
            "set ANS1=x",
            "set ANS2=yy",
            "TXASSIGN : ans 2 < IN3.TXT > OUT3.TXT",
            "echo [%ANS1%] [%ANS2%]>> RES.TXT",
            "set D=abc",
            "TXASSIGN Q D 0 < IN1.TXT > OUT4.TXT",
            "if not errorlevel 1 echo [%D%]>> RES.TXT",
        },
        {{"IN1.TXT", "HelloWorld\r\n"}, {"IN2.TXT", "ab\r\n"}, {"IN3.TXT", "1\r\n22\r\n"}});
    ASSERT_FALSE(drive.empty());
    // A holds five characters, so "HelloWorld" is cut to "Hello", in the echo as well as in the
    // variable.
    expect_file(drive, "OUT1.TXT", "Name? Hello\r\n");
    // The echo keeps the input's case; UPPERCASE changes the stored value, which RES.TXT shows as
    // AB. The name c finds the variable C.
    expect_file(drive, "OUT2.TXT", "Qab\r\n");
    // With a count of 2 the name ans stands for ANS1 and ANS2: each takes one input line, and the
    // prompt is shown anew for each.
    expect_file(drive, "OUT3.TXT", ":1\r\n:22\r\n");
    // A count of 0 shows no prompt and stores nothing, yet ends with a code below 1, so D is still
    // reported as abc.
    expect_file(drive, "OUT4.TXT", "");
    expect_file(drive, "RES.TXT",
                "[Hello] [keep]\r\nhello\r\n[AB] [Hello] [keep]\r\n[1] [22]\r\n[abc]\r\n");
    discard_drive(drive);
}

TEST(DosBatch, JudgeCodesReadWithIfErrorlevel) {
    TX_DOS_ONLY();
    // IF ERRORLEVEL n holds for every code of n or more, so the tests must run from high to low.
    // Code 9 fails the test for 10 and stops at nine; code 7 falls through to the test for 6 and
    // is logged as high. Codes 3 and 4 would be logged as two.
    const std::string code_bat =
        "@echo off\r\n"
        "if errorlevel 10 goto high\r\n"
        "if errorlevel 9 goto nine\r\n"
        "if errorlevel 6 goto high\r\n"
        "if errorlevel 5 goto five\r\n"
        "if errorlevel 2 goto two\r\n"
        "if errorlevel 1 goto one\r\n"
        "echo %1 zero>> RES.TXT\r\n"
        "goto end\r\n"
        ":one\r\necho %1 one>> RES.TXT\r\ngoto end\r\n"
        ":two\r\necho %1 two>> RES.TXT\r\ngoto end\r\n"
        ":five\r\necho %1 five>> RES.TXT\r\ngoto end\r\n"
        ":nine\r\necho %1 nine>> RES.TXT\r\ngoto end\r\n"
        ":high\r\necho %1 high>> RES.TXT\r\n"
        ":end\r\n";
    // Every TXJUDGE line is followed at once by CODE.BAT, before another program can replace the
    // exit code. Without call the shell would not come back to this batch file. The word after
    // CODE.BAT labels the line in RES.TXT.
    std::string drive = run_scenario("judge",
                                     {
                                         "TXJUDGE \"=\" \"ok\" < ALL.TXT > J1.OUT",
                                         "call CODE.BAT all",
                                         "TXJUDGE \"=\" \"ok\" < NONE.TXT > J2.OUT",
                                         "call CODE.BAT none",
                                         "TXJUDGE \"=\" \"ok\" /i < MIXED.TXT > J3.OUT",
                                         "call CODE.BAT mixed",
                                         "TXJUDGE \">=\" values.txt < ALL.TXT > J4.OUT",
                                         "call CODE.BAT missing",
                                         "TXJUDGE \"=\" < ALL.TXT > J5.OUT",
                                         "call CODE.BAT syntax",
                                         "TXJUDGE \"=\" \"yes\" IGNORCASE < NONE.TXT > J6.OUT",
                                         "call CODE.BAT misspelt",
                                         "TXJUDGE /? > J7.OUT",
                                         "call CODE.BAT help",
                                     },
                                     {{"CODE.BAT", code_bat},
                                      {"ALL.TXT", "ok\r\nok\r\n"},
                                      {"NONE.TXT", "no\r\n\r\n"},
                                      {"MIXED.TXT", "OK\r\nnot\r\n"}});
    ASSERT_FALSE(drive.empty());
    expect_file(drive, "J1.OUT", "0\r\n0\r\n");
    // The blank second line is judged as well and gives its own 1.
    expect_file(drive, "J2.OUT", "1\r\n1\r\n");
    // With /i "OK" matches "ok" and "not" does not; a mixture of results ends with code 2.
    expect_file(drive, "J3.OUT", "0\r\n1\r\n");
    expect_file(drive, "J4.OUT", "");
    expect_file(drive, "J5.OUT",
                syntax_display("TxJudge", {"  TXJUDGE <CmpStr> <SearchStr|FileName> "
                                           "[IGNORECASE|/I] [SKIPBLANKS|/W]"}) +
                    help_description("TxJudge"));
    // The misspelt IGNORCASE counts as a syntax error with code 9 and is not ignored, while asking
    // for help with /? ends with 0.
    expect_file(drive, "RES.TXT",
                "all zero\r\nnone one\r\nmixed two\r\nmissing five\r\nsyntax nine\r\n"
                "misspelt nine\r\nhelp zero\r\n");
    discard_drive(drive);
}

TEST(DosBatch, PercentSignsInBatchFiles) {
    TX_DOS_ONLY();
    // The batch file's own % rules, before the program sees its command line: %% gives
    // one %, a lone % is dropped, %1 is its first parameter (none here) and %NAME% a
    // variable.
    std::string drive = run_scenario("percent",
                                     {
                                         "set TXV=v",
                                         "TXPUT 1 \"50%%\" < IN.TXT > P1.OUT",
                                         "TXPUT 1 \"50%\" < IN.TXT > P2.OUT",
                                         "TXPUT 1 \"[%1]\" < IN.TXT > P3.OUT",
                                         "TXPUT 1 \"[%TXV%]\" < IN.TXT > P4.OUT",
                                         "TXPUT 1 \"$25\" < IN.TXT > P5.OUT",
                                     },
                                     {{"IN.TXT", "x\r\n"}});
    ASSERT_FALSE(drive.empty());
    expect_file(drive, "P1.OUT", "50%x\r\n");
    expect_file(drive, "P2.OUT", "50x\r\n");
    expect_file(drive, "P3.OUT", "[]x\r\n");
    expect_file(drive, "P4.OUT", "[v]x\r\n");
    // "$25" holds no percent sign for the shell to act on; the program itself turns hexadecimal 25
    // into %.
    expect_file(drive, "P5.OUT", "%x\r\n");
    discard_drive(drive);
}

TEST(DosBatch, WrongCallHandsOverToTheHelpProgram) {
    TX_DOS_ONLY();
    // The scenario brings no files of its own, so the programs, the ALONE directory among them,
    // come with the prepared drive.
    std::string drive = run_scenario("help",
                                     {
                                         "TXOMIT > H1.OUT",
                                         "if errorlevel 1 echo h1 failed>> RES.TXT",
                                         "ALONE\\TXOMIT 1 > H2.OUT",
                                         "if errorlevel 9 echo h2 nine>> RES.TXT",
                                         "txwindow 0 1 > H3.OUT",
                                         "if errorlevel 9 echo h3 nine>> RES.TXT",
                                         "TXHELP TXOMIT /? > H4.OUT",
                                         "TXHELP > H5.OUT",
                                         "echo end>> RES.TXT",
                                     },
                                     {});
    ASSERT_FALSE(drive.empty());
    const std::string omit = syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"});
    expect_file(drive, "H1.OUT", omit + help_description("TxOmit"));
    // The copy in ALONE gives the syntax display without the description, and its code is still 9.
    expect_file(drive, "H2.OUT", omit);
    expect_file(drive, "H3.OUT",
                syntax_display("TxWindow", {"  TXWINDOW <StartPos> <Count>"}) +
                    help_description("TxWindow"));
    expect_file(drive, "H4.OUT", help_display("TxOmit"));
    expect_file(drive, "H5.OUT", help_screen());
    // There is no "h1 failed" line: a call without arguments ends with 0, whereas an incomplete or
    // out-of-range one ends with 9. The final "end" shows that both TXHELP calls came back.
    expect_file(drive, "RES.TXT", "h2 nine\r\nh3 nine\r\nend\r\n");
    discard_drive(drive);
}

// The console's own line input: DOS echoes the keys and the Enter to standard output,
// then TxAssign ends the screen line with a line feed. Typing up to the limit is
// all DOSBox 0.74 allows: its line input takes one character more than the buffer
// holds and then refuses Enter too, so a key beyond the limit never lets the line end.
TEST(DosBatch, AssignReadsKeysFromTheConsole) {
    TX_DOS_ONLY();
    // KEYS takes hexadecimal key codes: 48690D is H, i, Enter. It must run before each TXASSIGN
    // that reads, since nobody types while the batch file runs.
    std::string drive = run_scenario("keys",
                                     {
                                         "set A=xxxxx",
                                         "KEYS 48690D",
                                         "TXASSIGN \"Name? \" A > K1.OUT",
                                         "echo [%A%]>> RES.TXT",
                                         "set B=xxx",
                                         "KEYS 6162630D",
                                         "TXASSIGN Q B > K2.OUT",
                                         "echo [%B%]>> RES.TXT",
                                         "set C=xxxxx",
                                         "KEYS 6162086364080D",
                                         "TXASSIGN Q C > K3.OUT",
                                         "echo [%C%]>> RES.TXT",
                                         "set D=xxxxx",
                                         "KEYS 48690D",
                                         "TXASSIGN Q D /u > K4.OUT",
                                         "echo [%D%]>> RES.TXT",
                                         "TXASSIGN Q NOSUCH > K5.OUT",
                                         "echo [%NOSUCH%]>> RES.TXT",
                                         // A, a zero byte, Z=EV, Enter: the zero ends the value.
                                         "set E=xxxxxxxxxx",
                                         "KEYS 41005A3D45560D",
                                         "TXASSIGN Q E > K6.OUT",
                                         "echo [%E%] [%Z%]>> RES.TXT",
                                     },
                                     {});
    ASSERT_FALSE(drive.empty());
    expect_file(drive, "K1.OUT", "Name? Hi\r\n");
    // Three keys for a variable of three characters: the limit itself is still accepted.
    expect_file(drive, "K2.OUT", "Qabc\r\n");
    // Each backspace is echoed as back, blank, back. The keys a, b, backspace, c, d, backspace
    // leave "ac", so the erased characters appear in the output but not in the value.
    expect_file(drive, "K3.OUT", "Qab\b \bcd\b \b\r\n");
    expect_file(drive, "K4.OUT", "QHi\r\n");
    // No keys are queued for this call: an unset variable has no room, so the prompt and the line
    // end come without waiting for input, and the variable is not created.
    expect_file(drive, "K5.OUT", "Q\r\n");
    // The length is given because the literal holds a zero byte, at which a plain conversion would
    // stop: Q, A, zero, Z, =, E, V, CR and LF make 9.
    expect_file(drive, "K6.OUT", std::string("QA\0Z=EV\r\n", 9));
    // The last line shows why the value ends at the zero: environment strings are separated by
    // zero bytes, so storing everything would have created a variable Z with the value EV.
    expect_file(drive, "RES.TXT", "[Hi]\r\n[abc]\r\n[ac]\r\n[HI]\r\n[]\r\n[A] []\r\n");
    discard_drive(drive);
}

// The header of the shell's environment claims more paragraphs than the block has
// (ENVSIZE forges it and gives them back): a store would move bytes over the next
// block's header, so TxAssign refuses the block with code 8 and writes nothing; with
// the true size back, it stores. (Two paragraphs more would end exactly on the header
// of the one-paragraph block that DOSBox 0.74 keeps behind that environment, a size
// that the chain of blocks cannot tell from a true one.)
TEST(DosBatch, AssignRefusesASizeTheChainOfBlocksDenies) {
    TX_DOS_ONLY();
    // The two conditions together hold for code 8 alone. The line has to follow TXASSIGN directly,
    // before ENVSIZE sets a code of its own.
    const std::string code_8 = "if errorlevel 8 if not errorlevel 9 echo code 8>> RES.TXT";
    // Each forged size is taken back before the next step, so the two forgeries do not add up and
    // the shell reads its variables with the true size in place.
    std::string drive = run_scenario("envsize",
                                     {
                                         "set V=xxxxxxxx",
                                         "set W=keep",
                                         "ENVSIZE +1",
                                         "TXASSIGN Q V < IN1.TXT > F1.OUT",
                                         code_8,
                                         "ENVSIZE -1",
                                         "ENVSIZE +3",
                                         "TXASSIGN Q V < IN1.TXT > F2.OUT",
                                         code_8,
                                         "ENVSIZE -3",
                                         "echo [%V%] [%W%]>> RES.TXT",
                                         "TXASSIGN Q V < IN1.TXT > F3.OUT",
                                         "echo [%V%] [%W%]>> RES.TXT",
                                     },
                                     {{"IN1.TXT", "hello\r\n"}});
    ASSERT_FALSE(drive.empty());
    // Not even the prompt Q is written: the block is refused before any output.
    expect_file(drive, "F1.OUT", "");
    expect_file(drive, "F2.OUT", "");
    expect_file(drive, "F3.OUT", "Qhello\r\n");
    // V and W are unchanged after both refusals. The last store shortens V from eight characters
    // to five and leaves its neighbour W whole.
    expect_file(drive, "RES.TXT", "code 8\r\ncode 8\r\n[xxxxxxxx] [keep]\r\n[hello] [keep]\r\n");
    discard_drive(drive);
}

}  // namespace
