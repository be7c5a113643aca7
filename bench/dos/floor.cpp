// The least work a DOS line filter can do, the yardstick of the DOS benchmark: read
// standard input in 8 KiB blocks (INT 21h 3Fh), find each CR, and copy every line
// followed by CR LF into an 8 KiB buffer written out through 40h when full; a LF
// right behind a CR belongs to the line end. No per-line record and no other rule
// (no Ctrl-Z, no 255-character cut). Built with the programs' compiler, flags and
// start-up code; not part of the suite (bench/dos/run.sh builds and times it).

namespace {

constexpr unsigned kBlock = 8192;
// The unfinished line of the last block, then the next block and a CR behind it.
unsigned char g_in[2 * kBlock + 1];
unsigned char g_out[kBlock];
unsigned g_out_fill = 0;

unsigned short offset_of(const void* p) {
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

unsigned dos_read(unsigned char* p, unsigned n) {
    unsigned short ax = 0x3F00, cx = static_cast<unsigned short>(n);
    bool failed;
    asm volatile("int $0x21"
                 : "+a"(ax), "+c"(cx), "=@ccc"(failed)
                 : "b"(static_cast<unsigned short>(0)), "d"(offset_of(p))
                 : "memory");
    return failed ? 0 : ax;
}

void dos_write(const unsigned char* p, unsigned n) {
    unsigned short ax = 0x4000, cx = static_cast<unsigned short>(n);
    asm volatile("int $0x21"
                 : "+a"(ax), "+c"(cx)
                 : "b"(static_cast<unsigned short>(1)), "d"(offset_of(p))
                 : "memory", "cc");
}

void flush() {
    if (g_out_fill > 0) dos_write(g_out, g_out_fill);
    g_out_fill = 0;
}

// A line and its CR LF.
void put_line(const unsigned char* p, unsigned n) {
    if (kBlock - g_out_fill < n + 2) {
        flush();
        if (n + 2 > kBlock) {
            dos_write(p, n);
            static const unsigned char kCrLf[] = {13, 10};
            dos_write(kCrLf, 2);
            return;
        }
    }
    unsigned char* d = g_out + g_out_fill;
    __builtin_memcpy(d, p, n);
    d[n] = 13;
    d[n + 1] = 10;
    g_out_fill += n + 2;
}

}  // namespace

extern "C" int main() {
    unsigned carry = 0;  // bytes of an unfinished line at the start of g_in
    bool skip_lf = false;
    for (;;) {
        const unsigned got = dos_read(g_in + carry, kBlock);
        if (got == 0) break;
        const unsigned fill = carry + got;
        g_in[fill] = 13;  // the CR that stops the search at the end
        unsigned pos = 0;
        if (skip_lf && carry == 0 && g_in[0] == 10) pos = 1;
        skip_lf = false;
        for (;;) {
            unsigned end = pos;
            while (g_in[end] != 13) ++end;
            if (end == fill) break;
            put_line(g_in + pos, end - pos);
            pos = end + 1;
            if (pos == fill) skip_lf = true;
            if (pos < fill && g_in[pos] == 10) ++pos;
        }
        carry = fill - pos;
        if (carry >= kBlock) {  // a line longer than a block: write what there is
            flush();
            dos_write(g_in + pos, carry);
            carry = 0;
        }
        __builtin_memmove(g_in, g_in + pos, carry);
    }
    if (carry > 0) put_line(g_in, carry);
    flush();
    return 0;
}
