// The few functions that g++ may call on its own in a program without a C library:
// block copies and fills, and the compares it emits for fixed-size equality tests.
// Each is a string instruction, so that the compiler cannot turn it back into a call
// of itself.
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
