// The few functions that the compiler may call on its own in a program without the C
// library: those of every such layer, and the compare the x86-64 compiler emits for
// equality tests.
#include "platform/common/block_runtime.h"

extern "C" int bcmp(const void* a, const void* b, unsigned long n) {
    return memcmp(a, b, n);
}
