#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/maths/dd.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/maths.h"
#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"
#include "Graph3d_2005/maths/wide.h"
#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths {

namespace detail {

namespace {

// pi/2 in three parts, the first two with at most 33 significant bits (k
// times them is exact for k < 2^20); beyond the three under 2^-122.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kShifter = 0x1.8p52;
// Larger arguments are reduced with the bits of 2/pi (ReduceLarge).
constexpr double kCodyWaiteLimit = 0x1p20;
// pi/2 as a double-double; beyond the two under 2^-108.
constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;

}  // namespace

// x = (4n + q) pi/2 + r for 2^20 <= x <= the largest double, |r| <= pi/4
// (plus 2^-101): the quadrant q and r = rh + rl, |rl| <= ulp(rh)/2.
// x = m 2^e, m a 53-bit integer, e >= -32. x 2/pi mod 4 needs the bits of
// 2/pi from the one worth 2^(e-1) on (the earlier ones give multiples of 4).
// Four words of them, from the word holding that bit, read as a 256-bit
// integer W: x 2/pi = m W 2^-pt + tail, the binary point of the 309-bit
// product m W at bit pt in [191, 288], the tail (the bits of 2/pi after the
// four words) under m 2^-pt < 2^-138. The two bits above the point are the
// quadrant; the 190 below it, rounded to the nearest quadrant, the fraction
// f in [-1/2, 1/2), exact to 2^-137. Where |f| < 2^-64 the call goes to the
// precise path (no double comes near it, about 2^-62 at the closest, but it
// costs nothing to be safe). Otherwise f's leading 106 bits are f = fh + fl
// (2^-105 relative) and r = f pi/2: fh kHalfPiHi exactly (TwoProd), the two
// cross products rounded (2^-105.6 and 2^-105 of r) and summed with the
// product's error (2^-104.5), pi/2's own 2^-108 and fl kHalfPiLo (2^-105)
// left out: r within 2^-102 of itself plus 2^-136 absolute, four times less
// than the Cody-Waite reduction's 2^-97, so kSinCosBound and kSinCosAbsBound
// hold unchanged. Out of line: no product kernel here but Dekker's (the same
// bits), and the common path stays short. False for inf and NaN.
[[gnu::noinline]] static bool ReduceLarge(double x, int& q, double& rh, double& rl) {
    if (!(x <= std::numeric_limits<double>::max())) return false;
    const std::uint64_t bits = velmora::BitsOf(x);
    const std::uint64_t m = (bits & 0xfffffffffffffu) | (std::uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const int j = e >= 2 ? (e - 2) / 64 : 0;  // bits 64j + 1 .. 64j + 256
    std::uint64_t p[5];
    std::uint64_t carry = 0;
    for (int t = 0; t < 4; ++t) {
        const U128 prod = MulWords(m, kTwoOverPiBits[j + 3 - t]);
        const std::uint64_t low = prod.lo + carry;
        carry = prod.hi + (low < carry);
        p[t] = low;
    }
    p[4] = carry;
    const int pt = 64 * j + 256 - e;
    // The 64 bits of p from bit `top` down (top - 63 >= 1 here).
    const auto word = [&p](int top) {
        const int low = top - 63, w = low / 64, b = low % 64;
        return b == 0 ? p[w] : (p[w] >> b) | (p[w + 1] << (64 - b));
    };
    const std::uint64_t h = word(pt + 1), mid = word(pt - 63), l = word(pt - 127);
    // Rounded to the nearest quadrant: one more where f's first bit is set.
    q = static_cast<int>(((h >> 62) + ((h >> 61) & 1)) & 3);
    // f 2^192 as a signed 192-bit number, and then its magnitude.
    std::uint64_t f2 = (h << 2) | (mid >> 62), f1 = (mid << 2) | (l >> 62), f0 = l << 2;
    const bool negative = (f2 >> 63) != 0;
    if (negative) {
        f0 = ~f0 + 1;
        f1 = ~f1 + (f0 == 0);
        f2 = ~f2 + (f0 == 0 && f1 == 0);
    }
    if (f2 == 0) return false;
    const int s = std::countl_zero(f2);
    const std::uint64_t top = s == 0 ? f2 : (f2 << s) | (f1 >> (64 - s));
    const std::uint64_t next = s == 0 ? f1 : (f1 << s) | (f0 >> (64 - s));
    // Both conversions exact: 53 bits each.
    double fh = static_cast<double>(top >> 11) * TwoTo(-53 - s);
    double fl = static_cast<double>(((top & 0x7ffu) << 42) | (next >> 22)) * TwoTo(-106 - s);
    if (negative) {
        fh = -fh;
        fl = -fl;
    }
    double ph, pe;
    DekkerProducts::TwoProd(fh, kHalfPiHi, ph, pe);
    FastTwoSum(ph, pe + (fh * kHalfPiLo + fl * kHalfPiHi), rh, rl);
    return true;
}

// Fast sin or cos of finite |x| >= 2^-27.
// Reduction below 2^20 (Cody-Waite): x = k pi/2 + r, k < 2^20. x - k P1 is exact (k P1
// is, and the two are within a factor 2 for k >= 1), minus k P2 (exact) by
// TwoSum, minus k P3 (rounded within 2^-99) by TwoSum: r = rh + rl within
// 2^-97 absolute (k times the part of pi/2 beyond P3 adds 2^-102). That
// absolute error is the kSinCosAbsBound term; near a multiple of pi/2, where
// r is tiny, it dominates and sends the call to the precise path.
// Evaluation: r = i/64 + b, |b| <= 1/128 + 2^-40 (b = rh - i/64 exact), and
// sin(a + b) = S cos b + C sin b, cos(a + b) = C cos b - S sin b with
// S, C = sin, cos(i/64) from the table (to 2^-106). sin b - b and cos b - 1
// by their Taylor series to b^7 and b^8 (left out: 2^-81, 2^-91), with the
// rl terms to first order. The leading product (C or S times b) is exact
// (TwoProd); the rest, under 2^-14 of the result, rounds within about
// 5 * 2^-67 of it, and the result is at least half its leading table value.
// Total under 2^-63.5 relative plus 2^-97 absolute: kSinCosBound = 2^-63.
// Beyond 2^20, ReduceLarge gives q, rh and rl instead, more closely.
template <class Products>
[[gnu::always_inline]] inline bool SinCosFastWith(double x, bool cosine, double& hi, double& lo) {
    const double ax = std::fabs(x);
    int q;
    double rh, rl;
    if (ax < kCodyWaiteLimit) {
        if (ax < 0x1p-27) return false;
        const double kd = (ax * kTwoOverPi + kShifter) - kShifter;
        const auto k = static_cast<std::int64_t>(kd);
        const double a = ax - kd * kHalfPi1;
        double b, bErr, t;
        TwoSum(a, -(kd * kHalfPi2), b, bErr);
        TwoSum(b, -(kd * kHalfPi3), rh, t);
        rl = t + bErr;
        q = static_cast<int>(k & 3);
    } else if (!fast::kLargeTrigReduction || !ReduceLarge(ax, q, rh, rl)) {
        return false;
    }
    // sin x = +-sin r or +-cos r by the quadrant; sin's sign also follows x's.
    const bool wantCos = cosine != ((q & 1) != 0);
    bool negate = cosine ? (q == 1 || q == 2) : (q >= 2);
    if (!cosine && x < 0) negate = !negate;

    const double id = (rh * 64.0 + kShifter) - kShifter;
    const int i = static_cast<int>(id);
    const SinCosEntry& E = kSinCosTable[i < 0 ? -i : i];
    const double sh = i < 0 ? -E.sin_hi : E.sin_hi, sl = i < 0 ? -E.sin_lo : E.sin_lo;
    const double ch = E.cos_hi, cl = E.cos_lo;
    const double bh = rh - id * 0x1p-6;
    const double b2 = bh * bh;
    // sin b = bh + sp, cos b = 1 + cp, each with its rl terms.
    const double sp = rl + bh * b2 * (-1.0 / 6 + b2 * (1.0 / 120 - b2 * (1.0 / 5040)));
    const double cp = b2 * (-0.5 + b2 * (1.0 / 24 + b2 * (-1.0 / 720 + b2 * (1.0 / 40320)))) - bh * rl;
    double h, e, p, pe;
    if (!wantCos) {  // S + C bh + (S cp + C sp)
        Products::TwoProd(ch, bh, p, pe);
        FastTwoSum(sh, p, h, e);
        lo = (((cl * bh + sl) + pe) + (ch * sp + sh * cp)) + e;
    } else {  // C - S bh + (C cp - S sp)
        Products::TwoProd(sh, bh, p, pe);
        FastTwoSum(ch, -p, h, e);
        lo = (((cl - sl * bh) - pe) + (ch * cp - sh * sp)) + e;
    }
    hi = negate ? -h : h;
    lo = negate ? -lo : lo;
    return true;
}

namespace {

template <class Products>
[[gnu::always_inline]] inline double SinOrCos(double x, bool cosine) {
    double hi, lo, result;
    if (SinCosFastWith<Products>(x, cosine, hi, lo)) {
        if (!fast::kMathsFirstPhase) return cosine ? CosPrecise(x) : SinPrecise(x);
        const double err = kSinCosBound * std::fabs(hi) + kSinCosAbsBound;
        if (RoundsAlike(hi, lo, err, result)) return result;
    } else if (!std::isfinite(x)) {
        return x - x;  // NaN for NaN and +-inf
    } else if (std::fabs(x) < 0x1p-27) {
        // sin x = x - x^3/6 and cos x = 1 - x^2/2 round to x and 1: the
        // terms are under a quarter of the spacing of doubles next to them.
        return cosine ? 1.0 : x;
    }
    return cosine ? CosPrecise(x) : SinPrecise(x);
}

double SinDekker(double x) { return SinOrCos<DekkerProducts>(x, false); }
double CosDekker(double x) { return SinOrCos<DekkerProducts>(x, true); }
#if VELMORA_FMA_PRODUCTS
VELMORA_FMA_TARGET double SinFma(double x) { return SinOrCos<FmaProducts>(x, false); }
VELMORA_FMA_TARGET double CosFma(double x) { return SinOrCos<FmaProducts>(x, true); }
VELMORA_FMA_TARGET bool SinCosFastFma(double x, bool cosine, double& hi, double& lo) {
    return SinCosFastWith<FmaProducts>(x, cosine, hi, lo);
}
#endif

}  // namespace

bool SinCosFast(double x, bool cosine, double& hi, double& lo, ExactProducts products) {
#if VELMORA_FMA_PRODUCTS
    if (products == ExactProducts::kFma) return SinCosFastFma(x, cosine, hi, lo);
#endif
    (void)products;
    return SinCosFastWith<DekkerProducts>(x, cosine, hi, lo);
}

}  // namespace detail

double Sin(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::SinFma(x);
#endif
    return detail::SinDekker(x);
}

double Cos(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::CosFma(x);
#endif
    return detail::CosDekker(x);
}

}  // namespace velmora::maths
