// The least work a line filter can do, as a yardstick beside cat: read standard input
// in 64 KiB blocks, find each CR with memchr, and copy every line out followed by
// CR LF, with no per-line record and no other rule (no Ctrl-Z, no 255-character cut).
// Not part of the suite; bench/run.sh builds and times it.
#include <string.h>
#include <unistd.h>

namespace {

constexpr size_t kBlock = 64 * 1024;
unsigned char in[2 * kBlock];
unsigned char out[kBlock + 2];
size_t out_fill = 0;

void put_slowly(const unsigned char* p, size_t n) {
    while (n > 0) {
        if (out_fill == kBlock) {
            if (write(1, out, out_fill) < 0) _exit(4);
            out_fill = 0;
        }
        size_t take = n < kBlock - out_fill ? n : kBlock - out_fill;
        memcpy(out + out_fill, p, take);
        out_fill += take;
        p += take;
        n -= take;
    }
}

// A line and its CR LF, copied with one memcpy while they fit.
inline void put_line(const unsigned char* p, size_t n) {
    if (kBlock - out_fill >= n + 2) {
        memcpy(out + out_fill, p, n);
        out[out_fill + n] = 13;
        out[out_fill + n + 1] = 10;
        out_fill += n + 2;
        return;
    }
    static const unsigned char kCrLf[] = {13, 10};
    put_slowly(p, n);
    put_slowly(kCrLf, 2);
}

}  // namespace

int main() {
    size_t carry = 0;  // bytes of an unfinished line at the start of in
    bool skip_lf = false;
    for (;;) {
        ssize_t n = read(0, in + carry, kBlock);
        if (n <= 0) break;
        size_t fill = carry + static_cast<size_t>(n);
        size_t pos = 0;
        if (skip_lf && carry == 0 && in[0] == 10) pos = 1;
        skip_lf = false;
        for (;;) {
            const void* cr = memchr(in + pos, 13, fill - pos);
            if (cr == nullptr) break;
            size_t end = static_cast<const unsigned char*>(cr) - in;
            put_line(in + pos, end - pos);
            pos = end + 1;
            if (pos == fill) skip_lf = true;
            if (pos < fill && in[pos] == 10) ++pos;
        }
        carry = fill - pos;
        if (carry >= kBlock) {  // a line longer than a block: write what there is
            put_slowly(in + pos, carry);
            carry = 0;
        }
        memmove(in, in + pos, carry);
    }
    if (carry > 0) {
        put_line(in, carry);
    }
    if (out_fill > 0 && write(1, out, out_fill) < 0) return 4;
    return 0;
}
