// End-to-end harness: runs a built program with a command tail and standard-input
// bytes, and compares exit status, standard output and the error stream byte for
// byte. Each program's test file is a table of Case rows.
//
//   {"deletes_inside_line", 0, "TxOmit", "3 2", "abcdef\r\n", "abef\r\n"},
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using namespace std::string_literals;

enum class Input { Bytes, Directory, DevNull, Closed };         // what standard input is
// What standard output is; FileAtLimit: a file that the process's file-size limit
// (kFileSizeLimit bytes, Linux only) stops, the error stream's file too.
enum class Output { File, Pipe, DevFull, ClosedPipe, Closed, FileAtLimit };
constexpr unsigned long kFileSizeLimit = 1024;
enum class Help { Present, Missing };  // whether TxHelp stands beside the program
enum class ErrorStream { File, Closed };  // what handle 2 is
// The text-line format the program is asked for: DOS text, or Unix text (TX_TEXT=unix,
// which only the Linux programs read).
enum class Text { Dos, Unix };

// The systems the tables run on: the Linux programs directly, the DOS images inside
// DOSBox, the Windows programs under wine's cmd. A row that has no meaning on a
// system (a pseudo-terminal, /dev/full, a tail of more than 126 characters) names
// the systems it runs on with only().
enum Platform : unsigned { kLinux = 1, kDos = 2, kWindows = 4, kEverywhere = 7 };

struct Case {
    std::string name;  // the behaviour the row pins
    int status;        // expected exit status
    const char* program;
    std::string tail;  // command tail, passed as one argument (none when empty)
    std::string in;    // standard input bytes
    std::string out;   // expected standard output bytes
    std::string err = "";
    std::vector<std::pair<std::string, std::string>> files =
        {};  // fixtures in the working directory
    Input input = Input::Bytes;
    Output output = Output::File;
    Help help = Help::Present;
    std::vector<std::string> args = {};  // when not empty, used instead of tail
    unsigned platforms = kEverywhere;    // the systems the row runs on
    ErrorStream error = ErrorStream::File;
    Text text = Text::Dos;
};

struct Result {
    int status;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// The system this run of the tables is for: TX_E2E_TARGET=dos or windows, else Linux.
Platform target();

// The row asked for Unix text; it runs on Linux only, where the programs read the request.
Case in_unix_text(Case c);

// The row, or every row, marked for the given systems only.
Case only(unsigned platforms, Case c);
std::vector<Case> only(unsigned platforms, std::vector<Case> rows);

// Whole files as bytes.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Runs one row on Linux.
Result run(const Case& c);

// Runs the rows inside DOSBox, or under wine's cmd, in as few starts as possible;
// one result per row, in order.
std::vector<Result> run_in_dos(const std::vector<Case>& rows);
std::vector<Result> run_in_windows(const std::vector<Case>& rows);

// Runs every row marked for the target system and reports each mismatch with a byte
// dump of both sides. On Linux every row that can be told in Unix text runs a second
// time in it (unix_twin).
void check_table(const std::vector<Case>& rows);

// Whether a row can be told in Unix text: its input and companion files hold line
// ends only as CR LF pairs and no Ctrl-Z, its expected output and error stream hold
// CR and LF only as CR LF pairs, its command line makes no CR or LF by an escape, and
// its output is not cut by the file-size limit.
bool has_unix_twin(const Case& c);
// The row in Unix text: every CR LF of its input, files and expectations turned into LF.
Case unix_twin(const Case& c);
// Every CR LF of s turned into LF.
std::string lf_text(const std::string& s);

// A test that is not a table (it drives a shell, a pseudo-terminal) runs on Linux only.
#define TX_LINUX_ONLY()                                                  \
    do {                                                                 \
        if (::e2e::target() != ::e2e::kLinux) GTEST_SKIP() << "Linux only"; \
    } while (0)

// The input of the tables of many mixed lines, and what a filter makes of it: about
// 200 KB of lines of every length up to 90 among lines of 255, 256 and 300
// characters, every 71st ended by CR alone and a lone LF in some; byte(i, k) is the
// k-th character of the i-th line elsewhere. Each line's first 255 characters become
// result(them) and CR LF. The caller adds what ends the input. In Unix text every line
// ends with LF, and CR and Ctrl-Z stand in some lines instead of the lone LF.
struct MixedLines {
    std::string in, out;
};
MixedLines mixed_lines(const std::function<char(int, int)>& byte,
                       const std::function<std::string(const std::string&)>& result,
                       Text text = Text::Dos);

// Helpers for expected texts.
std::string crlf(const std::string& line);             // line + CR LF
std::string upper_ascii(std::string s);                // a to z made upper case
std::string fill(const std::string& s, size_t width);  // s filled with blanks
std::string banner_of(const std::string& program);     // the banner line text of a program
// The syntax display a command writes before the help program's description.
std::string syntax_display(const std::string& program, const std::vector<std::string>& usage);
// A wrong command line: the syntax display alone, since the row runs without the
// help program, and a directory as standard input, so that any read would fail;
// exit code 9.
Case syntax_error(const std::string& name, const char* program, const std::string& tail,
                  const std::string& display);
// The same display asked for: no parameter, or one that begins with "/?"; code 0.
Case help_request(const std::string& name, const char* program, const std::string& tail,
                  const std::string& display);
// One row per tail, each named after its tail: the help requests, then the wrong
// command lines.
std::vector<Case> syntax_rows(const char* program, const std::string& display,
                              const std::vector<std::string>& help_tails,
                              const std::vector<std::string>& wrong_tails);
// The three-line error report of a code 3 to 8.
std::string error_report(const std::string& program, int code);

// A program of the suite as commands/programs.list names it, in the list's order.
struct Program {
    const char* name;
    const char* folder;
    const char* kind;  // "filter", "assign" or "help"
    const char* version;
};
const std::vector<Program>& programs();
// The names of the programs of the given kinds, or of every program when kinds is empty.
std::vector<std::string> program_names(const std::vector<std::string>& kinds = {});
// The programs of the given kinds (every program when kinds is empty) that names lacks,
// separated by blanks; "" when it lacks none. A table that must cover every program
// checks itself with it.
std::string missing_programs(const std::vector<std::string>& names,
                             const std::vector<std::string>& kinds = {});

}  // namespace e2e
