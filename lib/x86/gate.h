// The gate of the vector layer and the instruction sets its kernels need.
//
// TX_VECTORS is 1 where the compiler targets x86 with SSE2 (every x86-64 processor
// has it) and the build has not turned the speed paths off (TX_PLAIN_PATHS, the
// CMake option TX_SPEED_PATHS=OFF); it is 0 everywhere else (the DOS programs, other
// processors), and then only the plain code beside each kernel is compiled. This is
// the one place that asks the compiler; the rest of the layer asks TX_VECTORS.
// Kernels that need more than SSE2 run only where cpu_has says the processor has it.
//
//   if (cpu_has(kAvx2)) return remove_bytes_avx2(dst, src, n, c);
#pragma once

#if defined(__GNUC__) && defined(__SSE2__) && !defined(TX_PLAIN_PATHS)
#define TX_VECTORS 1
#else
#define TX_VECTORS 0
#endif

// The gate as a constant, for code that picks its way with if constexpr.
constexpr bool kVectors = TX_VECTORS;
// Whether runs of whole lines pay their way (lineloop.h): with vectors the end of a run
// is found 64 bytes a step; without them it is a second pass over the bytes, but one
// that passes most bytes with a compare each, and it saves the work of each line.
constexpr bool kRunsPayOff = true;

// Instruction sets beyond SSE2, one bit each.
constexpr unsigned kSsse3 = 1;   // the byte shuffle
constexpr unsigned kAvx2 = 2;    // 32-byte vectors, with POPCNT
constexpr unsigned kAvx512 = 4;  // 64-byte vectors: AVX-512 F, BW and VBMI2
constexpr unsigned kEveryInstructionSet = kSsse3 | kAvx2 | kAvx512;

// The sets the processor has among those allowed; asked once. 0 without TX_VECTORS.
unsigned instruction_sets();

// True where the processor has every set in sets and they are allowed.
inline bool cpu_has(unsigned sets) {
    return (instruction_sets() & sets) == sets;
}

// The test hook: allows only the sets in sets until it is called again
// (kEveryInstructionSet allows all), so that tests run the plain code and each
// kernel on one processor. The results are the same on every path.
void allow_instruction_sets(unsigned sets);
