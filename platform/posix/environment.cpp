// The caller's environment on POSIX systems.
//
// A program cannot write its parent shell's variables, so the shell function of
// txassign.sh does it for TxAssign: it creates a private empty file, names it in
// TXASSIGN_RESULT_FILE for the program alone, and sources the file once the program
// has ended. The area the program works on is its own inherited environment, the
// caller's exported variables, without that one entry. Every publish appends, for
// each variable whose value changed, an assignment in shell syntax
// (platform/common/shell_script.h). A signal that ends the
// program (Ctrl-C at a prompt) removes the file first: the shell that runs the script
// usually ends at the same signal and could not remove it any more.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/entries.h"
#include "platform/common/shell_script.h"
#include "platform/platform.h"

extern char** environ;

namespace plat {
namespace {

constexpr char kResultFileVariable[] = "TXASSIGN_RESULT_FILE";
constexpr unsigned kAreaMax = 65535;  // sizes are 16-bit counts

unsigned char g_area[kAreaMax];
unsigned char g_published[kAreaMax];  // the area as the caller knows it
unsigned g_size = 0;
int g_result_fd = -1;
const char* g_result_path = nullptr;

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

void on_ending_signal(int sig) {
    if (g_result_path != nullptr) unlink(g_result_path);
    signal(sig, SIG_DFL);
    raise(sig);  // delivered with its usual action once this handler returns
}

void remove_result_file_on_signals() {
    for (int sig : kEndingSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = on_ending_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// The length of the name of entry e (the bytes before its "="), or -1 without "=".
long name_length(const char* e) {
    for (long k = 0; e[k] != 0; ++k) {
        if (e[k] == '=') return k;
    }
    return -1;
}

bool is_result_file_entry(const char* e) {
    unsigned long k = 0;
    for (; kResultFileVariable[k] != 0; ++k) {
        if (e[k] != kResultFileVariable[k]) return false;
    }
    return e[k] == '=';
}

const char* result_file_name() {
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        if (is_result_file_entry(*e)) return *e + sizeof kResultFileVariable;
    }
    return nullptr;
}

// Opens the file the shell function made: it must exist already and be a regular
// file that is not reached through a symbolic link.
int open_result_file(const char* path) {
    int fd;
    do {
        fd = open(path, O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // Never a standard handle's number: the assignments must not mix with a prompt or
    // an error report.
    if (fd <= 2) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
        ::close(fd);
        if (moved < 0) return -1;
        fd = moved;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool open_caller_environment(unsigned char** area, unsigned* size) {
    const char* path = result_file_name();
    if (path == nullptr || *path == 0) return false;
    unsigned n = 0;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        long name_len = name_length(*e);
        if (name_len < 0 || is_result_file_entry(*e)) continue;
        for (const char* p = *e;; ++p) {
            if (n + 1 >= kAreaMax) return false;  // room for this byte and the list's end
            g_area[n++] = static_cast<unsigned char>(*p);
            if (*p == 0) break;
        }
    }
    g_area[n++] = 0;
    g_result_fd = open_result_file(path);
    if (g_result_fd < 0) return false;
    g_result_path = path;
    remove_result_file_on_signals();
    for (unsigned k = 0; k < n; ++k) g_published[k] = g_area[k];
    g_size = n;
    *area = g_area;
    *size = n;
    return true;
}

// Names are bytes here, compared as the core compares them.
unsigned long caller_variable_name(unsigned long, const unsigned char* name, unsigned long len,
                                   unsigned char* key, unsigned long cap) {
    const unsigned long n = len < cap ? len : cap;
    for (unsigned long k = 0; k < n; ++k) key[k] = name[k];
    return n;
}

// A value whose bytes read as before is the same value: stored is not needed.
bool publish_caller_environment(const unsigned char* area, unsigned size, unsigned) {
    if (g_result_fd < 0 || size != g_size) return false;
    ShellScript script(g_result_fd);
    walk_entries(
        area, g_published, size, [&](unsigned i, unsigned, unsigned now, unsigned, bool changed) {
            unsigned name_len = 0;
            while (name_len < now && area[i + name_len] != '=') ++name_len;
            if (changed && name_len < now && is_shell_name(&area[i], name_len)) {
                script.assignment(&area[i], name_len, &area[i + name_len + 1], now - name_len - 1);
            }
        });
    script.flush();
    for (unsigned k = 0; k < size; ++k) g_published[k] = area[k];
    return !script.failed;
}

}  // namespace plat
