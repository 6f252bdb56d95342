// e^x (maths.h): the fast path with its written bound, the precise path
// where the bound does not decide. ln x is in ln.cpp.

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

double ExpDekker(double x) { return ExpWith<DekkerProducts>(x); }
#if VELMORA_FMA_PRODUCTS
VELMORA_FMA_TARGET double ExpFma(double x) { return ExpWith<FmaProducts>(x); }
VELMORA_FMA_TARGET bool ExpFastFma(double x, double& hi, double& lo, double& scale) {
    return ExpFastWith<FmaProducts>(x, hi, lo, scale);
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

}  // namespace detail

double Exp(double x) {
#if VELMORA_FMA_PRODUCTS
    if (detail::gFmaProducts) return detail::ExpFma(x);
#endif
    return detail::ExpDekker(x);
}

}  // namespace velmora::maths
