#pragma once
// Internal: exact sums and products of doubles (double-double arithmetic)
// for the fast paths. Every step is exact where it says so, so the bits are
// the same on every platform, with or without a fused multiply-add (used
// only as the explicit kernel below). They need the project's
// -ffp-contract=off: a compiler that fused a * b - p of Dekker's product, or
// a sum's product, into one operation would make these steps inexact.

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

// The exact product, two ways: p + e == a * b exactly, p = fl(a * b), for
// products far from overflow and underflow (the fast paths' are). Since e
// is then a * b - p exactly (+0 when that is zero) in both, the two give the
// same bits, and nothing computed from them depends on which ran. The fast
// paths are templates over the kernel, instantiated once for each.
//
// Dekker's, in plain operations: every platform.
struct DekkerProducts {
    static void TwoProd(double a, double b, double& p, double& e) {
        p = a * b;
        double ah, al, bh, bl;
        Split(a, ah, al);
        Split(b, bh, bl);
        e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    }
};

// VELMORA_FMA_PRODUCTS: the processor may have a fused multiply-add, and the
// fast paths have a second instantiation for it, in functions marked
// VELMORA_FMA_TARGET (compiled for FMA: on x86-64 only those, which run only
// where the processor was seen to have it; AArch64 always has it). wasm32
// has none.
#if defined(__x86_64__)
#define VELMORA_FMA_PRODUCTS 1
#define VELMORA_FMA_TARGET [[gnu::target("fma")]]
#elif defined(__aarch64__)
#define VELMORA_FMA_PRODUCTS 1
#define VELMORA_FMA_TARGET
#else
#define VELMORA_FMA_PRODUCTS 0
#endif

#if VELMORA_FMA_PRODUCTS
// The fused multiply-add's: a * b - p rounded once is exact, being a double.
// An explicit fma, never a contraction (-ffp-contract=off stays); only ever
// inlined into VELMORA_FMA_TARGET code, where it is the one instruction.
struct FmaProducts {
    [[gnu::always_inline]] static void TwoProd(double a, double b, double& p, double& e) {
        p = a * b;
        e = __builtin_fma(a, b, -p);
    }
};
#endif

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
