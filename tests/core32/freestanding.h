// The little that the 32-bit core tables need without a C library: writing a report,
// the memory files that stand for standard input and companion files, and checks.
#pragma once

#include "lib/strings.h"

// Writes n bytes, or a zero-ended text, to standard output.
void say(const char* s, unsigned long n);
void say(const char* s);
void say_number(long v);

// Counts a failed check and names it; the program's exit code is the count.
void check(bool ok, const char* what);
void check_equal(long got, long want, const char* what);
void check_text(const Text255& got, const char* want, unsigned long want_len, const char* what);

// Memory files: the next reads of handle 0 give in[0..n), at most chunk bytes a read.
// A file opened by name gets the bytes set with set_file in the same way.
void set_stdin(const char* in, unsigned long n, unsigned long chunk);
void set_file(const char* name, const char* bytes, unsigned long n, unsigned long chunk);

// Runs the tables of test_core32.cpp.
void run_tables();
