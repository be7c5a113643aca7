// ENVSIZE: changes the size that the memory-block header of the caller's environment
// gives (the caller is the shell that runs the batch file), to see what a program
// makes of a block whose header lies about its size. The tail is a signed number of
// paragraphs: "ENVSIZE +2" claims two more, "ENVSIZE -2" gives them back. Ends with
// 1 when the tail is no such number.
#include "dos.h"

namespace {

unsigned short far_word(unsigned short segment, unsigned short offset) {
    unsigned short w;
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%2), %0"
                 : "=r"(w)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return w;
}

void far_store_word(unsigned short segment, unsigned short offset, unsigned short w) {
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%1)"
                 :
                 : "r"(segment), "b"(offset), "r"(w)
                 : "memory");
}

}  // namespace

extern "C" int main() {
    char tail[128];
    unsigned n = dos::take_tail(tail);
    unsigned i = 0;
    while (i < n && tail[i] == ' ') ++i;
    bool minus = false;
    if (i < n && (tail[i] == '+' || tail[i] == '-')) minus = tail[i++] == '-';
    if (i == n) return 1;
    unsigned delta = 0;
    for (; i < n && tail[i] >= '0' && tail[i] <= '9'; ++i) delta = delta * 10 + (tail[i] - '0');
    if (i != n) return 1;
    const unsigned short parent = *reinterpret_cast<unsigned short*>(&__psp[0x16]);
    const unsigned short env = far_word(parent, 0x2C);
    const unsigned short header = static_cast<unsigned short>(env - 1);
    const unsigned short size = far_word(header, 3);
    far_store_word(header, 3, static_cast<unsigned short>(minus ? size - delta : size + delta));
    return 0;
}
