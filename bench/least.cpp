// The least a program costs on Linux, the yardstick of the start-up table: a static
// x86-64 program without the C library that copies its input to its output and
// exits. Not part of the suite; bench/run.sh builds and times it.
namespace {

long call3(long n, long a, long b, long c) {
    long r;
    asm volatile("syscall" : "=a"(r) : "a"(n), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return r;
}

char buf[4096];

}  // namespace

extern "C" [[noreturn, gnu::used]] void least_main() {
    long n;
    while ((n = call3(0, 0, reinterpret_cast<long>(buf), sizeof buf)) > 0) {
        call3(1, 1, reinterpret_cast<long>(buf), n);
    }
    for (;;) call3(231, 0, 0, 0);
}

asm(R"(
    .text
    .globl _start
_start:
    and $-16, %rsp
    call least_main
)");
