// The caller's environment on POSIX systems: what platform/common/shell_environment.h
// asks of the layer, on the C library.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/common/shell_environment.h"

extern char** environ;

namespace plat {
namespace shell_environment {
namespace {

const char* g_result_path = nullptr;  // removed when a signal ends the program

constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGHUP, SIGTERM};

void on_ending_signal(int sig) {
    if (g_result_path != nullptr) unlink(g_result_path);
    signal(sig, SIG_DFL);
    raise(sig);  // delivered with its usual action once this handler returns
}

}  // namespace

char** inherited_entries() { return environ; }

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

void remove_result_file_on_signals(const char* path) {
    g_result_path = path;
    for (int sig : kEndingSignals) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = on_ending_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

}  // namespace shell_environment
}  // namespace plat
