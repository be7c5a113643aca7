// The programs in cmd batch files under wine: tails that cmd carries from a batch
// line, TxAssign setting the calling cmd's variables, exit codes for IF ERRORLEVEL,
// pipes and redirections of the error stream, and the help hand-over through PATH.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness.h"
#include "help_texts.h"
#include "target_windows.h"

using namespace e2e;

namespace {

// ---- Tails from a batch line --------------------------------------------------------
// Every byte a batch line can hold, % and the operators in and out of quotes; on
// Windows each arrives as it stands in the batch file (the OEM code page). The
// control bytes reach the program in a command line of its own.

std::string bytes_from(int first, int last, const std::string& except) {
    std::string s;
    for (int c = first; c <= last; ++c) {
        if (except.find(static_cast<char>(c)) == std::string::npos) s += static_cast<char>(c);
    }
    return s;
}

TEST(BatchTails, EveryByteArrivesAsItStands) {
    const std::string ascii = bytes_from(32, 126, "\"$");
    const std::string high = bytes_from(128, 255, "");
    const std::string control = bytes_from(1, 31, "") + "\x7f";
    check_table(only(kLinux | kWindows, std::vector<Case>{
        {"printable_ascii_quoted", 0, "TxPut", "1 \"" + ascii + "\"", "\r\n", crlf(ascii)},
        {"bytes_128_to_255_quoted", 0, "TxPut", "1 \"" + high + "\"", "\r\n", crlf(high)},
        {"high_byte_escape_and_literal_agree", 0, "TxSwap", "\"\x84\" \"$84$84\"", "a\x84z\r\n",
         "a\x84\x84z\r\n"},
        {"percent_signs_unquoted_and_quoted", 0, "TxSwap", "\"%\" \"%PATH%\"", "50%\r\n",
         "50%PATH%\r\n"},
        {"operators_in_a_file_name", 0, "TxPut", "1 a&b^c(d)%e%.txt", "x\r\n", "[&^]x\r\n",
         "", {{"a&b^c(d)%e%.txt", "[&^]\r\n"}}},
        {"caret_and_operators_inside_quotes", 0, "TxPut", "1 \"^&|<>()^\"", "x\r\n",
         "^&|<>()^x\r\n"},
        // No batch line holds these: TxRun passes them on the command line.
        {"control_bytes_quoted", 0, "TxPut", "1 \"" + control + "\"", "\r\n", crlf(control)},
        {"tab_inside_the_tail", 0, "TxOmit", "1\t1", "abc\r\n", "bc\r\n"},
    }));
}

// ---- Batch files --------------------------------------------------------------------

// A batch file's lines, each ended by CR LF.
std::string batch(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

struct BatchRun {
    std::string dir;
    std::string file(const std::string& name) const { return read_file(dir + "/" + name); }
};

// Writes the files and RUN.BAT (which starts with @echo off and puts the programs on
// PATH) into a fresh directory and runs it under wine's cmd.
BatchRun run_batch(const std::vector<std::string>& lines,
                   const std::vector<std::pair<std::string, std::string>>& files) {
    static std::atomic<int> counter{0};
    BatchRun r{std::string(TX_SCRATCH_DIR) + "/batch-" + std::to_string(getpid()) + "-" +
               std::to_string(counter++)};
    std::filesystem::remove_all(r.dir);
    std::filesystem::create_directories(r.dir);
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories(std::filesystem::path(r.dir + "/" + name).parent_path());
        std::ofstream(r.dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string bin = windows_path(windows_bin_dir());
    // The first line marks that cmd began the batch file: now and then under load wine
    // exits at once, saying nothing, and a batch file that never began runs again
    // (twice at most) without a trace of the first try.
    std::vector<std::string> all = {"@echo off", ">started.txt echo 1",
                                    "set PATH=" + bin.substr(1, bin.size() - 2) + ";%PATH%"};
    all.insert(all.end(), lines.begin(), lines.end());
    std::ofstream(r.dir + "/RUN.BAT", std::ios::binary) << batch(all);
    std::string log;
    for (int attempt = 1;; ++attempt) {
        const bool ran = run_batch_file(r.dir, &log);
        if (std::filesystem::exists(r.dir + "/started.txt") || attempt == 3) {
            EXPECT_TRUE(ran) << log;
            break;
        }
        std::fprintf(stderr, "[ wine     ] cmd did not begin the batch file (attempt %d): it runs again\n",
                     attempt);
    }
    return r;
}

#define TX_WINDOWS_ONLY()                                                  \
    do {                                                                   \
        if (target() != kWindows) GTEST_SKIP() << "batch files under wine"; \
    } while (0)

TEST(WindowsBatch, AssignSetsTheCallingCmdsVariable) {
    TX_WINDOWS_ONLY();
    const std::string value = "Hello & <World> \"50%\" ^!;=";
    BatchRun r = run_batch(
        {
            "set Answer=" + std::string(40, 'x'),
            "set Other=keep",
            // The name in another case finds the variable; it keeps its spelling.
            "TxAssign \"Name? \" answer <typed.txt >shown.txt",
            ">>result.txt echo errorlevel %ERRORLEVEL%",
            ">>result.txt set answer",
            ">>result.txt set Other",
            // Child processes see the new value.
            ">>result.txt cmd /c set Answer",
        },
        {{"typed.txt", value + "\r\nnext line\r\n"}});
    EXPECT_EQ(r.file("shown.txt"), "Name? " + value + "\r\n");
    EXPECT_EQ(r.file("result.txt"), "errorlevel 0\r\nAnswer=" + value + "\r\nOther=keep\r\n" +
                                        "Answer=" + value + "\r\n");
}

TEST(WindowsBatch, AssignNumberedUpperCaseCutAndMissing) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            "set N1=xxxxx",
            "set n2=xxxxxxxxxx",
            "set N3=",  // cmd removes a variable set to nothing
            "set N4=xxxx",
            "set MYN1=unchanged",
            "TxAssign \"> \" n 4 /u <lines.txt >shown.txt",
            ">>result.txt echo %ERRORLEVEL% [%N1%] [%n2%] [%N3%] [%N4%] [%MYN1%]",
            ">>result.txt set n2",
            "if \"%N1%\"==\"HELLO\" >>result.txt echo equal",
            "setlocal enabledelayedexpansion",
            ">>result.txt echo [!N1!]",
        },
        {{"lines.txt", "HelloWorld\r\nabc\r\nlost\r\n\r\n"}});
    EXPECT_EQ(r.file("shown.txt"), "> Hello\r\n> abc\r\n> \r\n> \r\n");
    EXPECT_EQ(r.file("result.txt"),
              "0 [HELLO] [ABC] [] [] [unchanged]\r\nn2=ABC\r\nequal\r\n[HELLO]\r\n");
}

TEST(WindowsBatch, AssignRefusedWhenNotStartedByCmd) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            "set R=xxxx",
            windows_path(windows_runner()) + " file file " +
                windows_path(windows_bin_dir() + "/TxAssign.exe"),
            ">>result.txt echo %ERRORLEVEL% [%R%]",
        },
        {{"tail", "\"Q\" R"}, {"in.txt", "abc\r\n"}});
    EXPECT_EQ(r.file("result.txt"), "8 [xxxx]\r\n");
    EXPECT_EQ(r.file("out.txt"), "");
    EXPECT_EQ(r.file("err.txt"), error_report("TxAssign", 8));
}

// cmd compares names by the system's upper case, beyond ASCII too: a name typed in
// another letter case (here in the batch file's OEM code page, 437: 90h is É, 82h é)
// finds the variable.
TEST(WindowsBatch, AssignNameInAnyLetterCaseBeyondAscii) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            "set \x90X=xxxxx",
            "set \x82Y=yyyyy",
            "TxAssign \"? \" \x82x <in.txt >shown.txt",
            "TxAssign \"? \" \x90y <in.txt >>shown.txt",
            ">>result.txt echo %ERRORLEVEL% [%\x90X%] [%\x82Y%]",
        },
        {{"in.txt", "abc\r\n"}});
    EXPECT_EQ(r.file("shown.txt"), "? abc\r\n? abc\r\n");
    EXPECT_EQ(r.file("result.txt"), "0 [abc] [abc]\r\n");
}

// TxAssign under the test parent, a program named cmd.exe that follows a plan
// (tests/windows/parent.cpp): names and values with characters that the OEM code
// page does not hold, and a parent that moves or edits its environment block while
// TxAssign waits for its second line. result is what the parent noted, out and err
// what the last TxAssign it started wrote.
TEST(WindowsParent, AssignWritesOnlyIntoTheBlockItFound) {
    TX_WINDOWS_ONLY();
    auto repeat = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    struct Row {
        const char* name;
        std::string plan;  // UTF-8, one step a line
        std::string result, out, err;
    };
    const std::string report = error_report("TxAssign", 8);
    const std::string two_lines =
        "set V1=xxxxx\nset TXGONE=abcde\nset V2=xxxxxxxxxx\nstart Q V 2\ntype one\nawait V1=one\n";
    const std::string after = "type hello\nfinish\nshow V1\nshow V2\nshow TXGONE\n";
    const std::vector<Row> rows = {
        {"block_unchanged_while_waiting", two_lines + after,
         "exit 0\r\nV1=[one]\r\nV2=[hello]\r\nTXGONE=[abcde]\r\n", "Qone\r\nQhello\r\n", ""},
        // The released block is left as it was: a write into it would be lost.
        {"block_moved_while_waiting", two_lines + "move\n" + after + "showold V2\n",
         "exit 8\r\nV1=[one]\r\nV2=[xxxxxxxxxx]\r\nTXGONE=[abcde]\r\nV2=[xxxxxxxxxx]\r\n",
         "Qone\r\nQhello\r\n", report},
        {"entry_removed_in_place_while_waiting", two_lines + "remove TXGONE\n" + after,
         "exit 8\r\nV1=[one]\r\nV2=[xxxxxxxxxx]\r\nTXGONE unset\r\n", "Qone\r\nQhello\r\n", report},
        // Ж and Щ have no byte in code page 437; Ж comes first in the block.
        {"name_beyond_the_oem_page_is_its_own",
         "set Ж=xxxxx\nset Щ=yyyyy\nstart Q Щ\ntype abc\nfinish\nshow Ж\nshow Щ\n",
         "exit 0\r\nЖ=[xxxxx]\r\nЩ=[abc]\r\n", "Qabc\r\n", ""},
        {"missing_name_beyond_the_oem_page_takes_no_other",
         "set Ж=xxxxx\nstart Q Ю\ntype abc\nfinish\nshow Ж\nshow Ю\n",
         "exit 0\r\nЖ=[xxxxx]\r\nЮ unset\r\n", "Q\r\n", ""},
        // Ÿ, the upper case of ÿ (98h), has no byte in code page 437.
        {"letter_case_beyond_ascii",
         "set ÉX=xxxxx\nset ŸZ=zzzzz\nstart Q éx\ntype abc\nfinish\nstart Q ÿz\ntype def\n"
         "finish\nshow ÉX\nshow ŸZ\n",
         "exit 0\r\nexit 0\r\nÉX=[abc]\r\nŸZ=[def]\r\n", "Qdef\r\n", ""},
        // € has no byte in code page 437: the value reads as ????? to TxAssign, and the
        // line ????? still replaces it; another value with € keeps its characters.
        {"value_beyond_the_oem_page_is_replaced",
         "set D=€x€\nset E=€€€€€\nstart Q E\ntype ?????\nfinish\nshow D\nshow E\n",
         "exit 0\r\nD=[€x€]\r\nE=[?????]\r\n", "Q?????\r\n", ""},
        // 63 such characters are spelled in 252 bytes and found; 64 would need 256, more
        // than a name can hold, and a name cut short could be another one's.
        {"longest_name_beyond_the_oem_page",
         "set " + repeat("Ж", 63) + "=xxx\nset " + repeat("Ж", 64) + "=yyy\nstart Q " +
             repeat("Ж", 63) + "\ntype abc\nfinish\nstart Q " + repeat("Ж", 64) +
             "\ntype def\nfinish\nshow " + repeat("Ж", 63) + "\nshow " + repeat("Ж", 64) + "\n",
         "exit 0\r\nexit 8\r\n" + repeat("Ж", 63) + "=[abc]\r\n" + repeat("Ж", 64) + "=[yyy]\r\n",
         "", report},
        // A line ended by a lone CR as the last one taken: the byte behind it is looked
        // at, not taken, so that whatever reads the pipe next starts with it.
        {"byte_behind_a_last_lone_cr_stays_in_the_pipe",
         "set A=xxxxx\nstart Q A\nput one$0Dtwo$0D\nwait\nrest\nshow A\n",
         "exit 0\r\nrest=[two\r]\r\nA=[one]\r\n", "Qone\r\n", ""},
        // A character beyond the 16-bit range is two units in cmd's count.
        {"value_length_counted_in_units", "set F=😀😀\nstart Q F\ntype abcdef\nfinish\nshow F\n",
         "exit 0\r\nF=[abcd]\r\n", "Qabcd\r\n", ""},
    };
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string d = "p" + std::to_string(i);
        files.push_back({d + "/plan.txt", rows[i].plan});
        lines.push_back("cd " + d);
        lines.push_back(windows_path(windows_test_parent()) + " " +
                        windows_path(windows_bin_dir() + "/TxAssign.exe"));
        lines.push_back("cd ..");
    }
    BatchRun r = run_batch(lines, files);
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string d = "p" + std::to_string(i) + "/";
        EXPECT_EQ(r.file(d + "result.txt"), rows[i].result) << rows[i].name;
        EXPECT_EQ(r.file(d + "out.txt"), rows[i].out) << rows[i].name;
        EXPECT_EQ(r.file(d + "err.txt"), rows[i].err) << rows[i].name;
    }
}

TEST(WindowsBatch, JudgeResultInErrorlevel) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            "TxJudge \"=\" \"abc\" <mixed.txt >judged.txt",
            ">>result.txt echo %ERRORLEVEL%",
            "if errorlevel 2 >>result.txt echo some held",
            "TxJudge \"=\" \"abc\" <same.txt >nul",
            "if not errorlevel 1 >>result.txt echo all held",
            "TxJudge \"=\" \"zzz\" <same.txt >nul",
            "if errorlevel 1 if not errorlevel 2 >>result.txt echo none held",
            ">>result.txt echo %ERRORLEVEL%",
        },
        {{"mixed.txt", "abc\r\nabd\r\n"}, {"same.txt", "abc\r\nabc\r\n"}});
    EXPECT_EQ(r.file("judged.txt"), "0\r\n1\r\n");
    EXPECT_EQ(r.file("result.txt"), "2\r\nsome held\r\nall held\r\nnone held\r\n1\r\n");
}

TEST(WindowsBatch, PercentSignsInBatchFiles) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            // The batch file's own % rules, before the program sees its command line:
            // %% gives one %, a lone % is dropped, %1 is its first parameter (none
            // here) and %NAME% a variable.
            "set TXV=v",
            "TxPut 1 \"50%%\" < IN.TXT > P1.OUT",
            "TxPut 1 \"50%\" < IN.TXT > P2.OUT",
            "TxPut 1 \"[%1]\" < IN.TXT > P3.OUT",
            "TxPut 1 \"[%TXV%]\" < IN.TXT > P4.OUT",
            "TxPut 1 \"$25\" < IN.TXT > P5.OUT",
        },
        {{"IN.TXT", "x\r\n"}});
    EXPECT_EQ(r.file("P1.OUT"), "50%x\r\n");
    EXPECT_EQ(r.file("P2.OUT"), "50x\r\n");
    EXPECT_EQ(r.file("P3.OUT"), "[]x\r\n");
    EXPECT_EQ(r.file("P4.OUT"), "[v]x\r\n");
    EXPECT_EQ(r.file("P5.OUT"), "%x\r\n");
}

TEST(WindowsBatch, PipesAndTheErrorStream) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            "type in.txt | TxOmit 1 2 | TxPut 1 \">\" >piped.txt",
            "TxRetain AFTER missing.txt <in.txt >out.txt 2>err.txt",
            ">>result.txt echo %ERRORLEVEL%",
            "TxRetain AFTER missing.txt <in.txt >both.txt 2>&1",
            "TxOmit 1 1 <in.txt 2>nul >quiet.txt",
        },
        {{"in.txt", "abcdef\r\nxy\r\n"}});
    const std::string report = crlf("TxRetain.exe 1.0; text tools for batch files.") +
                               crlf("  Error : read error on specified <FileName>.") +
                               crlf("  Execution aborted.");
    EXPECT_EQ(r.file("piped.txt"), ">cdef\r\n>\r\n");
    EXPECT_EQ(r.file("out.txt"), "");
    EXPECT_EQ(r.file("err.txt"), report);
    EXPECT_EQ(r.file("result.txt"), "5\r\n");
    EXPECT_EQ(r.file("both.txt"), report);
    EXPECT_EQ(r.file("quiet.txt"), "bcdef\r\ny\r\n");
}

TEST(WindowsBatch, HelpHandOverThroughPath) {
    TX_WINDOWS_ONLY();
    BatchRun r = run_batch(
        {
            "TXOMIT >omit.txt",
            ">>result.txt echo %ERRORLEVEL%",
            "txwindow 1 <in.txt | TxOmit 1 0 >window.txt",
            "TxHelp TXPUT /? >put.txt",
            "TXSWAP \"port=80\" \"port=8080\" IGNORCASE <in.txt >swap.txt",
            "if errorlevel 9 >>result.txt echo nine",
        },
        {{"in.txt", "abc\r\n"}});
    EXPECT_EQ(r.file("omit.txt"),
              syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"}) + help_description("TxOmit"));
    EXPECT_EQ(r.file("window.txt"), syntax_display("TxWindow", {"  TXWINDOW <StartPos> <Count>"}) +
                                        help_description("TxWindow"));
    EXPECT_EQ(r.file("result.txt"), "0\r\nnine\r\n");
    EXPECT_EQ(r.file("put.txt"), help_display("TxPut"));
    EXPECT_EQ(r.file("swap.txt"),
              syntax_display("TxSwap", {"  TXSWAP <SearchStr|FileName1> <ReplaceStr|FileName2> "
                                        "[IGNORECASE|/I]"}) +
                  help_description("TxSwap"));
}

// A closed standard handle fails as a failing one does: no handle to read is a read
// error, none to write a write error; without an error stream only the code tells.
TEST(WindowsBatch, ClosedStandardHandles) {
    TX_WINDOWS_ONLY();
    struct Row {
        const char* name;
        const char* modes;  // TxRun's INPUT OUTPUT, then the program, then ERROR
        const char* program;
        const char* error;
        std::string tail;
        int status;
        std::string out, err;
    };
    const std::vector<Row> rows = {
        {"input_closed", "closed file", "TxOmit", "file", "1 1", 3, "", error_report("TxOmit", 3)},
        {"output_closed", "file closed", "TxOmit", "file", "1 1", 4, "", error_report("TxOmit", 4)},
        {"all_closed", "closed closed", "TxOmit", "closed", "1 1", 3, "", ""},
        {"syntax_display_with_output_closed", "file closed", "TxOmit", "file", "", 0, "", ""},
        {"help_with_output_closed", "closed closed", "TxHelp", "closed", "", 0, "", ""},
        {"wrong_line_with_output_closed", "file closed", "TxOmit", "file", "1", 9, "", ""},
        {"input_closed_after_syntax", "closed file", "TxTile", "file", "x", 9,
         syntax_display("TxTile", {"  TXTILE <Char> <Count>"}) + help_description("TxTile"), ""},
    };
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Row& row : rows) {
        std::string d = row.name;
        files.push_back({d + "/in.txt", "abc\r\n"});
        files.push_back({d + "/tail", row.tail});
        lines.push_back("cd " + d);
        lines.push_back(windows_path(windows_runner()) + " " + row.modes + " " +
                        windows_path(windows_bin_dir() + "/" + row.program + ".exe") + " " + row.error);
        lines.push_back(">status.txt echo %ERRORLEVEL%");
        lines.push_back("cd ..");
    }
    BatchRun r = run_batch(lines, files);
    for (const Row& row : rows) {
        std::string d = std::string(row.name) + "/";
        EXPECT_EQ(r.file(d + "status.txt"), std::to_string(row.status) + "\r\n") << row.name;
        EXPECT_EQ(r.file(d + "out.txt"), row.out) << row.name;
        EXPECT_EQ(r.file(d + "err.txt"), row.err) << row.name;
    }
}

// On a console (wine's, on a pseudo-terminal): typed characters are taken up to the
// variable's length, Backspace deletes, control characters and cursor keys are
// refused or ignored, Enter ends; typing stops at 254 characters for a longer value.
// The first call's standard output is a file, which shows its echo byte for byte:
// the bells, the rubbed-out character, the carriage return and the line feed.
TEST(WindowsBatch, AssignConsoleLineEditor) {
    TX_WINDOWS_ONLY();
    BatchRun r{std::string(TX_SCRATCH_DIR) + "/console-" + std::to_string(getpid())};
    std::filesystem::remove_all(r.dir);
    std::filesystem::create_directories(r.dir);
    std::string bin = windows_path(windows_bin_dir());
    std::ofstream(r.dir + "/RUN.BAT", std::ios::binary) << batch({
        "@echo off",
        "set PATH=" + bin.substr(1, bin.size() - 2) + ";%PATH%",
        "set V=xxxxx",
        "set W=" + std::string(300, 'x'),
        "echo ready",
        "TxAssign \"? \" V >shown.txt",
        "TxAssign \"? \" W",
        ">result.txt echo %ERRORLEVEL% [%V%] [%W%]",
    });
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(r.dir.c_str()) != 0) _exit(120);
        execlp("timeout", "timeout", "-k", "5", "60", "wine", "cmd", "/c", "RUN.BAT",
               static_cast<char*>(nullptr));
        _exit(122);
    }
    std::string screen;
    // Reads what the console shows until want appears or the time is up.
    auto wait_for = [&](const std::string& want, int ms) {
        while (screen.find(want) == std::string::npos && ms > 0) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char buf[4096];
                ssize_t n = read(master, buf, sizeof buf);
                if (n <= 0) return;
                screen.append(buf, static_cast<size_t>(n));
            }
            ms -= 100;
        }
    };
    wait_for("ready", 30000);
    // The echo of the first call, read back as it grows.
    auto wait_shown = [&](const std::string& want, int ms) {
        while (r.file("shown.txt") != want && ms > 0) {
            wait_for("\x01never", 50);
            ms -= 50;
        }
    };
    // One key at a time, as typed, each sent once the echo of the one before it is
    // there: wine's console can lose keys that reach it in one burst from the
    // pseudo-terminal. The cursor key echoes nothing and gets a pause instead.
    struct Key {
        std::string keys;
        std::string shown;  // the first call's echo after the key
    };
    const Key first[] = {
        {"", "? "},          {"a", "? a"},           {"\x1b[D", ""},
        {"b", "? ab"},       {"\x7f", "? ab\b \b"}, {"c", "? ab\b \bc"},
        {"\x01", "? ab\b \bc\a"}, {"d", "? ab\b \bc\ad"}, {"\x02", "? ab\b \bc\ad\a"},
        {"e", "? ab\b \bc\ad\ae"}, {"f", "? ab\b \bc\ad\aef"}, {"g", "? ab\b \bc\ad\aef\a"},
        {"\r", "? ab\b \bc\ad\aef\a\r\n"},
    };
    for (const Key& k : first) {
        ASSERT_EQ(write(master, k.keys.data(), k.keys.size()), static_cast<ssize_t>(k.keys.size()));
        if (k.shown.empty())
            wait_for("\x01never", 300);
        else
            wait_shown(k.shown, 20000);
    }
    // The second call echoes on the console; the long run of k's goes at once.
    for (const std::string& keys : {std::string(260, 'k'), std::string("\r")}) {
        ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        wait_for("\x01never", 150);
    }
    wait_for("\x01never", 100);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) wait_for("\x01never", 200);
    close(master);
    EXPECT_EQ(r.file("result.txt"), "0 [acdef] [" + std::string(254, 'k') + "]\r\n");
    EXPECT_EQ(r.file("shown.txt"), "? ab\b \bc\ad\aef\a\r\n");
}

}  // namespace
