/*
 * Checks number reading, narrowing, rounding, guarded arithmetic and two-decimal formatting with
 * tables of inputs and expected results. Results are compared exactly, because a last-bit
 * difference is what these tests look for. Where an operation must refuse its input, the call goes
 * through a helper that turns the thrown fault into its message, so the kind of fault is checked
 * along with its presence. The inputs cluster at the limits where a rounding or a range decision
 * changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Graph3d_2005/numbers/fixed_text.h"
#include "Graph3d_2005/numbers/extended.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/real48.h"
#include "Graph3d_2005/numbers/rounding.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {
namespace {

// The action's result is discarded; only its fault counts. An exception of another type is not
// caught here and fails the test.
std::string FaultText(auto&& action) {
    try {
        action();
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    return "no fault";
}

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number. An exponent without digits is left out, so "1e+" is 1, and "0x10" stops after its 0.
// Text with no digits gives 0 without a fault.
TEST(TextToNumber, ReadsTheLongestNumberPrefix) {
    struct Case {
        std::string text;
        double expected;
    } cases[] = {
        {"", 0.0},        {" ", 0.0},          {"abc", 0.0},        {"6.28", 6.28},
        {"-7", -7.0},     {"+7", 7.0},         {"  15", 15.0},      {"\t2", 2.0},
        {"12a", 12.0},    {"-1.5x", -1.5},     {"1,5", 1.0},        {"1e3", 1000.0},
        {"2.5E-2", 0.025}, {"1e", 1.0},        {"1e+", 1.0},        {"1.e2", 100.0},
        {".5", 0.5},      {"5.", 5.0},         {".", 0.0},          {"+", 0.0},
        {"-", 0.0},       {"-.", 0.0},         {"inf", 0.0},        {"-inf", 0.0},
        {"nan", 0.0},     {"0x10", 0.0},       {"1e-400", 0.0},     {"15 ", 15.0},
        {"1e39", 1e39},   {"-1e39", -1e39},    {"0.1", 0.1},        {"3.14", 3.14},
        {"1e308", 1e308}, {"4.9e-324", 4.9e-324},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.expected) << "text: \"" << c.text << '"';
}

// Length alone must not matter: leading zeros add nothing, and a value too small for a double
// reads as 0 instead of faulting.
TEST(TextToNumber, ReadsLongTexts) {
    EXPECT_EQ(TextToNumber("1" + std::string(300, '0')), 1e300);
    EXPECT_EQ(TextToNumber(std::string(100000, '0') + "25"), 25.0);
    EXPECT_EQ(TextToNumber("0." + std::string(100000, '0') + "1"), 0.0);
    EXPECT_EQ(TextToNumber("1" + std::string(100000, 'x')), 1.0);
}

TEST(TextToNumber, TooLargeForADoubleOverflows) {
    // 1.8e308 lies just above the largest double, about 1.797e308. The last exponent does not fit
    // in 64 bits, so it has to be handled without wrapping, and the zeros before the 1 cannot
    // bring the value back into range.
    const std::string texts[] = {"1e400", "-1e400", "1.8e308", "1" + std::string(400, '0'),
                                 std::string(100000, '7'), "0.000001e99999999999999999999"};
    for (const std::string& text : texts) {
        EXPECT_EQ(FaultText([&] { TextToNumber(text); }), "Floating point overflow") << text;
    }
}

// Forty bits are the leading 1 and 39 after it, so for 1.x the last place is 2^-39. 1 + 2^-40 is a
// tie and goes up, where ties to even would give 1.0. For 6.28, between 4 and 8, the last place is
// 2^-37, hence the scaling by 37 around std::round.
TEST(NarrowToReal48, KeepsFortySignificantBitsHalfAwayFromZero) {
    struct Case {
        double in, expected;
    } cases[] = {
        {0.0, 0.0},
        {7.0, 7.0},
        {-7.0, -7.0},
        {1.0 + 0x1p-39, 1.0 + 0x1p-39},            // the last bit that fits
        {1.0 + 0x1p-40, 1.0 + 0x1p-39},            // a half rounds away from zero
        {-(1.0 + 0x1p-40), -(1.0 + 0x1p-39)},
        {1.0 + 0x1p-41, 1.0},                      // below a half rounds down
        {6.28, std::ldexp(std::round(std::ldexp(6.28, 37)), -37)},
        {0x1p-128, 0x1p-128},
        {0x1p-129, 0.0},                           // below the smallest 6-byte real
        {-0x1.fffffp-129, 0.0},
        {0x1p126, 0x1p126},
    };
    for (const Case& c : cases) EXPECT_EQ(NarrowToReal48(c.in), c.expected) << c.in;
}

TEST(NarrowToReal48, ChangesTheDefaultLimits) {
    // 6.28 and 3.14 are not 40-bit numbers; the narrowed limits are what
    // make the default grid one column short.
    EXPECT_NE(NarrowToReal48(6.28), 6.28);
    EXPECT_NE(NarrowToReal48(3.14), 3.14);
}

TEST(NarrowToReal48, MagnitudesFrom2To127Overflow) {
    for (double v : {0x1p127, -0x1p127, 1e39, -1e39, 0x1.ffffffffffp126 + 0x1p86}) {
        EXPECT_EQ(FaultText([&] { NarrowToReal48(v); }), "Floating point overflow") << v;
    }
    // The largest magnitude with 40 significant bits, 2^127 - 2^87, still passes.
    EXPECT_EQ(FaultText([] { NarrowToReal48(0x1.fffffffffep126); }), "no fault");
}

// 0.49999999999999994 is the double just below one half. Adding 0.5 and taking the floor would
// give 1, because that sum itself rounds to 1.0.
TEST(Rounding, RoundsTiesToEvenAndTruncatesTowardZero) {
    struct Case {
        double in;
        // The lowest value is written -2147483647 - 1 in the table because 2147483648 does not fit
        // an int literal.
        std::int32_t rounded, truncated;
    } cases[] = {
        {2.5, 2, 2},     {3.5, 4, 3},     {-0.5, 0, 0},    {-1.5, -2, -1},  {0.49999999999999994, 0, 0},
        {20.9, 21, 20},  {-5.0, -5, -5},  {-5.7, -6, -5},  {2147483647.0, 2147483647, 2147483647},
        {-2147483648.0, -2147483647 - 1, -2147483647 - 1}, {2147483647.4, 2147483647, 2147483647},
        {-2147483648.4, -2147483647 - 1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt32(c.in), c.rounded) << c.in;
        EXPECT_EQ(TruncToInt32(c.in), c.truncated) << c.in;
    }
}

TEST(Rounding, OutsideThe32BitRangeIsAnInvalidOperation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 2147483647.5 is a tie whose even neighbour is 2147483648, out of range. Truncation gives
    // 2147483647 for it, so it is missing from the second list.
    for (double v : {2147483647.5, 2147483648.0, -2147483649.0, 1e20, -1e20, nan, inf, -inf}) {
        EXPECT_EQ(FaultText([&] { RoundToInt32(v); }), "Invalid floating point operation") << v;
    }
    for (double v : {2147483648.0, -2147483649.0, 1e300, nan, inf}) {
        EXPECT_EQ(FaultText([&] { TruncToInt32(v); }), "Invalid floating point operation") << v;
    }
}

TEST(CheckedOperations, RaiseTheirFaults) {
    EXPECT_EQ(FaultText([] { CheckedDiv(1.0, 0.0); }), "Floating point division by zero");
    EXPECT_EQ(FaultText([] { CheckedDiv(-3.0, -0.0); }), "Floating point division by zero");
    // Zero over zero has to be told apart from other divisions by zero, which report a different
    // fault.
    EXPECT_EQ(FaultText([] { CheckedDiv(0.0, 0.0); }), "Invalid floating point operation");
    EXPECT_EQ(FaultText([] { CheckedDiv(1e300, 1e-300); }), "Floating point overflow");
    EXPECT_EQ(FaultText([] { CheckedSqrt(-1e-300); }), "Invalid floating point operation");
    const Extended big = Extended::FromDouble(1e300);
    // The product, 1e600, fits the extended range; the fault comes from storing it as a double.
    EXPECT_EQ(FaultText([&] { CheckedStore(big * big); }), "Floating point overflow");
    EXPECT_EQ(CheckedDiv(1.0, 4.0), 0.25);
    // Extended intermediates may leave the double range.
    const Extended power = Extended::FromDouble(0x1p1000);
    // The running product reaches 2^2000, far beyond a double, and comes back to 2^1010 before the
    // store. Storing after the first product would overflow.
    EXPECT_EQ(CheckedStore(power * power * Extended::FromDouble(0x1p-990)), 0x1p1010);
}

TEST(FormatFixed2, TwoDecimalsHalfAwayFromZero) {
    struct Case {
        double in;
        const char* expected;
    } cases[] = {
        {7.0, "7.00"},          {0.0, "0.00"},         {-0.0, "0.00"},        {0.125, "0.13"},
        {-0.125, "-0.13"},      {0.666, "0.67"},       {0.005, "0.01"},       {0.0049, "0.00"},
        {-0.001, "0.00"},       {9.995, "9.99"},       {9.996, "10.00"},      {99.999, "100.00"},
        {-7.0, "-7.00"},        {1.005, "1.00"},       {2.675, "2.67"}  /* 2.67499999999999982 */,       {1e-300, "0.00"},
        {123456.789, "123456.79"},
        // Only 18 significant digits are taken; the rest read as zeros.
        {1e35, "99999999999999996900000000000000000.00"},
        {0.1 + 0.2, "0.30"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed2(c.in), c.expected) << c.in;
}

// Positive numbers get a space where the minus sign would stand. 9.96e40 rounds to 10.0 at one
// decimal, so the mantissa becomes 1.0 and the exponent rises to 41.
TEST(FormatFixed2, ScientificFrom10To36) {
    struct Case {
        double in;
        const char* expected;
    } cases[] = {
        {1.234e36, " 1.2E+0036"},   {-1.234e36, "-1.2E+0036"}, {1e36, " 1.0E+0036"},
        {1.25e40, " 1.3E+0040"},    {9.96e40, " 1.0E+0041"},   {1.7976931348623157e308, " 1.8E+0308"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed2(c.in), c.expected) << c.in;
}

}  // namespace
}  // namespace velmora
