// The platform that the fuzz harnesses give the command library: the command tail
// and the streams are bytes in memory, read in chunks of chosen sizes, and a read
// can be made to fail. Nothing is started or opened on disk, and an end of the program
// returns to the harness only inside run_to_exit.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fuzzplat {

// The raw command tail that the next library_startup takes.
void set_command_tail(const std::string& tail);

// What was written to standard output since the last call.
std::string take_stdout();

// A stream: read k returns at most schedule[k % size] bytes (0 there: no limit of
// its own), and read number fail_at fails (-1: none does).
struct Stream {
    std::string bytes;
    std::vector<unsigned long> schedule;
    long fail_at = -1;
};

void set_stdin(const Stream& s);
// A file that open_read finds by name; at most two at a time.
void set_file(const std::string& name, const Stream& s);
void clear_files();

// Runs body(arg): true when it returns, false when it ends the program (exit_process),
// with the exit code in code. Outside it an end of the program aborts. What body
// leaves behind on its way out must need no clean-up (the command library's frames
// hold plain records only).
bool run_to_exit(void (*body)(void*), void* arg, int* code);

}  // namespace fuzzplat
