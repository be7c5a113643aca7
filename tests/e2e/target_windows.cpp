// Runs table rows against the Windows programs under wine's cmd.
//
// All rows of a table go into one batch file, RUN.BAT, run by one `wine cmd /c`.
// Each row has a directory of its own with its fixtures and in.txt. A row whose
// standard handles cmd can give and whose tail a batch line can carry is a line of
// the batch file itself:
//
//   "Z:\...\TxOmit.exe" 2 1 <in.txt >out.txt 2>err.txt
//
// with % doubled and the operators outside double quotes escaped with a caret, so
// that the program receives the row's tail after one blank. Every other row goes
// through TxRun.exe, which opens the handles the row asks for (an unreadable input,
// a failing output, a pipe) and passes the tail unchanged; TxAssign always does, as
// its parent is then not cmd and it must refuse with code 8, as it refuses on Linux
// when not started through its shell function. A row without the help program runs
// a copy of the program from a directory of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "target_windows.h"

namespace e2e {
namespace {

// TxRun's exit code when it could not start the program or learn how it ended.
constexpr int kRunnerFailed = 125;

std::string environment_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 ? v : fallback;
}

// True when a batch line can carry the tail to the program unchanged: no line end,
// no zero byte, no control character other than TAB, no TAB at the end (the blank
// before the redirections would stand behind it), and no double quote left open
// (the redirections would stand inside it).
bool batch_can_carry(const std::string& tail) {
    bool quoted = false;
    for (unsigned char c : tail) {
        if (c < 32 && c != 9) return false;
        if (c == '"') quoted = !quoted;
    }
    return !quoted && (tail.empty() || tail.back() != '\t');
}

std::string batch_escaped(const std::string& tail) {
    std::string r;
    bool quoted = false;
    for (char c : tail) {
        if (c == '"') quoted = !quoted;
        if (c == '%') {
            r += "%%";
            continue;
        }
        if (!quoted && std::string("^&|<>()").find(c) != std::string::npos) r += '^';
        r += c;
    }
    return r;
}

// TxRun's names of the handles; any other kind (a closed handle) is "closed".
const char* input_mode(Input in) {
    if (in == Input::Bytes) return "file";
    if (in == Input::Directory) return "unreadable";
    if (in == Input::DevNull) return "nul";
    return "closed";
}

const char* output_mode(Output out) {
    if (out == Output::File) return "file";
    if (out == Output::Pipe) return "pipe";
    if (out == Output::DevFull) return "fail";
    if (out == Output::ClosedPipe) return "closedpipe";
    return "closed";
}

}  // namespace

std::string windows_path(const std::string& path) {
    std::string w = "\"Z:";
    for (char c : std::filesystem::absolute(path).lexically_normal().string())
        w += c == '/' ? '\\' : c;
    return w + "\"";
}

namespace {

// One start of wine's cmd on RUN.BAT in dir; false when wine could not run it.
bool start_cmd(const std::string& dir, std::string* log) {
    const std::string source = TX_SOURCE_DIR;
    setenv("WINEPREFIX", environment_or("WINEPREFIX", source + "/build/wine-prefix").c_str(), 1);
    setenv("WINEDEBUG", environment_or("WINEDEBUG", "-all").c_str(), 1);
    setenv("WINEDLLOVERRIDES", environment_or("WINEDLLOVERRIDES", "mscoree,mshtml=").c_str(), 1);
    std::string log_path = dir + "/cmd.log";
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (null < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(120);
        dup2(null, 0);
        dup2(out, 1);
        dup2(out, 2);
        execlp("timeout", "timeout", "-k", "5", "300", "wine", "cmd", "/c", "RUN.BAT",
               static_cast<char*>(nullptr));
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    *log = read_file(log_path);
    return WIFEXITED(status) && WEXITSTATUS(status) != 122 && WEXITSTATUS(status) != 124;
}

// Under load wine now and then fails to start cmd or a program ("could not be started").
// Every row of a batch file writes files of its own, so the batch file is simply run
// again, twice at most.
bool cmd_never_started(const std::string& log) {
    return log.find("could not be started") != std::string::npos ||
           log.find("ShellExecuteEx failed") != std::string::npos;
}

}  // namespace

// Runs RUN.BAT in dir under wine's cmd; false when wine could not run it.
bool run_batch_file(const std::string& dir, std::string* log) {
    for (int attempt = 1;; ++attempt) {
        const bool ran = start_cmd(dir, log);
        if (!cmd_never_started(*log) || attempt == 3) return ran;
        std::fprintf(stderr, "[ wine     ] a start failed (attempt %d): the batch file runs again\n",
                     attempt);
    }
}

std::string windows_bin_dir() {
    return environment_or("TX_WINDOWS_BIN", std::string(TX_SOURCE_DIR) + "/build/windows");
}

std::string windows_runner() {
    return environment_or("TX_WINDOWS_TOOLS", std::string(TX_SOURCE_DIR) + "/build/windows-cmake/tools") +
           "/TxRun.exe";
}

std::string windows_test_parent() {
    return environment_or("TX_WINDOWS_TOOLS",
                          std::string(TX_SOURCE_DIR) + "/build/windows-cmake/tools") +
           "/parent/cmd.exe";
}

std::vector<Result> run_in_windows(const std::vector<Case>& rows) {
    static std::atomic<int> counter{0};
    std::string dir = std::string(TX_SCRATCH_DIR) + "/windows-" + std::to_string(getpid()) + "-" +
                      std::to_string(counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string bin = windows_bin_dir();

    std::string batch = "@echo off\r\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = rows[i];
        std::string row = dir + "/r" + std::to_string(i);
        std::filesystem::create_directories(row);
        for (const auto& [name, bytes] : c.files) write_file(row + "/" + name, bytes);
        write_file(row + "/in.txt", c.in);

        std::string tail = c.tail;
        if (!c.args.empty()) {
            tail.clear();
            for (size_t k = 0; k < c.args.size(); ++k) tail += (k > 0 ? " " : "") + c.args[k];
        }
        std::string program = bin + "/" + c.program + ".exe";
        if (c.help == Help::Missing) {
            std::filesystem::create_directories(row + "/alone");
            std::filesystem::copy_file(program, row + "/alone/" + c.program + ".exe");
            program = row + "/alone/" + c.program + ".exe";
        }
        batch += "cd /d " + windows_path(row) + "\r\n";
        // Asked for Unix text, which the Windows programs do not read.
        if (c.text == Text::Unix) batch += "set TX_TEXT=unix\r\n";
        bool direct = std::string(c.program) != "TxAssign" && c.input == Input::Bytes &&
                      c.output == Output::File && c.error == ErrorStream::File &&
                      batch_can_carry(tail);
        if (direct) {
            batch += windows_path(program) + (tail.empty() ? "" : " " + batch_escaped(tail)) +
                     " <in.txt >out.txt 2>err.txt\r\n";
        } else {
            write_file(row + "/tail", tail);
            batch += windows_path(windows_runner()) + " " + input_mode(c.input) + " " +
                     output_mode(c.output) + " " + windows_path(program) +
                     (c.error == ErrorStream::Closed ? " closed" : "") + "\r\n";
        }
        batch += ">status echo %ERRORLEVEL%\r\n";
        if (c.text == Text::Unix) batch += "set TX_TEXT=\r\n";
    }
    write_file(dir + "/RUN.BAT", batch);

    std::string log;
    std::vector<Result> results;
    bool complete = false;
    // cmd's 9009 ("not recognized") for a program that is there, TxRun's 125 (it could
    // not start the program or learn its exit code; no program of the suite ends with
    // it), and a cmd that ran no row at all (wine exits at once, saying nothing, now and
    // then while other wine processes start and end) are wine failing under load: the
    // batch file runs again, twice at most.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        for (size_t i = 0; i < rows.size(); ++i) {
            std::filesystem::remove(dir + "/r" + std::to_string(i) + "/status");
        }
        complete = run_batch_file(dir, &log);
        results.clear();
        bool not_started = false;
        size_t ran = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            std::string row = dir + "/r" + std::to_string(i);
            std::string status = read_file(row + "/status");
            Result r{-1, read_file(row + "/out.txt"), read_file(row + "/err.txt")};
            if (!status.empty()) r.status = std::atoi(status.c_str());
            if (status.empty()) complete = false;
            if (!status.empty()) ++ran;
            if (r.status == 9009 || r.status == kRunnerFailed) not_started = true;
            results.push_back(r);
        }
        if (ran == 0 && !rows.empty()) not_started = true;
        if (!not_started) break;
        std::fprintf(stderr, "[ wine     ] a program did not start (attempt %d): the rows run again\n",
                     attempt);
    }
    if (!complete) {
        ADD_FAILURE() << "wine's cmd did not run every row of " << dir << "\n" << log;
    } else {
        std::filesystem::remove_all(dir);
    }
    return results;
}

}  // namespace e2e
