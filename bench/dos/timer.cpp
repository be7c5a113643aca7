// TIMER: runs a DOS program and appends the emulated time it took to TIMES.TXT.
//
//   TIMER label runs C:\PROG.EXE tail...
//
// runs the program runs times in a row, standard input rewound to its start before each
// run (when it is a file), and appends "label runs units code" and CR LF to TIMES.TXT:
// units is the time of all the runs together in counts of the timer chip (1,193,182 a
// second of emulated time), read from the BIOS tick at 0040:006C and the count of the
// chip's channel 0, which is set to count down linearly for the time measured. code is
// the last run's exit code, or "X" and DOS's error when the program could not start.
// Under DOSBox with fixed cycles the emulated time is the count of instructions run.
// Part of the DOS benchmark (bench/dos/run.sh); not part of the suite.

#include "tests/dos/dos.h"

extern "C" int dos_exec(const char* path, const void* parameter_block);

namespace {

unsigned short offset_of(const void* p) {
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

void port_out(unsigned short port, unsigned char v) {
    asm volatile("outb %0, %1" : : "a"(v), "Nd"(port));
}

unsigned char port_in(unsigned short port) {
    unsigned char v;
    asm volatile("inb %1, %0" : "=a"(v) : "Nd"(port));
    return v;
}

unsigned long bios_ticks() {
    unsigned long t;
    asm volatile("movw $0x40, %%ax\n\tmovw %%ax, %%fs\n\tmovl %%fs:0x6c, %0"
                 : "=r"(t)
                 :
                 : "ax", "memory");
    return t;
}

// Channel 0 in mode 2 (a count from 65536 down to 1, then again), with the tick's
// period: its count tells the time since the last tick linearly, which the BIOS's
// mode 3 (a count down by two, twice a period) does not.
void linear_count(bool on) {
    port_out(0x43, on ? 0x34 : 0x36);
    port_out(0x40, 0);
    port_out(0x40, 0);
}

// The time: ticks and the counts passed since the last one. A tick that falls between
// the two reads of the tick count makes the reading start again.
struct Instant {
    unsigned long ticks;
    unsigned counts;
};

Instant now() {
    for (;;) {
        const unsigned long t = bios_ticks();
        port_out(0x43, 0x00);  // latch channel 0's count
        const unsigned lo = port_in(0x40);
        const unsigned hi = port_in(0x40);
        if (bios_ticks() != t) continue;
        const unsigned count = lo | hi << 8;  // 0 stands for 65536
        return {t, (0x10000u - count) & 0xFFFFu};
    }
}

unsigned long counts_between(const Instant& a, const Instant& b) {
    return (b.ticks - a.ticks) * 0x10000ul + b.counts - a.counts;
}

char g_line[64];
unsigned g_line_len = 0;

void put_text(const char* s, unsigned n) {
    for (unsigned i = 0; i < n && g_line_len < sizeof g_line; ++i) g_line[g_line_len++] = s[i];
}

void put_number(unsigned long v) {
    char digits[12];
    unsigned k = 0;
    do {
        digits[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (k > 0) put_text(&digits[--k], 1);
}

void append_record() {
    static const char kFile[] = "TIMES.TXT";
    long h = dos::open(kFile, 1);
    if (h < 0) h = dos::create(kFile);
    if (h < 0) return;
    const unsigned short handle = static_cast<unsigned short>(h);
    dos::call(0x4202, handle, 0, nullptr);  // to the end
    dos::write(handle, g_line, g_line_len);
    dos::close(handle);
}

bool is_blank(unsigned char c) {
    return c == ' ' || c == '\t';
}

struct [[gnu::packed]] ExecBlock {
    unsigned short environment;
    unsigned short tail_offset, tail_segment;
    unsigned short fcb1_offset, fcb1_segment;
    unsigned short fcb2_offset, fcb2_segment;
};

unsigned char g_tail[128];
char g_path[128];
unsigned char g_fcb[37];

}  // namespace

extern "C" int main() {
    unsigned char arg[128];
    const unsigned n = __psp[0x80] < 126 ? __psp[0x80] : 126;
    for (unsigned i = 0; i < n; ++i) arg[i] = __psp[0x81 + i];
    unsigned i = 0;
    auto skip_blanks = [&] {
        while (i < n && is_blank(arg[i])) ++i;
    };
    skip_blanks();
    const unsigned label = i;
    while (i < n && !is_blank(arg[i])) ++i;
    const unsigned label_len = i - label;
    skip_blanks();
    unsigned long runs = 0;
    while (i < n && arg[i] >= '0' && arg[i] <= '9') runs = runs * 10 + (arg[i++] - '0');
    skip_blanks();
    unsigned k = 0;
    while (i < n && !is_blank(arg[i]) && k + 1 < sizeof g_path)
        g_path[k++] = static_cast<char>(arg[i++]);
    g_path[k] = 0;
    if (label_len == 0 || runs == 0 || k == 0) return 1;
    // The rest, its first blank included, is the program's tail.
    g_tail[0] = static_cast<unsigned char>(n - i);
    for (unsigned j = i; j < n; ++j) g_tail[1 + j - i] = arg[j];
    g_tail[1 + n - i] = 13;
    for (unsigned j = 1; j <= 11; ++j) g_fcb[j] = ' ';
    unsigned short seg;
    asm("movw %%cs, %0" : "=r"(seg));
    const ExecBlock block = {0,   offset_of(g_tail), seg, offset_of(g_fcb),
                             seg, offset_of(g_fcb),  seg};

    linear_count(true);
    unsigned long total = 0;
    int failed = 0;
    for (unsigned long r = 0; r < runs && failed == 0; ++r) {
        dos::call(0x4200, 0, 0, nullptr);  // standard input to its start
        const Instant start = now();
        failed = dos_exec(g_path, &block);
        const Instant end = now();
        total += counts_between(start, end);
    }
    linear_count(false);

    put_text(reinterpret_cast<const char*>(&arg[label]), label_len);
    put_text(" ", 1);
    put_number(runs);
    put_text(" ", 1);
    put_number(total);
    put_text(" ", 1);
    if (failed != 0) {
        put_text("X", 1);
        put_number(static_cast<unsigned long>(failed));
    } else {
        put_number(static_cast<unsigned long>(dos::child_code() & 0xFF));
    }
    put_text("\r\n", 2);
    append_record();
    return 0;
}
