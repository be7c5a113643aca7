// KEYS: puts keys into the keyboard buffer, for a program that reads the console
// next. The tail gives the characters in hexadecimal, "48690D" for H, i, Enter; the
// buffer takes 15 keys. Ends with 1 when a key did not fit.
#include "dos.h"

namespace {

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The scan code the keyboard gives with a character, for the keys a line editor
// acts on; the others go in with scan code 0.
unsigned char scan_of(unsigned char c) {
    if (c == 0x0d) return 0x1c;
    if (c == 0x08) return 0x0e;
    if (c == 0x1b) return 0x01;
    return 0;
}

bool stuff(unsigned char c) {
    unsigned short ax = 0x0500, cx = static_cast<unsigned short>(scan_of(c) << 8 | c);
    asm volatile("int $0x16" : "+a"(ax), "+c"(cx) : : "cc");
    return (ax & 0xff) == 0;
}

}  // namespace

extern "C" int main() {
    char tail[128];
    unsigned n = dos::take_tail(tail);
    int high = -1;
    for (unsigned i = 0; i < n; ++i) {
        int v = hex(tail[i]);
        if (v < 0) continue;
        if (high < 0) {
            high = v;
        } else {
            if (!stuff(static_cast<unsigned char>(high << 4 | v))) return 1;
            high = -1;
        }
    }
    return 0;
}
