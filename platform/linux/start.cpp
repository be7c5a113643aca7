// The start of a program without the C library: the kernel's entry point, which finds
// the arguments and the environment on the initial stack and runs main, and the few
// system-call helpers that the rest of the layer shares.
//
// At the entry the stack holds the argument count, the argument pointers and a null
// pointer, then the environment pointers and a null pointer.
#include "platform/linux/syscalls.h"

int main(int argc, char** argv);

// The stack is aligned to 16 bytes for the call, as the calling convention wants it.
asm(R"(
    .text
    .globl _start
    .type _start, @function
_start:
    xor %ebp, %ebp
    mov %rsp, %rdi
    and $-16, %rsp
    call tx_start
    hlt
    .size _start, . - _start

    .globl tx_signal_return
    .hidden tx_signal_return
    .type tx_signal_return, @function
    .align 16
tx_signal_return:
    mov $15, %eax
    syscall
    hlt
    .size tx_signal_return, . - tx_signal_return
)");

extern "C" void tx_signal_return();

namespace sys {

char** environment = nullptr;

long open(const char* path, long flags, long mode) {
    long fd;
    do {
        fd = call3(kOpen, arg(path), flags, mode);
    } while (fd == -kEINTR);
    return fd;
}

bool set_action(int sig, unsigned long handler, unsigned long mask, SigAction* old) {
    SigAction sa{handler, kSA_RESTORER, reinterpret_cast<unsigned long>(&tx_signal_return), mask};
    return call4(kRtSigaction, sig, arg(&sa), arg(old), sizeof sa.mask) == 0;
}

bool restore_action(int sig, const SigAction& action) {
    return call4(kRtSigaction, sig, arg(&action), 0, sizeof action.mask) == 0;
}

void raise(int sig) {
    call2(kKill, call0(kGetpid), sig);
}

void exit(int code) {
    for (;;) call1(kExitGroup, code);
}

}  // namespace sys

extern "C" [[noreturn, gnu::used]] void tx_start(long* stack) {
    int argc = static_cast<int>(stack[0]);
    char** argv = reinterpret_cast<char**>(stack + 1);
    sys::environment = argv + argc + 1;
    sys::exit(main(argc, argv));
}
