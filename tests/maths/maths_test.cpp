// The maths library's edges, as its header states them, in every build
// (the comparison with MPFR is maths_mpfr_test, run once in the default
// build).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/maths/fast.h"
#include "Graph3d_2005/maths/maths.h"
#include "Graph3d_2005/maths/precise.h"
#include "Graph3d_2005/maths/wide.h"
#include "arguments.h"
#include "call.h"

namespace velmora::maths::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHalfPi = 0x1.921fb54442d18p+0;

struct Edge {
    Fn f;
    double x, want;  // want compared bit for bit; any NaN matches a NaN
};

const Edge kEdges[] = {
    {Fn::Exp, 0.0, 1.0}, {Fn::Exp, -0.0, 1.0}, {Fn::Exp, kInf, kInf}, {Fn::Exp, -kInf, 0.0},
    {Fn::Exp, kNaN, kNaN}, {Fn::Exp, 709.79, kInf}, {Fn::Exp, -745.2, 0.0},
    {Fn::Exp, 0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023}, {Fn::Exp, 0x1.62e42fefa39f0p+9, kInf},
    {Fn::Exp, -0x1.74910d52d3051p+9, 0x1p-1074}, {Fn::Exp, -0x1.74910d52d3052p+9, 0.0},
    {Fn::Exp, 1.0, 0x1.5bf0a8b145769p+1}, {Fn::Exp, 0x1p-1074, 1.0},
    {Fn::Ln, 1.0, 0.0}, {Fn::Ln, 0.0, -kInf}, {Fn::Ln, -0.0, -kInf}, {Fn::Ln, -1.0, kNaN},
    {Fn::Ln, -kInf, kNaN}, {Fn::Ln, kInf, kInf}, {Fn::Ln, kNaN, kNaN},
    {Fn::Ln, 0x1p-1074, -0x1.74385446d71c3p+9}, {Fn::Ln, 2.0, 0x1.62e42fefa39efp-1},
    {Fn::Sin, 0.0, 0.0}, {Fn::Sin, -0.0, -0.0}, {Fn::Sin, kInf, kNaN}, {Fn::Sin, -kInf, kNaN},
    {Fn::Sin, kNaN, kNaN}, {Fn::Sin, 0x1p-1074, 0x1p-1074}, {Fn::Sin, 1e22, -0x1.b453ab76bf397p-1},
    {Fn::Cos, 0.0, 1.0}, {Fn::Cos, -0.0, 1.0}, {Fn::Cos, kInf, kNaN}, {Fn::Cos, kNaN, kNaN},
    {Fn::Cos, 1e300, -0x1.2699022adc4c1p-1}, {Fn::Cos, 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
    {Fn::Atan, 0.0, 0.0}, {Fn::Atan, -0.0, -0.0}, {Fn::Atan, kInf, kHalfPi}, {Fn::Atan, -kInf, -kHalfPi},
    {Fn::Atan, kNaN, kNaN}, {Fn::Atan, 1.0, 0x1.921fb54442d18p-1}, {Fn::Atan, 0x1p-1074, 0x1p-1074},
};

TEST(Maths, EdgesAsTheHeaderStates) {
    for (const Edge& e : kEdges) {
        const double got = Call(e.f, e.x);
        EXPECT_TRUE(SameBits(got, e.want))
            << Name(e.f) << "(" << std::hexfloat << e.x << ") = " << got << ", expected " << e.want;
    }
}

// The fast first phase gives the precise path's bits (its plain reference:
// fast::kMathsFirstPhase off sends every call there), on random arguments
// of every kind; a first phase that rounded wrongly would differ here.
TEST(Maths, FirstPhaseGivesThePrecisePathsBits) {
    std::mt19937_64 g(42);
    for (std::uint64_t i = 0; i < 20000; ++i) {
        const double e = RandomArgument(Fn::Exp, g, i), l = RandomArgument(Fn::Ln, g, i);
        const double s = RandomArgument(Fn::Sin, g, i), a = RandomArgument(Fn::Atan, g, i);
        EXPECT_TRUE(SameBits(Exp(e), detail::ExpPrecise(e))) << std::hexfloat << e;
        EXPECT_TRUE(SameBits(Ln(l), detail::LnPrecise(l, std::log(l)))) << std::hexfloat << l;
        EXPECT_TRUE(SameBits(Sin(s), detail::SinPrecise(s))) << std::hexfloat << s;
        EXPECT_TRUE(SameBits(Cos(s), detail::CosPrecise(s))) << std::hexfloat << s;
        EXPECT_TRUE(SameBits(Atan(a), detail::AtanPrecise(a, std::atan(a)))) << std::hexfloat << a;
    }
}

// The ranges that have fast paths of their own (sin and cos beyond 2^20,
// reduced from the bits of 2/pi; ln within 2^-13 of 1): their ends, the
// largest double, the double closest to a multiple of pi/2 (published), and
// random arguments, each giving the precise path's bits. In a build with
// those fast paths on, the precise path decides no more often than the
// rounding test's margin implies (sin and cos: about 1 call in 600 anywhere;
// ln near 1: only next to 1, where r - r^2/2 can sit on a midpoint).
TEST(Maths, FastRangesGiveThePrecisePathsBits) {
    constexpr double kMax = std::numeric_limits<double>::max();
    const struct {
        Fn f;
        int lo, hi;          // binades [2^lo, 2^hi) for sin and cos; 1 +- 2^-[lo, hi] for ln
        double maxPrecise;   // the most calls the precise path may decide, as a share
        std::vector<double> ends;
    } kRanges[] = {
        {Fn::Sin, 20, 30, 0.004, {0x1p20, 0x1.fffffffffffffp19, -0x1p20, 0x1p30, 0x1.921fb54442d18p20}},
        {Fn::Cos, 20, 30, 0.004, {0x1p20, 0x1.fffffffffffffp19, -0x1p20, 0x1p30, 0x1.921fb54442d18p20}},
        {Fn::Sin, 30, 100, 0.004, {1e22, -1e22, 0x1p53, 0x1.fffffffffffffp52, 0x1p54, 0x1p55, 0x1p66}},
        {Fn::Cos, 30, 100, 0.004, {1e22, -1e22, 0x1p53, 0x1.fffffffffffffp52, 0x1p54, 0x1p55, 0x1p66}},
        {Fn::Sin, 100, 1024, 0.004, {kMax, -kMax, 1e300, 0x1.6ac5b262ca1ffp+849, 0x1p1023, 0x1p1000}},
        {Fn::Cos, 100, 1024, 0.004, {kMax, -kMax, 1e300, 0x1.6ac5b262ca1ffp+849, 0x1p1023, 0x1p1000}},
        {Fn::Ln, 13, 50, 0.0005, {1.0, 1 + 0x1p-13, 1 - 0x1p-13, 0x1.0007fffffffffp0, 0x1.fff0000000001p-1}},
        // x - 1 of a few bits: r - r^2/2 is often a midpoint, r^3/3 too small for the bound.
        {Fn::Ln, 51, 53, 1.0, {0x1.0000000000001p0, 0x1.fffffffffffffp-1, 0x1.ffffffffffffep-1, 1 + 0x1p-50}},
    };
    std::mt19937_64 g(2020);
    for (const auto& range : kRanges) {
        std::vector<double> args = range.ends;
        constexpr int kRandom = 10000;
        for (int i = 0; i < kRandom; ++i)
            args.push_back(range.f == Fn::Ln ? NearOne(g, range.lo, range.hi)
                                             : InBinades(g, 1023 + range.lo, 1023 + range.hi - 1, true));
        const auto before = detail::gPreciseCalls.load();
        std::vector<double> got;
        for (double x : args) got.push_back(Call(range.f, x));
        const double share = static_cast<double>(detail::gPreciseCalls.load() - before) / args.size();
        int mismatches = 0;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const double x = args[i];
            const double want = range.f == Fn::Sin   ? detail::SinPrecise(x)
                                : range.f == Fn::Cos ? detail::CosPrecise(x)
                                                     : detail::LnPrecise(x, std::log(x));
            if (!SameBits(got[i], want) && ++mismatches <= 10)
                ADD_FAILURE() << Name(range.f) << "(" << std::hexfloat << x << ") = " << got[i] << ", precise path "
                              << want;
        }
        EXPECT_EQ(mismatches, 0);
        std::printf("%s on %d..%d: precise path %.2g of the calls\n", Name(range.f), range.lo, range.hi, share);
        if (fast::kMathsFirstPhase && fast::kLargeTrigReduction && fast::kLnNearOne) {
            EXPECT_LE(share, range.maxPrecise) << Name(range.f) << " on " << range.lo << ".." << range.hi;
        }
    }
}

// The 64 x 64-bit product from 32-bit halves, for compilers without a
// 128-bit integer, agrees with the 128-bit one (where this build has it).
TEST(Maths, WordProductByHalves) {
    const std::uint64_t words[] = {0, 1, 0xffffffffu, 0x100000000u, 0xffffffffffffffffu,
                                   0x8000000000000000u, 0xa2f9836e4e441529u, 0x123456789abcdef1u};
    for (std::uint64_t a : words)
        for (std::uint64_t b : words) {
            const detail::U128 halves = detail::MulWordsByHalves(a, b);
#if defined(__SIZEOF_INT128__)
            const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
            EXPECT_EQ(halves.hi, static_cast<std::uint64_t>(p >> 64)) << a << " * " << b;
            EXPECT_EQ(halves.lo, static_cast<std::uint64_t>(p)) << a << " * " << b;
#else
            // Without a wider type: the low word by the machine's own wrapping product.
            EXPECT_EQ(halves.lo, a * b);
#endif
        }
}

// The processor's fused multiply-add, asked of the processor itself.
bool ProcessorHasFma() {
#if defined(__x86_64__)
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_FMA) != 0;
#elif defined(__aarch64__)
    return true;
#else
    return false;
#endif
}

TEST(ExactProducts, OnlyUnsetEmptyAndZeroLeaveTheChoiceToTheProcessor) {
    const struct {
        const char* value;
        bool forces;
    } kValues[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}, {" ", true}};
    for (const auto& v : kValues)
        EXPECT_EQ(detail::ForcesPortableProducts(v.value), v.forces) << (v.value ? v.value : "(unset)");
}

// The kernel in use: Dekker's where VELMORA_MATHS_PORTABLE forces it (the
// test entries maths_test.portable.* set it), in a build without the fast
// paths and on a processor without FMA; the fused multiply-add's otherwise.
TEST(ExactProducts, TheChosenKernelRuns) {
    EXPECT_EQ(detail::FmaAvailable(), ProcessorHasFma());
    const bool forced = detail::ForcesPortableProducts(std::getenv("VELMORA_MATHS_PORTABLE"));
    const bool fma = fast::kFmaProducts && ProcessorHasFma() && !forced;
    EXPECT_EQ(ActiveExactProducts(), fma ? ExactProducts::kFma : ExactProducts::kDekker)
        << "forced portable: " << forced << ", processor has FMA: " << ProcessorHasFma();
}

// Both kernels give the fast paths the same unrounded results, bit for bit:
// on random arguments of every kind and on the ends of the fast paths'
// ranges, where the products are largest and smallest.
TEST(ExactProducts, BothKernelsGiveTheFastPathsTheSameBits) {
    if (!detail::FmaAvailable()) GTEST_SKIP() << "this processor has no fused multiply-add";
    const struct {
        Fn f;
        double x;
    } kEnds[] = {
        {Fn::Exp, 708.0}, {Fn::Exp, -708.0}, {Fn::Exp, 0x1p-54}, {Fn::Exp, -0x1p-54}, {Fn::Exp, 0x1.62e42fefa39efp-8},
        {Fn::Exp, 0x1.62e42fefa39efp+9}, {Fn::Exp, 709.5},
        {Fn::Ln, 0x1p-1074}, {Fn::Ln, 0x1.fffffffffffffp+1023}, {Fn::Ln, 0x1.0000000000001p0},
        {Fn::Ln, 0x1.fffffffffffffp-1}, {Fn::Ln, 0x1.6a09e667f3bcdp0}, {Fn::Ln, 0x1.6a09e667f3bcep0},
        {Fn::Sin, 0x1p-27}, {Fn::Sin, 0x1.fffffffffffffp19}, {Fn::Sin, 0x1.921fb54442d18p0},
        {Fn::Cos, 0x1.921fb54442d18p0}, {Fn::Cos, 0x1.921fb54442d18p19}, {Fn::Sin, 355.0}, {Fn::Cos, -0x1p-27},
        {Fn::Sin, 0x1p20}, {Fn::Cos, 0x1p20}, {Fn::Sin, 0x1.fffffffffffffp1023}, {Fn::Cos, -0x1.fffffffffffffp1023},
        {Fn::Sin, 0x1p53}, {Fn::Cos, 0x1.921fb54442d18p100}, {Fn::Cos, 0x1.6ac5b262ca1ffp+849},
        {Fn::Ln, 1 + 0x1p-13}, {Fn::Ln, 1 - 0x1p-13}, {Fn::Ln, 0x1.0007fffffffffp0}, {Fn::Ln, 0x1.ffffffffffffep-1},
        {Fn::Atan, 0x1p-27}, {Fn::Atan, 0x1p60}, {Fn::Atan, -1.0}, {Fn::Atan, 0x1.0000000000001p0},
        {Fn::Atan, 0x1.fffffffffffffp-1}, {Fn::Atan, 0x1.02p-7},
    };
    std::vector<std::pair<Fn, double>> args;
    for (const auto& e : kEnds) args.emplace_back(e.f, e.x);
    std::mt19937_64 g(27);
    for (Fn f : {Fn::Exp, Fn::Ln, Fn::Sin, Fn::Cos, Fn::Atan})
        for (std::uint64_t i = 0; i < 60000; ++i) args.emplace_back(f, RandomArgument(f, g, i));
    for (int i = 0; i < 20000; ++i) args.emplace_back(Fn::Ln, NearOne(g, 13, 53));

    int differences = 0;
    for (const auto& [f, x] : args) {
        double hi[2] = {0, 0}, lo[2] = {0, 0}, extra[2] = {0, 0};
        bool taken[2];
        for (int k = 0; k < 2; ++k) {
            const ExactProducts products = k == 0 ? ExactProducts::kDekker : ExactProducts::kFma;
            switch (f) {
                case Fn::Exp: taken[k] = detail::ExpFast(x, hi[k], lo[k], extra[k], products); break;
                case Fn::Ln: taken[k] = detail::LnFast(x, hi[k], lo[k], extra[k], products); break;
                case Fn::Sin:
                case Fn::Cos: taken[k] = detail::SinCosFast(x, f == Fn::Cos, hi[k], lo[k], products); break;
                case Fn::Atan: taken[k] = detail::AtanFast(x, hi[k], lo[k], products); break;
            }
        }
        const bool same = taken[0] == taken[1] && SameBits(hi[0], hi[1]) && SameBits(lo[0], lo[1]) &&
                          SameBits(extra[0], extra[1]);
        if (!same && ++differences <= 10)
            ADD_FAILURE() << Name(f) << "(" << std::hexfloat << x << "): Dekker " << hi[0] << " + " << lo[0]
                          << ", FMA " << hi[1] << " + " << lo[1];
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace velmora::maths::testing
