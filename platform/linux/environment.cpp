// The caller's environment on Linux.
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
#include "platform/common/entries.h"
#include "platform/common/shell_script.h"
#include "platform/linux/syscalls.h"
#include "platform/platform.h"

namespace plat {
namespace {

constexpr char kResultFileVariable[] = "TXASSIGN_RESULT_FILE";
constexpr unsigned kAreaMax = 65535;  // sizes are 16-bit counts

unsigned char g_area[kAreaMax];
unsigned char g_published[kAreaMax];  // the area as the caller knows it
unsigned g_size = 0;
int g_result_fd = -1;
const char* g_result_path = nullptr;

constexpr int kEndingSignals[] = {sys::kSIGINT, sys::kSIGQUIT, sys::kSIGHUP, sys::kSIGTERM};

void on_ending_signal(int sig) {
    if (g_result_path != nullptr) sys::call1(sys::kUnlink, sys::arg(g_result_path));
    sys::set_action(sig, sys::kSIG_DFL, 0, nullptr);
    sys::raise(sig);  // delivered with its usual action once this handler returns
}

void remove_result_file_on_signals() {
    for (int sig : kEndingSignals) {
        sys::SigAction old;
        if (sys::call4(sys::kRtSigaction, sig, 0, sys::arg(&old), sizeof old.mask) != 0 ||
            old.handler == sys::kSIG_IGN) {
            continue;
        }
        sys::set_action(sig, reinterpret_cast<unsigned long>(&on_ending_signal), 0, nullptr);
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
    for (char** e = sys::environment; e != nullptr && *e != nullptr; ++e) {
        if (is_result_file_entry(*e)) return *e + sizeof kResultFileVariable;
    }
    return nullptr;
}

// Opens the file the shell function made: it must exist already and be a regular
// file that is not reached through a symbolic link.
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

}  // namespace

bool open_caller_environment(unsigned char** area, unsigned* size) {
    const char* path = result_file_name();
    if (path == nullptr || *path == 0) return false;
    unsigned n = 0;
    for (char** e = sys::environment; e != nullptr && *e != nullptr; ++e) {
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
