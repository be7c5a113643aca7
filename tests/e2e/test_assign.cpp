// TxAssign: its command line run directly, and its work through the txassign.sh shell
// function in dash and bash scripts, with redirected input and on a pseudo-terminal.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

using namespace e2e;

namespace {

const std::string kSyntax =
    syntax_display("TxAssign", {"  TXASSIGN <PromptStr> <EnvVariableName> [Lines] [UPPERCASE|/U]"});
const std::string kNoEnvironment = error_report("TxAssign", 8);

// ---- Started directly ---------------------------------------------------------------

TEST(Assign, SyntaxErrors) {
    check_table(syntax_rows("TxAssign", kSyntax, {"", "/?", "\"/?\"", "/?x"},
                            {"\"Sure? \" ANS 1O", "\"Q\"", "a b 1 /u x", "\"Q\" \"\"", "\"Q\" A=B",
                             "\"Q\" =", "\"Q\" A /?", "\"Q\" A x", "\"Q\" A -1", "\"Q\" A 1.5",
                             "\"Q\" A 2147483648", "\"Q\" A UPPERCASE 2", "\"Q\" A 1 LOWER",
                             "\"Q\" A 1 /?", "\"Q\" A 1 UPP", "\"Q\" A \"\""}));
}

TEST(Assign, StartedDirectlyFindsNoEnvironment) {
    // A DOS program always has a caller whose environment it reaches: the DOS-only
    // batch-file tests run TxAssign there.
    const std::vector<Case> rows = {
        {"direct_start_is_code_8_before_any_output", 8, "TxAssign", "\"Name? \" PATH", "abc\r\n",
         "", kNoEnvironment},
        {"line_count_0_still_looks_for_the_environment", 8, "TxAssign", "\"Q\" PATH 0", "", "",
         kNoEnvironment},
        {"valid_keywords_reach_the_environment_search", 8, "TxAssign", "Q path 65536 upPERcase", "",
         "", kNoEnvironment},
        {"three_parameters_with_/u", 8, "TxAssign", "Q A /u", "", "", kNoEnvironment},
    };
    check_table(only(kLinux | kWindows, rows));
}

// ---- Through the shell function -----------------------------------------------------

std::string fresh_dir() {
    static std::atomic<int> counter{0};
    std::string base = TX_SCRATCH_DIR;
    mkdir(base.c_str(), 0755);
    std::string dir =
        base + "/assign-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::string cmd = "rm -rf '" + dir + "' && mkdir -p '" + dir + "/tmp'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot make " << dir;
    return dir;
}

// Names in dir, "" when it is empty.
std::string entries_of(const std::string& dir) {
    std::string names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names += n + " ";
        }
        closedir(d);
    }
    return names;
}

// The start of every script: strict mode and the shell function from the build.
std::string prelude() {
    return std::string("set -eu\n. '") + TX_BIN_DIR + "/txassign.sh'\n";
}

struct Script {
    const char* name;
    int status;
    std::string body;  // run after the prelude, in a fresh directory with TMPDIR=./tmp
    std::string in;    // standard input bytes
    std::string out;
    std::string err = "";
};

struct ShellResult {
    int status;
    std::string out, err, leftovers;
};

// shell is the command that runs a script given after -c, in words ("busybox sh").
ShellResult run_script(const std::string& shell, const Script& s) {
    std::string dir = fresh_dir();
    std::ofstream(dir + "/.stdin", std::ios::binary) << s.in;
    std::string script = prelude() + s.body;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        int in = open(".stdin", O_RDONLY);
        int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(121);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
        unsetenv("TXASSIGN_RESULT_FILE");
        unsetenv("TX_TEXT");
        std::vector<std::string> words;
        std::istringstream split(shell);
        for (std::string w; split >> w;) words.push_back(w);
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(const_cast<char*>("-c"));
        argv.push_back(script.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
            read_file(dir + "/.stdout"), read_file(dir + "/.stderr"), entries_of(dir + "/tmp")};
}

// Runs every script in dash and in bash; no run may leave a file in TMPDIR.
void check_scripts(const std::vector<Script>& rows) {
    for (const char* shell : {"dash", "bash"}) {
        for (const Script& s : rows) {
            ShellResult r = run_script(shell, s);
            EXPECT_EQ(r.status, s.status) << shell << " row " << s.name;
            EXPECT_EQ(r.out, s.out) << shell << " row " << s.name;
            EXPECT_EQ(r.err, s.err) << shell << " row " << s.name;
            EXPECT_EQ(r.leftovers, "") << shell << " row " << s.name << ": temporary files left";
        }
    }
}

const std::string kShow = "printf '[%s]\\n' ";

// What the program writes into the result file for one stored value.
std::string guarded_assignment(const std::string& name, const std::string& quoted) {
    return "if (" + name + "=1+1; [ \"$" + name + "\" = 1+1 ]) 2>/dev/null; then " + name + "=" +
           quoted + "; else printf '%s\\n' 'TxAssign: " + name +
           " is read-only or takes numbers only; its value was not changed.' >&2; "
           "set -- \"$1\" \"$2\" refused; fi\n";
}
const std::string kQuoteName = "'\"Name? \"'";  // the double quotes reach the program

TEST(AssignScript, StoresRedirectedLines) {
    TX_LINUX_ONLY();
    check_scripts({
        {"value_length_is_the_limit", 0,
         "A=xxxxx; export A\nTxAssign " + kQuoteName + " A\n" + kShow + "\"$A\"\n",
         "HelloWorld\r\n", "Name? Hello\r\n[Hello]\n"},
        {"upper_case_is_stored_and_typed_case_shown", 0,
         "A=xxxxx; export A\nTxAssign " + kQuoteName + " A upper\n" + kShow + "\"$A\"\n",
         "Hello\r\n", "Name? Hello\r\n[HELLO]\n"},
        {"upper_case_after_a_line_count", 0,
         "A=xxxxx; export A\nTxAssign Q A 1 /U\n" + kShow + "\"$A\"\n", "ab\r\n", "Qab\r\n[AB]\n"},
        {"shorter_line_shortens_value_and_others_stay", 0,
         "A=xxxxxxxx B=keep; export A B\nTxAssign Q A\n" + kShow + "\"$A\" \"$B\"\n", "ab\r\n",
         "Qab\r\n[ab]\n[keep]\n"},
        {"name_is_upper_cased", 0,
         "ANSWER=xxx answer=zzz; export ANSWER answer\nTxAssign Q answer\n" + kShow +
             "\"$ANSWER\" \"$answer\"\n",
         "yes\r\n", "Qyes\r\n[yes]\n[zzz]\n"},
        {"line_count_0_reads_and_stores_nothing", 0,
         "A=abc; export A\nTxAssign Q A 0\n" + kShow + "\"$A\"\n", "zzz\r\n", "[abc]\n"},
        {"ctrl_z_ends_the_input", 0, "A=xxxx; export A\nTxAssign Q A\n" + kShow + "\"$A\"\n",
         "ab\x1a"
         "cd\r\n",
         "Qab\r\n[ab]\n"},
        {"lone_lf_is_part_of_the_line", 0,
         "A=xxxxxxxxxxxxxxxxxxxx; export A\nTxAssign Q A\n" + kShow + "\"$A\"\n", "one\ntwo\n",
         "Qone\ntwo\n\r\n[one\ntwo\n]\n"},
        {"zero_byte_cuts_the_line", 0, "A=xxxx; export A\nTxAssign Q A\n" + kShow + "\"$A\"\n",
         std::string("ab\0cd\r\n", 7), "Qab\r\n[ab]\n"},
        // Unix text: the answers end with LF, a CR is a character of the answer, and
        // each call leaves the rest of the input to the next one.
        {"unix_text_answer_file", 0,
         "A=xxxxx B=xxxxx; TX_TEXT=unix; export A B TX_TEXT\n"
         "printf 'one\\r\\ntwo\\nthree\\n' > answers\n"
         "{ TxAssign Q A; TxAssign R B; read -r C; } < answers\n" +
             kShow + "\"$A\" \"$B\" \"$C\"\n",
         "", "Qone\r\nRtwo\n[one\r]\n[two]\n[three]\n"},
    });
}

TEST(AssignScript, NumberedNames) {
    TX_LINUX_ONLY();
    std::string hundred_in, hundred_out;
    for (int i = 1; i <= 100; ++i) {
        hundred_in += "k\r\n";
        hundred_out += ":k\r\n";
    }
    check_scripts({
        {"twelve_lines_give_ans01_to_ans12", 0,
         "for n in 01 02 03 04 05 06 07 08 09 10 11 12; do eval \"ANS$n=xxx; export ANS$n\"; done\n"
         "ANS1=xxx; export ANS1\n"
         "TxAssign '\"? \"' ans 12\n" +
             kShow + "\"$ANS01\" \"$ANS09\" \"$ANS12\" \"$ANS1\"\n",
         "v1\r\nv2\r\nv3\r\nv4\r\nv5\r\nv6\r\nv7\r\nv8\r\nv9\r\nv10\r\nv11\r\nv12\r\n",
         "? v1\r\n? v2\r\n? v3\r\n? v4\r\n? v5\r\n? v6\r\n? v7\r\n? v8\r\n? v9\r\n? v10\r\n? "
         "v11\r\n? v12\r\n"
         "[v1]\n[v9]\n[v12]\n[xxx]\n"},
        {"nine_lines_give_ans1_to_ans9", 0,
         "for n in 1 2 3 4 5 6 7 8 9; do eval \"ANS$n=x; export ANS$n\"; done\n"
         "TxAssign : ans 9\n" +
             kShow + "\"$ANS1\" \"$ANS9\"\n",
         "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
         ":1\r\n:2\r\n:3\r\n:4\r\n:5\r\n:6\r\n:7\r\n:8\r\n:9\r\n[1]\n[9]\n"},
        {"hundred_lines_give_ans001_to_ans100", 0,
         "i=1; while [ $i -le 100 ]; do n=$(printf %03d $i); eval \"ANS$n=x; export ANS$n\"; "
         "i=$((i+1)); "
         "done\n"
         "TxAssign : ANS 100\n" +
             kShow + "\"$ANS001\" \"$ANS100\" \"${ANS01-unset}\"\n",
         hundred_in, hundred_out + "[k]\n[k]\n[unset]\n"},
    });
}

TEST(AssignScript, MissingVariablesAndTheEndOfInput) {
    TX_LINUX_ONLY();
    check_scripts({
        {"missing_variable_consumes_its_line", 0,
         "V2=xxx; export V2\nTxAssign '\"Q \"' v 2\n" + kShow + "\"${V1-unset}\" \"$V2\"\n",
         "abc\r\ndef\r\n", "Q \r\nQ def\r\n[unset]\n[def]\n"},
        {"variable_not_exported_is_not_reached", 0, "B=abc\nTxAssign Q B\n" + kShow + "\"$B\"\n",
         "xyz\r\n", "Q\r\n[abc]\n"},
        {"input_at_its_end_empties_the_variable", 0,
         "A=abc; export A\nTxAssign " + kQuoteName + " A\n" + kShow + "\"$A\"\n", "", "Name? []\n"},
        {"second_line_after_the_end_of_input", 0,
         "A1=xx A2=yy; export A1 A2\nTxAssign P a 2\n" + kShow + "\"$A1\" \"$A2\"\n", "z\r\n",
         "Pz\r\nP[z]\n[]\n"},
        {"hand_off_variable_is_not_in_the_block", 0,
         "TxAssign Q TXASSIGN_RESULT_FILE\nprintf '%s\\n' \"${TXASSIGN_RESULT_FILE-unset}\"\n",
         "x\r\n", "Q\r\nunset\n"},
        {"environment_beyond_65535_bytes_is_not_reached", 8,
         "BIG=$(printf %070000d 0); export BIG\nTxAssign Q BIG\n", "x\r\n", "", kNoEnvironment},
    });
}

TEST(AssignScript, LaterCommandsReadTheRestOfTheInput) {
    TX_LINUX_ONLY();
    const std::string two = "A=xxxxx B=xxxxx; export A B\nTxAssign Q A\nTxAssign R B\n";
    check_scripts({
        {"two_calls_on_one_input_file", 0, two + kShow + "\"$A\" \"$B\"\n", "one\r\ntwo\r\n",
         "Qone\r\nRtwo\r\n[one]\n[two]\n"},
        {"two_calls_on_one_pipe", 0,
         "printf 'one\\r\\ntwo\\r\\n' | {\n" + two + kShow + "\"$A\" \"$B\"\n}\n", "",
         "Qone\r\nRtwo\r\n[one]\n[two]\n"},
        {"cr_only_line_ends_in_a_file", 0, two + kShow + "\"$A\" \"$B\"\n", "one\rtwo\r",
         "Qone\r\nRtwo\r\n[one]\n[two]\n"},
        // The byte behind a CR is looked at, not taken, where it is no LF.
        {"cr_only_line_ends_in_a_pipe", 0,
         "printf 'one\\rtwo\\r' | {\n" + two + kShow + "\"$A\" \"$B\"\n}\n", "",
         "Qone\r\nRtwo\r\n[one]\n[two]\n"},
        {"rest_of_a_pipe_after_cr_only_line_ends", 0,
         "A1=xx A2=xx; export A1 A2\nprintf '1\\r2\\r3\\r\\n' | { TxAssign Q a 2; cat; }\n", "",
         "Q1\r\nQ2\r\n3\r\n"},
        {"rest_of_a_file_after_the_lines_taken", 0,
         "A1=xx A2=xx; export A1 A2\nTxAssign Q a 2\ncat\n", "1\r\n2\r\n3\r\n4\r\n",
         "Q1\r\nQ2\r\n3\r\n4\r\n"},
        {"rest_of_a_pipe_after_the_lines_taken", 0,
         "A1=xx A2=xx; export A1 A2\nprintf '1\\r\\n2\\r\\n3\\r\\n4\\r\\n' | { TxAssign Q a 2; "
         "cat; }\n",
         "", "Q1\r\nQ2\r\n3\r\n4\r\n"},
        {"input_ended_by_ctrl_z_stays_ended", 0, two + kShow + "\"$A\" \"$B\"\n",
         "one\r\n\x1atwo\r\n", "Qone\r\nR[one]\n[]\n"},
    });
}

// Standard input a socket: the byte behind a last line's CR is looked at, not taken,
// as in a pipe.
TEST(AssignSocket, LeavesTheRestOfTheInput) {
    TX_LINUX_ONLY();
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const std::string in = "one\rtwo\r";
    ASSERT_EQ(write(ends[1], in.data(), in.size()), static_cast<ssize_t>(in.size()));
    shutdown(ends[1], SHUT_WR);
    char result[] = "/tmp/tx_assign_socket_XXXXXX";
    const int file = mkstemp(result);
    ASSERT_GE(file, 0);
    close(file);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(ends[0], 0);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        setenv("A", "xxxxx", 1);
        setenv("TXASSIGN_RESULT_FILE", result, 1);
        execl(TX_BIN_DIR "/TxAssign", "TxAssign", "\"a? \" A", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    char rest[16];
    const ssize_t n = read(ends[0], rest, sizeof rest);
    EXPECT_EQ(std::string(rest, n > 0 ? static_cast<size_t>(n) : 0), "two\r");
    std::ifstream stored(result);
    std::stringstream text;
    text << stored.rdbuf();
    EXPECT_NE(text.str().find("A='one'"), std::string::npos) << text.str();
    unlink(result);
    close(ends[0]);
    close(ends[1]);
}

TEST(AssignScript, CountAbove65535) {
    TX_LINUX_ONLY();
    std::string prompts(65534, ':');
    check_scripts({
        {"acts_as_65535_with_five_digit_names", 0,
         "A00001=xxxx A65535=xxxx; export A00001 A65535\nTxAssign : a 70000\n" + kShow +
             "\"$A00001\" \"$A65535\"\n",
         "five\r\n", ":five\r\n" + prompts + "[five]\n[]\n"},
    });
}

TEST(AssignScript, ResultFile) {
    TX_LINUX_ONLY();
    // The program run with a result file named by hand, as the shell function runs it.
    const std::string run =
        std::string("TXASSIGN_RESULT_FILE=$PWD/res '") + TX_BIN_DIR + "/TxAssign'";
    check_scripts({
        {"assignments_of_changed_values_only", 0,
         ": > res\nA=xxxxx B=xxxxx C=same; export A B C\n" + run + " Q a\n" + run + " Q b 1 /u\n" +
             run + " Q c\ncat res\n",
         "it's\r\nb\r\nsame\r\n",
         "Qit's\r\nQb\r\nQsame\r\n" + guarded_assignment("A", "'it'\\''s'") +
             guarded_assignment("B", "'B'")},
        // Such names can only come from outside the shell (bash passes them on), and
        // no shell variable has them: they are variables that do not exist, whose
        // lines are taken and not shown, and the shell is handed no code for them.
        {"names_that_are_no_shell_names_are_no_variables", 0,
         ": > res\nenv 'A-B=xxx' 'X;Y=xxx' " + run + " Q a-b\nenv 'X;Y=xxx' " + run +
             " Q '\"x;y\"'\ncat res\necho end\n",
         "abc\r\ndef\r\n", "Q\r\nQ\r\nend\n"},
        {"missing_file_is_not_created", 8,
         "A=xxx; export A\nTXASSIGN_RESULT_FILE=$PWD/none '" + std::string(TX_BIN_DIR) +
             "/TxAssign' Q A || { c=$?; ls; exit $c; }\n",
         "abc\r\n", "tmp\n", kNoEnvironment},
        {"link_is_not_followed", 8,
         ": > res; ln -s res link; A=xxx; export A\nTXASSIGN_RESULT_FILE=$PWD/link '" +
             std::string(TX_BIN_DIR) + "/TxAssign' Q A\n",
         "abc\r\n", "", kNoEnvironment},
        {"directory_is_refused", 8,
         "A=xxx; export A\nTXASSIGN_RESULT_FILE=$PWD/tmp '" + std::string(TX_BIN_DIR) +
             "/TxAssign' Q A\n",
         "abc\r\n", "", kNoEnvironment},
    });
}

TEST(AssignScript, HostileValuesAreOnlyStored) {
    TX_LINUX_ONLY();
    const std::string lines[] = {
        "it's",
        "$(touch pwned1)${HOME}",
        "`touch pwned2`;touch pwned3",
        "'; touch pwned4; '",
        "x\n; touch pwned5\n",
        "\\'\\\\\"",
    };
    std::string in, out, show;
    for (int i = 0; i < 6; ++i) {
        in += lines[i] + "\r\n";
        out += lines[i] + "\r\n";
        show += " \"$H" + std::to_string(i + 1) + "\"";
    }
    for (const auto& l : lines) out += "[" + l + "]\n";
    check_scripts({
        {"quotes_dollars_backquotes_semicolons_and_line_feeds", 0,
         "v=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\nH1=$v H2=$v H3=$v H4=$v H5=$v H6=$v\n"
         "export H1 H2 H3 H4 H5 H6\nTxAssign '\"\"' h 6\n" +
             kShow + show + "\nls\n",
         in, out + "tmp\n"},
    });
}

// The example in the opening comment of txassign.sh, run as it stands there.
TEST(AssignScript, ExampleOfTheShellFunctionWorks) {
    check_scripts({
        {"example_in_txassign_sh", 0,
         "ANSWER=xxxxxxxxxx; export ANSWER\nprintf 'it\\r\\n' > answers.txt\n"
         "example=$(sed -n 's/^#   \\(TxAssign .*\\)$/\\1/p' '" +
             std::string(TX_BIN_DIR) + "/txassign.sh')\n[ -n \"$example\" ]\neval \"$example\"\n" +
             kShow + "\"$ANSWER\"\n",
         "", "Your answer? it\r\n[it]\n"},
    });
}

// A closed standard handle keeps its meaning, and the result file never takes its
// number: what the shell function sources holds assignments and nothing else.
TEST(AssignScript, ClosedStandardHandles) {
    // Programs named after the words of an error report, which leave a mark if run.
    const std::string marks =
        "mkdir bin\nfor n in TxAssign.exe Error Execution; do\n"
        "  printf '#!/bin/sh\\n: > \"%s.ran\"\\n' \"$n\" > \"bin/$n\"; chmod +x \"bin/$n\"\n"
        "done\nPATH=$PWD/bin:$PATH\n";
    const std::string ran = "ls *.ran 2>/dev/null || echo nothing run\n";
    check_scripts({
        {"closed_stdout_is_code_4_and_runs_nothing", 0,
         "V=xxxxxxxxxx; export V\nTxAssign '\"\"' V >&- || echo \"rc=$?\"\n"
         "[ -e x ] && echo executed || echo nothing run\n" +
             kShow + "\"$V\"\n",
         "touch x;\r\n", "rc=4\nnothing run\n[xxxxxxxxxx]\n", error_report("TxAssign", 4)},
        {"closed_stderr_loses_the_report", 0,
         marks + "V=abc; export V\nTxAssign Q V < . 2>&- || echo \"rc=$?\"\n" + ran + kShow +
             "\"$V\"\n",
         "", "Qrc=3\nnothing run\n[abc]\n"},
        {"closed_stderr_stores_the_line", 0,
         marks + "V=abc; export V\nTxAssign Q V 2>&-\n" + ran + kShow + "\"$V\"\n", "new\r\n",
         "Qnew\r\nnothing run\n[new]\n"},
        {"closed_stdin_is_code_3", 0,
         "V=abc; export V\nTxAssign Q V <&- || echo \"rc=$?\"\n" + kShow + "\"$V\"\n", "x\r\n",
         "Qrc=3\n[abc]\n", error_report("TxAssign", 3)},
    });
}

TEST(AssignScript, ExitCodes) {
    TX_LINUX_ONLY();
    const std::string p200(200, 'p');
    check_scripts({
        {"read_failure_is_returned", 0,
         "A=abc; export A\nTxAssign Q A < . || echo \"rc=$?\"\n" + kShow + "\"$A\"\n", "",
         "Qrc=3\n[abc]\n", error_report("TxAssign", 3)},
        {"failure_stops_a_strict_script", 3,
         "A=abc; export A\nTxAssign Q A < .\necho not reached\n", "", "Q",
         error_report("TxAssign", 3)},
        {"values_stored_before_a_later_failure_stay", 0,
         "case ${BASH_VERSION-} in ?*) set -o posix;; esac\n"
         "A1=xx A2=xx A3=xx; export A1 A2 A3\n"
         "(trap '' XFSZ; ulimit -f 1; TxAssign '\"" +
             p200 + "\"' a 3 > big.txt || echo \"rc=$?\"\n" + kShow + "\"$A1\" \"$A2\" \"$A3\")\n",
         "1\r\n2\r\n3\r\n", "rc=4\n[1]\n[2]\n[xx]\n", error_report("TxAssign", 4)},
        {"runs_from_any_directory_and_leaks_no_variable", 0,
         "names() { set | LC_ALL=C sed -n 's/^\\([A-Za-z_][A-Za-z0-9_]*\\)=.*/\\1/p' | sort; }\n"
         "before= after=; A=xxx; export A; cd /\n"
         "before=$(names); TxAssign Q A; after=$(names)\n"
         "[ \"$before\" = \"$after\" ] && echo same\n" +
             kShow + "\"$A\"\n",
         "abc\r\n", "Qabc\r\nsame\n[abc]\n"},
    });
}

// A read-only target keeps its value in every shell: the function says so on the
// error stream and returns 8, the other values are stored, the script goes on (or
// ends at the function's return under set -e) and no result file is left. Shells
// that are not installed are skipped; the test names the ones it ran.
TEST(AssignScript, ReadOnlyVariableInEveryShell) {
    TX_LINUX_ONLY();
    const std::string refused =
        "TxAssign: V is read-only or takes numbers only; its value was not changed.\n";
    const std::vector<Script> rows = {
        {"refused_and_the_script_goes_on", 0,
         "V=old W=xxx; export V W; readonly V\nTxAssign Q v || echo \"rc=$?\"\nTxAssign R W\n" +
             kShow + "\"$V\" \"$W\"\n",
         "new\r\nwww\r\n", "Qnew\r\nrc=8\nRwww\r\n[old]\n[www]\n", refused},
        {"the_other_numbered_values_are_stored", 0,
         "A1=xx A2=xx A3=xx; export A1 A2 A3; readonly A2\nTxAssign Q a 3 || echo \"rc=$?\"\n" +
             kShow + "\"$A1\" \"$A2\" \"$A3\"\n",
         "1\r\n2\r\n3\r\n", "Q1\r\nQ2\r\nQ3\r\nrc=8\n[1]\n[xx]\n[3]\n",
         "TxAssign: A2 is read-only or takes numbers only; its value was not changed.\n"},
        {"a_strict_script_ends_at_the_return", 8,
         "V=old; export V; readonly V\nTxAssign Q V\necho not reached\n", "new\r\n", "Qnew\r\n",
         refused},
        {"the_program_s_own_failure_code_is_kept", 0,
         "V=old; export V; readonly V\nTxAssign Q V >&- || echo \"rc=$?\"\n" + kShow + "\"$V\"\n",
         "new\r\n", "rc=4\n[old]\n", error_report("TxAssign", 4)},
    };
    std::string ran, absent;
    for (const char* shell : {"dash", "bash", "busybox sh", "zsh", "mksh"}) {
        std::string program = std::string(shell).substr(0, std::string(shell).find(' '));
        if (std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) != 0) {
            absent += " " + program;
            continue;
        }
        ran += " " + program;
        for (const Script& s : rows) {
            ShellResult r = run_script(shell, s);
            EXPECT_EQ(r.status, s.status) << shell << " row " << s.name;
            EXPECT_EQ(r.out, s.out) << shell << " row " << s.name;
            EXPECT_EQ(r.err, s.err) << shell << " row " << s.name;
            EXPECT_EQ(r.leftovers, "") << shell << " row " << s.name << ": temporary files left";
        }
    }
    std::printf("[ shells   ] ran in:%s%s%s\n", ran.c_str(),
                absent.empty() ? "" : "; not installed:", absent.c_str());
    RecordProperty("shells_run", ran);
}

// A variable that takes numbers only would evaluate the stored text as arithmetic,
// which can run a command in bash: such a variable keeps its value as a read-only one
// does, and nothing of the typed text runs.
TEST(AssignScript, NumbersOnlyVariableRunsNothing) {
    TX_LINUX_ONLY();
    const Script row{
        "refused_and_nothing_run",
        0,
        "typeset -i V; V=1000000000; export V\nTxAssign Q V || echo \"rc=$?\"\n" + kShow +
            "\"$V\"\n[ -e r ] && echo ran\n:\n",
        "a[$(:>r)]\r\n",
        "Qa[$(:>r)]\r\nrc=8\n[1000000000]\n",
        "TxAssign: V is read-only or takes numbers only; its value was not changed.\n"};
    std::string ran;
    for (const char* shell : {"bash", "zsh", "mksh"}) {
        if (std::system(("command -v " + std::string(shell) + " >/dev/null 2>&1").c_str()) != 0)
            continue;
        ran += std::string(" ") + shell;
        ShellResult r = run_script(shell, row);
        EXPECT_EQ(r.status, row.status) << shell;
        EXPECT_EQ(r.out, row.out) << shell;
        EXPECT_EQ(r.err, row.err) << shell;
        EXPECT_EQ(r.leftovers, "") << shell << ": temporary files left";
    }
    if (ran.empty()) GTEST_SKIP() << "none of bash, zsh and mksh is installed";
    std::printf("[ shells   ] ran in:%s\n", ran.c_str());
}

// ---- On a terminal ------------------------------------------------------------------

struct PtyResult {
    int status;
    std::string out;         // everything written to the terminal
    bool settings_restored;  // the terminal's settings at the end equal those at the start
};

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Runs argv with a pseudo-terminal as its controlling terminal and standard handles,
// in dir. When keys is not empty, it is typed once the terminal's line input is off,
// that is once the line editor reads.
PtyResult run_on_pty(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& keys) {
    PtyResult r{-1, "", false};
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return r;
    }
    std::string slave_name = ptsname(master);
    int slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    termios start{};
    tcgetattr(slave, &start);
    start.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // output bytes arrive as written
    tcsetattr(slave, TCSANOW, &start);
    tcgetattr(slave, &start);

    std::string dir = fresh_dir();
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int tty = open(slave_name.c_str(), O_RDWR);
        if (tty < 0 || chdir(dir.c_str()) != 0) _exit(120);
        ioctl(tty, TIOCSCTTY, 0);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        close(master);
        close(slave);
        setenv("TMPDIR", (dir + "/tmp").c_str(), 1);
        unsetenv("TXASSIGN_RESULT_FILE");
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(122);
    }

    auto drain = [&](int timeout_ms) {
        pollfd p{master, POLLIN, 0};
        char buf[4096];
        while (poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            r.out.append(buf, static_cast<size_t>(n));
            timeout_ms = 0;
        }
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    if (!keys.empty()) {
        termios now{};
        while (tcgetattr(slave, &now) == 0 && (now.c_lflag & ICANON) &&
               std::chrono::steady_clock::now() < deadline) {
            drain(5);
        }
        if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
            ADD_FAILURE() << "cannot type";
        }
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            ADD_FAILURE() << "timed out";
        }
        drain(10);
    }
    drain(0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    termios end{};
    tcgetattr(slave, &end);
    r.settings_restored = same_settings(start, end);
    EXPECT_EQ(entries_of(dir + "/tmp"), "") << "temporary files left";
    close(slave);
    close(master);
    return r;
}

struct ConsoleCase {
    const char* name;
    std::string value;  // the variable's value before, whose length is the limit
    std::string params;
    std::string keys;
    std::string out;     // the terminal's bytes
    std::string stored;  // the variable's value after
};

TEST(AssignConsole, LineEditor) {
    TX_LINUX_ONLY();
    const std::string a254(254, 'a');
    std::vector<ConsoleCase> rows = {
        {"typing_within_the_limit", "xxxxx", kQuoteName + " A", "Hi\r", "Name? Hi\r\n", "Hi"},
        {"character_beyond_the_limit_is_refused", "xxx", kQuoteName + " A", "abcd\r",
         "Name? abc\a\r\n", "abc"},
        {"backspace_and_delete_remove_the_last_character", "xxxxx", kQuoteName + " A",
         "ab\x7f"
         "c\b"
         "d\r",
         "Name? ab\b \bc\b \bd\r\n", "ad"},
        {"backspace_on_an_empty_line_does_nothing", "xxxxx", kQuoteName + " A",
         "\x7f"
         "a\r",
         "Name? a\r\n", "a"},
        {"control_characters_are_refused", "xxxxx", kQuoteName + " A",
         std::string("a\x01\x1a\0b\r", 6), "Name? a\a\a\ab\r\n", "ab"},
        {"typed_case_is_shown_upper_case_stored", "xxxxx", kQuoteName + " A /u", "Hi\r",
         "Name? Hi\r\n", "HI"},
        {"typing_stops_at_254_characters", std::string(300, 'x'), "Q A", a254 + "bc\r",
         "Q" + a254 + "\a\a\r\n", a254},
        {"empty_value_reads_no_key", "", kQuoteName + " A", "", "Name? \r\n", ""},
    };
    for (const ConsoleCase& c : rows) {
        std::string script = prelude() + "export A\ns=$(stty -g)\nTxAssign " + c.params +
                             "\n[ \"$s\" = \"$(stty -g)\" ] && echo restored\n" + kShow +
                             "\"$A\"\n";
        PtyResult r = run_on_pty({"dash", "-c", script}, {"A=" + c.value}, c.keys);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, c.out + "restored\n[" + c.stored + "]\n") << c.name;
        EXPECT_TRUE(r.settings_restored) << c.name;
    }
}

TEST(AssignConsole, CtrlCRestoresTheTerminal) {
    TX_LINUX_ONLY();
    std::string dir = fresh_dir();
    std::string file = dir + "/result";
    std::ofstream(file).close();
    PtyResult r = run_on_pty({std::string(TX_BIN_DIR) + "/TxAssign", "Q", "A"},
                             {"A=xxxxx", "TXASSIGN_RESULT_FILE=" + file}, "ab\x03");
    EXPECT_EQ(r.status, 128 + SIGINT);
    // The terminal discards output still queued when Ctrl-C arrives, so only the prompt is sure.
    EXPECT_EQ(r.out.substr(0, 1), "Q");
    EXPECT_TRUE(r.settings_restored);
    EXPECT_NE(access(file.c_str(), F_OK), 0) << "the result file is still there";
}

TEST(AssignConsole, CtrlCEndsTheScriptAndLeavesNoFile) {
    TX_LINUX_ONLY();
    std::string script = prelude() + "A=xxxxx; export A\nTxAssign Q A\necho not reached\n";
    PtyResult r = run_on_pty({"dash", "-c", script}, {}, "ab\x03");
    EXPECT_EQ(r.status, 128 + SIGINT);
    EXPECT_TRUE(r.settings_restored);
    EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

}  // namespace
