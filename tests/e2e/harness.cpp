/*
 * Runs tables of program cases and compares exit status, standard output and error stream with
 * what each row expects. check_table keeps the rows meant for the current target, adds Unix-text
 * copies on Linux, gets one result per row from run, run_in_dos or run_in_windows, and matches
 * results to rows by index. run starts a single program in a fresh scratch directory, with its
 * handles set up as the row asks, and removes the directory afterwards. The functions after
 * check_table build rows and expected texts, with names and versions taken from programs.inc.
 */
#include "harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

// The rows say which text they ask for; a request in the caller's environment
// reaches no program of the tests.
[[maybe_unused]] const bool kNoTextRequest = [] {
    unsetenv("TX_TEXT");
    return true;
}();

// The process id keeps parallel test processes apart and the counter keeps calls within one
// process apart: the third call in process 1234 gives "1234-2". Process ids come round again, so
// whatever an earlier process left under the same name is removed first.
std::string scratch_dir() {
    static std::atomic<int> counter{0};
    std::string base = TX_SCRATCH_DIR;
    mkdir(base.c_str(), 0755);
    std::string dir = base + "/" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::filesystem::remove_all(dir);
    mkdir(dir.c_str(), 0755);
    return dir;
}

// Makes bytes visible for a failure message. The backslash is escaped too, as \x5c, so that an
// escape cannot be mistaken for literal text; LF also starts a new line to keep long output
// readable.
std::string dump(const std::string& s) {
    std::string r;
    char buf[8];
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            r += static_cast<char>(c);
        } else if (c == 13) {
            r += "\\r";
        } else if (c == 10) {
            r += "\\n\n";
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            r += buf;
        }
    }
    return r;
}

}  // namespace

// A file that cannot be opened gives "", the same as an empty one.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Builds input and expected output side by side until the input reaches 200000 bytes. result sees
// at most the first 255 bytes of a line, so the expected output assumes that longer lines are cut
// there.
MixedLines mixed_lines(const std::function<char(int, int)>& byte,
                       const std::function<std::string(const std::string&)>& result, Text text) {
    const bool unix_text = text == Text::Unix;
    MixedLines m;
    for (int i = 0; m.in.size() < 200000; ++i) {
        const int len = i % 97 == 0 ? 300 : i % 89 == 0 ? 255 : i % 83 == 0 ? 256 : (i * 7) % 90;
        // A byte that ends no line in the chosen text: a lone LF in DOS text, CR or 0x1a in Unix
        // text. It goes into every fifth line at positions 5, 66, 127 and so on.
        const char odd = !unix_text ? '\n' : i % 2 == 0 ? '\r' : '\x1a';
        std::string line;
        for (int k = 0; k < len; ++k) line += k % 61 == 5 && i % 5 == 0 ? odd : byte(i, k);
        // Every 71st line of DOS text ends in a bare CR, while the expected output still ends it
        // with CR LF.
        m.in += line + (unix_text ? "\n" : i % 71 == 0 ? "\r" : "\r\n");
        m.out += result(line.substr(0, 255)) + (unix_text ? "\n" : "\r\n");
    }
    return m;
}

// Statuses 120 to 123 can come from the child's own setup instead of the program: 120 for the
// directory, 121 for a stream that did not open, 122 for a failed exec, 123 for the size limit.
Result run(const Case& c) {
    std::string dir = scratch_dir();
    for (const auto& [name, bytes] : c.files) write_file(dir + "/" + name, bytes);

    std::string program = std::string(TX_BIN_DIR) + "/" + c.program;
    if (c.help == Help::Missing) {
        // The program gets a directory of its own, so it finds no other file beside it. A hard
        // link is enough, but it cannot cross file systems, hence the copy as fallback.
        std::string alone = dir + "/alone";
        mkdir(alone.c_str(), 0755);
        std::string linked = alone + "/" + c.program;
        if (link(program.c_str(), linked.c_str()) != 0) {
            std::filesystem::copy_file(program, linked);
        }
        program = linked;
    }

    std::string in_path = dir + "/.stdin";
    write_file(in_path, c.in);
    std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";

    std::vector<std::string> args = c.args;
    // The tail goes over as one argument, blanks included, and only when the row lists no args. An
    // empty tail gives no argument at all.
    if (args.empty() && !c.tail.empty()) args.push_back(c.tail);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(c.program));
    // argv points into the strings of args, so args must not change between here and execv.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipefd[2] = {-1, -1};
    if (c.output == Output::Pipe || c.output == Output::ClosedPipe) {
        if (pipe(pipefd) != 0) ADD_FAILURE() << "pipe failed";
        // No reader at all, so the program's first write fails.
        if (c.output == Output::ClosedPipe) close(pipefd[0]);
    }

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        int in = -1;
        if (c.input == Input::Bytes) in = open(in_path.c_str(), O_RDONLY);
        if (c.input == Input::Directory) in = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        if (c.input == Input::DevNull) in = open("/dev/null", O_RDONLY);
        int out = -1;
        if (c.output == Output::File || c.output == Output::FileAtLimit)
            out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (c.output == Output::DevFull) out = open("/dev/full", O_WRONLY);
        if (c.output == Output::Pipe || c.output == Output::ClosedPipe) {
            out = pipefd[1];
            if (c.output == Output::Pipe) close(pipefd[0]);
        }
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A handle of -1 is an error unless the row asked for that stream to be closed.
        if ((in < 0 && c.input != Input::Closed) || (out < 0 && c.output != Output::Closed) ||
            err < 0)
            _exit(121);
        // A closed handle is closed after the others are in place, so that nothing
        // takes its number before the program starts.
        if (in >= 0) dup2(in, 0);
        if (out >= 0) dup2(out, 1);
        dup2(err, 2);
        if (c.input == Input::Closed) close(0);
        if (c.output == Output::Closed) close(1);
        if (c.error == ErrorStream::Closed) close(2);
        if (c.output == Output::FileAtLimit) {
            // Set in the child so that the test process keeps its own limit; it outlasts execv and
            // holds for each file the program writes, the error stream's included.
            const struct rlimit limit = {kFileSizeLimit, kFileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
        }
        unsetenv("TX_TEXT");
        if (c.text == Text::Unix) setenv("TX_TEXT", "unix", 1);
        execv(program.c_str(), argv.data());
        _exit(122);
    }

    Result r{};
    if (pipefd[1] >= 0) {
        // The parent's copy of the write end must go first, or the read loop below would never see
        // the end of the file.
        close(pipefd[1]);
        if (c.output == Output::Pipe) {
            char buf[65536];
            ssize_t n;
            // The pipe is drained before waitpid: a program that fills it blocks until someone
            // reads, and waiting first would hang both sides. An interrupted read is tried again.
            while ((n = read(pipefd[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
                if (n > 0) r.out.append(buf, static_cast<size_t>(n));
            }
            close(pipefd[0]);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal gives 128 plus its number, as a shell reports it: signal 11 becomes 139.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (c.output == Output::File || c.output == Output::FileAtLimit) r.out = read_file(out_path);
    r.err = read_file(err_path);
    std::filesystem::remove_all(dir);
    return r;
}

// Read once and kept, so later changes to the environment have no effect. An unset or unknown
// value means Linux.
Platform target() {
    static const Platform t = [] {
        const char* v = std::getenv("TX_E2E_TARGET");
        std::string s = v != nullptr ? v : "";
        if (s == "dos") return kDos;
        if (s == "windows") return kWindows;
        return kLinux;
    }();
    return t;
}

Case in_unix_text(Case c) {
    c.text = Text::Unix;
    c.platforms = kLinux;
    return c;
}

// Replaces the row's platform mask; it does not narrow the one already there.
Case only(unsigned platforms, Case c) {
    c.platforms = platforms;
    return c;
}

std::vector<Case> only(unsigned platforms, std::vector<Case> rows) {
    for (Case& c : rows) c.platforms = platforms;
    return rows;
}

namespace {

// True when every CR and every LF of s stands in a CR LF pair.
bool only_crlf_pairs(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
    }
    return true;
}

// True when an escape of t stands for CR or LF ($0D, $0A in any case).
bool makes_line_end(const std::string& t) {
    for (size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i] == '$' && t[i + 1] == '0' && std::strchr("dDaA", t[i + 2]) != nullptr) return true;
    }
    return t.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

// Drops a CR only where an LF follows, so "a\rb\r\n" becomes "a\rb\n" and a lone CR stays.
std::string lf_text(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        r += s[i];
    }
    return r;
}

bool has_unix_twin(const Case& c) {
    // The file-size limit cuts the output at a byte count, which falls elsewhere in
    // Unix text.
    if (c.text != Text::Dos || c.output == Output::FileAtLimit) return false;
    // Input and files must also be free of 0x1a, which lf_text would leave in place; expected
    // output is checked for its line ends only.
    const auto told = [](const std::string& s) {
        return only_crlf_pairs(s) && s.find('\x1a') == std::string::npos;
    };
    if (!told(c.in) || !only_crlf_pairs(c.out) || !only_crlf_pairs(c.err)) return false;
    for (const auto& file : c.files) {
        if (!told(file.second)) return false;
    }
    // unix_twin leaves the tail and args as they are, so a row whose arguments carry line ends
    // gets no twin.
    if (makes_line_end(c.tail)) return false;
    for (const std::string& a : c.args) {
        if (makes_line_end(a)) return false;
    }
    return true;
}

// Meant for rows that has_unix_twin accepts. The expected status stays the same, and the new name
// tells the two rows apart in a failure message.
Case unix_twin(const Case& c) {
    Case u = c;
    u.name += " (Unix text)";
    u.text = Text::Unix;
    u.platforms = kLinux;
    u.in = lf_text(c.in);
    u.out = lf_text(c.out);
    u.err = lf_text(c.err);
    for (auto& file : u.files) file.second = lf_text(file.second);
    return u;
}

void check_table(const std::vector<Case>& all) {
    std::vector<Case> rows;
    for (const Case& c : all) {
        // platforms is a bit mask, and target() is one bit of it.
        if ((c.platforms & target()) == 0) continue;
        rows.push_back(c);
        if (target() == kLinux && has_unix_twin(c)) rows.push_back(unix_twin(c));
    }
    if (rows.empty()) return;
    std::vector<Result> results;
    if (target() == kDos) {
        results = run_in_dos(rows);
    } else if (target() == kWindows) {
        results = run_in_windows(rows);
    } else {
        for (const Case& c : rows) results.push_back(run(c));
    }
    // Fatal, because the loop below indexes both lists together.
    ASSERT_EQ(results.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Case& c = rows[i];
        const Result& r = results[i];
        EXPECT_EQ(r.status, c.status) << "row " << c.name;
        // Compared as a plain truth value so that the message shows the dumped text instead of raw
        // bytes.
        EXPECT_TRUE(r.out == c.out)
            << "row " << c.name << ": standard output differs\n--- expected\n"
            << dump(c.out) << "\n--- actual\n"
            << dump(r.out);
        EXPECT_TRUE(r.err == c.err) << "row " << c.name << ": error stream differs\n--- expected\n"
                                    << dump(c.err) << "\n--- actual\n"
                                    << dump(r.err);
    }
}

std::string upper_ascii(std::string s) {
    for (char& c : s) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    return s;
}

std::string crlf(const std::string& line) {
    return line + "\r\n";
}

// Pads only; text already at or over the width comes back uncut.
std::string fill(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

const std::vector<Program>& programs() {
    static const std::vector<Program> kPrograms = {
#include "programs.inc"
    };
    return kPrograms;
}

// An empty kinds selects every program; the order of the list is kept.
std::vector<std::string> program_names(const std::vector<std::string>& kinds) {
    std::vector<std::string> names;
    for (const Program& p : programs()) {
        bool wanted = kinds.empty();
        for (const std::string& k : kinds) wanted = wanted || k == p.kind;
        if (wanted) names.push_back(p.name);
    }
    return names;
}

// Gives the listed programs absent from names, separated by blanks, or "" when none is absent.
// Names that are not in the list are ignored.
std::string missing_programs(const std::vector<std::string>& names,
                             const std::vector<std::string>& kinds) {
    std::string missing;
    for (const std::string& p : program_names(kinds)) {
        bool there = false;
        for (const std::string& n : names) there = there || n == p;
        if (!there) missing += (missing.empty() ? "" : " ") + p;
    }
    return missing;
}

std::string banner_of(const std::string& program) {
    std::string version;
    for (const Program& p : programs()) {
        if (program == p.name) version = p.version;
    }
    // An unknown program fails the test but does not stop it; the banner then has no version.
    EXPECT_NE(version, "") << program << " is not in commands/programs.list";
    return program + ".exe " + version + "; text tools for batch files.";
}

std::string syntax_display(const std::string& program, const std::vector<std::string>& usage) {
    std::string s = crlf(banner_of(program)) + crlf("") + crlf(fill("Syntax:", 74));
    for (size_t i = 0; i < usage.size(); ++i) {
        s += fill(usage[i], 74);
        // One empty line closes the display, after the last usage line.
        if (i + 1 == usage.size()) s += "\r\n";
        s += "\r\n";
    }
    return s;
}

// The row's standard input is a directory, where a read fails, and the program stands alone, so
// the display has to come without input and without a file beside the program.
Case syntax_error(const std::string& name, const char* program, const std::string& tail,
                  const std::string& display) {
    Case c{name, 9, program, tail, "", display};
    c.input = Input::Directory;
    c.help = Help::Missing;
    return c;
}

// The same row as a syntax error, except that asking for help ends with 0.
Case help_request(const std::string& name, const char* program, const std::string& tail,
                  const std::string& display) {
    Case c = syntax_error(name, program, tail, display);
    c.status = 0;
    return c;
}

std::vector<Case> syntax_rows(const char* program, const std::string& display,
                              const std::vector<std::string>& help_tails,
                              const std::vector<std::string>& wrong_tails) {
    std::vector<Case> rows;
    for (const std::string& tail : help_tails)
        rows.push_back(help_request("help " + tail, program, tail, display));
    for (const std::string& tail : wrong_tails)
        rows.push_back(syntax_error(tail, program, tail, display));
    return rows;
}

// code must be 3 to 8, since it indexes the table after subtracting 3: 3 picks the input stream
// message, 8 the one about the caller's environment.
std::string error_report(const std::string& program, int code) {
    static const char* const messages[] = {
        "read error on input stream.",          "write error on output stream.",
        "read error on specified <FileName>.",  "read error on specified <FileName1>.",
        "read error on specified <FileName2>.", "caller program environment not found.",
    };
    return crlf(banner_of(program)) + crlf(std::string("  Error : ") + messages[code - 3]) +
           crlf("  Execution aborted.");
}

}  // namespace e2e
