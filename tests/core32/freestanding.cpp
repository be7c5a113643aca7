// The start of the 32-bit core tables: an i386 Linux program with no C library. It
// enters at _start, talks to the kernel through int 0x80, brings its own memory
// block functions, and gives the command library a platform of memory files.
#include "tests/core32/freestanding.h"

#include "lib/numbers.h"
#include "platform/platform.h"

namespace {

constexpr long kSysExit = 1;
constexpr long kSysWrite = 4;

// The kernel takes the call number in eax and the arguments in ebx, ecx and edx, and hands its
// result back in eax. The "memory" clobber makes the compiler finish its stores first, so a buffer
// passed by address is complete when the kernel reads it.
long sys3(long number, long a, long b, long c) {
    long r;
    asm volatile("int $0x80" : "=a"(r) : "a"(number), "b"(a), "c"(b), "d"(c) : "memory");
    return r;
}

// Raised in check alone, through which check_equal and check_text report too; it decides both the
// closing message and the exit code.
unsigned g_failures = 0;

// The pointers are borrowed, so name and bytes must outlive the last read. pos stays within
// 0..size, and a chunk of 0 sets no limit on a read.
struct MemoryFile {
    const char* name;
    const char* bytes;
    unsigned long size, pos, chunk;
};

MemoryFile g_files[4];  // 0: standard input; 1 to 3: opened by name

}  // namespace

extern "C" {

// The volatile destination keeps the compiler from turning this loop into a call of memcpy, which
// would be a call to itself without end.
void* memcpy(void* dst, const void* src, unsigned long n) {
    auto* d = static_cast<volatile unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    for (unsigned long i = 0; i < n; ++i) d[i] = s[i];
    return dst;
}

void* memchr(const void* p, int c, unsigned long n) {
    auto* q = static_cast<const unsigned char*>(p);
    for (unsigned long i = 0; i < n; ++i) {
        if (q[i] == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(q + i);
    }
    return nullptr;
}

void* memmove(void* dst, const void* src, unsigned long n) {
    auto* d = static_cast<volatile unsigned char*>(dst);
    auto* s = static_cast<const unsigned char*>(src);
    // Overlapping blocks are copied from the side where no source byte is overwritten before it is
    // read. Moving 3 bytes from offset 0 to offset 1 writes offsets 3, 2, 1; upward, the first
    // byte would be repeated.
    if (d < s) {
        for (unsigned long i = 0; i < n; ++i) d[i] = s[i];
    } else {
        for (unsigned long i = n; i > 0; --i) d[i - 1] = s[i - 1];
    }
    return dst;
}

void* memset(void* dst, int c, unsigned long n) {
    auto* d = static_cast<volatile unsigned char*>(dst);
    for (unsigned long i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(c);
    return dst;
}

int memcmp(const void* a, const void* b, unsigned long n) {
    auto* p = static_cast<const unsigned char*>(a);
    auto* q = static_cast<const unsigned char*>(b);
    for (unsigned long i = 0; i < n; ++i) {
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    }
    return 0;
}

// The kernel jumps here without a return address, so the stack is not aligned as after a call; the
// attribute realigns it. There is nothing to return to, hence the exit by system call.
[[noreturn]] __attribute__((force_align_arg_pointer)) void _start() {
    run_tables();
    if (g_failures == 0) say("all 32-bit core checks passed\n");
    // An exit status keeps only its low 8 bits, so 256 failures would read as 0, a success; the
    // cap at 100 prevents that.
    sys3(kSysExit, g_failures > 100 ? 100 : static_cast<long>(g_failures), 0, 0);
    __builtin_unreachable();
}

}  // extern "C"

void say(const char* s, unsigned long n) {
    sys3(kSysWrite, 1, reinterpret_cast<long>(s), static_cast<long>(n));
}

void say(const char* s) {
    unsigned long n = 0;
    while (s[n] != 0) ++n;
    say(s, n);
}

void say_number(long v) {
    Text255 t = int_to_text(v);
    say(reinterpret_cast<const char*>(t.ch), t.len);
}

void check(bool ok, const char* what) {
    if (ok) return;
    ++g_failures;
    say("FAILED: ");
    say(what);
    say("\n");
}

void check_equal(long got, long want, const char* what) {
    if (got == want) return;
    check(false, what);
    say("  got ");
    say_number(got);
    say(", want ");
    say_number(want);
    say("\n");
}

// The lengths are compared first, so neither text is read past its end. As want_len is given, want
// may hold zero bytes.
void check_text(const Text255& got, const char* want, unsigned long want_len, const char* what) {
    bool same = got.len == want_len;
    for (unsigned long i = 0; same && i < want_len; ++i) same = got.ch[i] == static_cast<unsigned char>(want[i]);
    check(same, what);
}

void set_stdin(const char* in, unsigned long n, unsigned long chunk) {
    g_files[0] = MemoryFile{"", in, n, 0, chunk};
}

// Slots fill in order and are not emptied, so a known name is met before the first free slot, and
// its file is replaced and rewound. There is room for three different names.
void set_file(const char* name, const char* bytes, unsigned long n, unsigned long chunk) {
    for (unsigned k = 1; k < 4; ++k) {
        if (g_files[k].name == nullptr || text_equal(text_from(g_files[k].name), name)) {
            g_files[k] = MemoryFile{name, bytes, n, 0, chunk};
            return;
        }
    }
}

// ---- The platform: memory files, and nothing that starts or ends anything -------------
namespace plat {

const char kHelpProgramName[] = "TxHelp";

void take_arguments(int, char**) {}
unsigned long raw_command_tail(unsigned char*, unsigned long) { return 0; }
unsigned long own_path(char*, unsigned long) { return 0; }
bool is_path_separator(char c) { return c == '/'; }
bool run_program(const char*, const char* const*, int) { return false; }

// The position belongs to the slot, not to the handle: opening a name again rewinds its earlier
// handle too.
Handle open_read(const unsigned char* name, unsigned long len) {
    for (Handle k = 1; k < 4; ++k) {
        if (g_files[k].name != nullptr &&
            text_equal(text_from_bytes(name, len), g_files[k].name)) {
            g_files[k].pos = 0;
            return k + 2;  // 3 to 5, as a real system would give them
        }
    }
    return kNoHandle;
}

// Gives the least of what is left, n and chunk. A file of 10 bytes with chunk 4 yields 4, 4, 2 and
// then 0, the end of the input; a slot that was not set has size 0 and ends at once.
long read(Handle h, void* buf, unsigned long n) {
    if (h != kStdin && (h < 3 || h > 5)) return -1;
    const Handle k = h == kStdin ? 0 : h - 2;
    MemoryFile& f = g_files[k];
    unsigned long take = f.size - f.pos;
    if (take > n) take = n;
    if (f.chunk != 0 && take > f.chunk) take = f.chunk;
    copy_bytes(static_cast<unsigned char*>(buf), reinterpret_cast<const unsigned char*>(f.bytes) + f.pos, take);
    f.pos += take;
    return static_cast<long>(take);
}

bool write(Handle h, const void* buf, unsigned long n) {
    if (h != kStdout && h != kStderr) return false;
    say(static_cast<const char*>(buf), n);
    return true;
}

void close(Handle) {}
bool give_back(Handle, unsigned long) { return false; }
// The Windows layer also answers 3 for disk files and pipes, so here each handle counts as a file.
int device_kind(Handle) { return 3; }
unsigned long read_console_line(unsigned char*, unsigned long) { return 0; }

void exit_process(int code) {
    sys3(kSysExit, code, 0, 0);
    __builtin_unreachable();
}

bool open_caller_environment(unsigned char**, unsigned*) { return false; }
unsigned long caller_variable_name(unsigned long, const unsigned char*, unsigned long, unsigned char*,
                                   unsigned long) { return 0; }
bool publish_caller_environment(const unsigned char*, unsigned, unsigned) { return false; }
bool unix_text_requested() { return false; }

}  // namespace plat
