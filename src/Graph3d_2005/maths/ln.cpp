// ln x (maths.h): the fast path with its written bound, the precise path
// where the bound does not decide. e^x is in exp.cpp.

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

// ln 2 with 42 significant bits (e times it is exact for |e| < 2^11), and
// the rest; beyond the two under 2^-102.
constexpr double kLn2Hi = 0x1.62e42fefa38p-1;
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;

}  // namespace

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

namespace {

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

double LnDekker(double x) { return LnWith<DekkerProducts>(x); }
#if VELMORA_FMA_PRODUCTS
VELMORA_FMA_TARGET double LnFma(double x) { return LnWith<FmaProducts>(x); }
VELMORA_FMA_TARGET bool LnFastFma(double x, double& hi, double& lo, double& err) {
    return LnFastWith<FmaProducts>(x, hi, lo, err);
}
#endif

}  // namespace

bool LnFast(double x, double& hi, double& lo, double& err, ExactProducts products) {
#if VELMORA_FMA_PRODUCTS
    if (products == ExactProducts::kFma) return LnFastFma(x, hi, lo, err);
#endif
    (void)products;
    return LnFastWith<DekkerProducts>(x, hi, lo, err);
}

}  // namespace detail

double Ln(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::LnFma(x);
#endif
    return detail::LnDekker(x);
}

}  // namespace velmora::maths
