// The maths library against GNU MPFR: hard and edge cases, the precise path
// seen to decide where the fast path's rounding test fails, the fast paths'
// measured error against their written bounds, and a million random
// arguments per function. Expensive: labelled so, run in the default build.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Graph3d_2005/maths/dd.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/tables.h"
#include "arguments.h"
#include "call.h"
#include "mpfr_reference.h"

namespace velmora::maths::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Case {
    Fn f;
    double x;
};

// Published or constructed hard cases, huge arguments, the exp thresholds,
// arguments next to multiples of pi/2, special values.
const Case kHardAndEdge[] = {
    // e^x a hair from a midpoint: 2^-58.6 ulp (published), and 1 + 2^-53 + 2^-107
    // and 1 - 2^-54 + 2^-109, just past the midpoints next to 1.
    {Fn::Exp, 7.5417527749959590085206221e-10}, {Fn::Exp, 0x1p-53}, {Fn::Exp, -0x1p-54},
    {Fn::Exp, 0x1p-55}, {Fn::Exp, -0x1p-55},
    // Close enough to a rounding boundary that a rounding test looser than
    // exp's error bound (2^-75 for 2^-67) lets the fast path round it wrong.
    {Fn::Exp, 0x1.a7caf2f7d70dp+1},
    // The thresholds: the largest finite result and the first infinite one,
    // the smallest subnormal result and the first zero, results in the
    // subnormal range and at the normal boundary.
    {Fn::Exp, 0x1.62e42fefa39efp+9}, {Fn::Exp, 0x1.62e42fefa39f0p+9},
    {Fn::Exp, -0x1.74910d52d3051p+9}, {Fn::Exp, -0x1.74910d52d3052p+9},
    {Fn::Exp, -0x1.6232bdd7abcd2p+9}, {Fn::Exp, -0x1.6232bdd7abcd3p+9}, {Fn::Exp, -740.0},
    {Fn::Exp, -708.5}, {Fn::Exp, 709.5}, {Fn::Exp, 708.0}, {Fn::Exp, -708.0},
    {Fn::Exp, 0.0}, {Fn::Exp, -0.0}, {Fn::Exp, 0x1p-1074}, {Fn::Exp, kInf}, {Fn::Exp, -kInf},
    {Fn::Exp, kNaN}, {Fn::Exp, 1e300}, {Fn::Exp, -1e300},
    // ln next to 1, at the ends of the range, subnormals, specials.
    {Fn::Ln, 0x1.0000000000001p0}, {Fn::Ln, 0x1.fffffffffffffp-1}, {Fn::Ln, 1.0}, {Fn::Ln, 2.0},
    {Fn::Ln, 0x1p-1074}, {Fn::Ln, 0x1.fffffffffffffp-1023}, {Fn::Ln, 0x1p-1022},
    {Fn::Ln, std::numeric_limits<double>::max()}, {Fn::Ln, 0x1.6a09e667f3bcdp0},
    {Fn::Ln, 0x1.6a09e667f3bcep0}, {Fn::Ln, 0.0}, {Fn::Ln, -0.0}, {Fn::Ln, -1.0}, {Fn::Ln, kInf},
    {Fn::Ln, kNaN},
    // ln next to 1: 1 - 2^-52's r - r^2/2 is a midpoint, -r^3/3 decides; the
    // ends of its own expansion.
    {Fn::Ln, 0x1.ffffffffffffep-1}, {Fn::Ln, 0x1.0000000000002p0}, {Fn::Ln, 1 + 0x1p-13},
    {Fn::Ln, 1 - 0x1p-13}, {Fn::Ln, 0x1.0007fffffffffp0}, {Fn::Ln, 0x1.fff0000000001p-1},
    // The double closest to a multiple of pi/2 (6381956970095103 * 2^797,
    // |cos| about 2^-61), the doubles next to pi/2, pi and 2pi, huge ones.
    {Fn::Sin, 0x1.6ac5b262ca1ffp+849}, {Fn::Cos, 0x1.6ac5b262ca1ffp+849},
    {Fn::Cos, 0x1.921fb54442d18p+0}, {Fn::Cos, 0x1.921fb54442d19p+0},
    {Fn::Sin, 0x1.921fb54442d18p+1}, {Fn::Sin, 0x1.921fb54442d18p+2}, {Fn::Sin, -0x1.921fb54442d18p+1},
    {Fn::Sin, 1e22}, {Fn::Cos, 1e22}, {Fn::Sin, 1e300}, {Fn::Cos, 1e300},
    {Fn::Sin, std::numeric_limits<double>::max()}, {Fn::Cos, std::numeric_limits<double>::max()},
    {Fn::Sin, 0x1p20}, {Fn::Cos, 0x1p20}, {Fn::Sin, 0x1p-26}, {Fn::Sin, 0x1p-27}, {Fn::Cos, 0x1p-27},
    {Fn::Cos, 0x1p-26}, {Fn::Sin, -0.0}, {Fn::Sin, 0.0}, {Fn::Cos, -0.0}, {Fn::Sin, 0x1p-1074},
    {Fn::Cos, 0x1p-1074}, {Fn::Sin, kInf}, {Fn::Cos, -kInf}, {Fn::Sin, kNaN}, {Fn::Cos, kNaN},
    // atan at the ends of its pieces and its specials.
    {Fn::Atan, 1.0}, {Fn::Atan, -1.0}, {Fn::Atan, 0x1p60}, {Fn::Atan, 0x1.0000000000001p60},
    {Fn::Atan, 0x1p-27}, {Fn::Atan, 0x1.fffffffffffffp-28}, {Fn::Atan, 0x1p-1074}, {Fn::Atan, -0.0},
    {Fn::Atan, 1e300}, {Fn::Atan, kInf}, {Fn::Atan, -kInf}, {Fn::Atan, kNaN},
};

TEST(MathsAgainstMpfr, HardAndEdgeCases) {
    for (const Case& c : kHardAndEdge) {
        const double got = Call(c.f, c.x), want = Reference(c.f, c.x);
        EXPECT_TRUE(SameBits(got, want)) << Name(c.f) << "(" << std::hexfloat << c.x << ") = " << got
                                         << ", MPFR " << want;
        if (c.x == 0 && c.f != Fn::Exp && c.f != Fn::Cos && c.f != Fn::Ln) {
            EXPECT_EQ(std::signbit(got), std::signbit(c.x)) << Name(c.f) << " of a signed zero";
        }
    }
}

// Whether the fast path takes x (taken) and can round its result itself.
bool FastRounds(Fn f, double x, bool& taken) {
    double hi, lo, scale, err, out;
    switch (f) {
        case Fn::Exp:
            taken = detail::ExpFast(x, hi, lo, scale);
            return taken && detail::ExpFastRounds(hi, lo, scale, out);
        case Fn::Ln:
            taken = detail::LnFast(x, hi, lo, err);
            return taken && detail::RoundsAlike(hi, lo, err, out);
        case Fn::Sin:
        case Fn::Cos:
            taken = detail::SinCosFast(x, f == Fn::Cos, hi, lo);
            return taken &&
                   detail::RoundsAlike(hi, lo, detail::kSinCosBound * std::fabs(hi) + detail::kSinCosAbsBound, out);
        case Fn::Atan:
            taken = detail::AtanFast(x, hi, lo);
            return taken && detail::RoundsAlike(hi, lo, detail::kAtanBound * std::fabs(hi), out);
    }
    return taken = false;
}

// The cases the fast path cannot round: the constructed and published ones
// above, and the first 25 random ones per function. Each must reach the
// precise path and come out right there.
TEST(MathsAgainstMpfr, PrecisePathDecidesTheHardCases) {
    std::vector<Case> hard = {{Fn::Exp, 7.5417527749959590085206221e-10}, {Fn::Exp, 0x1p-53},
                              {Fn::Exp, -0x1p-54}, {Fn::Cos, 0x1.6ac5b262ca1ffp+849},
                              {Fn::Ln, 0x1.ffffffffffffep-1}};
    std::mt19937_64 g(19);
    for (Fn f : {Fn::Exp, Fn::Ln, Fn::Sin, Fn::Cos, Fn::Atan}) {
        int found = 0;
        for (std::uint64_t i = 0; found < 25 && i < 5000000; ++i) {
            const double x = RandomArgument(f, g, i % 3 == 0 ? 1 : i);  // moderate arguments
            bool taken;
            if (!FastRounds(f, x, taken) && taken) {
                hard.push_back({f, x});
                ++found;
            }
        }
        EXPECT_EQ(found, 25) << Name(f);
    }
    for (const Case& c : hard) {
        const auto before = detail::gPreciseCalls.load();
        const double got = Call(c.f, c.x);
        EXPECT_EQ(detail::gPreciseCalls.load(), before + 1) << Name(c.f) << std::hexfloat << " " << c.x;
        EXPECT_TRUE(SameBits(got, Reference(c.f, c.x))) << Name(c.f) << std::hexfloat << " " << c.x;
    }
}

// The fast path's measured error at x over the error its rounding test
// allows; 0 where the fast path does not take x (or its result is 0).
double ErrorOverBound(Fn f, double x) {
    double hi, lo, scale = 1, err = 0, allowed = 0;
    bool taken = false;
    switch (f) {
        case Fn::Exp: taken = detail::ExpFast(x, hi, lo, scale); allowed = detail::kExpBound; break;
        case Fn::Ln: taken = detail::LnFast(x, hi, lo, err); allowed = err / std::fabs(hi); break;
        case Fn::Sin:
        case Fn::Cos:
            taken = detail::SinCosFast(x, f == Fn::Cos, hi, lo);
            allowed = detail::kSinCosBound + detail::kSinCosAbsBound / std::fabs(hi);
            break;
        case Fn::Atan: taken = detail::AtanFast(x, hi, lo); allowed = detail::kAtanBound; break;
    }
    if (!taken || hi == 0) return 0;
    return RelativeError(f, x, hi, lo, scale) / allowed;
}

// The fast paths' measured error never exceeds the bound the rounding test
// assumes: the written error analysis, checked.
TEST(MathsAgainstMpfr, FastPathsStayWithinTheirBounds) {
    std::mt19937_64 g(2005);
    for (Fn f : {Fn::Exp, Fn::Ln, Fn::Sin, Fn::Cos, Fn::Atan}) {
        double worst = 0;  // measured error over the allowed error
        for (std::uint64_t i = 0; i < 100000; ++i) {
            const double ratio = ErrorOverBound(f, RandomArgument(f, g, i));
            if (ratio > worst) worst = ratio;
        }
        EXPECT_LT(worst, 1.0) << Name(f);
        std::printf("%s: worst fast-path error %.3g of its bound\n", Name(f), worst);
    }
}

// Ranges that once went to the precise path on every call (or, ln next to
// 1, on up to one call in 16), now on the fast path: all correctly rounded,
// within the fast path's bound, and the precise path no more often than
// elsewhere (sin and cos: about one call in 600, as below 2^20; the others
// about one in several thousand). The shares are printed.
TEST(MathsAgainstMpfr, FormerlySlowRangesTakeTheFastPath) {
    enum Draw { kUniform, kBinades, kNearOne };
    const struct {
        Fn f;
        Draw draw;
        double lo, hi;  // values; exponents (kBinades); k of 1 +- 2^-k (kNearOne)
        int precise;  // the precise path decides fewer than this many of kCount calls
    } kRanges[] = {
        {Fn::Exp, kUniform, 708.0, 0x1.62e42fefa39efp+9, 100},  // up to the last finite result
        {Fn::Exp, kUniform, 709.78, 0x1.62e42fefa39efp+9, 100},  // 2^1024 times e^r: hi and lo doubled
        {Fn::Exp, kUniform, -746.0, -708.0, 100},                // results near and below the normal range
        {Fn::Exp, kUniform, -746.0, -740.0, 100},                // a few bits, down to +0
        {Fn::Exp, kUniform, -708.8, -708.0, 100},                // around the smallest normal, 2^-1022
        {Fn::Sin, kBinades, 20, 29, 300},                        // 2^20 to 2^30, both signs
        {Fn::Cos, kBinades, 20, 29, 300},
        {Fn::Sin, kBinades, 30, 99, 300},
        {Fn::Cos, kBinades, 30, 99, 300},
        {Fn::Sin, kBinades, 100, 1023, 300},                     // up to the largest double
        {Fn::Cos, kBinades, 100, 1023, 300},
        {Fn::Ln, kNearOne, 13, 50, 10},                          // every distance from 1 alike
        {Fn::Ln, kNearOne, 33, 33, 10},
        {Fn::Ln, kNearOne, 40, 40, 10},
        {Fn::Ln, kNearOne, 45, 45, 10},
    };
    for (const auto& range : kRanges) {
        std::mt19937_64 g(708);
        constexpr int kCount = 100000;
        int mismatches = 0, outOfBound = 0;
        const auto before = detail::gPreciseCalls.load();
        for (int i = 0; i < kCount; ++i) {
            const int lo = static_cast<int>(range.lo), hi = static_cast<int>(range.hi);
            const double x = range.draw == kUniform ? (i == 0 ? range.hi : Uniform(g, range.lo, range.hi))
                             : range.draw == kBinades ? InBinades(g, 1023 + lo, 1023 + hi, true)
                                                      : NearOne(g, lo, hi);
            const double got = Call(range.f, x), want = Reference(range.f, x);
            if (!SameBits(got, want) && ++mismatches <= 10)
                ADD_FAILURE() << Name(range.f) << "(" << std::hexfloat << x << ") = " << got << ", MPFR " << want;
            if (ErrorOverBound(range.f, x) >= 1.0 && ++outOfBound <= 10)
                ADD_FAILURE() << Name(range.f) << "(" << std::hexfloat << x << "): fast path out of its bound";
        }
        const auto precise = detail::gPreciseCalls.load() - before;
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(outOfBound, 0);
        EXPECT_LT(precise, static_cast<std::uint64_t>(range.precise))
            << Name(range.f) << " on [" << range.lo << ", " << range.hi << "]";
        std::printf("%s on [%g, %g]: precise path %llu of %d calls\n", Name(range.f), range.lo, range.hi,
                    static_cast<unsigned long long>(precise), kCount);
    }
}

// The bits of 2/pi that every reduction of sin and cos beyond 2^20 reads
// (tables.cpp), against 2/pi from MPFR.
TEST(MathsAgainstMpfr, TwoOverPiBits) {
    constexpr int kBits = 64 * detail::kTwoOverPiWords;
    mpfr_t v;
    mpfr_init2(v, kBits + 64);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_ui_div(v, 2, v, MPFR_RNDN);  // 0.63...: its bits after the point from the first on
    for (int w = 0; w < detail::kTwoOverPiWords; ++w) {
        std::uint64_t word = 0;
        for (int half = 0; half < 2; ++half) {
            mpfr_mul_2ui(v, v, 32, MPFR_RNDN);  // exact
            const unsigned long bits = mpfr_get_ui(v, MPFR_RNDZ);
            mpfr_sub_ui(v, v, bits, MPFR_RNDN);  // exact: the fraction stays
            word = (word << 32) | bits;
        }
        EXPECT_EQ(word, detail::kTwoOverPiBits[w]) << "word " << w;
    }
    mpfr_clear(v);
}

class MillionRandom : public ::testing::TestWithParam<Fn> {};

TEST_P(MillionRandom, AllCorrectlyRounded) {
    const Fn f = GetParam();
    std::mt19937_64 g(static_cast<std::uint64_t>(f) + 1);
    int mismatches = 0;
    for (std::uint64_t i = 0; i < 1000000; ++i) {
        const double x = RandomArgument(f, g, i);
        const double got = Call(f, x), want = Reference(f, x);
        if (!SameBits(got, want) && ++mismatches <= 10)
            ADD_FAILURE() << Name(f) << "(" << std::hexfloat << x << ") = " << got << ", MPFR " << want;
    }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(EachFunction, MillionRandom,
                         ::testing::Values(Fn::Exp, Fn::Ln, Fn::Sin, Fn::Cos, Fn::Atan),
                         [](const auto& info) { return std::string(Name(info.param)); });

}  // namespace
}  // namespace velmora::maths::testing
