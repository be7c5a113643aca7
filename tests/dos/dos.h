// DOS services for the test helpers, built as the programs are (platform/dos/dos.mk):
// one segment, every pointer an offset into it. Each call gives the value of AX, or
// minus the DOS error.
#pragma once

extern "C" unsigned char __psp[256];

namespace dos {

inline long call(unsigned short ax, unsigned short bx, unsigned short cx, const void* dx) {
    bool failed;
    unsigned short d = static_cast<unsigned short>(reinterpret_cast<unsigned long>(dx));
    asm volatile("int $0x21\n\tsetc %0"
                 : "=qm"(failed), "+a"(ax), "+b"(bx), "+c"(cx), "+d"(d)
                 :
                 : "memory", "cc", "si", "di");
    return failed ? -static_cast<long>(ax) : static_cast<long>(ax);
}

inline long open(const char* name, unsigned char mode) {
    return call(0x3d00 | mode, 0, 0, name);
}
inline long create(const char* name) {
    return call(0x3c00, 0, 0, name);
}
inline long close(int h) {
    return call(0x3e00, static_cast<unsigned short>(h), 0, nullptr);
}
inline long read(int h, void* buf, unsigned n) {
    return call(0x3f00, static_cast<unsigned short>(h), static_cast<unsigned short>(n), buf);
}
inline long write(int h, const void* buf, unsigned n) {
    return call(0x4000, static_cast<unsigned short>(h), static_cast<unsigned short>(n), buf);
}
inline long dup(int h) {
    return call(0x4500, static_cast<unsigned short>(h), 0, nullptr);
}
inline long dup2(int h, int to) {
    return call(0x4600, static_cast<unsigned short>(h), static_cast<unsigned short>(to), nullptr);
}
inline long chdir(const char* path) {
    return call(0x3b00, 0, 0, path);
}
inline long child_code() {
    return call(0x4d00, 0, 0, nullptr);
}

inline unsigned length(const char* s) {
    unsigned n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// The command tail, copied out of the process record before anything uses the DTA.
inline unsigned take_tail(char* buf) {
    unsigned n = __psp[0x80];
    if (n > 126) n = 126;
    for (unsigned i = 0; i < n; ++i) buf[i] = static_cast<char>(__psp[0x81 + i]);
    buf[n] = 0;
    return n;
}

}  // namespace dos
