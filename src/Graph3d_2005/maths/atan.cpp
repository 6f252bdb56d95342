#include <cmath>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/maths/dd.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/maths.h"
#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"

namespace velmora::maths {

namespace detail {

namespace {

constexpr double kHalfPiHi = 0x1.921fb54442d18p+0;
constexpr double kHalfPiLo = 0x1.1a62633145c07p-54;
constexpr double kShifter = 0x1.8p52;

}  // namespace

// Fast atan x for 2^-27 <= |x| <= 2^60.
// y = |x| or, above 1, 1/|x| as yh + yl (the remainder 1 - |x| yh is exact
// from TwoProd; yl is within 2^-105 of y). With c = j/64 the nearest,
// atan y = atan c + atan t, t = (y - c) / (1 + y c), |t| <= 2^-7:
// y - c is exact (yh - c by Sterbenz, plus yl), the denominator is 1 + yh c
// exactly (TwoProd, FastTwoSum) plus yl c, and the quotient's remainder is
// exact again, so t = th + tl within 2^-100 of itself. atan t = t - t^3/3 +
// ... + t^9/9 leaves out t^11/11 < 2^-80; its rounding is under 2^-75.
// Summed with atan c (2^-106) exactly in the large terms and in doubles in
// the small ones (under 2^-22): under 2^-73 absolute, and the result is at
// least atan(1/128) > 2^-7.1 unless c = 0, where every error is relative to
// t: under 2^-66 relative. Above 1 the result is pi/2 minus that, > pi/4.
// kAtanBound = 2^-64.
template <class Products>
[[gnu::always_inline]] inline bool AtanFastWith(double x, double& hi, double& lo) {
    const double ax = std::fabs(x);
    if (!(ax <= 0x1p60) || ax < 0x1p-27) return false;
    const bool inverse = ax > 1.0;
    double yh = ax, yl = 0.0;
    if (inverse) {
        yh = 1.0 / ax;
        double ph, pl;
        Products::TwoProd(ax, yh, ph, pl);
        yl = ((1.0 - ph) - pl) / ax;
    }
    const double jd = (yh * 64.0 + kShifter) - kShifter;
    const int j = static_cast<int>(jd);
    const double c = jd * 0x1p-6;
    const double nh = yh - c;
    double ph, pl, dh, de;
    Products::TwoProd(yh, c, ph, pl);
    FastTwoSum(1.0, ph, dh, de);
    const double dl = de + pl + yl * c;
    const double th = nh / dh;
    double qh, ql;
    Products::TwoProd(th, dh, qh, ql);
    const double tl = ((((nh - qh) - ql) + yl) - th * dl) / dh;
    const double t2 = th * th;
    const double poly = th * t2 * (-1.0 / 3 + t2 * (0.2 + t2 * (-1.0 / 7 + t2 * (1.0 / 9)))) - tl * t2;
    const Pair& A = kAtanTable[j];
    double h, e;
    TwoSum(A.hi, th, h, e);
    double l = ((A.lo + tl) + poly) + e;
    if (inverse) {
        double s, e1, h2, e2;
        FastTwoSum(kHalfPiHi, -h, s, e1);
        FastTwoSum(s, -l, h2, e2);
        l = e2 + (e1 + kHalfPiLo);
        h = h2;
        FastTwoSum(h, l, h2, e2);
        h = h2;
        l = e2;
    }
    hi = x < 0 ? -h : h;
    lo = x < 0 ? -l : l;
    return true;
}

namespace {

template <class Products>
[[gnu::always_inline]] inline double AtanWith(double x) {
    double hi, lo, result;
    if (AtanFastWith<Products>(x, hi, lo)) {
        if (!fast::kMathsFirstPhase) return AtanPrecise(x, hi);
        if (RoundsAlike(hi, lo, kAtanBound * std::fabs(hi), result)) return result;
        return AtanPrecise(x, hi);
    }
    if (std::isnan(x)) return x + x;
    // Beyond 2^60, pi/2 - 1/|x| lies within half an ulp of pi/2's double;
    // below 2^-27, x - x^3/3 within a quarter of the spacing next to x.
    if (std::fabs(x) > 0x1p60) return x < 0 ? -kHalfPiHi : kHalfPiHi;
    return x;
}

double AtanDekker(double x) { return AtanWith<DekkerProducts>(x); }
#if VELMORA_FMA_PRODUCTS
VELMORA_FMA_TARGET double AtanFma(double x) { return AtanWith<FmaProducts>(x); }
VELMORA_FMA_TARGET bool AtanFastFma(double x, double& hi, double& lo) { return AtanFastWith<FmaProducts>(x, hi, lo); }
#endif

}  // namespace

bool AtanFast(double x, double& hi, double& lo, ExactProducts products) {
#if VELMORA_FMA_PRODUCTS
    if (products == ExactProducts::kFma) return AtanFastFma(x, hi, lo);
#endif
    (void)products;
    return AtanFastWith<DekkerProducts>(x, hi, lo);
}

}  // namespace detail

double Atan(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::AtanFma(x);
#endif
    return detail::AtanDekker(x);
}

}  // namespace velmora::maths
