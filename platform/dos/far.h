// Bytes outside the program's own segment, read and written through FS, and the
// segment itself.
#pragma once

namespace plat {

// The program's one segment, which starts with its process record.
inline unsigned short code_segment() {
    unsigned short cs;
    asm("movw %%cs, %0" : "=r"(cs));
    return cs;
}

inline unsigned char far_byte(unsigned short segment, unsigned short offset) {
    unsigned char c;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(c)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return c;
}

inline void far_store(unsigned short segment, unsigned short offset, unsigned char c) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "b"(offset), "q"(c)
                 : "memory");
}

}  // namespace plat
