// The extended type: its constants are the nearest extended values to their
// decimals, and its operations give, at the edges that decide a rounding,
// the bits worked out by hand here. On x86-64 the same table runs through
// the hardware's long double as well.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Graph3d_2005/numbers/extended.h"
#include "Graph3d_2005/platform.h"

namespace velmora {
namespace {

// A significand with just its explicit top bit set. A value here is Significand * 2^(Exponent -
// kBias - 63), so kOne with exponent field kBias is 1.0, and one unit in the last place of 1.0 is
// 2^-63.
constexpr std::uint64_t kOne = std::uint64_t{1} << 63;
constexpr std::uint16_t kBias = 16383;
// The largest significand. One unit more does not fit in 64 bits, so rounding it up has to give
// kOne with the exponent one higher.
constexpr std::uint64_t kOnes = ~std::uint64_t{0};

// Comparing this text instead of values keeps -0 apart from +0, and a failed check prints all
// three fields.
std::string Show(const ExtendedBits& b) {
    char text[64];
    std::snprintf(text, sizeof text, "%c 0x%04X 0x%016llX", b.Negative ? '-' : '+', b.Exponent,
                  static_cast<unsigned long long>(b.Significand));
    return text;
}

// memcpy: emscripten's C++ library has no std::bit_cast.
std::uint64_t DoubleBits(double v) {
    // Bits tell -0.0 from 0.0, which == on doubles takes as equal.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// A natural number in 32-bit limbs, least significant first: just enough to
// compare a decimal with a binary value exactly.
struct Natural {
    std::vector<std::uint32_t> Limbs;
    // There are two limbs even for a small v, so the highest limb may be zero and the number of
    // limbs says nothing about size; operator< pads for that reason.
    explicit Natural(std::uint64_t v) : Limbs{static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)} {}
    Natural& Times(std::uint32_t m) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : Limbs) {
            // This cannot overflow: the largest product plus the largest carry is (2^32 - 1) *
            // 2^32, below 2^64.
            const std::uint64_t p = std::uint64_t{limb} * m + carry;
            limb = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        if (carry != 0) Limbs.push_back(static_cast<std::uint32_t>(carry));
        return *this;
    }
    Natural& Plus(std::uint32_t a) {  // a, then carries
        for (std::uint32_t& limb : Limbs) {
            const std::uint64_t s = std::uint64_t{limb} + a;
            limb = static_cast<std::uint32_t>(s);
            // From here on a is the carry, 0 or 1, for the next limb.
            a = static_cast<std::uint32_t>(s >> 32);
        }
        if (a != 0) Limbs.push_back(a);
        return *this;
    }
    Natural& MinusOne() {  // of a positive number
        // A zero limb wraps to 0xFFFFFFFF and the borrow moves on; the first nonzero limb absorbs
        // it and ends the loop. Limbs {0, 1} become {0xFFFFFFFF, 0}. Zero itself would wrap in
        // every limb, hence the precondition.
        for (std::uint32_t& limb : Limbs)
            if (limb-- != 0) break;
        return *this;
    }
    // Both operands are taken by value because the shorter one is padded with zero limbs before
    // limbs are compared.
    friend bool operator<(Natural a, Natural b) {
        while (a.Limbs.size() < b.Limbs.size()) a.Limbs.push_back(0);
        while (b.Limbs.size() < a.Limbs.size()) b.Limbs.push_back(0);
        // Runs from the most significant limb down, so the first difference decides. The test i--
        // > 0 lets an unsigned index reach 0 and stop.
        for (std::size_t i = a.Limbs.size(); i-- > 0;)
            if (a.Limbs[i] != b.Limbs[i]) return a.Limbs[i] < b.Limbs[i];
        return false;
    }
};

// True when the positive normal value b lies within half a unit in the last
// place of Numerator / 10^Digits: with V = Sig * 2^E (E < 0),
// (2 Sig - 1) 10^Digits < Numerator 2^(1 - E) < (2 Sig + 1) 10^Digits.
bool IsNearestTo(const ExtendedBits& b, std::uint64_t Numerator, int Digits) {
    // The weight of the significand's last bit. For 0.05 the exponent field is 0x3FFA, 16378, so e
    // = -68 and the test compares 5 * 2^69 with (2 Sig - 1) * 100 and (2 Sig + 1) * 100.
    const int e = b.Exponent - kBias - 63;
    Natural scaled(Numerator);
    // The decimal is scaled up by powers of two and the bounds by powers of ten, so everything
    // stays an integer and no rounding enters the check.
    for (int i = 0; i < 1 - e; ++i) scaled.Times(2);
    Natural below(b.Significand), above(b.Significand);
    below.Times(2).MinusOne();
    above.Times(2).Plus(1);
    for (int i = 0; i < Digits; ++i) {
        below.Times(10);
        above.Times(10);
    }
    // Both comparisons are strict: a decimal exactly halfway between two extended values would be
    // refused for either of them.
    return below < scaled && scaled < above;
}

TEST(ExtendedConstants, AreTheNearestExtendedValuesToTheirDecimals) {
    struct Case {
        const char* name;
        ExtendedBits bits;
        std::uint64_t numerator;
        int digits;
    } cases[] = {
        {"0.0125", kGridRFactorBits, 125, 4},
        {"0.05", kGridSFactorBits, 5, 2},
        {"1.5707963267948966192", kHalfPiBits, 15707963267948966192u, 19},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsNearestTo(c.bits, c.numerator, c.digits)) << c.name;
        // One unit up moves both bounds by 2 * 10^Digits, the full width of the interval, so the
        // two open intervals cannot overlap. If the neighbour passed as well, the check would not
        // be telling values apart.
        ExtendedBits neighbour = c.bits;
        ++neighbour.Significand;
        EXPECT_FALSE(IsNearestTo(neighbour, c.numerator, c.digits)) << c.name << " checked for nothing";
    }
    // The pins themselves: a change of any of them moves pictures.
    EXPECT_EQ(Show(kGridRFactorBits), "+ 0x3FF8 0xCCCCCCCCCCCCCCCD");
    // 0.05 is four times 0.0125, so the significand is the same and the exponent is two higher.
    EXPECT_EQ(Show(kGridSFactorBits), "+ 0x3FFA 0xCCCCCCCCCCCCCCCD");
    EXPECT_EQ(Show(kHalfPiBits), "+ 0x3FFF 0xC90FDAA22168C234");
#if VELMORA_X87_LONG_DOUBLE
    // The compiler reads the decimals into the same bits.
    EXPECT_EQ(X87Extended::FromBits(kGridRFactorBits).ToDouble(), 0.0125);
    // The L suffix matters: without it the decimals would first be rounded to double and lose
    // their last 11 bits.
    long double literals[] = {0.0125L, 0.05L, 1.5707963267948966192L};
    const ExtendedBits pins[] = {kGridRFactorBits, kGridSFactorBits, kHalfPiBits};
    for (int i = 0; i < 3; ++i) {
        ExtendedBits b;
        std::uint16_t signExp;
        // The x87 format stores the significand in the first eight bytes and the sign and exponent
        // in the next two. The remaining bytes of a long double are padding and must stay out of
        // the comparison.
        std::memcpy(&b.Significand, &literals[i], 8);
        std::memcpy(&signExp, reinterpret_cast<unsigned char*>(&literals[i]) + 8, 2);
        // The low 15 bits are the exponent field; the top bit is the sign.
        b.Exponent = signExp & 0x7FFF;
        b.Negative = (signExp & 0x8000) != 0;
        EXPECT_EQ(Show(b), Show(pins[i]));
    }
#endif
}

template <class T>
class ExtendedEdges : public ::testing::Test {};

#if VELMORA_X87_LONG_DOUBLE
using Implementations = ::testing::Types<SoftExtended, X87Extended>;
#else
using Implementations = ::testing::Types<SoftExtended>;
#endif
// Each TYPED_TEST below runs once per type in the list, so software and hardware arithmetic must
// meet the same expected bits.
TYPED_TEST_SUITE(ExtendedEdges, Implementations);

constexpr ExtendedBits kPlusOne{false, kBias, kOne};

// Two rows worked out: with u = 2^-63, (2 - u)^2 is 4 - 4u + u^2. Between 2 and 4 one unit is 2u,
// so the result lies two units below 4, which is kOnes - 1. Below 1 the unit is only 2^-64, so 1 -
// 2^-65 is a tie and goes to 1, while taking away 2^-128 more tips it down to kOnes.
TYPED_TEST(ExtendedEdges, SumsAndProductsRoundToNearestEven) {
    using E = TypeParam;
    enum Op { Plus, Minus, Times };
    struct Case {
        const char* what;
        Op op;
        // Exponent field 0 has the same scale as field 1 but lacks the top bit. That is why the
        // largest subnormal, kOnes >> 1, plus one unit is exactly {1, kOne}.
        ExtendedBits a, b, expected;
    } cases[] = {
        {"1 + half ulp: tie to even", Plus, kPlusOne, {false, kBias - 64, kOne}, kPlusOne},
        {"odd + half ulp: tie to even", Plus, {false, kBias, kOne + 1}, {false, kBias - 64, kOne}, {false, kBias, kOne + 2}},
        {"1 + 3/4 ulp", Plus, kPlusOne, {false, kBias - 64, 0xC000000000000000}, {false, kBias, kOne + 1}},
        {"1 - half ulp below 1: tie to 1", Minus, kPlusOne, {false, kBias - 65, kOne}, kPlusOne},
        {"1 - 2^-200", Minus, kPlusOne, {false, kBias - 200, kOne}, kPlusOne},
        {"1 - (half ulp + 2^-128): the bit shifted out decides", Minus, kPlusOne, {false, kBias - 65, kOne | 1}, {false, kBias - 1, kOnes}},
        {"1 + 1 ulp - 2^-200: sticky", Minus, {false, kBias, kOne + 1}, {false, kBias - 200, kOne}, {false, kBias, kOne + 1}},
        {"1 - (1 + ulp): exact cancellation", Minus, kPlusOne, {false, kBias, kOne + 1}, {true, kBias - 63, kOne}},
        {"x - x is +0", Minus, {true, 0x4005, 0xABCDEF0123456789}, {true, 0x4005, 0xABCDEF0123456789}, {false, 0, 0}},
        {"-0 + -0 is -0", Plus, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
        {"-0 - +0 is -0", Minus, {true, 0, 0}, {false, 0, 0}, {true, 0, 0}},
        {"+0 + -0 is +0", Plus, {false, 0, 0}, {true, 0, 0}, {false, 0, 0}},
        {"(2 - ulp)^2", Times, {false, kBias, kOnes}, {false, kBias, kOnes}, {false, kBias + 1, kOnes - 1}},
        {"(1 + ulp)^2", Times, {false, kBias, kOne + 1}, {false, kBias, kOne + 1}, {false, kBias, kOne + 2}},
        {"largest x 2 overflows", Times, {false, 0x7FFE, kOnes}, {false, kBias + 1, kOne}, {false, 0x7FFF, kOne}},
        {"largest + half ulp overflows", Plus, {false, 0x7FFE, kOnes}, {false, 0x7FFE - 64, kOne}, {false, 0x7FFF, kOne}},
        {"smallest normal / 2 is subnormal", Times, {false, 1, kOne}, {false, kBias - 1, kOne}, {false, 0, kOne >> 1}},
        {"smallest subnormal / 2: tie to 0", Times, {true, 0, 1}, {false, kBias - 1, kOne}, {true, 0, 0}},
        {"smallest subnormal x 3/4", Times, {false, 0, 1}, {false, kBias - 1, 0xC000000000000000}, {false, 0, 1}},
        {"largest subnormal rounds up to normal", Times, {false, 0, kOnes >> 1}, {false, kBias, kOne + 1}, {false, 1, kOne}},
        {"subnormal + subnormal reaches normal", Plus, {false, 0, kOnes >> 1}, {false, 0, 1}, {false, 1, kOne}},
        {"zero x -x is -0", Times, {false, 0, 0}, {true, kBias, kOne}, {true, 0, 0}},
        {"inf x -2 is -inf", Times, {false, 0x7FFF, kOne}, {true, kBias + 1, kOne}, {true, 0x7FFF, kOne}},
        {"inf + finite is inf", Plus, {true, 0x7FFF, kOne}, kPlusOne, {true, 0x7FFF, kOne}},
    };
    for (const Case& c : cases) {
        const E a = E::FromBits(c.a), b = E::FromBits(c.b);
        const E r = c.op == Plus ? a + b : c.op == Minus ? a - b : a * b;
        EXPECT_EQ(Show(r.Bits()), Show(c.expected)) << c.what;
    }
}

TYPED_TEST(ExtendedEdges, InvalidOperationsGiveNaN) {
    using E = TypeParam;
    const E inf = E::FromBits({false, 0x7FFF, kOne}), zero;
    // Infinities that cancel, zero times infinity in both orders, and a NaN operand that must
    // survive an addition.
    for (const E r : {inf - inf, inf + E::FromBits({true, 0x7FFF, kOne}), zero * inf, inf * zero,
                      E::FromDouble(std::numeric_limits<double>::quiet_NaN()) + E::FromDouble(1.0)}) {
        EXPECT_EQ(r.Bits().Exponent, 0x7FFF);
        // The shift drops the explicit top bit. What remains is zero for an infinity, so only a
        // nonzero rest makes this a NaN.
        EXPECT_NE(r.Bits().Significand << 1, 0u);
        EXPECT_TRUE(std::isnan(r.ToDouble()));
    }
}

// A double keeps 53 of the 64 significand bits, so one double unit is 0x800 here and 0x400 is the
// tie. An excess of 0xC00 is one and a half units and goes to the even two, 1 + 2^-51.
TYPED_TEST(ExtendedEdges, ConversionToDoubleRoundsAgain) {
    using E = TypeParam;
    // Below 2^-1022 the spacing of doubles stays at 2^-1074, so more bits are dropped as values
    // shrink. Half of that spacing, 2^-1075, ties to zero, and anything above it gives min.
    const double min = std::numeric_limits<double>::denorm_min();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        ExtendedBits in;
        double expected;
    } cases[] = {
        {"1 + half double ulp: tie to even", {false, kBias, kOne + 0x400}, 1.0},
        {"just above the tie", {false, kBias, kOne + 0x401}, 1.0 + 0x1p-52},
        {"odd + half ulp: tie to even", {false, kBias, kOne + 0xC00}, 1.0 + 0x1p-51},
        {"largest double + half ulp overflows", {false, kBias + 1023, 0xFFFFFFFFFFFFFC00}, inf},
        {"just below that tie", {true, kBias + 1023, 0xFFFFFFFFFFFFFBFF}, -std::numeric_limits<double>::max()},
        {"2^1024", {false, kBias + 1024, kOne}, inf},
        {"2^-1075: tie to 0", {false, kBias - 1075, kOne}, 0.0},
        {"-2^-1075 is -0", {true, kBias - 1075, kOne}, -0.0},
        {"just above 2^-1075", {false, kBias - 1075, kOne + 1}, min},
        {"2^-1076", {false, kBias - 1076, 0xFFFFFFFFFFFFFFFF}, 0.0},
        {"3/2 smallest subnormal: tie to even", {false, kBias - 1074, 0xC000000000000000}, 2 * min},
        {"just below the smallest normal", {false, kBias - 1023, kOnes}, 0x1p-1022},
        {"subnormal kept exactly", {false, kBias - 1030, 0xF0F0000000000000}, 0x1.E1Ep-1030},
        {"extended subnormal", {false, 0, 12345}, 0.0},
        {"-0", {true, 0, 0}, -0.0},
        {"-inf", {true, 0x7FFF, kOne}, -inf},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoubleBits(E::FromBits(c.in).ToDouble()), DoubleBits(c.expected)) << c.what;
}

// 53-bit doubles and 64-bit integers both fit the 64-bit significand, so nothing may be rounded.
// The smallest subnormal double, 2^-1074, becomes a normal value because the exponent range is
// wider.
TYPED_TEST(ExtendedEdges, ConversionsFromDoublesAndIntegersAreExact) {
    using E = TypeParam;
    struct DoubleCase {
        double in;
        ExtendedBits expected;
    } doubles[] = {
        {1.0, kPlusOne},
        {-0.0, {true, 0, 0}},
        {std::numeric_limits<double>::denorm_min(), {false, kBias - 1074, kOne}},
        {-0x1.8p-1060, {true, kBias - 1060, 0xC000000000000000}},
        {std::numeric_limits<double>::max(), {false, kBias + 1023, 0xFFFFFFFFFFFFF800}},
        {-std::numeric_limits<double>::infinity(), {true, 0x7FFF, kOne}},
    };
    for (const DoubleCase& c : doubles) {
        EXPECT_EQ(Show(E::FromDouble(c.in).Bits()), Show(c.expected)) << c.in;
        EXPECT_EQ(DoubleBits(E::FromDouble(c.in).ToDouble()), DoubleBits(c.in)) << c.in;
    }
    // INT64_MAX is 63 one bits, moved up one place to kOnes - 1. The magnitude of INT64_MIN, 2^63,
    // has no positive int64. 2^53 + 1 is not a double, so a conversion by way of double would lose
    // its last bit.
    struct IntCase {
        std::int64_t in;
        ExtendedBits expected;
    } ints[] = {
        {0, {false, 0, 0}},
        {255, {false, kBias + 7, 0xFF00000000000000}},
        {-1, {true, kBias, kOne}},
        {INT64_MAX, {false, kBias + 62, kOnes - 1}},
        {INT64_MIN, {true, kBias + 63, kOne}},
        {(std::int64_t{1} << 53) + 1, {false, kBias + 53, kOne + (std::uint64_t{1} << 10)}},
    };
    for (const IntCase& c : ints) EXPECT_EQ(Show(E::FromInt(c.in).Bits()), Show(c.expected)) << c.in;
}

// The range is lopsided: -2^63 is accepted and 2^63 is not. At kBias + 62, kOnes is 2^63 - 0.5,
// which still truncates to INT64_MAX.
TYPED_TEST(ExtendedEdges, TruncationGoesTowardZeroWithinTheIntegerRange) {
    using E = TypeParam;
    struct Case {
        ExtendedBits in;
        std::int64_t expected;
    } cases[] = {
        {{false, kBias + 1, 0xB99999999999999A}, 2},     // 2.9
        {{true, kBias + 1, 0xB99999999999999A}, -2},     // -2.9
        {{false, kBias - 1, kOnes}, 0},                  // just below 1
        {{true, 0, 0}, 0},
        {{false, 0, 1}, 0},
        {{false, kBias + 7, kOnes}, 255},                // just below 256
        {{false, kBias + 62, kOnes}, INT64_MAX},
        {{true, kBias + 63, kOne}, INT64_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(E::FromBits(c.in).Truncate(), c.expected) << Show(c.in);
    // In order: 2^63, -(2^63 + 1), infinity and a NaN.
    for (const ExtendedBits& bad : {ExtendedBits{false, kBias + 63, kOne}, ExtendedBits{true, kBias + 63, kOne + 1},
                                    ExtendedBits{false, 0x7FFF, kOne}, ExtendedBits{false, 0x7FFF, kOne | kOne >> 1}}) {
        try {
            E::FromBits(bad).Truncate();
            // Reached only when Truncate returns without throwing.
            ADD_FAILURE() << "no fault for " << Show(bad);
        } catch (const FloatingPointFault& fault) {
            EXPECT_EQ(fault.kind(), FaultKind::InvalidOperation) << Show(bad);
        }
    }
}

TYPED_TEST(ExtendedEdges, AbsClearsTheSignOnly) {
    using E = TypeParam;
    // Negative zero is the telling case: a version that negates only values below zero would leave
    // its sign, since -0 < 0 is false.
    for (const ExtendedBits& b : {ExtendedBits{true, 0, 0}, ExtendedBits{true, 0, 5}, ExtendedBits{true, kBias, kOne + 3},
                                  ExtendedBits{false, kBias, kOne}, ExtendedBits{true, 0x7FFF, kOne}}) {
        ExtendedBits expected = b;
        expected.Negative = false;
        EXPECT_EQ(Show(Abs(E::FromBits(b)).Bits()), Show(expected));
    }
}

TEST(FloatingPointEnvironment, IsWhatThePicturesNeed) {
    EXPECT_EQ(CheckFloatingPointEnvironment(), "");
    EXPECT_EQ(CheckX87Precision(), "");
}

}  // namespace
}  // namespace velmora
