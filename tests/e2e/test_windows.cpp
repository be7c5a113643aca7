// The programs in cmd batch files under wine: tails that cmd carries from a batch
// line, TxAssign setting the calling cmd's variables, exit codes for IF ERRORLEVEL,
// pipes and redirections of the error stream, and the help hand-over through PATH.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "harness.h"
#include "help_texts.h"
#include "target_windows.h"

using namespace e2e;

namespace {

// ---- Tails from a batch line --------------------------------------------------------
// Every byte a batch line can hold, % and the operators in and out of quotes; on
// Windows each arrives as it stands in the batch file (the OEM code page).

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
        {"tab_inside_the_tail", 0, "TxOmit", "1\t1", "abc\r\n", "bc\r\n"},
    }));
}

// ---- Batch files --------------------------------------------------------------------

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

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
        std::ofstream(r.dir + "/" + name, std::ios::binary) << bytes;
    }
    std::string bin = windows_path(windows_bin_dir());
    std::vector<std::string> all = {"@echo off", "set PATH=" + bin.substr(1, bin.size() - 2) + ";%PATH%"};
    all.insert(all.end(), lines.begin(), lines.end());
    std::ofstream(r.dir + "/RUN.BAT", std::ios::binary) << batch(all);
    std::string log;
    EXPECT_TRUE(run_batch_file(r.dir, &log)) << log;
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
        },
        {{"in.txt", "abc\r\n"}});
    EXPECT_EQ(r.file("omit.txt"),
              syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"}) + help_description("TxOmit"));
    EXPECT_EQ(r.file("window.txt"), syntax_display("TxWindow", {"  TXWINDOW <StartPos> <Count>"}) +
                                        help_description("TxWindow"));
    EXPECT_EQ(r.file("result.txt"), "0\r\n");
    EXPECT_EQ(r.file("put.txt"), help_display("TxPut"));
}

}  // namespace
