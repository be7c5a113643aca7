// The operating-system layer: the only door from the portable core (lib/, help/,
// commands/) to the system. Everything here is byte oriented and small on purpose:
// buffering, line parsing and every rule of the suite live in lib/, so that a
// real-mode DOS build needs only a new implementation of these few calls.
//
// Belongs here: raw command tail, own path, starting a program, handles, device
// kind, console line input, the caller's environment, process exit.
// Does not belong here: anything that knows about lines, Text255 or messages.
//
//   unsigned char tail[255];
//   unsigned long n = plat::raw_command_tail(tail, sizeof tail);
#pragma once

// What differs by system (buffer sizes) comes from the one system folder that the
// build puts on the include path: platform/posix/, platform/dos/ or platform/win32/.
#include "platform_constants.h"

// Put before a buffer that is always written before it is read: on a system whose
// start-up code clears the program's memory, such a buffer is left out of it.
#ifndef PLAT_UNCLEARED
#define PLAT_UNCLEARED(part)
#endif

namespace plat {

using Handle = int;
constexpr Handle kStdin = 0;
constexpr Handle kStdout = 1;
constexpr Handle kStderr = 2;
constexpr Handle kNoHandle = -1;

// File name of the help program in the directory of the running program.
extern const char kHelpProgramName[];

// Remembers the arguments the process was started with; the first call of a program.
void take_arguments(int argc, char** argv);

// Copies the raw command tail (at most cap bytes) into buf and returns its length.
unsigned long raw_command_tail(unsigned char* buf, unsigned long cap);

// Copies the running program's own path (at most cap bytes) into buf and returns
// its length; 0 when it cannot be found.
unsigned long own_path(char* buf, unsigned long cap);

// True for a character that separates directories in a path.
bool is_path_separator(char c);

// Starts the program at path (a zero-ended text) with the given arguments, shares the
// standard handles with it and waits for its end. Returns false when it could not run.
bool run_program(const char* path, const char* const* args, int arg_count);

// Opens the file named by the len bytes at name for reading; kNoHandle on failure.
Handle open_read(const unsigned char* name, unsigned long len);

// Reads up to n bytes; returns the count read, 0 at the end, -1 on failure.
long read(Handle h, void* buf, unsigned long n);

// Writes all n bytes; returns false on failure.
bool write(Handle h, const void* buf, unsigned long n);

void close(Handle h);

// Moves the read position of h back by n bytes, so that the next program that reads
// the same open file starts with them; false when h cannot be positioned (a pipe, a
// terminal). n = 0 only asks whether it can.
bool give_back(Handle h, unsigned long n);

// Shows the next byte of h without taking it, so that the next program that reads the
// same pipe or socket still gets it; waits for it as a read would. False where h
// cannot be read so (a file, which give_back serves; a pipe on DOS, which is a file),
// at the end of the input and on a failure.
bool peek_byte(Handle h, unsigned char* byte);

// Kind of a standard handle: 0 console, 1 null device, 2 clock device, 3 file,
// 4 other device, 5 the system refused the request.
int device_kind(Handle h);

// Reads one line typed on the console into buf, at most max characters, with echo
// and editing; Enter ends it and is not stored. Returns the count typed.
unsigned long read_console_line(unsigned char* buf, unsigned long max);

[[noreturn]] void exit_process(int code);

// Whether the user asked for Unix text, where the system offers it
// (kUnixTextOnRequest): lines end at LF, CR and Ctrl-Z are ordinary characters, and
// the lines written end with LF. Asked once, at start-up; false elsewhere, and for
// any other request.
bool unix_text_requested();

}  // namespace plat

// ---- The caller's environment ----------------------------------------------------
// The environment setter changes the variables of the program that started it. The
// area is that program's environment: NAME=value entries, each ended by a zero byte,
// and an empty entry at the end. Values change in place and never grow; no entry is
// added or removed.
namespace plat {

// Gives the calling program's environment as a writable area of size bytes; false
// when it cannot be reached.
bool open_caller_environment(unsigned char** area, unsigned* size);

// Gives in key (at most cap bytes) the name by which the area knows the variable
// that the command tail names in len bytes from its position start (1-based), bytes
// the core has upper-cased in the letters a to z as name; returns its length, 0 when
// the area cannot know it. Where names are bytes, that is name itself; where the
// system keeps them in wider characters, it spells them as the system compares them.
unsigned long caller_variable_name(unsigned long start, const unsigned char* name,
                                   unsigned long len, unsigned char* key, unsigned long cap);

// Makes the values changed in the area since the last call take effect for the
// calling program; stored is the offset of the value written last, which takes
// effect even where its bytes read as before (a character the area cannot show).
// False when that failed or the calling program's block is no longer the one that
// was opened: then nothing of this call is written.
bool publish_caller_environment(const unsigned char* area, unsigned size, unsigned stored);

}  // namespace plat
