// The few library functions the compiler may call on its own.
#include "dos.h"

extern "C" {

void* memcpy(void* d, const void* s, unsigned long n) {
    unsigned char* p = static_cast<unsigned char*>(d);
    const unsigned char* q = static_cast<const unsigned char*>(s);
    while (n-- > 0) *p++ = *q++;
    return d;
}

// Picks the direction by address so that overlapping ranges survive. With d one byte above s,
// copying upward would overwrite s[1] before it is read, so that case goes from the last byte
// down.
void* memmove(void* d, const void* s, unsigned long n) {
    unsigned char* p = static_cast<unsigned char*>(d);
    const unsigned char* q = static_cast<const unsigned char*>(s);
    if (p < q) {
        while (n-- > 0) *p++ = *q++;
    } else {
        while (n-- > 0) p[n] = q[n];
    }
    return d;
}

void* memset(void* d, int c, unsigned long n) {
    unsigned char* p = static_cast<unsigned char*>(d);
    while (n-- > 0) *p++ = static_cast<unsigned char>(c);
    return d;
}

// Compares bytes as unsigned, so 0x80 ranks above 0x7f; a length of 0 gives 0.
int memcmp(const void* a, const void* b, unsigned long n) {
    const unsigned char* p = static_cast<const unsigned char*>(a);
    const unsigned char* q = static_cast<const unsigned char*>(b);
    for (; n > 0; --n, ++p, ++q) {
        if (*p != *q) return *p < *q ? -1 : 1;
    }
    return 0;
}
}
