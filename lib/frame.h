// The program frame: start-up, the plain words of the command tail, the buffered
// standard output, and the only two ways a program ends early.
//
// exit_with_error and exit_with_syntax end the process and never return; no other
// code in lib/ prints a report or exits. The error stream (handle 2) is unbuffered;
// standard output is buffered and flushed before the help program runs and at the end.
//
//   int main(int argc, char** argv) {
//       library_startup(argc, argv, kBanner);
//       if (word_count() != 2) exit_with_syntax(kSyntax);
//       ...
//       finish_program();
//   }
#pragma once

#include "../platform/platform.h"
#include "strings.h"

// The text-line format of every stream, fixed at start-up. DOS text: a line ends at
// CR, a LF right after the CR belongs to the line end, Ctrl-Z ends the input, and
// every line written ends with CR LF. Unix text, where the system offers it and the
// user asked for it: a line ends at LF, CR and Ctrl-Z are ordinary characters, and
// every line written ends with LF. The 255-character cut holds in both.
struct LineFormat {
    unsigned char line_stop;   // the byte that ends a line: CR, or LF
    unsigned char input_stop;  // the byte that ends the input: Ctrl-Z, or LF again for none
    bool dos;                  // DOS text: the LF after a CR and Ctrl-Z are as said above
    unsigned char end_length;  // of the line end written: 2 or 1
    unsigned char end[2];      // the line end written: CR LF, or LF
};
inline constexpr LineFormat kDosText = {13, 26, true, 2, {13, 10}};
inline constexpr LineFormat kUnixText = {10, 10, false, 1, {10, 10}};

// The format in use; a system without the choice always has DOS text.
extern LineFormat g_line_format;
[[gnu::always_inline]] inline const LineFormat& line_format() {
    if constexpr (!plat::kUnixTextOnRequest) return kDosText;
    return g_line_format;
}
// Sets the format (library_startup does, from the system's answer).
void set_line_format(const LineFormat& format);

// The fixed word, known to every command and the help program, that starts the
// help program's command tail after a syntax error.
constexpr char kMarkerWord[] = "TXHELP-QUIET-MARKER-4C1D9E07B";
constexpr unsigned kMarkerLength = sizeof kMarkerWord - 1;
static_assert(kMarkerLength == 29);

// A program's banner: its file name with ".exe", the version and the release note.
// A program takes both from the build as TX_NAME and TX_VERSION (its row of
// commands/programs.list).
constexpr Text255 make_banner(const char* name, const char* version) {
    Text255 t = text_from(name);
    const char* parts[] = {".exe ", version, "; text tools for batch files."};
    for (const char* p : parts) {
        for (; *p != 0 && t.len < kTextMax; ++p) t.ch[t.len++] = static_cast<unsigned char>(*p);
    }
    return t;
}

// Width of a syntax line and of the general help screen's lines.
constexpr unsigned kSyntaxWidth = 74;

// A command's syntax lines: "Syntax:" and its usage lines, each filled to 74
// characters, the last one followed by CR LF.
struct SyntaxLines {
    const Text255* line;
    unsigned count;
};

// Sets up the error stream, the line format and command_tail from the arguments of
// main, and keeps the program's banner (a constant that lives as long as the
// program) for the syntax display and the error reports.
void library_startup(int argc, char** argv, const Text255& banner);

// The raw command tail without its trailing TABs and then its trailing blanks.
const Text255& command_tail();

// The raw command tail as the system passed it (cut to 255 characters), which the
// help program may change.
Text255& raw_command_tail();

// Plain words: maximal runs of characters above the blank in the raw command tail.
unsigned word_count();
Text255 word_str(unsigned i);

// Buffered standard output. A failed write is remembered and shows in out_failed.
void out_bytes(const unsigned char* p, unsigned long n);
void out_text(const Text255& t);
void out_line(const Text255& t);  // t followed by the line end
void out_line_end();
// A line of the program's own texts (the banner, syntax lines, help texts): t followed
// by the line end, each CR LF that t holds written as a line end too.
void out_own_line(const Text255& t);
// Lines written in place: out_run_place gives where the next bytes go and, in room,
// how many may be written there with reserve bytes of the buffer still free behind
// them (reserve at most the buffer's size), writing the buffer out first when it is
// too full for that; out_run_placed(n) takes the n bytes written there.
unsigned char* out_run_place(unsigned long& room, unsigned long reserve);
void out_run_placed(unsigned long n);
// Writes the buffer out; false when standard output failed now or before.
bool out_flush();
bool out_failed();

// Ends the process with code: for codes 3 to 8 after the three-line report on the
// error stream; for 0, 1 and 2 silently, unless standard output cannot be flushed,
// which is reported as code 4.
[[noreturn]] void exit_with_error(unsigned code);

// The normal end after the last input line: exit code 0, or 4 when standard output
// cannot be flushed.
[[noreturn]] void finish_program();

// Writes the banner and the syntax lines, runs the help program for this command
// and ends the process: with exit code 0 when the command line asked for help, with
// kWrongCommandLine otherwise, whatever the help program or standard output did.
[[noreturn]] void exit_with_syntax(const SyntaxLines& syntax);

// Whether the command line asks for help: no parameter at all, or exactly one whose
// text begins with "/?". Judged from the plain words, unless the program read its
// parameters with the tokenizer, which then tells the frame its own answer.
bool help_requested();
void set_help_request(bool asked);
// Whether a parameter's text begins with "/?".
bool begins_with_help_keyword(const Text255& t);

// Exit codes with a message.
constexpr unsigned kReadError = 3;
constexpr unsigned kWriteError = 4;
constexpr unsigned kFileError = 5;
constexpr unsigned kFile1Error = 6;
constexpr unsigned kFile2Error = 7;
constexpr unsigned kNoEnvironment = 8;
// The end after a syntax display for a wrong command line; no message.
constexpr unsigned kWrongCommandLine = 9;
