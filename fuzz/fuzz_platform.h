// The platform that the fuzz harnesses give the command library: the command tail
// and the streams are bytes in memory, read in chunks of chosen sizes, and a read
// can be made to fail. Nothing is started, opened on disk or ended.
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

}  // namespace fuzzplat
