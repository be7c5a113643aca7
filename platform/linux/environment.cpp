// The caller's environment on Linux: what platform/common/shell_environment.h asks
// of the layer, on the system calls.
#include "platform/common/shell_environment.h"
#include "platform/linux/syscalls.h"

namespace plat {
namespace shell_environment {
namespace {

const char* g_result_path = nullptr;  // removed when a signal ends the program

constexpr int kEndingSignals[] = {sys::kSIGINT, sys::kSIGQUIT, sys::kSIGHUP, sys::kSIGTERM};

void on_ending_signal(int sig) {
    if (g_result_path != nullptr) sys::call1(sys::kUnlink, sys::arg(g_result_path));
    sys::set_action(sig, sys::kSIG_DFL, 0, nullptr);
    sys::raise(sig);  // delivered with its usual action once this handler returns
}

}  // namespace

char** inherited_entries() { return sys::environment; }

int open_result_file(const char* path) {
    long fd = sys::open(path, sys::kO_WRONLY | sys::kO_APPEND | sys::kO_NOFOLLOW |
                                  sys::kO_NONBLOCK | sys::kO_CLOEXEC | sys::kO_NOCTTY);
    if (fd < 0) return -1;
    // Never a standard handle's number: the assignments must not mix with a prompt or
    // an error report.
    if (fd <= 2) {
        long moved = sys::call3(sys::kFcntl, fd, sys::kF_DUPFD_CLOEXEC, 3);
        sys::call1(sys::kClose, fd);
        if (moved < 0) return -1;
        fd = moved;
    }
    sys::Stat st;
    if (sys::call2(sys::kFstat, fd, sys::arg(&st)) != 0 ||
        (st.mode & sys::kS_IFMT) != sys::kS_IFREG) {
        sys::call1(sys::kClose, fd);
        return -1;
    }
    return static_cast<int>(fd);
}

void remove_result_file_on_signals(const char* path) {
    g_result_path = path;
    for (int sig : kEndingSignals) {
        sys::SigAction old;
        if (sys::call4(sys::kRtSigaction, sig, 0, sys::arg(&old), sizeof old.mask) != 0 ||
            old.handler == sys::kSIG_IGN) {
            continue;
        }
        sys::set_action(sig, reinterpret_cast<unsigned long>(&on_ending_signal), 0, nullptr);
    }
}

}  // namespace shell_environment
}  // namespace plat
