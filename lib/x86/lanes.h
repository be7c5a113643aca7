// Moving the lanes of byte vectors by whole lanes: how a search text of a few bytes is
// overwritten lane by lane, 16 or 32 lanes a step.
#pragma once

#include "gate.h"

#if TX_VECTORS

// The offsets of a vector's lanes, as a pack of template arguments.
template <unsigned... T>
struct LaneOffsets {};
using Lanes16 = LaneOffsets<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>;
using Lanes32 = LaneOffsets<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                            20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31>;

// The lanes J places behind the lanes set in cur, those of before carried over: the
// last J lanes of before, then all but the last J of cur. One shuffle of the two,
// which the compiler makes from the instructions of the function it is inlined into
// (16 or 32 lanes). Vectors go by reference: a 32-byte one passed by value would need
// AVX where this is compiled.
template <unsigned J, class Vector, unsigned... T>
[[gnu::always_inline]] inline void lanes_behind(Vector& lanes, const Vector& cur,
                                                const Vector& before, LaneOffsets<T...>) {
    constexpr unsigned kLanes = sizeof...(T);
    lanes = __builtin_shufflevector(cur, before, (T < J ? 2 * kLanes - J + T : T - J)...);
}

// The lanes of v moved down by S, zeros moved in at the top.
template <unsigned S, class Vector, unsigned... T>
[[gnu::always_inline]] inline void lanes_down(Vector& v, LaneOffsets<T...>) {
    v = __builtin_shufflevector(v, Vector{}, (T + S)...);
}

// Sets the lanes of out that are the J-th to the K - 1-th byte of an occurrence (whose
// starts are the lanes set in cur, and in before for the block before) to the bytes of
// put.
template <unsigned J, unsigned K, class Vector, class Lanes>
[[gnu::always_inline]] inline void put_lanes(Vector& out, const Vector& cur, const Vector& before,
                                             const Vector* put, Lanes offsets) {
    if constexpr (J < K) {
        Vector lanes;
        lanes_behind<J>(lanes, cur, before, offsets);
        out = (out & ~lanes) | (lanes & put[J]);
        put_lanes<J + 1, K>(out, cur, before, put, offsets);
    }
}

#endif
