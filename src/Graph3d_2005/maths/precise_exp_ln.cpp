#include <cmath>

#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"

namespace velmora::maths::detail {

namespace {

// Below 2^-8 of 1, ln x is summed from its series in u = x - 1 directly,
// so that no cancellation eats into a small result.
constexpr double kNearOne = 0x1p-8;

}  // namespace

// x = k ln2 + r with k the nearest integer to x / ln2 (any nearby integer
// would do), r = x - k ln2 in wide numbers: k ln2's product is off by
// 2^-191 of |k ln2| <= 746, under 2^-181 absolute. Then e^r =
// (e^(r/256))^256: the Taylor series of e^(r/256), |r/256| < 2^-9.5, to the
// 16th power leaves out less than 2^-200, and its 16 Horner steps add under
// 2^-186 relative; squaring eight times multiplies the relative error by
// 256. In all: < 2^-186 * 256 + 2^-181 < 2^-177.
Wide ExpWide(double x) {
    const double k = std::floor(x * 1.4426950408889634 + 0.5);
    Wide r = Sub(FromDouble(x), Mul(FromDouble(k), kWideLn2));
    r = Scale(r, -8);
    const Wide one = FromDouble(1.0);
    Wide s = one;
    const Reciprocals& inv = TheReciprocals();
    for (std::uint32_t n = 16; n >= 1; --n) s = Add(one, Mul(Mul(r, s), inv.of[n]));
    for (int i = 0; i < 8; ++i) s = Mul(s, s);
    return Scale(s, static_cast<std::int32_t>(k));
}

double ExpPrecise(double x) {
    CountPreciseCall();
    return ToDouble(ExpWide(x));
}

// Near 1: ln(1+u) = u (1 - u (1/2 - u (1/3 - ...))) to the 26th power,
// |u| <= 2^-8: the rest is under 2^-212, 26 Horner steps under 2^-185.
// Elsewhere |ln x| > 2^-8.1: with y0 the fast path's value,
// t = x e^-y0 - 1 has |t| < 2^-39 and an absolute error under 2^-176 (from
// e^-y0's), and ln x = y0 + ln(1+t) with ln(1+t) = t - t^2/2 + t^3/3 - t^4/4
// up to 2^-195: relative error < 2^-176 / 2^-8.1 < 2^-167.
double LnPrecise(double x, double approx) {
    CountPreciseCall();
    const Wide one = FromDouble(1.0);
    if (std::fabs(x - 1.0) <= kNearOne) {
        const Wide u = FromDouble(x - 1.0);  // exact: x is within a factor 2 of 1
        const Reciprocals& inv = TheReciprocals();
        Wide s = inv.of[26];
        for (std::uint32_t n = 25; n >= 1; --n) s = Sub(inv.of[n], Mul(u, s));
        return ToDouble(Mul(u, s));
    }
    const Wide t = Sub(Mul(FromDouble(x), ExpWide(-approx)), one);
    const Reciprocals& inv = TheReciprocals();
    Wide s = inv.of[4];
    for (std::uint32_t n = 3; n >= 1; --n) s = Sub(inv.of[n], Mul(t, s));
    return ToDouble(Add(FromDouble(approx), Mul(t, s)));
}

}  // namespace velmora::maths::detail
