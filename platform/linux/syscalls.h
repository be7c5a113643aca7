// The Linux system calls the layer makes, on x86-64, with the kernel's own numbers,
// flags and records: no C library stands between the programs and the kernel.
//
// Each call returns what the kernel returns: a count or a handle, or minus the error
// number (-kEINTR, -kEBADF, ...) on failure.
//
//   long n = sys::call3(sys::kRead, 0, reinterpret_cast<long>(buf), sizeof buf);
#pragma once

#if !defined(__x86_64__)
#error "platform/linux is written for x86-64; build platform/posix elsewhere"
#endif

namespace sys {

// System call numbers.
constexpr long kRead = 0;
constexpr long kWrite = 1;
constexpr long kOpen = 2;
constexpr long kClose = 3;
constexpr long kStat = 4;
constexpr long kFstat = 5;
constexpr long kPoll = 7;
constexpr long kLseek = 8;
constexpr long kRtSigaction = 13;
constexpr long kRtSigreturn = 15;
constexpr long kIoctl = 16;
constexpr long kDup2 = 33;
constexpr long kGetpid = 39;
constexpr long kVfork = 58;
constexpr long kExecve = 59;
constexpr long kExit = 60;
constexpr long kWait4 = 61;
constexpr long kKill = 62;
constexpr long kFcntl = 72;
constexpr long kUnlink = 87;
constexpr long kReadlink = 89;
constexpr long kExitGroup = 231;
constexpr long kTee = 276;
constexpr long kRecvmsg = 47;
constexpr long kPipe2 = 293;

// Error numbers.
constexpr long kEINTR = 4;
constexpr long kEBADF = 9;

// open flags.
constexpr long kO_RDONLY = 0;
constexpr long kO_WRONLY = 1;
constexpr long kO_NOCTTY = 0400;
constexpr long kO_APPEND = 02000;
constexpr long kO_NONBLOCK = 04000;
constexpr long kO_NOFOLLOW = 0400000;
constexpr long kO_CLOEXEC = 02000000;

// fcntl commands.
constexpr long kF_GETFD = 1;
constexpr long kF_DUPFD_CLOEXEC = 1030;

constexpr long kSEEK_CUR = 1;

// File kinds in st_mode.
constexpr unsigned kS_IFMT = 0170000;
constexpr unsigned kS_IFDIR = 0040000;
constexpr unsigned kS_IFCHR = 0020000;
constexpr unsigned kS_IFREG = 0100000;

// The kernel's struct stat on x86-64.
struct Stat {
    unsigned long dev;
    unsigned long ino;
    unsigned long nlink;
    unsigned mode;
    unsigned uid;
    unsigned gid;
    unsigned pad0;
    unsigned long rdev;
    long size;
    long blksize;
    long blocks;
    unsigned long times[6];
    long unused[3];
};
static_assert(sizeof(Stat) == 144);

// The terminal's modes as the kernel's TCGETS and TCSETS carry them.
constexpr long kTCGETS = 0x5401;
constexpr long kTCSETS = 0x5402;
constexpr unsigned kICANON = 0000002;
constexpr unsigned kECHO = 0000010;
constexpr unsigned kIEXTEN = 0100000;
constexpr unsigned kVTIME = 5;
constexpr unsigned kVMIN = 6;
constexpr unsigned kVSUSP = 10;
struct Termios {
    unsigned iflag;
    unsigned oflag;
    unsigned cflag;
    unsigned lflag;
    unsigned char line;
    unsigned char cc[19];
};
static_assert(sizeof(Termios) == 36);

// Signals and the kernel's struct sigaction (the mask is one 64-bit word).
constexpr int kSIGHUP = 1;
constexpr int kSIGINT = 2;
constexpr int kSIGQUIT = 3;
constexpr int kSIGPIPE = 13;
constexpr int kSIGTERM = 15;
constexpr int kSIGCHLD = 17;
constexpr int kSIGXFSZ = 25;
constexpr unsigned long kSA_RESTORER = 0x04000000;
constexpr unsigned long kSIG_DFL = 0;
constexpr unsigned long kSIG_IGN = 1;
struct SigAction {
    unsigned long handler;
    unsigned long flags;
    unsigned long restorer;
    unsigned long mask;
};
constexpr unsigned long signal_bit(int sig) {
    return 1ul << (sig - 1);
}

struct PollFd {
    int fd;
    short events;
    short revents;
};
constexpr short kPOLLIN = 1;

// A message of recvmsg with one piece of memory, no address and no control data.
struct IoVec {
    void* base;
    unsigned long len;
};
struct MsgHdr {
    void* name;
    unsigned name_len;
    IoVec* iov;
    unsigned long iov_len;
    void* control;
    unsigned long control_len;
    int flags;
};
constexpr long kMSG_PEEK = 2;

inline long call0(long n) {
    long r;
    asm volatile("syscall" : "=a"(r) : "a"(n) : "rcx", "r11", "memory");
    return r;
}

inline long call1(long n, long a) {
    long r;
    asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a) : "rcx", "r11", "memory");
    return r;
}

inline long call2(long n, long a, long b) {
    long r;
    asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b) : "rcx", "r11", "memory");
    return r;
}

inline long call3(long n, long a, long b, long c) {
    long r;
    asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return r;
}

inline long call4(long n, long a, long b, long c, long d) {
    long r;
    register long r10 asm("r10") = d;
    asm volatile("syscall"
                 : "=a"(r)
                 : "a"(n), "D"(a), "S"(b), "d"(c), "r"(r10)
                 : "rcx", "r11", "memory");
    return r;
}

template <typename T>
inline long arg(T* p) {
    return reinterpret_cast<long>(p);
}

// Opens path with flags (and the mode of a new file), again after an interruption.
long open(const char* path, long flags, long mode = 0);

// Installs the action of sig (handler, or kSIG_DFL / kSIG_IGN) with mask blocked while
// it runs, and keeps the old one in *old when old is not null; false on failure.
bool set_action(int sig, unsigned long handler, unsigned long mask, SigAction* old);
bool restore_action(int sig, const SigAction& action);

// Sends sig to this process.
void raise(int sig);

[[noreturn]] void exit(int code);

// The environment the process was started with (an array ended by a null pointer).
extern char** environment;

}  // namespace sys
