// The operating-system layer for Linux on its system calls, without the C library:
// the arguments, the standard handles and files, the device kind, the own path, and
// the start of the help program. The console's line editor is in console.cpp, the
// caller's environment in environment.cpp, the entry point in start.cpp.
#include "platform/common/handles.h"
#include "platform/linux/syscalls.h"
#include "platform/platform.h"

// Starts path with argv and envp in a child that shares this process's memory until
// it runs the program, after closing each standard handle whose bit (1 << handle) is
// set in closed. Returns the child's id, or minus the error number when there is no
// child; when the program could not be run the child ends at once and leaves minus
// the error number in *exec_error. The child touches no stack: it makes only system
// calls, from registers.
extern "C" long tx_vfork_exec(const char* path, char* const* argv, char* const* envp,
                              unsigned closed, long* exec_error);
asm(R"(
    .text
    .globl tx_vfork_exec
    .hidden tx_vfork_exec
    .type tx_vfork_exec, @function
tx_vfork_exec:
    push %rbx
    push %r12
    push %r13
    push %r14
    push %r15
    mov %rdi, %rbx
    mov %rsi, %r12
    mov %rdx, %r13
    mov %ecx, %r14d
    mov %r8, %r15
    mov $58, %eax
    syscall
    test %rax, %rax
    jnz 9f
    test $1, %r14b
    jz 1f
    mov $0, %edi
    mov $3, %eax
    syscall
1:  test $2, %r14b
    jz 2f
    mov $1, %edi
    mov $3, %eax
    syscall
2:  test $4, %r14b
    jz 3f
    mov $2, %edi
    mov $3, %eax
    syscall
3:  mov %rbx, %rdi
    mov %r12, %rsi
    mov %r13, %rdx
    mov $59, %eax
    syscall
    mov %rax, (%r15)
    mov $127, %edi
    mov $60, %eax
    syscall
    hlt
9:  pop %r15
    pop %r14
    pop %r13
    pop %r12
    pop %rbx
    ret
    .size tx_vfork_exec, . - tx_vfork_exec
)");

namespace plat {

const char kHelpProgramName[] = "TxHelp";

namespace {
int g_argc = 0;
char** g_argv = nullptr;

// A standard handle closed at the start is held by the null device (handles.h).
void hold_closed_standard_handles() {
    for (int h = kStdin; h <= kStderr; ++h) {
        if (sys::call2(sys::kFcntl, h, sys::kF_GETFD) != -sys::kEBADF) continue;
        mark_closed_standard(h);
        // The lowest free number is h itself, as the lower ones are open by now.
        long fd = sys::open("/dev/null", h == kStdin ? sys::kO_RDONLY : sys::kO_WRONLY);
        if (fd >= 0 && fd != h) {
            sys::call2(sys::kDup2, fd, h);
            sys::call1(sys::kClose, fd);
        }
    }
}

// Moves a handle onto a number above the standard handles' and closes the old one.
long above_standard(long fd) {
    if (fd > kStderr) return fd;
    long moved = sys::call3(sys::kFcntl, fd, sys::kF_DUPFD_CLOEXEC, kStderr + 1);
    sys::call1(sys::kClose, fd);
    return moved;
}
}  // namespace

void take_arguments(int argc, char** argv) {
    hold_closed_standard_handles();
    g_argc = argc;
    g_argv = argv;
    // A closed pipe on standard output, and a file grown to the file-size limit, are
    // write failures, not a silent death.
    sys::set_action(sys::kSIGPIPE, sys::kSIG_IGN, 0, nullptr);
    sys::set_action(sys::kSIGXFSZ, sys::kSIG_IGN, 0, nullptr);
}

unsigned long raw_command_tail(unsigned char* buf, unsigned long cap) {
    unsigned long n = 0;
    for (int i = 1; i < g_argc && n < cap; ++i) {
        if (i > 1) buf[n++] = ' ';
        for (const char* p = g_argv[i]; *p != 0 && n < cap; ++p) {
            buf[n++] = static_cast<unsigned char>(*p);
        }
    }
    return n;
}

unsigned long own_path(char* buf, unsigned long cap) {
    long n = sys::call3(sys::kReadlink, sys::arg("/proc/self/exe"), sys::arg(buf),
                        static_cast<long>(cap));
    if (n > 0 && static_cast<unsigned long>(n) < cap) return static_cast<unsigned long>(n);
    unsigned long k = 0;
    if (g_argc > 0 && g_argv[0] != nullptr) {
        for (const char* p = g_argv[0]; *p != 0 && k < cap; ++p) buf[k++] = *p;
    }
    return k;
}

bool is_path_separator(char c) {
    return c == '/';
}

bool run_program(const char* path, const char* const* args, int arg_count) {
    char* argv[8];
    if (arg_count > 6) return false;
    argv[0] = const_cast<char*>(path);
    for (int i = 0; i < arg_count; ++i) argv[i + 1] = const_cast<char*>(args[i]);
    argv[arg_count + 1] = nullptr;
    // A standard handle that was closed for this program is closed for the other one.
    unsigned closed = 0;
    for (int h = kStdin; h <= kStderr; ++h) {
        if (is_closed_standard(h)) closed |= 1u << h;
    }
    long exec_error = 0;
    long pid = tx_vfork_exec(path, argv, sys::environment, closed, &exec_error);
    if (pid < 0) return false;
    int status;
    long r;
    do {
        r = sys::call4(sys::kWait4, pid, sys::arg(&status), 0, 0);
    } while (r == -sys::kEINTR);
    return r == pid && exec_error == 0;
}

Handle open_read(const unsigned char* name, unsigned long len) {
    char path[4096];
    if (!copy_file_name(path, sizeof path, name, len)) return kNoHandle;
    long fd = sys::open(path, sys::kO_RDONLY | sys::kO_CLOEXEC);
    if (fd < 0) return kNoHandle;
    // A directory cannot be read as a text file; it is refused here, not at the first read.
    sys::Stat st;
    if (sys::call2(sys::kFstat, fd, sys::arg(&st)) != 0 ||
        (st.mode & sys::kS_IFMT) == sys::kS_IFDIR) {
        sys::call1(sys::kClose, fd);
        return kNoHandle;
    }
    // Never a standard handle's number, even where the null device could not hold it.
    fd = above_standard(fd);
    return fd < 0 ? kNoHandle : static_cast<Handle>(fd);
}

long read(Handle h, void* buf, unsigned long n) {
    if (is_closed_standard(h)) return -1;
    for (;;) {
        long r = sys::call3(sys::kRead, h, sys::arg(buf), static_cast<long>(n));
        if (r >= 0) return r;
        if (r != -sys::kEINTR) return -1;
    }
}

bool write(Handle h, const void* buf, unsigned long n) {
    if (is_closed_standard(h)) return false;
    const char* p = static_cast<const char*>(buf);
    while (n > 0) {
        long r = sys::call3(sys::kWrite, h, sys::arg(p), static_cast<long>(n));
        if (r < 0) {
            if (r == -sys::kEINTR) continue;
            return false;
        }
        p += r;
        n -= static_cast<unsigned long>(r);
    }
    return true;
}

void close(Handle h) {
    sys::call1(sys::kClose, h);
}

bool give_back(Handle h, unsigned long n) {
    if (is_closed_standard(h)) return false;
    return sys::call3(sys::kLseek, h, -static_cast<long>(n), sys::kSEEK_CUR) >= 0;
}

// From a pipe the byte is copied into a pipe of the program's own by tee, which leaves
// it in h; a socket shows it to recvmsg without giving it away.
bool peek_byte(Handle h, unsigned char* byte) {
    if (is_closed_standard(h)) return false;
    int ends[2];
    if (sys::call2(sys::kPipe2, sys::arg(ends), sys::kO_CLOEXEC) != 0) return false;
    long n;
    do {
        n = sys::call4(sys::kTee, h, ends[1], 1, 0);
    } while (n == -sys::kEINTR);
    bool seen = n == 1 && sys::call3(sys::kRead, ends[0], sys::arg(byte), 1) == 1;
    sys::call1(sys::kClose, ends[0]);
    sys::call1(sys::kClose, ends[1]);
    if (n < 0) {
        sys::IoVec piece = {byte, 1};
        sys::MsgHdr message = {nullptr, 0, &piece, 1, nullptr, 0, 0};
        do {
            n = sys::call3(sys::kRecvmsg, h, sys::arg(&message), sys::kMSG_PEEK);
        } while (n == -sys::kEINTR);
        seen = n == 1;
    }
    return seen;
}

int device_kind(Handle h) {
    sys::Stat st;
    if (is_closed_standard(h) || sys::call2(sys::kFstat, h, sys::arg(&st)) != 0) return 5;
    if ((st.mode & sys::kS_IFMT) != sys::kS_IFCHR) return 3;
    sys::Termios modes;
    if (sys::call3(sys::kIoctl, h, sys::kTCGETS, sys::arg(&modes)) == 0) return 0;
    sys::Stat null_st;
    if (sys::call2(sys::kStat, sys::arg("/dev/null"), sys::arg(&null_st)) == 0 &&
        st.rdev == null_st.rdev) {
        return 1;
    }
    return 4;
}

// read_console_line: console.cpp.

void exit_process(int code) {
    sys::exit(code);
}

// The first TX_TEXT entry of the environment decides, as getenv would find it.
bool unix_text_requested() {
    static constexpr char kName[] = "TX_TEXT=";
    for (char** e = sys::environment; e != nullptr && *e != nullptr; ++e) {
        const char* v = *e;
        unsigned i = 0;
        while (kName[i] != 0 && v[i] == kName[i]) ++i;
        if (kName[i] != 0) continue;
        v += i;
        return v[0] == 'u' && v[1] == 'n' && v[2] == 'i' && v[3] == 'x' && v[4] == 0;
    }
    return false;
}

}  // namespace plat
