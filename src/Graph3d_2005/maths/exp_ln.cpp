#include <cmath>
#include <cstdint>
#include <limits>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/maths/dd.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/maths.h"
#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"
#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths {

namespace detail {

namespace {

// ln2/128 in two parts: the first with 36 significant bits, so that k times
// it is exact for |k| <= 2^17; the rest of ln2/128 beyond the two is under
// 2^-100.
constexpr double kLn2By128Hi = 0x1.62e42fefap-8;
constexpr double kLn2By128Lo = 0x1.cf79abc9e3b3ap-47;
constexpr double k128ByLn2 = 0x1.71547652b82fep+7;
constexpr double kShifter = 0x1.8p52;  // adding it rounds to an integer
// The largest argument with a finite e^x (maths.h); there k = 2^17.
constexpr double kExpLargest = 0x1.62e42fefa39efp+9;

// ln 2 with 42 significant bits (e times it is exact for |e| < 2^11), and
// the rest; beyond the two under 2^-102.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;

}  // namespace

// e^x = (hi + lo) 2^power, for 2^-54 <= |x|, -708 <= x <= kExpLargest
// (normal results only; up to the overflow threshold the reduction below
// stays exact).
// x = (128 k + j) ln2/128 + r, |r| <= ln2/256 + 2^-40 < 2^-8.5:
//  - k ln2/128's first part is exact, and so is x minus it (the two are
//    within a factor 2 unless k = 0); the second part's product is off by
//    2^-82 and the omitted third part adds 2^-84: r = rh + rl exactly from
//    TwoSum, within 2^-81 of the true r.
//  - e^r - 1 = rh + rh^2 (1/2 + rh (1/6 + ... + rh/720)) + rl (1 + rh): the
//    Taylor terms left out are under r^7/5040 < 2^-71.9, the rounding of the
//    quadratic part, under 3 * 2^-53 of 2^-18, is 2^-69.4.
//  - e^x = 2^k T (1 + (e^r - 1)) with T = 2^(j/128) = Th + Tl to 2^-106:
//    Th rh exactly (TwoProd), the other products and the final sums of the
//    low part, each under 2^-17.9 Th, add at most 4 * 2^-70.9.
// Total below 2^-67.8 of the result (>= 0.997 T); kExpBound = 2^-67.
// ExpFromFirstPart is the part from a = x - kd kLn2By128Hi (exact) on.
template <class Products>
[[gnu::always_inline]] inline int ExpFromFirstPart(double a, double kd, double& hi, double& lo) {
    const std::int64_t k = static_cast<std::int64_t>(kd);
    double rh, rl;
    TwoSum(a, -(kd * kLn2By128Lo), rh, rl);
    const double p = rh * rh * (0.5 + rh * (1.0 / 6 + rh * (1.0 / 24 + rh * (1.0 / 120 + rh * (1.0 / 720)))));
    const double sLo = rl + p + rl * rh;
    const int j = static_cast<int>(k & 127);
    const Pair& T = kExp2Table[j];
    double ph, pl;
    Products::TwoProd(T.hi, rh, ph, pl);
    double h, e;
    FastTwoSum(T.hi, ph, h, e);
    lo = e + (((pl + T.lo) + T.lo * rh) + T.hi * sLo);
    hi = h;
    return static_cast<int>((k - j) / 128);
}

template <class Products>
[[gnu::always_inline]] inline int ExpReduced(double x, double& hi, double& lo) {
    const double kd = (x * k128ByLn2 + kShifter) - kShifter;
    return ExpFromFirstPart<Products>(x - kd * kLn2By128Hi, kd, hi, lo);
}

// Above 708, out of the common path. 2^power is a double up to 2^1023; at
// 2^1024 (x from 709.78, k = 2^17) scale is 2^1023 and hi and lo are
// doubled, exactly. Dekker's products here whichever kernel is in use: the
// same bits, and this is no FMA code.
static bool ExpFastNearOverflow(double x, double& hi, double& lo, double& scale) {
    if (!(x > 708.0 && x <= kExpLargest)) return false;
    const int power = ExpReduced<DekkerProducts>(x, hi, lo);
    if (power > 1023) {
        hi *= 2;
        lo *= 2;
        scale = TwoTo(1023);
    } else {
        scale = TwoTo(power);
    }
    return true;
}

// Below -708, also out of the common path, for x >= -746 (results from
// 2^-1076.3 to 2^-1021.4): e^x = (hi + lo) 2^-1074, hi < 2^53, so that its
// rounding to an integer is the rounding of e^x (ExpFastRounds). Here -k
// reaches 2^17.07, beyond the exact products of kd and kLn2By128Hi: kd is
// split as -2^17 + (kd + 2^17), each part's product exact; x minus the
// first is exact (the two within 6 % of each other), and so is the rest
// minus the second (the two within a factor 2: r is at most half of it,
// unless the second part is 0). kd kLn2By128Lo is now off by 2^-81.1 and
// the omitted third part adds 2^-82.9, so r is within 2^-80.5: the bound
// stays kExpBound. Dekker's products, as above.
static bool ExpFastBelowNormal(double x, double& hi, double& lo) {
    if (!(x < -708.0 && x >= -746.0)) return false;
    const double kd = (x * k128ByLn2 + kShifter) - kShifter;
    const double kd1 = -0x1p17, kd2 = kd - kd1;
    const double a = (x - kd1 * kLn2By128Hi) - kd2 * kLn2By128Hi;
    const double scale = TwoTo(ExpFromFirstPart<DekkerProducts>(a, kd, hi, lo) + 1074);
    hi *= scale;
    lo *= scale;
    return true;
}

// Fast e^x = (hi + lo) scale, scale a power of 2, for |x| <= 708.
template <class Products>
[[gnu::always_inline]] inline bool ExpFastWith(double x, double& hi, double& lo, double& scale) {
    const double ax = std::fabs(x);
    if (!(ax <= 708.0) || ax < 0x1p-54) return false;
    scale = TwoTo(ExpReduced<Products>(x, hi, lo));
    return true;
}

// Fast ln x for positive finite x. x = 2^e m with m in [sqrt2/2, sqrt2],
// c the table's 11-bit inverse of m (to 2^-8.3), r = m c - 1 with
// |r| < 2^-8.3, exact as rh + rl: m c is exact in two pieces (m's top 42 bits
// times c, m's low 11 bits times c) and the first minus 1 is exact.
// ln x = e ln2 + (-ln c) + ln(1 + r), ln(1 + r) = r - r^2/2 + r^3 P(r):
//  - rh^2 exactly (TwoProd); r^3 P(r) to the 8th power leaves out 2^-77.9,
//    rounds within 2^-76.3, and the rl terms dropped from it are 2^-76;
//  - e ln2 = e kLn2Hi (exact) + e kLn2Lo (2^-85 off), -ln c to 2^-106.
// The large terms are summed exactly (TwoSum), the small ones (each under
// 2^-15 of the large) in doubles: the sum's error is under 2^-74 absolute
// plus 2^-68 relative. Where c = 1 and e = 0 (x within 2^-9 of 1) the
// absolute terms are all proportional to r^3 and fall under 2^-68 of the
// result too, so err is then relative only.
//
// Within 2^-13 of 1 that bound, 2^-66 of the result, is wider than what
// decides many calls: x - 1 has few bits there, r - r^2/2 (twice as many)
// often lies on a rounding midpoint or near one, and only r^3/3, r^2/3 of the
// result, tells which way: up to 1 call in 16 went to the precise path (at
// 1 +- 2^-45). So there ln(1 + r) has its own bound, relative to r^2:
// r = x - 1 is exact (Sterbenz), r - r^2/2 = h + e - ql/2 exactly (TwoProd,
// FastTwoSum), and r^3 P(r) as above (to r^8: left out r^9/9 < 2^-107.1 |h|)
// rounds within 4.7 * 2^-53 of itself, under 2^-52.3 |r|^3; the two roundings
// of lo add 2.1 * 2^-106 |h| and 2^-54.5 |r|^3. With |r| < 1.0001 |h| the
// whole is under (2^-104.7 + 2^-52 r^2) |h|. err, (2^-103 + 2^-50 qh) |h|,
// is three times that and more, which covers the roundings of qh, of err
// itself and of the rounding test's sums. Only where r - r^2/2 is a
// midpoint and r^3/3 under err, x within about 2^-51 of 1, does the
// rounding test fail for want of precision.
template <class Products>
[[gnu::always_inline]] inline bool LnNearOne(double r, double& hi, double& lo, double& err) {
    double qh, ql, h, e;
    Products::TwoProd(r, r, qh, ql);
    FastTwoSum(r, -0.5 * qh, h, e);
    const double p3 = r * r * r * (1.0 / 3 - r * (0.25 - r * (0.2 - r * (1.0 / 6 - r * (1.0 / 7 - r * 0.125)))));
    hi = h;
    lo = (e - 0.5 * ql) + p3;
    err = (0x1p-103 + 0x1p-50 * qh) * std::fabs(h);
    return true;
}

template <class Products>
[[gnu::always_inline]] inline bool LnFastWith(double x, double& hi, double& lo, double& err) {
    if (fast::kLnNearOne) {
        const double r = x - 1.0;
        if (std::fabs(r) < 0x1p-13) return LnNearOne<Products>(r, hi, lo, err);
    }
    if (!(x > 0) || x > std::numeric_limits<double>::max()) return false;
    int e = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p64;  // subnormal: exact
        e = -64;
    }
    std::uint64_t bits = velmora::BitsOf(x);
    e += static_cast<int>(bits >> 52) - 1023;
    bits = (bits & 0xfffffffffffffu) | 0x3ff0000000000000u;  // m in [1, 2)
    if (bits > 0x3ff6a09e667f3bcdu) {  // m > sqrt2: halve it
        bits -= std::uint64_t{1} << 52;
        ++e;
    }
    const double m = velmora::DoubleOf(bits);
    const int index = static_cast<int>(m * 256.0 + 0.5);
    const LnEntry& L = kLnTable[index - kLnFirst];
    const double mHi = velmora::DoubleOf(bits & ~std::uint64_t{0x7ff});
    const double mLo = m - mHi;
    double rh, rl;
    TwoSum(mHi * L.c - 1.0, mLo * L.c, rh, rl);
    double qh, ql;
    Products::TwoProd(rh, rh, qh, ql);
    const double p3 = rh * rh * rh *
                      (1.0 / 3 - rh * (0.25 - rh * (0.2 - rh * (1.0 / 6 - rh * (1.0 / 7 - rh * 0.125)))));
    const double ed = static_cast<double>(e);
    double s, sLo;
    TwoSum(ed * kLn2Hi, L.minus_ln_hi, s, sLo);
    double h1, e1, h2, e2;
    TwoSum(s, rh, h1, e1);
    TwoSum(h1, -0.5 * qh, h2, e2);
    const double small = (((ed * kLn2Lo + L.minus_ln_lo) + (rl - 0.5 * ql)) - rh * rl) + p3;
    hi = h2;
    lo = ((sLo + e1) + e2) + small;
    err = kLnBound * std::fabs(h2) + ((e == 0 && L.c == 1.0) ? 0.0 : kLnAbsBound);
    return true;
}

// The rounding test on ExpFast's results. Below the normal range (scale
// 2^-1074) the result is rounded to an integer, hi + lo's distance to the
// nearest half-integer against the bound plus 2^-50 for the rounding of the
// small sums (|e| <= 1/2, |lo| <= 1 in these units).
bool ExpFastRounds(double hi, double lo, double scale, double& result) {
    if (scale != 0x1p-1074) {
        if (!RoundsAlike(hi, lo, kExpBound * hi, result)) return false;
        result *= scale;
        return true;
    }
    double rounded;
    if (hi < 0x1p52) {
        double s, e;
        FastTwoSum(0x1p52, hi, s, e);  // s on the integers, e the rest
        const double err = kExpBound * hi + 0x1p-50;
        const double up = s + ((e + lo) + err);
        if (up != s + ((e + lo) - err)) return false;
        rounded = up - 0x1p52;
    } else if (!RoundsAlike(hi, lo, kExpBound * hi, rounded)) {  // the same spacing, 1
        return false;
    }
    result = (rounded * 0x1p-52) * 0x1p-1022;  // exact: an integer times 2^-1074
    return true;
}

namespace {

[[gnu::always_inline]] inline double ExpRounded(double x, double hi, double lo, double scale) {
    double result;
    if (!fast::kMathsFirstPhase) return ExpPrecise(x);
    // Scaled only once rounded: the low part alone could fall below the
    // normal range. A result of 2 times 2^1023 would be +inf, as it should
    // be, but no argument up to kExpLargest rounds to it.
    if (RoundsAlike(hi, lo, kExpBound * hi, result)) return result * scale;
    return ExpPrecise(x);
}

// e^x where |x| > 708, |x| < 2^-54 or x is NaN: apart from the calls, out
// of the common path.
[[gnu::noinline, gnu::cold]] double ExpElsewhere(double x) {
    double hi, lo, scale = 0x1p-1074, result;
    if (ExpFastBelowNormal(x, hi, lo) || ExpFastNearOverflow(x, hi, lo, scale)) {
        if (fast::kMathsFirstPhase && ExpFastRounds(hi, lo, scale, result)) return result;
        return ExpPrecise(x);
    }
    if (std::isnan(x)) return x + x;
    if (std::fabs(x) < 0x1p-54) return 1.0;  // 1 + x rounds to 1, both sides
    if (x > kExpLargest) return std::numeric_limits<double>::infinity();
    return 0.0;  // x < -746: e^x is under a quarter of the smallest subnormal
}

template <class Products>
[[gnu::always_inline]] inline double ExpWith(double x) {
    double hi, lo, scale;
    if (ExpFastWith<Products>(x, hi, lo, scale)) return ExpRounded(x, hi, lo, scale);
    return ExpElsewhere(x);
}

template <class Products>
[[gnu::always_inline]] inline double LnWith(double x) {
    double hi, lo, err, result;
    if (LnFastWith<Products>(x, hi, lo, err)) {
        // Without the first phase its value is only the precise path's start.
        if (!fast::kMathsFirstPhase) return LnPrecise(x, hi);
        if (RoundsAlike(hi, lo, err, result)) return result;
        return LnPrecise(x, hi);
    }
    if (std::isnan(x)) return x + x;
    if (x == 0) return -std::numeric_limits<double>::infinity();
    if (x < 0) return std::numeric_limits<double>::quiet_NaN();
    return x;  // +inf
}

double ExpDekker(double x) { return ExpWith<DekkerProducts>(x); }
double LnDekker(double x) { return LnWith<DekkerProducts>(x); }
#if VELMORA_FMA_PRODUCTS
VELMORA_FMA_TARGET double ExpFma(double x) { return ExpWith<FmaProducts>(x); }
VELMORA_FMA_TARGET double LnFma(double x) { return LnWith<FmaProducts>(x); }
VELMORA_FMA_TARGET bool ExpFastFma(double x, double& hi, double& lo, double& scale) {
    return ExpFastWith<FmaProducts>(x, hi, lo, scale);
}
VELMORA_FMA_TARGET bool LnFastFma(double x, double& hi, double& lo, double& err) {
    return LnFastWith<FmaProducts>(x, hi, lo, err);
}
#endif

}  // namespace

bool ExpFast(double x, double& hi, double& lo, double& scale, ExactProducts products) {
    if (ExpFastNearOverflow(x, hi, lo, scale)) return true;
    if (ExpFastBelowNormal(x, hi, lo)) {
        scale = 0x1p-1074;
        return true;
    }
#if VELMORA_FMA_PRODUCTS
    if (products == ExactProducts::kFma) return ExpFastFma(x, hi, lo, scale);
#endif
    (void)products;
    return ExpFastWith<DekkerProducts>(x, hi, lo, scale);
}

bool LnFast(double x, double& hi, double& lo, double& err, ExactProducts products) {
#if VELMORA_FMA_PRODUCTS
    if (products == ExactProducts::kFma) return LnFastFma(x, hi, lo, err);
#endif
    (void)products;
    return LnFastWith<DekkerProducts>(x, hi, lo, err);
}

}  // namespace detail

double Exp(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::ExpFma(x);
#endif
    return detail::ExpDekker(x);
}

double Ln(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::LnFma(x);
#endif
    return detail::LnDekker(x);
}

}  // namespace velmora::maths
