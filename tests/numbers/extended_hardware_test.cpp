// SoftExtended against the x87's own extended arithmetic, bit for bit, on
// random and edge operands: every operation the extended steps use, at every
// edge that decides a rounding (ties, cancellation, subnormal results in
// either format, results beyond either range, signed zeros, integers of
// every size, truncation at the ends of the 64-bit range).
//
// kOperands is set by the build: ten million in the default build's
// expensive test, a sample in the quick one.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "Graph3d_2005/numbers/extended.h"

namespace velmora {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 63;
constexpr int kBias = 16383;

class Operands {
public:
    ExtendedBits Next() {
        const ExtendedBits b = Draw();
        last_ = b;
        return b;
    }
    std::int64_t Integer() {
        const int bits = static_cast<int>(rng_() % 65);
        const std::uint64_t magnitude = bits == 0 ? 0 : rng_() >> (64 - bits);
        return static_cast<std::int64_t>(rng_() % 2 != 0 ? 0 - magnitude : magnitude);
    }

private:
    ExtendedBits Draw() {
        switch (rng_() % 8) {
            case 0: return FromDouble(std::bit_cast<double>(rng_()));  // every double, uniform in bits
            case 1: return FromDouble(kEdgeDoubles[rng_() % std::size(kEdgeDoubles)]);
            case 2: return Wide(ExponentNear(kBias));                // ordinary sizes
            case 3: return Wide(ExponentNear(kBias + (rng_() % 2 != 0 ? 1024 : -1074)));  // double's ends
            case 4: return Wide(rng_() % 2 != 0 ? ExponentNear(0x7FFE) : ExponentNear(0));  // extended's ends
            case 5: return Wide(static_cast<int>(rng_() % 0x7FFF));
            case 6: return Beside(last_);  // cancellations and ties against the last operand
            default: return Rounding(ExponentNear(kBias + (rng_() % 4 == 0 ? -1040 : 0)));
        }
    }
    static ExtendedBits FromDouble(double v) { return SoftExtended::FromDouble(v).Bits(); }
    int ExponentNear(int e) {
        const int spread = static_cast<int>(rng_() % 80) - 40;
        return std::clamp(e + spread, 0, 0x7FFE);
    }
    bool Sign() { return rng_() % 2 != 0; }
    std::uint64_t Significand() {
        // Runs of ones and zeros reach the carries more often than uniform bits.
        switch (rng_() % 4) {
            case 0: return kOne | (~std::uint64_t{0} << (rng_() % 64));
            case 1: return kOne | (std::uint64_t{1} << (rng_() % 64));
            default: return kOne | rng_();
        }
    }
    ExtendedBits Wide(int exponent) {
        if (exponent == 0) return {Sign(), 0, rng_() >> (1 + rng_() % 63)};  // subnormal
        return {Sign(), static_cast<std::uint16_t>(exponent), Significand()};
    }
    // A value a few bits away from b, so that a sum or difference cancels
    // or lands on a tie.
    ExtendedBits Beside(const ExtendedBits& b) {
        if (b.Exponent == 0 || b.Exponent == 0x7FFF) return Wide(ExponentNear(kBias));
        const int gap = static_cast<int>(rng_() % 70);
        const int exponent = b.Exponent - gap;
        if (exponent <= 0) return Wide(0);
        const std::uint64_t sig = rng_() % 3 == 0 ? kOne : b.Significand ^ (rng_() & ((std::uint64_t{1} << (rng_() % 64)) - 1));
        return {Sign(), static_cast<std::uint16_t>(exponent), sig | kOne};
    }
    // Bits that end in a double's or an integer's half, so that converting
    // ties, or just misses a tie.
    ExtendedBits Rounding(int exponent) {
        const int cut = 11 + static_cast<int>(rng_() % 53);
        std::uint64_t sig = (Significand() >> cut << cut) | (std::uint64_t{1} << (cut - 1));
        if (rng_() % 3 == 0) sig = rng_() % 2 != 0 ? sig + 1 : sig - 1;
        return {Sign(), static_cast<std::uint16_t>(exponent), sig | kOne};
    }

    static constexpr double kEdgeDoubles[] = {
        0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, 0x1.fffffffffffffp-1023, 0x1p-1022,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        0x1.fffffffffffffp511, 0x1p512, 0x1p-537, 0x1p-538, 0x1.6a09e667f3bcdp-538, 255.0, 0.5, 0.0125, 0.05,
        1.5707963267948966};

    std::mt19937_64 rng_{20261214};
    ExtendedBits last_{};
};

bool IsNaN(const ExtendedBits& b) { return b.Exponent == 0x7FFF && (b.Significand << 1) != 0; }

// The same bits, or both NaN (which NaN is not promised).
bool Same(const ExtendedBits& a, const ExtendedBits& b) { return a == b || (IsNaN(a) && IsNaN(b)); }
bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

std::string Show(const ExtendedBits& b) {
    char text[64];
    std::snprintf(text, sizeof text, "%c%04X:%016llX", b.Negative ? '-' : '+', b.Exponent,
                  static_cast<unsigned long long>(b.Significand));
    return text;
}

// Truncation raises for NaN, infinities and everything outside the 64-bit
// range; compared both ways, the raise included.
template <class E>
std::string Truncated(const E& v) {
    try {
        return std::to_string(v.Truncate());
    } catch (const FloatingPointFault&) {
        return "fault";
    }
}
bool FitsInt64(const ExtendedBits& b) { return b.Exponent < kBias + 63; }

// How often the sums and products reached the edges, so that a change of
// the operands that stops reaching one shows in the log.
struct Edges {
    long long subnormal = 0, infinite = 0, doubleSubnormal = 0, doubleInfinite = 0, signedZero = 0;
    void Count(const SoftExtended& sum, const SoftExtended& product) {
        for (const SoftExtended& r : {sum, product}) {
            const ExtendedBits b = r.Bits();
            subnormal += b.Exponent == 0 && b.Significand != 0;
            infinite += b.Exponent == 0x7FFF && !IsNaN(b);
            const double d = r.ToDouble();
            doubleSubnormal += std::fpclassify(d) == FP_SUBNORMAL;
            doubleInfinite += std::isinf(d) && b.Exponent != 0x7FFF;
            signedZero += d == 0 && std::signbit(d);
        }
    }
    void Print() const {
        std::printf("sums and products: %lld extended subnormals, %lld extended infinities, %lld double "
                    "subnormals, %lld beyond the double range, %lld negative zeros\n",
                    subnormal, infinite, doubleSubnormal, doubleInfinite, signedZero);
    }
};

TEST(ExtendedAgainstTheX87, GiveTheSameBits) {
    Operands operands;
    Edges edges;
    long long compared = 0, differences = 0;
    ExtendedBits a, b;
    auto check = [&](bool same, const char* what) {
        ++compared;
        if (!same && ++differences <= 20) ADD_FAILURE() << what << " of " << Show(a) << ", " << Show(b);
    };
    for (long long i = 0; i < kOperands; ++i) {
        a = operands.Next();
        b = operands.Next();
        const SoftExtended sa = SoftExtended::FromBits(a), sb = SoftExtended::FromBits(b);
        const X87Extended ha = X87Extended::FromBits(a), hb = X87Extended::FromBits(b);
        const SoftExtended sum = sa + sb, difference = sa - sb, product = sa * sb;
        const X87Extended hSum = ha + hb, hDifference = ha - hb, hProduct = ha * hb;
        check(Same(sum.Bits(), hSum.Bits()), "sum");
        check(Same(difference.Bits(), hDifference.Bits()), "difference");
        check(Same(product.Bits(), hProduct.Bits()), "product");
        check(Same(Abs(sa).Bits(), Abs(ha).Bits()), "abs");
        check(Same(sa.ToDouble(), ha.ToDouble()), "double");
        check(Same(sum.ToDouble(), hSum.ToDouble()), "sum's double");
        check(Same(product.ToDouble(), hProduct.ToDouble()), "product's double");
        edges.Count(sum, product);
        if (FitsInt64(a) || i % 64 == 0) check(Truncated(sa) == Truncated(ha), "truncation");
        if (FitsInt64(product.Bits()) || i % 64 == 0) check(Truncated(product) == Truncated(hProduct), "product's truncation");
        // Doubles of every kind: random bits, and the rounded results above
        // (zeros, subnormals, infinities among them).
        for (const double d : {std::bit_cast<double>(a.Significand ^ (b.Significand << 1)), hProduct.ToDouble()})
            check(Same(SoftExtended::FromDouble(d).Bits(), X87Extended::FromDouble(d).Bits()), "from double");
        const std::int64_t n = operands.Integer();
        ++compared;
        if (SoftExtended::FromInt(n).Bits() != X87Extended::FromInt(n).Bits() && ++differences <= 20)
            ADD_FAILURE() << "from integer " << n;
    }
    std::printf("%lld operand pairs, %lld results compared, %lld differences\n", kOperands, compared, differences);
    edges.Print();
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace velmora
