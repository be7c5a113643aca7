// RUNX: runs one test case inside DOS and records what the program did.
//
//   RUNX C0001
//
// reads C0001.CAS from the current directory:
//
//   line 1   four mode letters and the watchdog's limit in timer ticks, "FFFD 364"
//              standard input   F  C0001.IN          W  C0001.IN opened write-only, so a read fails
//                               C  closed            K  the console, for keys put into its buffer
//              standard output  F  C0001.OUT         R  C0001.OUT opened read-only, so a write
//              fails
//                               C  closed
//              error stream     F  C0001.ERR         C  closed
//              directory        D  the program runs in C0001\     R  in the current directory
//   line 2   the program's path, "C:\TXOMIT.EXE"
//   the rest the command tail, byte for byte (trailing blanks too), at most 126 bytes
//
// and writes C0001.RC: "code type" from the child's end (type 0 is a normal end;
// codes 240, 246 and 254 are the divide, opcode and watchdog guards), "X error" when
// the program could not be started, "R step" when the case could not be set up.
#include "dos.h"

// In platform/dos/crt0.S: EXEC 4B00h with every register saved; DOS's error code or 0.
extern "C" int dos_exec(const char* path, const void* parameter_block);
extern "C" void guards_on(unsigned ticks);
extern "C" void guards_off();

namespace {

char base[16];
char case_text[400];
unsigned char tail[128];  // length, text, CR
unsigned char fcb1[37], fcb2[37];
struct [[gnu::packed]] ExecBlock {
    unsigned short env;
    unsigned short tail_off, tail_seg;
    unsigned short fcb1_off, fcb1_seg;
    unsigned short fcb2_off, fcb2_seg;
} block;

unsigned short segment() {
    unsigned short s;
    asm volatile("movw %%cs, %0" : "=r"(s));
    return s;
}

unsigned short offset(const void* p) {
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

// base + ext, in buf.
const char* name(char* buf, const char* ext) {
    unsigned n = 0;
    for (const char* p = base; *p != 0; ++p) buf[n++] = *p;
    for (const char* p = ext; *p != 0; ++p) buf[n++] = *p;
    buf[n] = 0;
    return buf;
}

void put_number(char* buf, unsigned& n, unsigned v) {
    char digits[6];
    unsigned k = 0;
    do {
        digits[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (k > 0) buf[n++] = digits[--k];
}

void record(char kind, unsigned a, unsigned b) {
    char line[20];
    unsigned n = 0;
    if (kind != 0) {
        line[n++] = kind;
        line[n++] = ' ';
        put_number(line, n, a);
    } else {
        put_number(line, n, a);
        line[n++] = ' ';
        put_number(line, n, b);
    }
    line[n++] = '\r';
    line[n++] = '\n';
    char file[20];
    long h = dos::create(name(file, ".RC"));
    if (h < 0) return;
    dos::write(static_cast<int>(h), line, n);
    dos::close(static_cast<int>(h));
}

// Puts file (opened with mode, or created when mode is 'c') on handle to.
bool redirect(int to, const char* file, char mode) {
    long h = mode == 'c' ? dos::create(file) : dos::open(file, static_cast<unsigned char>(mode));
    if (h < 0) return false;
    if (h != to) {
        if (dos::dup2(static_cast<int>(h), to) < 0) return false;
        dos::close(static_cast<int>(h));
    }
    return true;
}

}  // namespace

extern "C" int main() {
    char arg[128];
    unsigned n = dos::take_tail(arg);
    unsigned k = 0;
    for (unsigned i = 0; i < n && k + 1 < sizeof base; ++i) {
        if (arg[i] != ' ' && arg[i] != '\t') base[k++] = arg[i];
    }
    base[k] = 0;
    if (k == 0) return 1;

    char file[20];
    long h = dos::open(name(file, ".CAS"), 0);
    if (h < 0) {
        record('R', 1, 0);
        return 1;
    }
    long got = dos::read(static_cast<int>(h), case_text, sizeof case_text - 1);
    dos::close(static_cast<int>(h));
    if (got < 8) {
        record('R', 2, 0);
        return 1;
    }
    unsigned size = static_cast<unsigned>(got), p = 5;
    char in_mode = case_text[0], out_mode = case_text[1];
    char err_mode = case_text[2], dir_mode = case_text[3];
    unsigned ticks = 0;
    while (p < size && case_text[p] >= '0' && case_text[p] <= '9') ticks = ticks * 10 + (case_text[p++] - '0');
    while (p < size && (case_text[p] == '\r' || case_text[p] == '\n')) ++p;
    char* path = case_text + p;
    while (p < size && case_text[p] != '\r') ++p;
    if (p >= size) {
        record('R', 3, 0);
        return 1;
    }
    case_text[p] = 0;
    p += 2;
    unsigned tail_len = p < size ? size - p : 0;
    if (tail_len > 126) tail_len = 126;
    tail[0] = static_cast<unsigned char>(tail_len);
    for (unsigned i = 0; i < tail_len; ++i) tail[1 + i] = static_cast<unsigned char>(case_text[p + i]);
    tail[1 + tail_len] = '\r';

    // The files first, while every handle is still in place.
    char in_file[20], out_file[20], err_file[20];
    name(in_file, ".IN");
    name(out_file, ".OUT");
    name(err_file, ".ERR");
    if (out_mode == 'R') {
        h = dos::create(out_file);
        if (h < 0) {
            record('R', 4, 0);
            return 1;
        }
        dos::close(static_cast<int>(h));
    }

    long saved[3];
    for (int i = 0; i < 3; ++i) saved[i] = dos::dup(i);
    if (saved[0] < 0 || saved[1] < 0 || saved[2] < 0) {
        record('R', 5, 0);
        return 1;
    }
    bool ok = true;
    if (in_mode == 'F') ok = ok && redirect(0, in_file, 0);
    if (in_mode == 'W') ok = ok && redirect(0, in_file, 1);
    if (out_mode == 'F') ok = ok && redirect(1, out_file, 'c');
    if (out_mode == 'R') ok = ok && redirect(1, out_file, 0);
    if (err_mode == 'F') ok = ok && redirect(2, err_file, 'c');
    if (in_mode == 'C') dos::close(0);
    if (out_mode == 'C') dos::close(1);
    if (err_mode == 'C') dos::close(2);
    bool in_dir = ok && dir_mode == 'D' && dos::chdir(base) >= 0;
    ok = ok && (dir_mode != 'D' || in_dir);

    int error = -1;
    if (ok) {
        for (unsigned i = 0; i < 37; ++i) fcb1[i] = fcb2[i] = i >= 1 && i <= 11 ? ' ' : 0;
        unsigned short cs = segment();
        block.env = 0;
        block.tail_off = offset(tail);
        block.fcb1_off = offset(fcb1);
        block.fcb2_off = offset(fcb2);
        block.tail_seg = block.fcb1_seg = block.fcb2_seg = cs;
        guards_on(ticks);
        error = dos_exec(path, &block);
        guards_off();
    }

    if (in_dir) dos::chdir("..");
    for (int i = 0; i < 3; ++i) {
        dos::dup2(static_cast<int>(saved[i]), i);
        dos::close(static_cast<int>(saved[i]));
    }
    if (!ok) {
        record('R', 6, 0);
        return 1;
    }
    if (error != 0) {
        record('X', static_cast<unsigned>(error), 0);
        return 1;
    }
    long code = dos::child_code();
    record(0, static_cast<unsigned>(code) & 0xff, (static_cast<unsigned>(code) >> 8) & 0xff);
    return 0;
}
