// Runs table rows against the DOS images inside DOSBox: one DOSBox start runs a whole
// table through RUN.BAT, one RUNX line per row (tests/dos/runx.cpp says what RUNX
// does with a row's C0001.CAS). A row that hangs DOSBox is reported as a failure of
// its own, and the rows behind it run in a new start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "dosbox.h"
#include "harness.h"

namespace e2e {
namespace dosbox {
namespace {

namespace fs = std::filesystem;

std::string from_env(const char* name, const std::string& fallback) {
    // A variable that is set but empty counts as unset, so the fallback applies.
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 ? v : fallback;
}

bool copy_into(const std::string& from, const std::string& to) {
    std::error_code ec;
    // The error_code overload reports a missing or unreadable source through ec instead of
    // throwing, which lets the caller name the file in a test failure.
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

}  // namespace

std::string image_dir() {
    // The quoted name is looked up in the environment when the tests run; the unquoted one is the
    // default.
    return from_env("TX_DOS_BIN_DIR", TX_DOS_BIN_DIR);
}

std::string image_name(const std::string& program) {
    std::string n;
    // TxOmit becomes TXOMIT.EXE. The cast matters because toupper is undefined for negative values
    // of char.
    for (char c : program) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n + ".EXE";
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string prepare_drive(const std::string& tag) {
    static std::atomic<int> counter{0};
    std::string base = TX_SCRATCH_DIR;
    mkdir(base.c_str(), 0755);
    std::string drive =
        base + "/dos-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // Process numbers are reused, so a kept directory may already have this name. Its old .RC
    // files and DONE.TXT would be taken for progress of the new start.
    fs::remove_all(drive);
    fs::create_directories(drive + "/ALONE");
    fs::create_directories(drive + "/SOLO");
    std::string images = image_dir();
    for (const std::string& program : program_names()) {
        const std::string image = image_name(program);
        std::string from = images + "/" + image;
        if (!copy_into(from, drive + "/" + image)) {
            ADD_FAILURE() << "no DOS image " << from
                          << " (build the images with make dos, or set TX_DOS_BIN_DIR)";
            return "";
        }
        copy_into(from, drive + (image == "TXHELP.EXE" ? "/SOLO/" : "/ALONE/") + image);
    }
    for (const char* helper : {"RUNX.EXE", "KEYS.EXE", "PROBE.EXE", "ENVSIZE.EXE"}) {
        std::string from = std::string(TX_DOS_TOOLS_DIR) + "/" + helper;
        if (!copy_into(from, drive + "/" + helper)) {
            ADD_FAILURE() << "no DOS helper " << from;
            return "";
        }
    }
    return drive;
}

void discard_drive(const std::string& drive) {
    // Here the variable's mere presence counts, even with an empty value, unlike in from_env.
    if (std::getenv("TX_DOS_KEEP") == nullptr) fs::remove_all(drive);
}

// Starts DOSBox on one batch file and waits for it, while progress tells how many rows have ended.
// It gives up when that number stands still for stall_seconds, however long the whole batch has
// been running; the timeout command bounds the total separately.
Start run_batch(const std::string& drive, const std::string& batch,
                const std::function<size_t()>& progress, int stall_seconds) {
    using clock = std::chrono::steady_clock;
    auto begin = clock::now();
    std::string dosbox = from_env("TX_DOSBOX", "dosbox");
    // With the 40 seconds of run_in_dos this gives 180 seconds for one whole start, even if its
    // rows keep ending. When timeout steps in, its exit status is not 0, so the start counts as
    // killed below.
    std::string limit = std::to_string(60 + 3 * stall_seconds);
    std::string mount = "mount c \"" + drive + "\"";
    std::string call = "call " + batch;
    std::string conf = std::string(TX_SOURCE_DIR) + "/platform/dos/dosbox.conf";
    std::string log = drive + "/dosbox.log";
    pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own lets the parent kill timeout and DOSBox together through the
        // negative pid.
        setpgid(0, 0);
        // The child leaves with _exit, so it does not flush stdio buffers copied from the test
        // process or run its exit handlers.
        if (chdir(drive.c_str()) != 0) _exit(120);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) _exit(121);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        // SDL's dummy drivers let DOSBox run without a display or a sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // DOSBox carries out the -c commands in order: mount, change to C:, call the batch, exit.
        // Without the last it would stay at its prompt until the stall limit. The cast gives the
        // end of the argument list the pointer type a variadic call needs.
        execlp("timeout", "timeout", "-k", "5", limit.c_str(), dosbox.c_str(), "-conf",
               conf.c_str(), "-c", mount.c_str(), "-c", "c:", "-c", call.c_str(), "-c", "exit",
               static_cast<char*>(nullptr));
        _exit(122);
    }
    Start s{false, false, 0};
    size_t last = progress();
    auto moved = clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        auto now = clock::now();
        // The process is polled every 20 ms, so its end is noticed quickly, but the row files are
        // left alone for 200 ms after each noticed advance.
        if (now - moved < std::chrono::milliseconds(200)) continue;
        size_t p = progress();
        if (p != last) {
            last = p;
            moved = now;
        } else if (now - moved > std::chrono::seconds(stall_seconds)) {
            // The first kill takes the whole group, the second the child itself in case the group
            // is not there. The waitpid after them reaps the child, so no zombie remains.
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            s.killed = true;
            break;
        }
    }
    // Any end other than exit status 0 counts as killed too, including the codes 120 to 122 from
    // the child's own setup.
    if (!s.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) s.killed = true;
    // Independent of killed: the batch may have written DONE.TXT before DOSBox ended badly, and
    // run_rows goes by this flag.
    s.finished = exists(drive + "/DONE.TXT");
    s.seconds = std::chrono::duration<double>(clock::now() - begin).count();
    return s;
}

}  // namespace dosbox

namespace {

using namespace dosbox;

// The watchdog's limit for one row, in timer ticks (18.2 a second of DOSBox's time),
// and how long the host waits for the next row to end before it kills DOSBox.
constexpr int kTicks = 364;
// Twice the runner's own limit, since 364 ticks at 18.2 a second are 20 seconds. A looping program
// is thus normally ended inside DOS, with a code recorded, before the host kills the whole start.
constexpr int kStallSeconds = 40;

// The command tail as a DOS shell hands it over: a blank, then the parameters.
std::string dos_tail(const Case& c) {
    // "3 2" becomes " 3 2", while an empty tail stays empty without the blank. Arguments are
    // joined unquoted, which is why unfit turns away those that are empty or hold blanks.
    if (c.args.empty()) return c.tail.empty() ? "" : " " + c.tail;
    std::string t;
    for (const std::string& a : c.args) t += " " + a;
    return t;
}

std::string case_base(size_t k) {
    char b[16];
    // Counts from 1 while k counts from 0, so k = 0 gives C0001. The name is also the stem of the
    // row's DOS files and must stay within 8 characters.
    std::snprintf(b, sizeof b, "C%04zu", k + 1);
    return b;
}

// Whether v is its enumeration's Closed, for the enumerations that have one.
template <class E>
bool is_closed(E v) {
    // The requires test picks the branch at compile time, so an enumeration without Closed still
    // compiles and gives false.
    if constexpr (requires { E::Closed; }) {
        return v == E::Closed;
    } else {
        return false;
    }
}

// The runner's letters for the row's standard handles (runx.cpp).
char input_mode(const Case& c) {
    if (is_closed(c.input)) return 'C';
    return c.input == Input::Directory ? 'W' : 'F';
}

char output_mode(const Case& c) {
    if (is_closed(c.output) || c.output == Output::ClosedPipe) return 'C';
    if (c.output == Output::DevFull) return 'R';
    return 'F';  // a pipe on DOS is a file the shell makes
}

template <class C>
char error_mode(const C& c) {
    if constexpr (requires { c.error; }) {
        return is_closed(c.error) ? 'C' : 'F';
    } else {
        return 'F';
    }
}

// Writes the row's files as case k and gives its RUN.BAT line.
std::string stage(const std::string& drive, size_t k, const Case& c) {
    std::string b = case_base(k);
    fs::create_directories(drive + "/" + b);
    for (const auto& [name, bytes] : c.files)
        write_file(drive + "/" + b + "/" + dos_file_name(name), bytes);
    write_file(drive + "/" + b + ".IN", c.in);
    std::string image = std::string(c.program) == "Probe" ? "PROBE.EXE" : image_name(c.program);
    // Without the help program beside it: TXHELP.EXE alone in SOLO\, the others in ALONE\.
    std::string dir = c.help == Help::Missing ? (image == "TXHELP.EXE" ? "SOLO\\" : "ALONE\\") : "";
    std::string path = "C:\\" + dir + image;
    std::string case_text;
    case_text += input_mode(c);
    case_text += output_mode(c);
    case_text += error_mode(c);
    // For TxOmit with the tail "3 2" and ordinary files the text is "FFFD 364", "C:\TXOMIT.EXE"
    // and " 3 2" on three lines. The tail comes last and has no line end after it, and its leading
    // blank is kept.
    case_text += "D " + std::to_string(kTicks) + "\r\n" + path + "\r\n" + dos_tail(c);
    write_file(drive + "/" + b + ".CAS", case_text);
    return "RUNX " + b + "\r\n";
}

// The row's result from its files, or a failure naming what went wrong.
Result collect(const std::string& drive, size_t k, const Case& c) {
    std::string b = drive + "/" + case_base(k);
    std::string rc = read_file(b + ".RC");
    // Status -1 stays in place unless a numeric code is read, so a row that did not run cannot
    // match an expected exit status.
    Result r{-1, read_file(b + ".OUT"), read_file(b + ".ERR")};
    std::istringstream s(rc);
    std::string first, second;
    // The .RC file holds two words: X and an error, R and a step, or the exit code and the type of
    // ending. An empty file leaves both strings empty and reaches the last branch.
    s >> first >> second;
    if (first == "X") {
        ADD_FAILURE() << "row " << c.name << ": DOS could not start the program (error " << second
                      << ")";
    } else if (first == "R") {
        ADD_FAILURE() << "row " << c.name << ": the runner could not set the row up (step "
                      << second << ")";
    } else if (!first.empty() && std::isdigit(static_cast<unsigned char>(first[0]))) {
        r.status = std::stoi(first);
        if (second != "0")
            ADD_FAILURE() << "row " << c.name << ": the program ended abnormally (type " << second
                          << ")";
        // These three codes are reported as failures even if the row expects them, so no table row
        // can pass with them.
        if (r.status == 240) ADD_FAILURE() << "row " << c.name << ": divide error in the program";
        if (r.status == 246) ADD_FAILURE() << "row " << c.name << ": invalid opcode in the program";
        if (r.status == 254)
            ADD_FAILURE() << "row " << c.name << ": ended by the watchdog (a loop)";
    } else {
        ADD_FAILURE() << "row " << c.name << ": no exit code recorded";
    }
    return r;
}

}  // namespace

// Gives the upper-case 8.3 name, or "" when there is none: "words.txt" becomes "WORDS.TXT", while
// "longfilename" fails with a stem of 12 characters.
std::string dosbox::dos_file_name(const std::string& name) {
    static const std::string kSpecial = "$%'-_@~`!(){}^#&";
    std::string up;
    size_t dot = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Only the first dot is taken as the separator. A second one reaches the next test, where
        // it is neither alphanumeric nor in kSpecial, so "a.b.c" is refused.
        if (c == '.' && dot == std::string::npos) {
            dot = i;
        } else if (!std::isalnum(c) && kSpecial.find(static_cast<char>(c)) == std::string::npos) {
            return "";
        }
        up += static_cast<char>(std::toupper(c));
    }
    size_t stem = dot == std::string::npos ? name.size() : dot;
    size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    // Refuses ".txt" for its empty stem and "name." for a dot with nothing after it; a name
    // without a dot has ext 0 and passes.
    if (stem == 0 || stem > 8 || ext > 3 || (dot != std::string::npos && ext == 0)) return "";
    return up;
}

// Why the row cannot run inside DOS, or "" when it can.
std::string dosbox::unfit(const Case& c) {
    if (c.input == Input::DevNull) return "NUL as standard input never ends on DOS";
    for (const std::string& a : c.args) {
        if (a.empty() || a.find_first_of(" \t") != std::string::npos)
            return "an argument with blanks has no DOS tail";
    }
    std::string t = dos_tail(c);
    // The size includes the leading blank, so at most 125 characters of parameters fit.
    if (t.size() > 126) return "the tail is longer than 126 characters";
    // The explicit length 3 keeps the zero byte in the search set; without it the string would end
    // before that byte.
    if (t.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return "a DOS tail holds no CR, LF or zero byte";
    std::set<std::string> seen;
    for (const auto& [name, bytes] : c.files) {
        std::string n = dos_file_name(name);
        if (n.empty()) return "fixture " + name + " has no DOS name";
        // Names that differ only in case, such as "a.txt" and "A.TXT", become one DOS file, and
        // the second would overwrite the first.
        if (!seen.insert(n).second) return "fixtures share the DOS name " + n;
    }
    return "";
}

std::vector<Result> run_in_dos(const std::vector<Case>& rows) {
    return dosbox::run_rows(rows, kStallSeconds);
}

std::vector<Result> dosbox::run_rows(const std::vector<Case>& rows, int stall_seconds) {
    // Filled in advance so that rows refused by unfit, or left over when no drive can be prepared,
    // still have a result at their own index.
    std::vector<Result> results(rows.size(), Result{-1, "", ""});
    std::vector<size_t> pending;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string why = unfit(rows[i]);
        if (why.empty()) {
            pending.push_back(i);
        } else {
            ADD_FAILURE() << "row " << rows[i].name << " cannot run inside DOS (" << why
                          << "): mark it only(kLinux | kWindows, ...)";
        }
    }
    int starts = 0;
    double seconds = 0;
    // Each pass settles at least the row that stopped it and keeps only those behind it, so the
    // loop ends. pending holds indexes into rows, while k is the place in the current start and
    // names the files.
    while (!pending.empty()) {
        std::string drive = prepare_drive("table");
        if (drive.empty()) break;
        std::string batch = "@echo off\r\n";
        for (size_t k = 0; k < pending.size(); ++k) batch += stage(drive, k, rows[pending[k]]);
        batch += "echo done> DONE.TXT\r\n";
        write_file(drive + "/RUN.BAT", batch);

        // Progress: the number of rows whose code file is there, counted from the last.
        size_t done = 0;
        // The batch runs its rows in order, so the first missing .RC marks the row under way. done
        // is shared with the code below and only grows, so each call resumes where the last
        // stopped.
        auto progress = [&] {
            while (done < pending.size() && exists(drive + "/" + case_base(done) + ".RC")) ++done;
            return done;
        };
        Start s = run_batch(drive, "RUN.BAT", progress, stall_seconds);
        ++starts;
        seconds += s.seconds;
        // Picks up rows that ended after the last poll; without this call a row that had finished
        // could be reported as hung.
        progress();
        std::vector<size_t> rest;
        for (size_t k = 0; k < pending.size(); ++k) {
            const Case& c = rows[pending[k]];
            // If the third of five rows hangs, done is 2: the first two are collected, the third
            // is reported, and the last two go to rest and become C0001 and C0002 of the next
            // start.
            if (k < done) {
                results[pending[k]] = collect(drive, k, c);
            } else if (k == done && !s.finished) {
                ADD_FAILURE() << "row " << c.name << " hung DOSBox (killed after "
                              << static_cast<int>(s.seconds) << " s)";
                results[pending[k]] = Result{-1, read_file(drive + "/" + case_base(k) + ".OUT"),
                                             read_file(drive + "/" + case_base(k) + ".ERR")};
            } else if (!s.finished) {
                rest.push_back(pending[k]);
            } else {
                // The batch reached its end although an earlier row left no .RC; collect reports
                // the rows that lack a code.
                results[pending[k]] = collect(drive, k, c);
            }
        }
        // Must follow the loop above, which still reads the rows' files from the drive.
        discard_drive(drive);
        pending = rest;
    }
    ::testing::Test::RecordProperty("dosbox_starts", starts);
    std::printf("[ DOSBox   ] %zu rows, %d start(s), %.2f s\n", rows.size(), starts, seconds);
    return results;
}

}  // namespace e2e
