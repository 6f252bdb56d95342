#include "Graph3d_2005/numbers/extended.h"

#include <utility>

namespace velmora {

namespace {

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;

// A finite nonzero value Sig * 2^(Exp - 63), Sig with bit 63 set: Exp is
// the exponent of the leading bit, unbounded.
struct Unpacked {
    std::uint64_t Sig;
    std::int32_t Exp;
};

Unpacked Unpack(const ExtendedBits& b) {
    if (b.Exponent == 0) {  // subnormal: the exponent field 0 stands for 1
        const int shift = std::countl_zero(b.Significand);
        return {b.Significand << shift, 1 - kBias - shift};
    }
    return {b.Significand, b.Exponent - kBias};
}

SoftExtended Make(bool negative, int exponent, std::uint64_t sig) {
    return SoftExtended::FromBits({negative, static_cast<std::uint16_t>(exponent), sig});
}
SoftExtended Zero(bool negative) { return Make(negative, 0, 0); }
SoftExtended Infinity(bool negative) { return Make(negative, kMaxExponent, kIntegerBit); }
// The x87's default NaN, for inf - inf and 0 * inf.
SoftExtended DefaultNaN() { return Make(true, kMaxExponent, kIntegerBit | kQuietBit); }

bool IsNaN(const ExtendedBits& b) { return b.Exponent == kMaxExponent && (b.Significand << 1) != 0; }

// A NaN operand, made quiet.
SoftExtended PassNaN(const ExtendedBits& a, const ExtendedBits& b) {
    const ExtendedBits& nan = IsNaN(a) ? a : b;
    return Make(nan.Negative, kMaxExponent, nan.Significand | kQuietBit);
}

// (hi:lo) shifted right by n >= 1; any bit shifted out is kept in the
// lowest bit of lo (sticky), below every bit that decides a rounding.
void ShiftRightSticky(std::uint64_t& hi, std::uint64_t& lo, int n) {
    std::uint64_t lost;
    if (n >= 128) {
        lost = hi | lo;
        hi = lo = 0;
    } else if (n >= 64) {
        lost = lo | (n > 64 ? hi << (128 - n) : 0);
        lo = hi >> (n - 64);
        hi = 0;
    } else {
        lost = lo << (64 - n);
        lo = (lo >> n) | (hi << (64 - n));
        hi >>= n;
    }
    lo |= lost != 0 ? 1 : 0;
}

// (hi:lo) * 2^(exp - 127), hi's bit 63 set, rounded to nearest even into
// the extended format: infinity above its range, denormalised first and
// rounded once below it.
SoftExtended RoundToExtended(bool negative, std::int32_t exp, std::uint64_t hi, std::uint64_t lo) {
    std::int32_t biased = exp + kBias;
    if (biased >= kMaxExponent) return Infinity(negative);
    if (biased <= 0) {
        ShiftRightSticky(hi, lo, 1 - biased);
        biased = 0;
    }
    if (lo > kIntegerBit || (lo == kIntegerBit && (hi & 1) != 0)) {
        if (++hi == 0) {  // carried out of 64 bits
            hi = kIntegerBit;
            if (++biased >= kMaxExponent) return Infinity(negative);
        }
    }
    if (biased == 0 && (hi & kIntegerBit) != 0) biased = 1;  // rounded up to the smallest normal
    return Make(negative, biased, hi);
}

// The full 128-bit product, from 32-bit halves (no 128-bit integer type is
// portable).
void Multiply64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t aLo = a & 0xFFFFFFFF, aHi = a >> 32, bLo = b & 0xFFFFFFFF, bHi = b >> 32;
    const std::uint64_t p0 = aLo * bLo, p1 = aLo * bHi, p2 = aHi * bLo, p3 = aHi * bHi;
    const std::uint64_t mid = (p0 >> 32) + (p1 & 0xFFFFFFFF) + (p2 & 0xFFFFFFFF);
    lo = (p0 & 0xFFFFFFFF) | (mid << 32);
    hi = p3 + (p1 >> 32) + (p2 >> 32) + (mid >> 32);
}

}  // namespace

SoftExtended SoftExtended::FromDouble(double v) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kDoubleFraction;
    if (exponent == 0x7FF)
        return fraction == 0 ? Infinity(negative)
                             : Make(negative, kMaxExponent, kIntegerBit | kQuietBit | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0) return Zero(negative);
        const int shift = std::countl_zero(fraction);  // a subnormal double is a normal extended
        return Make(negative, 63 - shift - 1074 + kBias, fraction << shift);
    }
    return Make(negative, exponent - 1023 + kBias, kIntegerBit | (fraction << 11));
}

SoftExtended SoftExtended::FromInt(std::int64_t v) {
    if (v == 0) return Zero(false);
    const bool negative = v < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const int shift = std::countl_zero(magnitude);
    return Make(negative, 63 - shift + kBias, magnitude << shift);
}

double SoftExtended::ToDouble() const {
    const ExtendedBits b = Bits();
    const std::uint64_t sign = b.Negative ? kIntegerBit : 0;
    const std::uint64_t infinity = std::uint64_t{0x7FF} << 52;
    if (b.Exponent == kMaxExponent) {
        if ((b.Significand << 1) == 0) return std::bit_cast<double>(sign | infinity);
        return std::bit_cast<double>(sign | infinity | (std::uint64_t{1} << 51) |
                                     ((b.Significand >> 11) & kDoubleFraction));
    }
    if (b.Significand == 0) return std::bit_cast<double>(sign);
    const Unpacked u = Unpack(b);
    const int biased = u.Exp + 1023;
    if (biased >= 0x7FF) return std::bit_cast<double>(sign | infinity);
    // Below the normal range the double keeps fewer bits.
    const int shift = biased > 0 ? 11 : 12 - biased;
    if (shift > 64) return std::bit_cast<double>(sign);  // below half the smallest subnormal
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t kept = shift == 64 ? 0 : u.Sig >> shift;
    const std::uint64_t rest = shift == 64 ? u.Sig : u.Sig & ((half << 1) - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    // A carry out of the kept bits moves into the exponent field, up to
    // infinity; a subnormal's into the smallest normal.
    if (biased <= 0) return std::bit_cast<double>(sign | kept);
    return std::bit_cast<double>(sign | ((std::uint64_t(biased - 1) << 52) + kept));
}

std::int64_t SoftExtended::Truncate() const {
    const ExtendedBits b = Bits();
    if (b.Exponent == kMaxExponent) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
    if (b.Significand == 0) return 0;
    const Unpacked u = Unpack(b);
    if (u.Exp < 0) return 0;
    if (u.Exp >= 63) {
        if (b.Negative && u.Exp == 63 && u.Sig == kIntegerBit) return INT64_MIN;
        RaiseFault(FaultKind::InvalidOperation);
    }
    const std::uint64_t magnitude = u.Sig >> (63 - u.Exp);
    return b.Negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b, bool negateB) {
    if (negateB) b.signExp_ ^= 0x8000;
    const ExtendedBits x = a.Bits(), y = b.Bits();
    if (x.Exponent == kMaxExponent || y.Exponent == kMaxExponent) [[unlikely]] {
        if (IsNaN(x) || IsNaN(y)) return PassNaN(x, y);
        if (x.Exponent == y.Exponent) return x.Negative == y.Negative ? a : DefaultNaN();
        return x.Exponent == kMaxExponent ? a : b;
    }
    if (x.Significand == 0) return y.Significand == 0 ? Zero(x.Negative && y.Negative) : b;
    if (y.Significand == 0) return a;

    Unpacked big = Unpack(x), small = Unpack(y);
    bool negative = x.Negative;
    const bool subtract = x.Negative != y.Negative;
    if (big.Exp < small.Exp || (big.Exp == small.Exp && big.Sig < small.Sig)) {
        std::swap(big, small);
        negative = y.Negative;
    }
    std::int32_t exp = big.Exp;
    std::uint64_t hi = big.Sig, lo = 0, smallHi = small.Sig, smallLo = 0;
    if (big.Exp != small.Exp) ShiftRightSticky(smallHi, smallLo, big.Exp - small.Exp);

    if (!subtract) {
        lo = smallLo;
        hi += smallHi;
        if (hi < smallHi) {  // carried into a 65th bit
            ShiftRightSticky(hi, lo, 1);
            hi |= kIntegerBit;
            ++exp;
        }
        return RoundToExtended(negative, exp, hi, lo);
    }
    // |big| >= |small|, so no borrow leaves the top. Only operands less than
    // two bits apart can cancel more than one bit, and those were shifted
    // without loss.
    lo = 0 - smallLo;
    hi = hi - smallHi - (smallLo != 0 ? 1 : 0);
    if (hi == 0 && lo == 0) return Zero(false);
    if (hi == 0) {
        hi = lo;
        lo = 0;
        exp -= 64;
    }
    const int shift = std::countl_zero(hi);
    if (shift > 0) {
        hi = (hi << shift) | (lo >> (64 - shift));
        lo <<= shift;
        exp -= shift;
    }
    return RoundToExtended(negative, exp, hi, lo);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    const ExtendedBits x = a.Bits(), y = b.Bits();
    const bool negative = x.Negative != y.Negative;
    if (x.Exponent == kMaxExponent || y.Exponent == kMaxExponent) [[unlikely]] {
        if (IsNaN(x) || IsNaN(y)) return PassNaN(x, y);
        if (x.Significand == 0 || y.Significand == 0) return DefaultNaN();
        return Infinity(negative);
    }
    if (x.Significand == 0 || y.Significand == 0) return Zero(negative);
    const Unpacked u = Unpack(x), v = Unpack(y);
    std::uint64_t hi, lo;
    Multiply64(u.Sig, v.Sig, hi, lo);
    std::int32_t exp = u.Exp + v.Exp + 1;
    if ((hi & kIntegerBit) == 0) {  // the product of two leading ones is in [2^126, 2^128)
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --exp;
    }
    return RoundToExtended(negative, exp, hi, lo);
}

}  // namespace velmora
