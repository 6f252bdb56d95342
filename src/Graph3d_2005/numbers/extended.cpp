#include "Graph3d_2005/numbers/extended.h"

#include <bit>
#include <utility>

#include "Graph3d_2005/numbers/bits.h"

namespace velmora {

namespace {

constexpr int kBias = 16383;
constexpr int kMinExp = 1 - kBias;  // the smallest normal's exponent
constexpr int kMaxExp = kBias;      // the largest finite value's
constexpr int kMaxField = 0x7FFF;   // the exponent field of infinities and NaN
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;

// (hi:lo) shifted right by n >= 1; any bit shifted out is kept in the
// lowest bit of lo (sticky), below every bit that decides a rounding.
[[gnu::always_inline]] inline void ShiftRightSticky(std::uint64_t& hi, std::uint64_t& lo, int n) {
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

// Rounds up when the bits below hi are more than half of its last unit, or
// exactly half and hi is odd: to nearest, ties to even.
bool RoundsUp(std::uint64_t hi, std::uint64_t lo) { return lo > kIntegerBit || (lo == kIntegerBit && (hi & 1) != 0); }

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

SoftExtended SoftExtended::Special(Kind kind, bool negative, std::uint64_t payload) {
    return SoftExtended(kind, negative, 0, kind == Kind::Infinite ? kIntegerBit : payload);
}

// (hi:lo) * 2^(exp - 127), hi's bit 63 set, rounded to nearest even into
// the extended format: infinity above its range, denormalised first and
// rounded once below it. Inline: every sum and product ends here.
inline SoftExtended SoftExtended::Round(bool negative, std::int32_t exp, std::uint64_t hi, std::uint64_t lo) {
    if (exp > kMaxExp) return Special(Kind::Infinite, negative);
    if (exp < kMinExp) [[unlikely]] {
        // Subnormal: hi counts units of the smallest subnormal.
        ShiftRightSticky(hi, lo, kMinExp - exp);
        hi += RoundsUp(hi, lo) ? 1 : 0;  // may reach the smallest normal
        if (hi == 0) return Special(Kind::Zero, negative);
        const int shift = std::countl_zero(hi);
        return SoftExtended(Kind::Finite, negative, kMinExp - shift, hi << shift);
    }
    if (RoundsUp(hi, lo) && ++hi == 0) {  // carried out of 64 bits
        hi = kIntegerBit;
        if (++exp > kMaxExp) return Special(Kind::Infinite, negative);
    }
    return SoftExtended(Kind::Finite, negative, exp, hi);
}

SoftExtended SoftExtended::FromBits(ExtendedBits b) {
    if (b.Exponent == kMaxField)
        return (b.Significand << 1) == 0 ? Special(Kind::Infinite, b.Negative)
                                         : Special(Kind::NaN, b.Negative, b.Significand);
    if (b.Exponent == 0) {
        if (b.Significand == 0) return Special(Kind::Zero, b.Negative);
        const int shift = std::countl_zero(b.Significand);
        return SoftExtended(Kind::Finite, b.Negative, kMinExp - shift, b.Significand << shift);
    }
    return SoftExtended(Kind::Finite, b.Negative, b.Exponent - kBias, b.Significand);
}

ExtendedBits SoftExtended::Bits() const {
    switch (kind_) {
        case Kind::Zero: return {negative_, 0, 0};
        case Kind::Infinite: return {negative_, kMaxField, kIntegerBit};
        case Kind::NaN: return {negative_, kMaxField, sig_};
        case Kind::Finite: break;
    }
    if (exp_ < kMinExp) return {negative_, 0, sig_ >> (kMinExp - exp_)};
    return {negative_, static_cast<std::uint16_t>(exp_ + kBias), sig_};
}

SoftExtended SoftExtended::FromDouble(double v) {
    const std::uint64_t bits = BitsOf(v);
    const bool negative = (bits >> 63) != 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kDoubleFraction;
    if (exponent == 0x7FF) [[unlikely]]
        return fraction == 0 ? Special(Kind::Infinite, negative)
                             : Special(Kind::NaN, negative, kIntegerBit | kQuietBit | (fraction << 11));
    if (exponent == 0) [[unlikely]] {
        if (fraction == 0) return Special(Kind::Zero, negative);
        const int shift = std::countl_zero(fraction);  // a subnormal double is a normal extended
        return SoftExtended(Kind::Finite, negative, 63 - shift - 1074, fraction << shift);
    }
    return SoftExtended(Kind::Finite, negative, exponent - 1023, kIntegerBit | (fraction << 11));
}

SoftExtended SoftExtended::FromInt(std::int64_t v) {
    if (v == 0) return Special(Kind::Zero, false);
    const bool negative = v < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const int shift = std::countl_zero(magnitude);
    return SoftExtended(Kind::Finite, negative, 63 - shift, magnitude << shift);
}

double SoftExtended::ToDouble() const {
    const std::uint64_t sign = negative_ ? kIntegerBit : 0;
    const std::uint64_t infinity = std::uint64_t{0x7FF} << 52;
    switch (kind_) {
        case Kind::Zero: return DoubleOf(sign);
        case Kind::Infinite: return DoubleOf(sign | infinity);
        case Kind::NaN:
            return DoubleOf(sign | infinity | (std::uint64_t{1} << 51) | ((sig_ >> 11) & kDoubleFraction));
        case Kind::Finite: break;
    }
    const int biased = exp_ + 1023;
    if (biased >= 0x7FF) return DoubleOf(sign | infinity);
    // Below the normal range the double keeps fewer bits.
    const int shift = biased > 0 ? 11 : 12 - biased;
    if (shift > 64) return DoubleOf(sign);  // below half the smallest subnormal
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    std::uint64_t kept = shift == 64 ? 0 : sig_ >> shift;
    const std::uint64_t rest = shift == 64 ? sig_ : sig_ & ((half << 1) - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
    // A carry out of the kept bits moves into the exponent field, up to
    // infinity; a subnormal's into the smallest normal.
    if (biased <= 0) return DoubleOf(sign | kept);
    return DoubleOf(sign | ((std::uint64_t(biased - 1) << 52) + kept));
}

std::int64_t SoftExtended::Truncate() const {
    if (kind_ == Kind::Zero) return 0;
    if (kind_ != Kind::Finite) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
    if (exp_ < 0) return 0;
    if (exp_ >= 63) {
        if (negative_ && exp_ == 63 && sig_ == kIntegerBit) return INT64_MIN;
        RaiseFault(FaultKind::InvalidOperation);
    }
    const std::uint64_t magnitude = sig_ >> (63 - exp_);
    return negative_ ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}

// Sums where an operand is not a finite nonzero value; b is already
// negated for a difference.
SoftExtended SoftExtended::AddSpecial(SoftExtended a, SoftExtended b) {
    if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) {
        const SoftExtended& nan = a.kind_ == Kind::NaN ? a : b;
        return Special(Kind::NaN, nan.negative_, nan.sig_ | kQuietBit);
    }
    if (a.kind_ == Kind::Infinite && b.kind_ == Kind::Infinite && a.negative_ != b.negative_)
        return Special(Kind::NaN, true, kIntegerBit | kQuietBit);  // the x87's default NaN
    if (a.kind_ == Kind::Infinite) return a;
    if (b.kind_ == Kind::Infinite) return b;
    if (a.kind_ == Kind::Zero && b.kind_ == Kind::Zero) return Special(Kind::Zero, a.negative_ && b.negative_);
    return a.kind_ == Kind::Zero ? b : a;
}

SoftExtended SoftExtended::Add(SoftExtended a, SoftExtended b, bool negateB) {
    b.negative_ = b.negative_ != negateB;
    if (a.kind_ != Kind::Finite || b.kind_ != Kind::Finite) [[unlikely]] return AddSpecial(a, b);

    if (a.exp_ < b.exp_ || (a.exp_ == b.exp_ && a.sig_ < b.sig_)) std::swap(a, b);
    std::int32_t exp = a.exp_;
    std::uint64_t hi = a.sig_, lo = 0, smallHi = b.sig_, smallLo = 0;
    if (a.exp_ != b.exp_) ShiftRightSticky(smallHi, smallLo, a.exp_ - b.exp_);

    if (a.negative_ == b.negative_) {
        lo = smallLo;
        hi += smallHi;
        if (hi < smallHi) {  // carried into a 65th bit
            ShiftRightSticky(hi, lo, 1);
            hi |= kIntegerBit;
            ++exp;
        }
        return Round(a.negative_, exp, hi, lo);
    }
    // |a| >= |b|, so no borrow leaves the top. Only operands less than two
    // bits apart can cancel more than one bit, and those were shifted
    // without loss.
    lo = 0 - smallLo;
    hi = hi - smallHi - (smallLo != 0 ? 1 : 0);
    if (hi == 0 && lo == 0) return Special(Kind::Zero, false);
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
    return Round(a.negative_, exp, hi, lo);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    using Kind = SoftExtended::Kind;
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ != Kind::Finite || b.kind_ != Kind::Finite) [[unlikely]] {
        if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) {
            const SoftExtended& nan = a.kind_ == Kind::NaN ? a : b;
            return SoftExtended::Special(Kind::NaN, nan.negative_, nan.sig_ | kQuietBit);
        }
        if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) {
            if (a.kind_ == Kind::Infinite || b.kind_ == Kind::Infinite)
                return SoftExtended::Special(Kind::NaN, true, kIntegerBit | kQuietBit);
            return SoftExtended::Special(Kind::Zero, negative);
        }
        return SoftExtended::Special(Kind::Infinite, negative);
    }
    std::uint64_t hi, lo;
    Multiply64(a.sig_, b.sig_, hi, lo);
    std::int32_t exp = a.exp_ + b.exp_ + 1;
    if ((hi & kIntegerBit) == 0) {  // the product of two leading ones is in [2^126, 2^128)
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --exp;
    }
    return SoftExtended::Round(negative, exp, hi, lo);
}

}  // namespace velmora
