#pragma once
// Internal: the precise path of the maths library, and the test hooks.
//
// Each function here computes its result in 192-bit wide numbers (wide.h)
// with a relative error below 2^-150 (each function's bound and the argument
// for it are at its definition) and rounds that once to the nearest double.
// The published searches for the hardest-to-round doubles of exp, ln, sin,
// cos and atan find none whose value lies closer to a rounding boundary than
// about 2^-(53+70) of it, so a 2^-150 result rounds correctly.

#include <atomic>
#include <cstdint>

#include "Graph3d_2005/maths/wide.h"

namespace velmora::maths::detail {

// How many calls took the precise path since the program started (all
// functions together). The tests read it to show that the hard cases ran
// there; nothing else depends on it.
inline std::atomic<std::uint64_t> gPreciseCalls{0};
inline void CountPreciseCall() { gPreciseCalls.fetch_add(1, std::memory_order_relaxed); }

// e^x for |x| < 746, relative error < 2^-177.
Wide ExpWide(double x);
// x = q * pi/2 + r with |r| <= pi/4 (plus 2^-150), for any finite x;
// returns q mod 4. r's relative error < 2^-188.
int ReduceWide(double x, Wide& r);
// sin and cos of a finite double, relative errors < 2^-183.
void SinCosWide(double x, Wide& s, Wide& c);

// The precise results, correctly rounded. Arguments are finite; Ln's is
// > 0. approx is a double within 2^-40 (relative) of the result, from the
// fast path.
double ExpPrecise(double x);
double LnPrecise(double x, double approx);
double SinPrecise(double x);
double CosPrecise(double x);
double AtanPrecise(double x, double approx);

}  // namespace velmora::maths::detail
