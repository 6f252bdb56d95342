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

// x 2/pi = 4n + q + f for 2^20 <= x <= the largest double: the quadrant q
// and f = fh + fl in [-1/2, 1/2) (Payne-Hanek), within 2^-105 of itself
// plus 2^-137. x = m 2^e, m a 53-bit integer, -32 <= e <= 971. Bit i of
// 2/pi is worth 2^-i, m 2^(e-i) in the product; those with i <= e - 2 give
// multiples of 4. The window W is the 256 bits from i = e - 63 on (those
// with i <= 0, before the binary point, are 0), so that
// x 2/pi = m W 2^-192 + tail: the binary point of the product m W at bit 192
// whatever e, the tail (the bits after the window) under
// m 2^-192 < 2^-139. Bits 192 and 193 are the
// quadrant (the product's higher bits are not needed: its top word is taken
// modulo 2^64); the 192 below, rounded to the nearest quadrant, are f as a
// signed number, exact but for that tail. Where |f| < 2^-64 the call goes to
// the precise path (no double comes that near a multiple of pi/2, about
// 2^-62 at the closest, but being safe costs a comparison); otherwise f's
// leading 106 bits of at least 129 are fh + fl, exactly in two doubles
// (relative error 2^-105, |fl| < ulp(fh)). False for inf and NaN. Out of
// line: integer work only, the same for both product kernels.
[[gnu::noinline]] static bool ReduceLarge(double x, int& q, double& fh, double& fl) {
    if (!(x <= std::numeric_limits<double>::max())) return false;
    const std::uint64_t bits = velmora::BitsOf(x);
    const std::uint64_t m = (bits & 0xfffffffffffffu) | (std::uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    // The table's word j holds bits 64j + 1 .. 64j + 64; with two words of
    // zeros before it, bit i is bit i + 127 of these padded words, counted
    // from 0. The window's first, i = e - 63, is there at e + 64 >= 32:
    // word k, shift s.
    const auto start = static_cast<unsigned>(e + 64);
    const unsigned k = start / 64, s = start % 64;
    const auto padded = [](unsigned i) {  // a load and a select, no branch
        const std::uint64_t v = kTwoOverPiBits[i < 2 ? 0 : i - 2];
        return i < 2 ? std::uint64_t{0} : v;
    };
    const std::uint64_t w[5] = {padded(k), padded(k + 1), padded(k + 2), padded(k + 3), padded(k + 4)};
    // (a << s) | (b >> (64 - s)), with no shift by 64 when s is 0.
    const auto join = [s](std::uint64_t a, std::uint64_t b) { return (a << s) | ((b >> 1) >> (63 - s)); };
    const std::uint64_t w0 = join(w[0], w[1]), w1 = join(w[1], w[2]), w2 = join(w[2], w[3]),
                        w3 = join(w[3], w[4]);
    // p3 p2 p1 p0 = m W modulo 2^256.
    const U128 t3 = MulWords(m, w3), t2 = MulWords(m, w2), t1 = MulWords(m, w1);
    const std::uint64_t p0 = t3.lo;
    std::uint64_t p1 = t3.hi + t2.lo;
    const std::uint64_t c1 = p1 < t2.lo;
    std::uint64_t p2 = t2.hi + t1.lo;
    std::uint64_t c2 = p2 < t1.lo;
    p2 += c1;
    c2 += p2 < c1;
    const std::uint64_t p3 = t1.hi + m * w0 + c2;
    // Rounded to the nearest quadrant: one more where f's first bit is set,
    // and f - 1 is then the fraction read as a negative number.
    q = static_cast<int>((p3 + (p2 >> 63)) & 3);
    const bool negative = (p2 >> 63) != 0;
    std::uint64_t f2 = p2, f1 = p1, f0 = p0;
    if (negative) {
        f0 = ~f0 + 1;
        f1 = ~f1 + (f0 == 0);
        f2 = ~f2 + (f0 == 0 && f1 == 0);
    }
    if (f2 == 0) return false;
    const int z = std::countl_zero(f2);
    const std::uint64_t top = (f2 << z) | ((f1 >> 1) >> (63 - z));
    const std::uint64_t next = (f1 << z) | ((f0 >> 1) >> (63 - z));
    // Both conversions exact: 53 bits each (as signed integers, which convert
    // in one instruction).
    fh = static_cast<double>(static_cast<std::int64_t>(top >> 11)) * TwoTo(-53 - z);
    fl = static_cast<double>(static_cast<std::int64_t>(((top & 0x7ffu) << 42) | (next >> 22))) * TwoTo(-106 - z);
    if (negative) {
        fh = -fh;
        fl = -fl;
    }
    return true;
}

// Fast sin or cos of finite |x| >= 2^-27.
// Reduction below 2^20 (Cody-Waite): x = k pi/2 + r, k < 2^20. x - k P1 is
// exact (k P1 is, and the two are within a factor 2 for k >= 1), minus k P2
// (exact) by TwoSum, minus k P3 (rounded within 2^-99) by TwoSum: r = rh + rl
// within 2^-97 absolute (k times the part of pi/2 beyond P3 adds 2^-102). That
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
// Beyond 2^20, ReduceLarge gives the quadrant and r more closely.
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
    } else {
        // r = f pi/2: fh kHalfPiHi exactly (TwoProd); the cross products
        // rounded (2^-107.6 and 2^-105 of r), their sum (2^-104.8) and its
        // sum with the product's error (2^-104.3); left out fl kHalfPiLo
        // (2^-106.5) and pi/2 beyond its two parts (2^-109); f's own 2^-105:
        // r within 2^-102.6 of itself (|r| <= pi/4) plus 2^-138, closer than
        // the Cody-Waite reduction's 2^-97, so the bounds above hold as they
        // are.
        double fh, fl, ph, pe;
        if (!fast::kLargeTrigReduction || !ReduceLarge(ax, q, fh, fl)) return false;
        Products::TwoProd(fh, kHalfPiHi, ph, pe);
        FastTwoSum(ph, pe + (fh * kHalfPiLo + fl * kHalfPiHi), rh, rl);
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
