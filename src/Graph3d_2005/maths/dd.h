#pragma once
// Internal: exact sums and products of doubles (double-double arithmetic)
// for the fast paths, in plain IEEE operations: no fused multiply-add, so the
// bits are the same on every platform. They need the project's
// -ffp-contract=off: a compiler that fused a * b - p into one operation would
// make these steps inexact.

#include <cstdint>

#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths::detail {

// s + e == a + b exactly, s = fl(a + b). Any a, b.
inline void TwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// The same when |a| >= |b| (or a == 0).
inline void FastTwoSum(double a, double b, double& s, double& e) {
    s = a + b;
    e = b - (s - a);
}

// Veltkamp's split: a == hi + lo, each with at most 26 significant bits.
inline void Split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// p + e == a * b exactly, p = fl(a * b) (Dekker), for products far from
// overflow and underflow.
inline void TwoProd(double a, double b, double& p, double& e) {
    p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// hi + lo is within err of the true value, err a little larger than the
// error bound (its rounding is part of the margin). When both ends of the
// interval round to the same double, that double is the correctly rounded
// result: rounding is monotonic. Otherwise the caller takes the precise path.
inline bool RoundsAlike(double hi, double lo, double err, double& out) {
    const double up = hi + (lo + err);
    const double down = hi + (lo - err);
    out = up;
    return up == down;
}

// 2^k for -1022 <= k <= 1023, exact.
inline double TwoTo(int k) {
    return velmora::DoubleOf(static_cast<std::uint64_t>(k + 1023) << 52);
}

}  // namespace velmora::maths::detail
