// The operating-system layer for DOS, in real mode, through the DOS services of
// INT 21h. The program is one 64 KiB segment that starts with its process record
// (CS = DS = ES = SS), so every near pointer is an offset into it; far memory is
// reached through FS in far.h.
//
// Divisions: command tail and own path; handles and files; device information and
// the console's line input; starting the help program; the end of the process.
// The caller's environment is in environment.cpp. New code goes into the division
// it belongs to.
#include "platform/common/handles.h"
#include "platform/dos/far.h"
#include "platform/platform.h"

// The process record at offset 0 of the program's segment (the linker sets __psp = 0).
extern "C" unsigned char __psp[256];
// In crt0.S: EXEC 4B00h with every register saved; DOS's error code or 0.
extern "C" int dos_exec(const char* path, const void* parameter_block);

namespace plat {

const char kHelpProgramName[] = "TXHELP.EXE";

namespace {

constexpr unsigned kTailOffset = 0x80;  // length byte, then the text and a CR
constexpr unsigned kTailMax = 126;
constexpr unsigned kEnvironmentField = 0x2C;
constexpr unsigned kEnvironmentMax = 0x8000;  // an environment holds at most 32 KiB

unsigned char g_tail[kTailMax];
unsigned g_tail_len = 0;

// The DOS call AH = function with the given registers; false when DOS sets CF.
struct Regs {
    unsigned short ax, bx, cx, dx;
};

bool dos_call(Regs& r) {
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(failed)
                 :
                 : "memory", "cc", "si", "di");
    return !failed;
}

// The near offset of p, as DOS takes it in DX.
unsigned short offset_of(const void* p) {
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

// An open gives the lowest free handle, so a closed standard handle is filled, lowest
// first, by opening the null device (handles.h).
void hold_closed_standard_handles() {
    static const char kNull[] = "NUL";
    for (int h = kStdin; h <= kStderr; ++h) {
        Regs info{0x4400, static_cast<unsigned short>(h), 0, 0};
        if (dos_call(info)) continue;
        mark_closed_standard(h);
        Regs open{static_cast<unsigned short>(h == kStdin ? 0x3D00 : 0x3D01), 0, 0,
                  offset_of(kNull)};
        if (!dos_call(open) || open.ax == h) continue;
        const unsigned short got = open.ax;
        Regs dup{0x4600, got, static_cast<unsigned short>(h), 0};  // force it onto h
        dos_call(dup);
        Regs shut{0x3E00, got, 0, 0};
        dos_call(shut);
    }
}

}  // namespace

// ---- Command tail and own path ----------------------------------------------------

void take_arguments(int, char**) {
    // The tail is also the first disk transfer area: copy it before any file call.
    unsigned n = __psp[kTailOffset];
    if (n > kTailMax) n = kTailMax;
    for (unsigned i = 0; i < n; ++i) g_tail[i] = __psp[kTailOffset + 1 + i];
    g_tail_len = n;
    hold_closed_standard_handles();
}

unsigned long raw_command_tail(unsigned char* buf, unsigned long cap) {
    unsigned long n = g_tail_len < cap ? g_tail_len : cap;
    for (unsigned long i = 0; i < n; ++i) buf[i] = g_tail[i];
    return n;
}

// The environment ends with an empty entry, a word count (1) and the program's path.
unsigned long own_path(char* buf, unsigned long cap) {
    const unsigned short env =
        static_cast<unsigned short>(__psp[kEnvironmentField] | __psp[kEnvironmentField + 1] << 8);
    // Skip the entries up to the empty one that ends the list.
    unsigned off = 0;
    while (off < kEnvironmentMax && far_byte(env, static_cast<unsigned short>(off)) != 0) {
        while (off < kEnvironmentMax && far_byte(env, static_cast<unsigned short>(off)) != 0) ++off;
        ++off;  // the entry's zero byte
    }
    if (off >= kEnvironmentMax) return 0;
    unsigned short p = static_cast<unsigned short>(off + 1);
    if (far_byte(env, p) != 1 || far_byte(env, static_cast<unsigned short>(p + 1)) != 0) return 0;
    p = static_cast<unsigned short>(p + 2);
    unsigned long n = 0;
    while (n < cap) {
        unsigned char c = far_byte(env, static_cast<unsigned short>(p + n));
        if (c == 0) return n;
        buf[n++] = static_cast<char>(c);
    }
    return 0;  // longer than the buffer: not a path
}

bool is_path_separator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// ---- Handles and files --------------------------------------------------------------

Handle open_read(const unsigned char* name, unsigned long len) {
    char path[256];
    if (!copy_file_name(path, sizeof path, name, len)) return kNoHandle;
    Regs r{0x3D00, 0, 0, offset_of(path)};
    if (!dos_call(r)) return kNoHandle;
    return r.ax;
}

namespace {

// IOCTL 4400h: the device information word of h; false when DOS refuses.
bool device_information(Handle h, unsigned short* info) {
    Regs r{0x4400, static_cast<unsigned short>(h), 0, 0};
    if (!dos_call(r)) return false;
    *info = r.dx;
    return true;
}

constexpr unsigned short kIsDevice = 0x80;
constexpr unsigned short kConsoleIn = 0x01;
constexpr unsigned short kConsoleOut = 0x02;
constexpr unsigned short kNullDevice = 0x04;
constexpr unsigned short kClockDevice = 0x08;

bool is_null_device(Handle h) {
    unsigned short info;
    return device_information(h, &info) && (info & kIsDevice) != 0 && (info & kNullDevice) != 0;
}

}  // namespace

long read(Handle h, void* buf, unsigned long n) {
    if (is_closed_standard(h)) return -1;
    // The null device has no bytes (DOSBox's gives zeros without end).
    if (is_null_device(h)) return 0;
    if (n > 0xFFF0u) n = 0xFFF0u;
    Regs r{0x3F00, static_cast<unsigned short>(h), static_cast<unsigned short>(n), offset_of(buf)};
    if (!dos_call(r)) return -1;
    return r.ax;
}

bool write(Handle h, const void* buf, unsigned long n) {
    if (is_closed_standard(h)) return false;
    const unsigned char* p = static_cast<const unsigned char*>(buf);
    while (n > 0) {
        // A count of 0 would cut the file at the current position: never asked for.
        unsigned long part = n > 0xFFF0u ? 0xFFF0u : n;
        Regs r{0x4000, static_cast<unsigned short>(h), static_cast<unsigned short>(part),
               offset_of(p)};
        if (!dos_call(r) || r.ax == 0) return false;  // a short count of 0: the disk is full
        p += r.ax;
        n -= r.ax;
    }
    return true;
}

void close(Handle h) {
    Regs r{0x3E00, static_cast<unsigned short>(h), 0, 0};
    dos_call(r);
}

// A DOS pipe is a file, which give_back serves.
bool peek_byte(Handle, unsigned char*) {
    return false;
}

bool give_back(Handle h, unsigned long n) {
    unsigned short info;
    if (is_closed_standard(h) || !device_information(h, &info) || (info & kIsDevice) != 0) return false;
    if (n == 0) return true;
    // Move the position by -n from where it stands (4201h, CX:DX signed).
    const unsigned long back = 0UL - n;
    Regs r{0x4201, static_cast<unsigned short>(h), static_cast<unsigned short>(back >> 16),
           static_cast<unsigned short>(back & 0xFFFF)};
    return dos_call(r);
}

// ---- Device information and the console -------------------------------------------

int device_kind(Handle h) {
    unsigned short info;
    if (is_closed_standard(h) || !device_information(h, &info)) return 5;
    if ((info & kIsDevice) == 0) return 3;
    if ((info & (kConsoleIn | kConsoleOut)) != 0) return 0;
    if ((info & kNullDevice) != 0) return 1;
    if ((info & kClockDevice) != 0) return 2;
    return 4;
}

// DOS's buffered line input (0Ah): the buffer's first byte is the room including the
// CR, the second the count typed; DOS echoes, edits and refuses keys beyond the room.
unsigned long read_console_line(unsigned char* buf, unsigned long max) {
    if (max > 254) max = 254;
    if (max == 0) return 0;
    unsigned char line[2 + 255];
    line[0] = static_cast<unsigned char>(max + 1);
    line[1] = 0;
    Regs r{0x0A00, 0, 0, offset_of(line)};
    dos_call(r);
    unsigned long n = line[1] <= max ? line[1] : max;
    for (unsigned long i = 0; i < n; ++i) buf[i] = line[2 + i];
    return n;
}

// ---- Starting the help program --------------------------------------------------------

namespace {

struct [[gnu::packed]] FarPointer {
    unsigned short offset, segment;
};

struct [[gnu::packed]] ExecBlock {
    unsigned short environment;  // 0: a copy of this program's
    FarPointer tail, fcb1, fcb2;
};

}  // namespace

bool run_program(const char* path, const char* const* args, int arg_count) {
    // The tail: a length byte, the arguments joined by blanks, and a CR.
    unsigned char tail[kTailMax + 2];
    unsigned n = 0;
    for (int i = 0; i < arg_count; ++i) {
        if (i > 0 && n < kTailMax) tail[1 + n++] = ' ';
        for (const char* p = args[i]; *p != 0 && n < kTailMax; ++p)
            tail[1 + n++] = static_cast<unsigned char>(*p);
    }
    tail[0] = static_cast<unsigned char>(n);
    tail[1 + n] = 13;
    const unsigned short seg = code_segment();
    // The file control blocks of this program's own record serve as the child's.
    const ExecBlock block = {0, {offset_of(tail), seg}, {0x5C, seg}, {0x6C, seg}};
    return dos_exec(path, &block) == 0;
}

// ---- The end of the process ---------------------------------------------------------------

void exit_process(int code) {
    asm volatile("int $0x21" : : "a"(static_cast<unsigned short>(0x4C00 | (code & 0xFF))));
    __builtin_unreachable();
}

bool unix_text_requested() { return false; }

}  // namespace plat
