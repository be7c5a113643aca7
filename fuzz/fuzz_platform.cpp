/*
 * Answers the library's platform calls from globals that a harness fills beforehand. The fuzzplat
 * functions store the tail and the streams and collect the output; the plat functions read and
 * advance that same state. It outlives a single input, so a harness must replace or clear what it
 * does not want carried over. Most services with no counterpart in memory simply report failure or
 * nothing.
 */
#include "fuzz/fuzz_platform.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace fuzzplat {
namespace {

std::string g_tail;
std::string g_stdout;

struct MemoryStream {
    bool present = false;
    std::string name;
    Stream s;
    unsigned long pos = 0;
    // Counts failed reads too, as it is the index for both schedule and fail_at.
    long reads = 0;
};

MemoryStream g_streams[3];  // standard input, then the files opened by name

std::jmp_buf* g_exit_jump = nullptr;  // where an end of the program returns to
int g_exit_code = 0;

}  // namespace

// The jump buffer lives in this frame, so the pointer to it is cleared on both ways out. Calls
// must not be nested: the inner one would clear the outer one's target.
bool run_to_exit(void (*body)(void*), void* arg, int* code) {
    std::jmp_buf jump;
    g_exit_jump = &jump;
    if (setjmp(jump) != 0) {
        g_exit_jump = nullptr;
        *code = g_exit_code;
        return false;
    }
    body(arg);
    g_exit_jump = nullptr;
    return true;
}

void set_command_tail(const std::string& tail) { g_tail = tail; }

std::string take_stdout() {
    std::string out;
    out.swap(g_stdout);
    return out;
}

void set_stdin(const Stream& s) {
    g_streams[0] = MemoryStream{true, "", s, 0, 0};
}

void set_file(const std::string& name, const Stream& s) {
    // Slots fill in order and are cleared together, so a free slot never comes before one that
    // already has this name. A third name aborts.
    for (int k = 1; k < 3; ++k) {
        if (!g_streams[k].present || g_streams[k].name == name) {
            g_streams[k] = MemoryStream{true, name, s, 0, 0};
            return;
        }
    }
    std::abort();
}

void clear_files() {
    g_streams[1] = MemoryStream{};
    g_streams[2] = MemoryStream{};
}

}  // namespace fuzzplat

namespace plat {

using fuzzplat::g_streams;

const char kHelpProgramName[] = "TxHelp";

void take_arguments(int, char**) {}

// Copies at most cap bytes, adds no terminator and returns the number copied.
unsigned long raw_command_tail(unsigned char* buf, unsigned long cap) {
    unsigned long n = fuzzplat::g_tail.size() < cap ? fuzzplat::g_tail.size() : cap;
    std::memcpy(buf, fuzzplat::g_tail.data(), n);
    return n;
}

unsigned long own_path(char*, unsigned long) { return 0; }
bool is_path_separator(char c) { return c == '/'; }
bool run_program(const char*, const char* const*, int) { return false; }

// Handles 3 and 4 are the files opened by name.
Handle open_read(const unsigned char* name, unsigned long len) {
    const std::string wanted(reinterpret_cast<const char*>(name), len);
    for (int k = 1; k < 3; ++k) {
        if (g_streams[k].present && g_streams[k].name == wanted) {
            // Opening a name again rewinds its one shared position and restarts its schedule and
            // failure count.
            g_streams[k].pos = 0;
            g_streams[k].reads = 0;
            return k + 2;
        }
    }
    return kNoHandle;
}

long read(Handle h, void* buf, unsigned long n) {
    if (h != kStdin && h != 3 && h != 4) std::abort();  // never a handle it was not given
    fuzzplat::MemoryStream& m = g_streams[h == kStdin ? 0 : h - 2];
    if (!m.present) std::abort();
    // Counted before the failure test, so a failed read moves no data and the next read carries on
    // from the same position.
    const long k = m.reads++;
    if (k == m.s.fail_at) return -1;
    // pos never passes the size, so this cannot wrap; at the end it is 0, which the caller sees as
    // end of input.
    unsigned long take = m.s.bytes.size() - m.pos;
    if (take > n) take = n;
    if (!m.s.schedule.empty()) {
        // With 10 bytes, schedule {4, 0} and n = 8, the reads return 4, 6 and then 0.
        unsigned long limit = m.s.schedule[static_cast<unsigned long>(k) % m.s.schedule.size()];
        if (limit != 0 && take > limit) take = limit;
    }
    std::memcpy(buf, m.s.bytes.data() + m.pos, take);
    m.pos += take;
    return static_cast<long>(take);
}

bool write(Handle h, const void* buf, unsigned long n) {
    // Standard error is accepted but its text is dropped; any other handle fails.
    if (h == kStdout) fuzzplat::g_stdout.append(static_cast<const char*>(buf), n);
    return h == kStdout || h == kStderr;
}
void close(Handle) {}
bool give_back(Handle, unsigned long) { return false; }
int device_kind(Handle) { return 3; }
unsigned long read_console_line(unsigned char*, unsigned long) { return 0; }
void exit_process(int code) {
    if (fuzzplat::g_exit_jump == nullptr) std::abort();  // an end that no harness awaits
    // The code travels in a global because setjmp cannot return 0 after a jump, and 0 is a valid
    // exit code.
    fuzzplat::g_exit_code = code;
    std::longjmp(*fuzzplat::g_exit_jump, 1);
}
bool open_caller_environment(unsigned char**, unsigned*) { return false; }
unsigned long caller_variable_name(unsigned long, const unsigned char*, unsigned long, unsigned char*,
                                   unsigned long) { return 0; }
bool publish_caller_environment(const unsigned char*, unsigned, unsigned) { return false; }
bool unix_text_requested() { return false; }

}  // namespace plat
