#pragma once
// The few steps done in extended precision (grid steps, depth sums, the
// light rule, arccos's half pi) use the x87's extended format with its
// default rounding, on every platform: a sign, a 15-bit exponent biased by
// 16383 and a 64-bit significand whose integer bit is explicit, every result
// rounded to 64 bits, to nearest with ties to even.
//
// SoftExtended does this in integer arithmetic and is the plain reference.
// Where long double is the x87 format (x86-64), X87Extended, a thin wrapper
// around it, is the fast path (fast::kX87Extended). `Extended` is the one
// the run uses.
//
// At the edges, like the x87 with its exceptions masked:
// - results beyond the extended range are infinities; below it they are
//   subnormal (rounded once, after denormalising) or zero;
// - x + (-x) is +0; the sign of a zero product is the xor of the signs;
// - inf - inf and 0 * inf are NaN, and any NaN operand gives a NaN (which
//   one is not promised: every NaN is refused where it is stored);
// - ToDouble rounds the 64-bit value again, to nearest even, to the double
//   range: infinities above it, subnormals or zeros below it.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

// An extended value's fields as the x87 stores them.
struct ExtendedBits {
    bool Negative = false;
    // Biased by 16383; 0 for zeros and subnormals, 0x7FFF for infinities and NaN.
    std::uint16_t Exponent = 0;
    // Bit 63 is the integer bit: set for every finite value but zeros and
    // subnormals; infinities are 0x8000000000000000.
    std::uint64_t Significand = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// The constants of the extended-precision steps, each the nearest extended
// value to its decimal: the grid factors 0.0125 and 0.05, and arccos's half
// pi as written, 1.5707963267948966192 (the value nearest to pi/2 itself
// would end in ...C235: the decimal stops 3.1e-20 short of pi/2).
inline constexpr ExtendedBits kGridRFactorBits{false, 0x3FF8, 0xCCCCCCCCCCCCCCCD};
inline constexpr ExtendedBits kGridSFactorBits{false, 0x3FFA, 0xCCCCCCCCCCCCCCCD};
inline constexpr ExtendedBits kHalfPiBits{false, 0x3FFF, 0xC90FDAA22168C234};

class SoftExtended {
public:
    // +0.
    constexpr SoftExtended() = default;
    // Any encoding the x87 produces itself (no unnormals or pseudo-values).
    static SoftExtended FromBits(ExtendedBits b);
    ExtendedBits Bits() const;

    // Exact, subnormals, signed zeros and infinities included; a NaN stays
    // a NaN.
    static SoftExtended FromDouble(double v);
    // Exact for every 64-bit integer.
    static SoftExtended FromInt(std::int64_t v);
    // Rounded to nearest even; see the edges above.
    double ToDouble() const;
    // Toward zero. NaN, infinities and values outside the 64-bit range
    // raise InvalidOperation, as the x87's conversion would.
    std::int64_t Truncate() const;

    friend SoftExtended operator+(SoftExtended a, SoftExtended b) { return Add(a, b, false); }
    friend SoftExtended operator-(SoftExtended a, SoftExtended b) { return Add(a, b, true); }
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended Abs(SoftExtended a) {
        a.negative_ = false;
        return a;
    }

private:
    // Finite values are held unpacked, so that the operations need not
    // unpack them again: Finite first, so one test finds two finite operands.
    enum class Kind : std::uint8_t { Finite, Zero, Infinite, NaN };

    constexpr SoftExtended(Kind kind, bool negative, std::int32_t exp, std::uint64_t sig)
        : sig_(sig), exp_(exp), kind_(kind), negative_(negative) {}
    static SoftExtended Add(SoftExtended a, SoftExtended b, bool negateB);
    static SoftExtended Special(Kind kind, bool negative, std::uint64_t payload = 0);
    static SoftExtended AddSpecial(SoftExtended a, SoftExtended b);
    static SoftExtended Round(bool negative, std::int32_t exp, std::uint64_t hi, std::uint64_t lo);

    // A finite value is sig_ * 2^(exp_ - 63) with bit 63 of sig_ set; a
    // subnormal one too, its bits already rounded to a subnormal's precision.
    // A NaN keeps its significand in sig_.
    std::uint64_t sig_ = 0;
    std::int32_t exp_ = 0;
    Kind kind_ = Kind::Zero;
    bool negative_ = false;
};

#if VELMORA_X87_LONG_DOUBLE
// The hardware's own extended arithmetic, with the same interface.
class X87Extended {
public:
    constexpr X87Extended() = default;
    static X87Extended FromBits(ExtendedBits b) {
        unsigned char bytes[sizeof(long double)] = {};
        const std::uint16_t signExp = static_cast<std::uint16_t>((b.Negative ? 0x8000 : 0) | b.Exponent);
        std::memcpy(bytes, &b.Significand, 8);
        std::memcpy(bytes + 8, &signExp, 2);
        X87Extended x;
        std::memcpy(&x.v_, bytes, sizeof x.v_);
        return x;
    }
    ExtendedBits Bits() const {
        std::uint64_t sig;
        std::uint16_t signExp;
        std::memcpy(&sig, &v_, 8);
        std::memcpy(&signExp, reinterpret_cast<const unsigned char*>(&v_) + 8, 2);
        return {(signExp & 0x8000) != 0, static_cast<std::uint16_t>(signExp & 0x7FFF), sig};
    }
    static X87Extended FromDouble(double v) { return X87Extended(v); }
    static X87Extended FromInt(std::int64_t v) { return X87Extended(static_cast<long double>(v)); }
    double ToDouble() const { return static_cast<double>(v_); }
    std::int64_t Truncate() const {
        // NaN fails both tests.
        if (!(v_ >= -0x1p63L && v_ < 0x1p63L)) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
        return static_cast<std::int64_t>(v_);
    }
    friend X87Extended operator+(X87Extended a, X87Extended b) { return X87Extended(a.v_ + b.v_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return X87Extended(a.v_ - b.v_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return X87Extended(a.v_ * b.v_); }
    friend X87Extended Abs(X87Extended a) { return X87Extended(__builtin_fabsl(a.v_)); }

private:
    constexpr explicit X87Extended(long double v) : v_(v) {}
    long double v_ = 0.0L;
};

using Extended = std::conditional_t<fast::kX87Extended, X87Extended, SoftExtended>;
#else
using Extended = SoftExtended;
#endif

// The value rounded to a double and checked: beyond the double range it
// raises Overflow, a NaN raises InvalidOperation.
inline double CheckedStore(Extended v) { return Checked(v.ToDouble()); }

}  // namespace velmora
