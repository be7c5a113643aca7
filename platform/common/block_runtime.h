// The block copies, fills, byte search and compare that the compiler may call on its
// own in a program without the C library, for the layers that have none (dos, linux).
// The copies and fills are string instructions, so that the compiler cannot turn them
// back into calls of themselves. Included by exactly one file of each such layer,
// which is compiled without the compiler's built-in versions of these functions.
#pragma once

extern "C" {

void* memcpy(void* dst, const void* src, unsigned long n) {
    void* d = dst;
    asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
    return dst;
}

void* memset(void* dst, int c, unsigned long n) {
    void* d = dst;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(c) : "memory");
    return dst;
}

void* memmove(void* dst, const void* src, unsigned long n) {
    unsigned char* d = static_cast<unsigned char*>(dst);
    const unsigned char* s = static_cast<const unsigned char*>(src);
    if (d <= s || d >= s + n) return memcpy(dst, src, n);
    // Overlapping with the destination above: copy from the end, then set the
    // direction flag back, as the rest of the program expects it.
    d += n - 1;
    s += n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(n) : : "memory");
    return dst;
}

// The first byte c in p[0..n), or null: one string instruction, the plain search of
// the code built without vectors.
void* memchr(const void* p, int c, unsigned long n) {
    if (n == 0) return nullptr;
    const unsigned char* q = static_cast<const unsigned char*>(p);
    bool found;
    asm volatile("repne scasb" : "+D"(q), "+c"(n), "=@ccz"(found) : "a"(c) : "memory");
    return found ? const_cast<unsigned char*>(q - 1) : nullptr;
}

int memcmp(const void* a, const void* b, unsigned long n) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    for (unsigned long i = 0; i < n; ++i) {
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    }
    return 0;
}

}  // extern "C"
