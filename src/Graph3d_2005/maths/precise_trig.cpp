#include <cmath>

#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"
#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths::detail {

namespace {

constexpr double kQuarterPi = 0x1.921fb54442d18p-1;  // just above pi/4

// The 64 bits of the 512-bit number p whose highest is bit `top`.
std::uint64_t BitsBelow(const std::uint64_t p[8], int top) {
    const int low = top - 63;
    if (low >= 0) {
        const int w = low / 64, b = low % 64;
        return b == 0 ? p[w] : (p[w] >> b) | (p[w + 1] << (64 - b));
    }
    if (low <= -64) return 0;
    return p[0] << -low;
}

// The Taylor series of sin r (= r times the series of sin r / r) or of
// cos r, |r| <= pi/4 + 2^-150, in Horner form to r^48: the terms left out
// are under (pi/4)^49 / 49! < 2^-220. Each of the 24 steps adds under
// 2^-189 relative (three truncations; its value is in [1/2, 1]), the final
// product another: < 2^-183 in all.
Wide Taylor(const Wide& r, bool cosine) {
    const Reciprocals& inv = TheReciprocals();
    const Wide one = FromDouble(1.0);
    const Wide r2 = Mul(r, r);
    Wide s = one;
    for (std::uint32_t n = 24; n >= 1; --n)
        s = Sub(one, Mul(Mul(r2, s), cosine ? inv.cosStep[n] : inv.sinStep[n]));
    return cosine ? s : Mul(r, s);
}

}  // namespace

// |x| = m 2^e with m a 53-bit integer. x * 2/pi mod 4 is m times the bits of
// 2/pi from the one worth 2^(e-1) on (the earlier ones give multiples of 4),
// taken here from a word boundary: a window of seven words, 448 bits, read
// as an integer W, so that x * 2/pi = m W 2^(e - 64 k0 - 448) + tail, with
// the tail under m 2^(e - 64 k0 - 448) < 2^-330 (the binary point of the
// 512-bit product m W sits at bit p0 >= 383). The two bits above the point
// are the quadrant, the bits below the fraction f; rounding to the nearest
// quadrant leaves |f| <= 1/2, and r = f pi/2. No double lies closer to a
// multiple of pi/2 than about 2^-62 of a unit, so f keeps more than 260 true
// bits; of those the 192 from its leading one are taken, and the product
// with pi/2 adds 2^-190: r is within 2^-188 of its own size.
int ReduceWide(double x, Wide& r) {
    const double ax = std::fabs(x);
    if (ax < kQuarterPi) {
        r = FromDouble(x);
        return 0;
    }
    const std::uint64_t bits = velmora::BitsOf(ax);
    const std::uint64_t m = (bits & 0xfffffffffffffu) | (std::uint64_t{1} << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const int k0 = e >= 2 ? (e - 2) / 64 : 0;
    std::uint64_t p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // p = m * W, W's most significant word the first of the window.
    std::uint64_t carry = 0;
    for (int t = 0; t < 7; ++t) {
        const U128 prod = MulWords(m, kTwoOverPiBits[k0 + 6 - t]);
        const std::uint64_t lo = prod.lo + carry;
        carry = prod.hi + (lo < carry);
        p[t] = lo;
    }
    p[7] = carry;
    const int p0 = 64 * k0 + 448 - e;
    const auto bit = [&p](int pos) { return static_cast<int>((p[pos / 64] >> (pos % 64)) & 1); };
    int q = bit(p0) + 2 * bit(p0 + 1);
    // Keep the fraction only: clear every bit from p0 up.
    for (int w = 0; w < 8; ++w) {
        const int from = 64 * w;
        if (from >= p0)
            p[w] = 0;
        else if (from + 64 > p0)
            p[w] &= (std::uint64_t{1} << (p0 - from)) - 1;
    }
    bool neg = false;
    if (bit(p0 - 1)) {  // f >= 1/2: the next quadrant, f - 1 < 0
        ++q;
        neg = true;
        std::uint64_t borrow = 1;  // two's complement, then back to p0 bits
        for (int w = 0; w < 8; ++w) {
            p[w] = ~p[w] + borrow;
            borrow = borrow && p[w] == 0;
        }
        for (int w = 0; w < 8; ++w) {
            const int from = 64 * w;
            if (from >= p0)
                p[w] = 0;
            else if (from + 64 > p0)
                p[w] &= (std::uint64_t{1} << (p0 - from)) - 1;
        }
    }
    int top = 511;
    while (top >= 0 && ((p[top / 64] >> (top % 64)) & 1) == 0) --top;
    if (top < 0) {  // cannot happen for a double (pi is irrational), kept safe
        r = kWideZero;
        return q & 3;
    }
    Wide f = {{BitsBelow(p, top - 128), BitsBelow(p, top - 64), BitsBelow(p, top)},
              top + 1 - p0, neg != (x < 0)};
    r = Mul(f, kWideHalfPi);
    // sin and cos of -x: the quadrant turns the other way.
    if (x < 0) q = -q;
    return q & 3;
}

Wide SinOrCosWide(double x, bool cosine) {
    Wide r;
    const int q = ReduceWide(x, r);
    // sin x is +-sin r or +-cos r by the quadrant, and cos x likewise.
    const Wide v = Taylor(r, cosine != ((q & 1) != 0));
    const bool negate = cosine ? (q == 1 || q == 2) : (q >= 2);
    return negate ? Neg(v) : v;
}

void SinCosWide(double x, Wide& s, Wide& c) {
    s = SinOrCosWide(x, false);
    c = SinOrCosWide(x, true);
}

double SinPrecise(double x) {
    CountPreciseCall();
    return ToDouble(SinOrCosWide(x, false));
}

double CosPrecise(double x) {
    CountPreciseCall();
    return ToDouble(SinOrCosWide(x, true));
}

// With y0 the fast path's value (within 2^-40) and s, c its sine and
// cosine, atan x = y0 + atan(d), d = (x c - s) / (c + x s), |d| < 2^-39,
// and atan(d) = d - d^3/3 up to 2^-195. For x >= 0 (the sign is taken off
// first) the numerator's error, 2^-183 (|x c| + s), over the denominator is
// at most 2^-183 sin(2 y0) <= 2^-183 absolute; with |atan x| >= 2^-27 here
// the result is within 2^-155 of its size.
double AtanPrecise(double x, double approx) {
    CountPreciseCall();
    const bool neg = x < 0;
    const double ax = std::fabs(x), y0 = std::fabs(approx);
    Wide s, c;
    SinCosWide(y0, s, c);
    const Wide wx = FromDouble(ax);
    const Wide d = Div(Sub(Mul(wx, c), s), Add(c, Mul(wx, s)));
    const Wide d3 = DivSmall(Mul(d, Mul(d, d)), 3);
    Wide result = Add(FromDouble(y0), Sub(d, d3));
    result.neg = neg;
    return ToDouble(result);
}

}  // namespace velmora::maths::detail
