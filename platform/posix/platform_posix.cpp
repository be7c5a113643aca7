// The operating-system layer for Linux and other POSIX systems.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/common/handles.h"
#include "platform/platform.h"

extern char** environ;

namespace plat {

const char kHelpProgramName[] = "TxHelp";

namespace {
int g_argc = 0;
char** g_argv = nullptr;

// A standard handle closed at the start is held by the null device (handles.h).
void hold_closed_standard_handles() {
    for (int h = kStdin; h <= kStderr; ++h) {
        if (fcntl(h, F_GETFD) != -1 || errno != EBADF) continue;
        mark_closed_standard(h);
        // The lowest free number is h itself, as the lower ones are open by now.
        int fd;
        do {
            fd = open("/dev/null", h == kStdin ? O_RDONLY : O_WRONLY);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0 && fd != h) {
            dup2(fd, h);
            ::close(fd);
        }
    }
}
}  // namespace

void take_arguments(int argc, char** argv) {
    hold_closed_standard_handles();
    g_argc = argc;
    g_argv = argv;
    // A closed pipe on standard output, and a file grown to the file-size limit, are
    // write failures, not a silent death.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

unsigned long raw_command_tail(unsigned char* buf, unsigned long cap) {
    unsigned long n = 0;
    for (int i = 1; i < g_argc && n < cap; ++i) {
        if (i > 1) buf[n++] = ' ';
        for (const char* p = g_argv[i]; *p != 0 && n < cap; ++p) buf[n++] = static_cast<unsigned char>(*p);
    }
    return n;
}

unsigned long own_path(char* buf, unsigned long cap) {
    ssize_t n = readlink("/proc/self/exe", buf, cap);
    if (n > 0 && static_cast<unsigned long>(n) < cap) return static_cast<unsigned long>(n);
    unsigned long k = 0;
    if (g_argc > 0 && g_argv[0] != nullptr) {
        for (const char* p = g_argv[0]; *p != 0 && k < cap; ++p) buf[k++] = *p;
    }
    return k;
}

bool is_path_separator(char c) { return c == '/'; }

bool run_program(const char* path, const char* const* args, int arg_count) {
    char* argv[8];
    if (arg_count > 6) return false;
    argv[0] = const_cast<char*>(path);
    for (int i = 0; i < arg_count; ++i) argv[i + 1] = const_cast<char*>(args[i]);
    argv[arg_count + 1] = nullptr;
    // A standard handle that was closed for this program is closed for the other one.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    for (int h = kStdin; h <= kStderr; ++h) {
        if (is_closed_standard(h)) posix_spawn_file_actions_addclose(&actions, h);
    }
    pid_t pid;
    int started = posix_spawn(&pid, path, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

Handle open_read(const unsigned char* name, unsigned long len) {
    char path[4096];
    if (!copy_file_name(path, sizeof path, name, len)) return kNoHandle;
    int fd;
    do {
        fd = open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoHandle;
    // A directory cannot be read as a text file; it is refused here, not at the first read.
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return kNoHandle;
    }
    // Never a standard handle's number, even where the null device could not hold it.
    if (fd <= kStderr) {
        int moved = fcntl(fd, F_DUPFD_CLOEXEC, kStderr + 1);
        ::close(fd);
        if (moved < 0) return kNoHandle;
        fd = moved;
    }
    return fd;
}

long read(Handle h, void* buf, unsigned long n) {
    if (is_closed_standard(h)) return -1;
    for (;;) {
        ssize_t r = ::read(h, buf, n);
        if (r >= 0) return static_cast<long>(r);
        if (errno != EINTR) return -1;
    }
}

bool write(Handle h, const void* buf, unsigned long n) {
    if (is_closed_standard(h)) return false;
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        ssize_t r = ::write(h, p, n);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += r;
        n -= static_cast<unsigned long>(r);
    }
    return true;
}

void close(Handle h) { ::close(h); }

bool give_back(Handle h, unsigned long n) {
    if (is_closed_standard(h)) return false;
    return lseek(h, -static_cast<off_t>(n), SEEK_CUR) != static_cast<off_t>(-1);
}

// On Linux the byte of a pipe is copied into a pipe of the program's own by tee, which
// leaves it in h (other systems cannot look into a pipe); a socket shows it to recv
// without giving it away.
bool peek_byte(Handle h, unsigned char* byte) {
    if (is_closed_standard(h)) return false;
    ssize_t n = -1;
#if defined(__linux__)
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    do {
        n = tee(h, ends[1], 1, 0);
    } while (n < 0 && errno == EINTR);
    const bool seen = n == 1 && ::read(ends[0], byte, 1) == 1;
    ::close(ends[0]);
    ::close(ends[1]);
    if (n >= 0) return seen;
#endif
    do {
        n = recv(h, byte, 1, MSG_PEEK);
    } while (n < 0 && errno == EINTR);
    return n == 1;
}

int device_kind(Handle h) {
    struct stat st;
    if (is_closed_standard(h) || fstat(h, &st) != 0) return 5;
    if (!S_ISCHR(st.st_mode)) return 3;
    if (isatty(h)) return 0;
    struct stat null_st;
    if (stat("/dev/null", &null_st) == 0 && st.st_rdev == null_st.st_rdev) return 1;
    return 4;
}

// read_console_line: console.cpp.

void exit_process(int code) { _exit(code); }

bool unix_text_requested() {
    const char* v = getenv("TX_TEXT");
    if (v == nullptr) return false;
    const char want[] = "unix";
    unsigned i = 0;
    for (; want[i] != 0; ++i) {
        if (v[i] != want[i]) return false;
    }
    return v[i] == 0;
}

}  // namespace plat
