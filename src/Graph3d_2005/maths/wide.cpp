#include "Graph3d_2005/maths/wide.h"

#include <bit>

#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths::detail {

namespace {

// Shifts the 192-bit significand left until its top bit is set.
void Normalize(Wide& a) {
    if (a.w[2] == 0 && a.w[1] == 0 && a.w[0] == 0) {
        a = kWideZero;
        return;
    }
    while (a.w[2] == 0) {
        a.w[2] = a.w[1];
        a.w[1] = a.w[0];
        a.w[0] = 0;
        a.exp -= 64;
    }
    const int s = std::countl_zero(a.w[2]);
    if (s > 0) {
        a.w[2] = (a.w[2] << s) | (a.w[1] >> (64 - s));
        a.w[1] = (a.w[1] << s) | (a.w[0] >> (64 - s));
        a.w[0] <<= s;
        a.exp -= s;
    }
}

// The significand shifted right by n bits, truncated.
void ShiftRight(std::uint64_t w[3], int n) {
    while (n >= 64) {
        w[0] = w[1];
        w[1] = w[2];
        w[2] = 0;
        n -= 64;
    }
    if (n > 0) {
        w[0] = (w[0] >> n) | (w[1] << (64 - n));
        w[1] = (w[1] >> n) | (w[2] << (64 - n));
        w[2] >>= n;
    }
}

// |a| >= |b|?
bool AbsNotLess(const Wide& a, const Wide& b) {
    if (a.exp != b.exp) return a.exp > b.exp;
    for (int i = 2; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] > b.w[i];
    return true;
}

}  // namespace

bool IsZero(const Wide& a) { return a.w[2] == 0; }

Wide FromDouble(double d) {
    const std::uint64_t bits = velmora::BitsOf(d);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t frac = bits & 0xfffffffffffffu;
    Wide a = {{0, 0, 0}, 0, (bits >> 63) != 0};
    if (biased == 0 && frac == 0) {
        a = kWideZero;
        a.neg = (bits >> 63) != 0;
        return a;
    }
    // d = frac' * 2^(e - 52) with frac' the 53-bit integer significand.
    int e = biased == 0 ? -1022 : biased - 1023;
    if (biased != 0) frac |= std::uint64_t{1} << 52;
    a.w[2] = frac << 11;
    a.exp = e + 1;  // 1.f * 2^e = 0.1f * 2^(e+1)
    const bool neg = a.neg;
    Normalize(a);
    a.neg = neg;
    return a;
}

double ToDouble(const Wide& a) {
    const std::uint64_t sign = a.neg ? std::uint64_t{1} << 63 : 0;
    if (IsZero(a)) return velmora::DoubleOf(sign);
    const int e = a.exp - 1;  // value = 1.f * 2^e
    if (e > 1023) return velmora::DoubleOf(sign | 0x7ff0000000000000u);
    // Keep n bits of the significand: 53, fewer for a subnormal result.
    const int n = e >= -1022 ? 53 : 53 - (-1022 - e);
    if (n < 0) return velmora::DoubleOf(sign);  // below half the smallest subnormal
    std::uint64_t kept, half, rest;
    bool sticky = a.w[1] != 0 || a.w[0] != 0;
    if (n == 0) {
        kept = 0;
        half = a.w[2] >> 63;
        rest = a.w[2] << 1;
    } else {
        kept = a.w[2] >> (64 - n);
        half = (a.w[2] >> (63 - n)) & 1;
        rest = n == 63 ? 0 : a.w[2] << (n + 1);
    }
    sticky = sticky || rest != 0;
    if (half && (sticky || (kept & 1))) ++kept;
    // kept is the significand in units of the result's last place; a carry
    // out of it simply moves into the exponent field below.
    std::uint64_t bits;
    if (e >= -1022) {
        bits = (static_cast<std::uint64_t>(e + 1023) << 52) + (kept - (std::uint64_t{1} << 52));
        if (kept == (std::uint64_t{1} << 53)) bits = static_cast<std::uint64_t>(e + 1024) << 52;
        if ((bits >> 52) >= 0x7ff) bits = 0x7ff0000000000000u;
    } else {
        bits = kept;  // a subnormal, or the smallest normal after a carry
    }
    return velmora::DoubleOf(sign | bits);
}

Wide Neg(Wide a) {
    a.neg = !a.neg;
    return a;
}

Wide Add(const Wide& x, const Wide& y) {
    if (IsZero(x)) return y;
    if (IsZero(y)) return x;
    const bool xBig = AbsNotLess(x, y);
    const Wide& big = xBig ? x : y;
    Wide small = xBig ? y : x;
    const int d = big.exp - small.exp;
    if (d >= 192) return big;
    ShiftRight(small.w, d);
    Wide r = big;
    if (big.neg == small.neg) {
        std::uint64_t carry = 0;
        for (int i = 0; i < 3; ++i) {
            const std::uint64_t s = big.w[i] + small.w[i];
            const std::uint64_t c1 = s < big.w[i];
            r.w[i] = s + carry;
            carry = c1 | (r.w[i] < s);
        }
        if (carry) {
            ShiftRight(r.w, 1);
            r.w[2] |= std::uint64_t{1} << 63;
            ++r.exp;
        }
        return r;
    }
    std::uint64_t borrow = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t s = big.w[i] - small.w[i];
        const std::uint64_t b1 = big.w[i] < small.w[i];
        r.w[i] = s - borrow;
        borrow = b1 | (s < borrow);
    }
    const bool neg = r.neg;
    Normalize(r);
    r.neg = neg;
    return r;
}

Wide Sub(const Wide& a, const Wide& b) { return Add(a, Neg(b)); }

Wide Mul(const Wide& a, const Wide& b) {
    if (IsZero(a) || IsZero(b)) return kWideZero;
    // The six-word product; only the top four words are kept (the lower
    // ones change the result by less than a unit of the last kept bit).
    std::uint64_t p[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < 3; ++j) {
            const U128 t = MulWords(a.w[i], b.w[j]);
            std::uint64_t lo = p[i + j] + t.lo;
            std::uint64_t hi = t.hi + (lo < t.lo);
            lo += carry;
            hi += lo < carry;
            p[i + j] = lo;
            carry = hi;
        }
        p[i + 3] += carry;
    }
    Wide r = {{p[3], p[4], p[5]}, a.exp + b.exp, a.neg != b.neg};
    if ((p[5] >> 63) == 0) {  // product of two significands in [1/4, 1/2)
        r.w[2] = (p[5] << 1) | (p[4] >> 63);
        r.w[1] = (p[4] << 1) | (p[3] >> 63);
        r.w[0] = (p[3] << 1) | (p[2] >> 63);
        --r.exp;
    }
    return r;
}

Wide DivSmall(const Wide& a, std::uint32_t n) {
    if (IsZero(a)) return a;
    // Long division, one 32-bit half word at a time, with one extra word of
    // quotient so that normalising brings in true bits.
    std::uint32_t half[8];
    for (int i = 0; i < 3; ++i) {
        half[2 * i + 2] = static_cast<std::uint32_t>(a.w[i]);
        half[2 * i + 3] = static_cast<std::uint32_t>(a.w[i] >> 32);
    }
    half[0] = half[1] = 0;
    std::uint64_t rem = 0;
    std::uint32_t q[8];
    for (int i = 7; i >= 0; --i) {
        const std::uint64_t cur = (rem << 32) | half[i];
        q[i] = static_cast<std::uint32_t>(cur / n);
        rem = cur % n;
    }
    // q holds the quotient of 0.w / n scaled by 2^256 (256 bits). Take the
    // 192 bits from its leading one.
    std::uint64_t qw[4];
    for (int i = 0; i < 4; ++i) qw[i] = q[2 * i] | (static_cast<std::uint64_t>(q[2 * i + 1]) << 32);
    int top = 3;
    int e = a.exp;
    while (qw[top] == 0) {
        --top;
        e -= 64;
    }
    // top >= 2 always: n < 2^32 and 0.w >= 1/2 leave at most 32 leading zeros.
    const int s = std::countl_zero(qw[top]);
    Wide r = {{0, 0, 0}, e - s, a.neg};
    const std::uint64_t w3 = qw[top], w2 = qw[top - 1], w1 = qw[top - 2], w0 = top >= 3 ? qw[top - 3] : 0;
    if (s == 0) {
        r.w[2] = w3;
        r.w[1] = w2;
        r.w[0] = w1;
    } else {
        r.w[2] = (w3 << s) | (w2 >> (64 - s));
        r.w[1] = (w2 << s) | (w1 >> (64 - s));
        r.w[0] = (w1 << s) | (w0 >> (64 - s));
    }
    return r;
}

const Reciprocals& TheReciprocals() {
    static const Reciprocals table = [] {
        Reciprocals t{};
        const Wide one = FromDouble(1.0);
        for (std::uint32_t n = 1; n <= 48; ++n) t.of[n] = DivSmall(one, n);
        for (std::uint32_t n = 1; n <= 24; ++n) {
            t.sinStep[n] = DivSmall(one, (2 * n) * (2 * n + 1));
            t.cosStep[n] = DivSmall(one, (2 * n - 1) * (2 * n));
        }
        return t;
    }();
    return table;
}

Wide Div(const Wide& a, const Wide& b) {
    // Start from the double reciprocal of b's significand (53 bits), then
    // three Newton steps x += x (1 - b x): 106, 192 bits and a margin.
    Wide bm = b;
    bm.exp = 0;
    bm.neg = false;
    Wide x = FromDouble(1.0 / ToDouble(bm));
    const Wide one = FromDouble(1.0);
    for (int i = 0; i < 3; ++i) x = Add(x, Mul(x, Sub(one, Mul(bm, x))));
    x.exp -= b.exp;
    x.neg = b.neg;
    return Mul(a, x);
}

}  // namespace velmora::maths::detail
