// The processor probe behind cpu_has.
#include "gate.h"

namespace {

// Constant-initialised: no guard and no start-up code.
unsigned g_allowed = kEveryInstructionSet;
int g_present = -1;  // not asked yet

#if TX_VECTORS
struct CpuidLeaf {
    unsigned a, b, c, d;
};

CpuidLeaf cpuid(unsigned leaf) {
    CpuidLeaf r{leaf, 0, 0, 0};
    asm volatile("cpuid" : "+a"(r.a), "=b"(r.b), "+c"(r.c), "=d"(r.d));
    return r;
}

// The sets this processor has (SSSE3; AVX2 with POPCNT; AVX-512 F, BW and VBMI2),
// where the system saves the registers they use. It asks as little as it can: in a
// virtual machine each question costs microseconds, much of the start of a program on
// one line. The questions are volatile, so that they are asked only here.
[[gnu::noinline, gnu::cold]] int ask_processor() {
    const CpuidLeaf basic = cpuid(1);
    int sets = (basic.c >> 9 & 1) != 0 ? kSsse3 : 0;
    const bool popcnt = (basic.c >> 23 & 1) != 0;
    const bool os_saves_avx = (basic.c >> 27 & 1) != 0 && (basic.c >> 28 & 1) != 0;
    if (popcnt && os_saves_avx) {
        unsigned xcr0, high;
        asm volatile("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
        // A processor with AVX has leaf 7, as its XSAVE needs leaf 13.
        const CpuidLeaf extended = cpuid(7);
        if ((xcr0 & 6) == 6 && (extended.b >> 5 & 1) != 0) sets |= kAvx2;
        // AVX-512: the mask registers and both halves of the 32 vector registers saved,
        // and F (b bit 16), BW (b bit 30) and VBMI2 (c bit 6).
        const bool os_saves_avx512 = (xcr0 & 0xE6) == 0xE6;
        if (os_saves_avx512 && (extended.b >> 16 & 1) != 0 && (extended.b >> 30 & 1) != 0 &&
            (extended.c >> 6 & 1) != 0) {
            sets |= kAvx512;
        }
    }
    return sets;
}
#endif

}  // namespace

unsigned instruction_sets() {
#if TX_VECTORS
    if (g_present < 0) g_present = ask_processor();
    return static_cast<unsigned>(g_present) & g_allowed;
#else
    (void)g_present;
    return 0;
#endif
}

void allow_instruction_sets(unsigned sets) { g_allowed = sets; }
