#include <cmath>
#include <cstdint>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/maths/dd.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/maths.h"
#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"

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
// Larger arguments go to the precise path's exact reduction at once.
constexpr double kCodyWaiteLimit = 0x1p20;

}  // namespace

// Fast sin or cos of |x| < 2^20 (above 2^-27).
// Reduction (Cody-Waite): x = k pi/2 + r, k < 2^20. x - k P1 is exact (k P1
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
template <class Products>
[[gnu::always_inline]] inline bool SinCosFastWith(double x, bool cosine, double& hi, double& lo) {
    const double ax = std::fabs(x);
    if (!(ax < kCodyWaiteLimit) || ax < 0x1p-27) return false;
    const double kd = (ax * kTwoOverPi + kShifter) - kShifter;
    const auto k = static_cast<std::int64_t>(kd);
    const double a = ax - kd * kHalfPi1;
    double b, bErr, rh, t;
    TwoSum(a, -(kd * kHalfPi2), b, bErr);
    TwoSum(b, -(kd * kHalfPi3), rh, t);
    const double rl = t + bErr;
    // sin x = +-sin r or +-cos r by the quadrant; sin's sign also follows x's.
    const int q = static_cast<int>(k & 3);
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
