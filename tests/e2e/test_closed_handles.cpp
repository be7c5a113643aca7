// Every program started with one of its standard handles closed, and companion files
// that cannot be read as text files. A closed handle keeps its meaning: reading a
// closed standard input fails with code 3, writing a closed standard output fails
// with code 4, and a report to a closed error stream is lost. No file that a program
// opens takes the number of a closed handle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness.h"
#include "help_texts.h"

using namespace e2e;

namespace {

// A run that each program accepts, on the input line "abc".
struct Usual {
    const char* program;
    std::string tail;
    std::string out;  // the result of "abc"
    int status;
};

const std::vector<Usual> kUsual = {
    {"TxOmit", "1 1", crlf("bc"), 0},
    {"TxWindow", "1 2", crlf("ab"), 0},
    {"TxPut", "1 \"X\"", crlf("Xabc"), 0},
    {"TxRetain", "AFTER \"b\"", crlf("c"), 0},
    {"TxSwap", "\"b\" \"X\"", crlf("aXc"), 0},
    {"TxJudge", "\"=\" \"abc\"", crlf("0"), 0},
    {"TxField", "\"*\" 5 LEFT", crlf("abc**"), 0},
    {"TxWipe", "\"b\" ALL", crlf("ac"), 0},
    {"TxTile", "\"x\" 2", crlf("xx"), 0},
};

// The same programs with companion files: "c" holds the line ZZ.
const std::vector<Usual> kWithCompanion = {
    {"TxPut", "1 c", crlf("ZZabc"), 0},
    {"TxRetain", "BEFORE c", crlf(""), 0},
    {"TxSwap", "c \"X\"", crlf("abc"), 0},
    {"TxSwap", "\"b\" c", crlf("aZZc"), 0},
    {"TxSwap", "c c", crlf("abc"), 0},
    {"TxJudge", "\"=\" c", crlf("1"), 1},
};

const std::vector<std::pair<std::string, std::string>> kCompanion = {{"c", "ZZ\r\n"}};

TEST(ClosedHandles, EveryFilterHasAUsualRun) {
    std::vector<std::string> names;
    for (const Usual& u : kUsual) names.push_back(u.program);
    EXPECT_EQ(missing_programs(names, {"filter"}), "");
}

Case closed_row(const Usual& u, const std::string& what) {
    Case c{what + " " + u.program + " " + u.tail, 0, u.program, u.tail, "abc\r\n", ""};
    c.files = kCompanion;
    return c;
}

TEST(ClosedHandles, StandardInputClosedIsAReadError) {
    std::vector<Case> rows;
    for (const auto* table : {&kUsual, &kWithCompanion}) {
        for (const Usual& u : *table) {
            Case c = closed_row(u, "stdin_closed");
            c.input = Input::Closed;
            c.status = 3;
            c.err = error_report(u.program, 3);
            rows.push_back(c);
        }
    }
    // The companion file is not taken for the input, however the input is given.
    Case put{"stdin_closed_companion_not_read_as_input", 3, "TxPut", "1 c", "", "",
             error_report("TxPut", 3), kCompanion};
    put.input = Input::Closed;
    rows.push_back(put);
    // Programs that do not read standard input are not troubled by it.
    Case help{"stdin_closed_help_screen", 0, "TxHelp", "", "", help_screen()};
    help.input = Input::Closed;
    rows.push_back(help);
    Case assign{"stdin_closed_assign_without_caller", 8, "TxAssign", "\"Q\" V", "", "",
                error_report("TxAssign", 8)};
    assign.input = Input::Closed;
    // On DOS a caller always has an environment: TxAssign would find it.
    rows.push_back(only(kLinux | kWindows, assign));
    // A syntax error still shows the display and the description: the help program
    // reads nothing either.
    Case syntax{"stdin_closed_syntax_display_with_help", 0, "TxOmit", "", "",
                syntax_display("TxOmit", {"  TXOMIT <StartPos> <Count>"}) +
                    help_description("TxOmit")};
    syntax.input = Input::Closed;
    rows.push_back(syntax);
    Case wrong{"stdin_closed_wrong_line_ends_with_9",
               9,
               "TxTile",
               "\"x\"",
               "",
               syntax_display("TxTile", {"  TXTILE <Char> <Count>"}) + help_description("TxTile")};
    wrong.input = Input::Closed;
    rows.push_back(wrong);
    check_table(rows);
}

TEST(ClosedHandles, StandardOutputClosedIsAWriteError) {
    std::vector<Case> rows;
    for (const auto* table : {&kUsual, &kWithCompanion}) {
        for (const Usual& u : *table) {
            Case c = closed_row(u, "stdout_closed");
            c.output = Output::Closed;
            c.status = 4;
            c.err = error_report(u.program, 4);
            rows.push_back(c);
        }
    }
    // Nothing to write is no failure.
    Case empty{"stdout_closed_empty_input", 0, "TxOmit", "1 1", "", ""};
    empty.output = Output::Closed;
    rows.push_back(empty);
    Case help{"stdout_closed_help_ends_with_0", 0, "TxHelp", "", "", ""};
    help.output = Output::Closed;
    rows.push_back(help);
    Case syntax{"stdout_closed_syntax_display_ends_with_0", 0, "TxOmit", "", "", ""};
    syntax.output = Output::Closed;
    rows.push_back(syntax);
    Case wrong{"stdout_closed_wrong_line_ends_with_9", 9, "TxRetain", "AFTER", "", ""};
    wrong.output = Output::Closed;
    rows.push_back(wrong);
    Case assign{"stdout_closed_assign_without_caller", 8, "TxAssign", "\"Q\" V", "", "",
                error_report("TxAssign", 8)};
    assign.output = Output::Closed;
    // On DOS a caller always has an environment: TxAssign would find it.
    rows.push_back(only(kLinux | kWindows, assign));
    check_table(rows);
}

// The file-size limit stops the output as a full disk does: the bytes up to the limit
// are written, then a write error ends the run with code 4, not the limit's signal.
TEST(ClosedHandles, StandardOutputAtTheFileSizeLimitIsAWriteError) {
    std::vector<Case> rows;
    std::string in;
    for (int i = 0; i < 400; ++i) in += "abc\r\n";
    for (const Usual& u : kUsual) {
        Case c = closed_row(u, "stdout_at_file_size_limit");
        c.in = in;
        c.output = Output::FileAtLimit;
        c.status = 4;
        std::string all;
        for (int i = 0; i < 400; ++i) all += u.out;
        c.out = all.substr(0, kFileSizeLimit);
        c.err = error_report(u.program, 4);
        rows.push_back(only(kLinux, c));
    }
    // The help program ends with 0 whatever becomes of its output.
    Case help{"stdout_at_file_size_limit_help_screen", 0, "TxHelp", "", "",
              help_screen().substr(0, kFileSizeLimit)};
    help.output = Output::FileAtLimit;
    rows.push_back(only(kLinux, help));
    check_table(rows);
}

TEST(ClosedHandles, ErrorStreamClosedLosesTheReport) {
    std::vector<Case> rows;
    for (const auto* table : {&kUsual, &kWithCompanion}) {
        for (const Usual& u : *table) {
            Case c = closed_row(u, "stderr_closed");
            c.error = ErrorStream::Closed;
            c.status = u.status;
            c.out = u.out;
            rows.push_back(c);
        }
    }
    Case missing{"stderr_closed_missing_companion", 5, "TxPut", "1 missing", "abc\r\n", ""};
    missing.error = ErrorStream::Closed;
    rows.push_back(missing);
    Case unreadable{"stderr_closed_unreadable_input_with_companion", 3, "TxPut", "1 c", "", "",
                    "", kCompanion};
    unreadable.input = Input::Directory;
    unreadable.error = ErrorStream::Closed;
    rows.push_back(unreadable);
    Case full{"stderr_closed_full_output", 4, "TxTile", "\"x\" 3", "a\r\n", ""};
    full.output = Output::DevFull;
    full.error = ErrorStream::Closed;
    rows.push_back(full);
    Case help{"stderr_closed_help_screen", 0, "TxHelp", "", "", help_screen()};
    help.error = ErrorStream::Closed;
    rows.push_back(help);
    Case assign{"stderr_closed_assign_without_caller", 8, "TxAssign", "\"Q\" V", "", ""};
    assign.error = ErrorStream::Closed;
    // On DOS a caller always has an environment: TxAssign would find it.
    rows.push_back(only(kLinux | kWindows, assign));
    check_table(rows);
}

// "." and ".." are directories wherever a row runs: a companion file that names one is
// refused when it is opened, before any input is read and whatever the input holds.
TEST(ClosedHandles, DirectoryAsCompanionFileIsRefusedAtTheOpen) {
    struct Row {
        const char* program;
        std::string tail;
        int code;
    };
    const std::vector<Row> table = {
        {"TxPut", "1 .", 5},       {"TxRetain", "AFTER ..", 5}, {"TxJudge", "\"=\" .", 5},
        {"TxSwap", ". \"x\"", 6},  {"TxSwap", "\"x\" .", 7},    {"TxSwap", "c .", 7},
        {"TxSwap", ". c", 6},
    };
    std::vector<Case> rows;
    for (const Row& r : table) {
        // Refused at the open: with empty input as with lines.
        for (std::string in : {"", "abc\r\n"}) {
            rows.push_back({std::string("directory ") + r.program + " " + r.tail +
                                (in.empty() ? " empty input" : ""),
                            r.code, r.program, r.tail, in, "", error_report(r.program, r.code),
                            kCompanion});
        }
    }
    check_table(rows);
}

// A companion file whose reads fail part-way: a terminal that gives five lines "b",
// and then its other end hangs up. The results of the lines before the failure are
// written before the report, as many as the file had lines for; nothing of them is
// lost, however far the program had got in its buffers.
TEST(ClosedHandles, CompanionFileFailingPartWayKeepsTheResultsBefore) {
    TX_LINUX_ONLY();
    struct Row {
        const char* program;
        std::string before, after;  // the tail around the terminal's name
        std::string result;         // of the input line "abc"
        int code;
    };
    const std::vector<Row> table = {
        {"TxPut", "1 ", "", "babc", 5},        {"TxRetain", "AFTER ", "", "c", 5},
        {"TxJudge", "\"=\" ", "", "1", 5},    {"TxSwap", "", " \"X\"", "aXc", 6},
        {"TxSwap", "\"a\" ", "", "bbc", 7},   {"TxSwap", "c ", "", "bbc", 7},
        {"TxSwap", "", " c", "aac", 6},
    };
    char dir_name[] = "/tmp/tx_companion_fails_XXXXXX";
    ASSERT_NE(mkdtemp(dir_name), nullptr);
    const std::string dir = dir_name;
    std::string in;
    for (int i = 0; i < 20; ++i) in += "abc\r\n";
    std::ofstream(dir + "/in") << in;
    std::ofstream(dir + "/c") << "a\r\na\r\na\r\na\r\na\r\na\r\n";
    for (const Row& row : table) {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_TRUE(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const std::string name = ptsname(master);
        const int slave = open(name.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        const std::string lines = "b\r\nb\r\nb\r\nb\r\nb\r\n";
        ASSERT_EQ(write(master, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        // The terminal passes them on a moment later: the program starts once they wait.
        auto unread = [&] {
            int n = 0;
            return ioctl(slave, FIONREAD, &n) == 0 ? n : -1;
        };
        for (int waited = 0; waited < 2000 && unread() != static_cast<int>(lines.size()); ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(unread(), static_cast<int>(lines.size()));
        const std::string tail = row.before + name + row.after;
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(120);
            dup2(open("in", O_RDONLY), 0);
            dup2(open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            dup2(open("err", O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            close(master);
            close(slave);
            const std::string path = std::string(TX_BIN_DIR) + "/" + row.program;
            execl(path.c_str(), row.program, tail.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once the program has taken the five lines, the terminal hangs up.
        for (int waited = 0; waited < 2000 && unread() > 0; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        close(slave);
        auto read_file = [&](const char* file) {
            std::stringstream text;
            text << std::ifstream(dir + "/" + file).rdbuf();
            return text.str();
        };
        std::string expected;
        for (int i = 0; i < 5; ++i) expected += crlf(row.result);
        const std::string what = std::string(row.program) + " " + row.before + "<terminal>" + row.after;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.code) << what << ": " << status;
        EXPECT_EQ(read_file("out"), expected) << what;
        EXPECT_EQ(read_file("err"), error_report(row.program, row.code)) << what;
    }
    for (const char* file : {"in", "out", "err", "c"}) unlink((dir + "/" + file).c_str());
    rmdir(dir.c_str());
}

}  // namespace
