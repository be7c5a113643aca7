// PROBE: a child for the runner's own rows. Its tail is shown as "[tail]" on
// standard output; letters in the tail ask for more:
//   r  copy standard input to standard output first (code 3 when a read fails)
//   e  write "E" and a line end to the error stream
//   w  report a failed write of standard output as code 4
//   d  divide by zero      u  invalid opcode      l  loop forever
//   k  read a console line with DOS's line input (stuck for good at the end of a file)
//   a digit after x: the exit code
#include "dos.h"

namespace {
volatile int zero = 0;
char buf[512];
}  // namespace

extern "C" int main() {
    char tail[128];
    unsigned n = dos::take_tail(tail);
    bool want[128] = {};
    int code = 0;
    for (unsigned i = 0; i < n; ++i) {
        want[static_cast<unsigned char>(tail[i]) & 127] = true;
        if (tail[i] == 'x' && i + 1 < n) code = tail[i + 1] - '0';
    }
    bool write_failed = false;
    if (want['r']) {
        for (;;) {
            long got = dos::read(0, buf, sizeof buf);
            if (got < 0) return 3;
            if (got == 0) break;
            if (dos::write(1, buf, static_cast<unsigned>(got)) < 0) write_failed = true;
        }
    }
    char line[132];
    unsigned k = 0;
    line[k++] = '[';
    for (unsigned i = 0; i < n; ++i) line[k++] = tail[i];
    line[k++] = ']';
    line[k++] = '\r';
    line[k++] = '\n';
    if (dos::write(1, line, k) < 0) write_failed = true;
    if (want['e']) dos::write(2, "E\r\n", 3);
    if (want['w'] && write_failed) return 4;
    if (want['d']) return 100 / zero;
    if (want['u']) asm volatile("ud2");
    if (want['k']) {
        char line_buf[8] = {4};
        asm volatile("int $0x21" : : "a"(0x0a00), "d"(line_buf) : "memory", "cc");
    }
    if (want['l']) {
        for (;;) asm volatile("" ::: "memory");
    }
    return code;
}
