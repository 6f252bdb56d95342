/*
 * Computes the powers and functions whose arguments need testing or special cases. A refused
 * argument puts a message in ErrorText and returns a 0 that means nothing, so callers must test
 * the text, not the value. Success leaves the text alone, so it has to be empty on entry. Results
 * too large for a double raise a fault instead of setting a message.
 */
#include "Graph3d_2005/formula/functions.h"

#include <cmath>
#include <cstdlib>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/formula/postfix.h"
#include "Graph3d_2005/numbers/extended.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/rounding.h"
#include "Graph3d_2005/stop_check.h"

namespace velmora {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Factorials above 12 continue in doubles; 171! is beyond the double range.
constexpr std::int32_t kLargestFactorial = 170;

double Refuse(std::string& ErrorText, std::string_view Text) {
    ErrorText.assign(Text);
    return 0.0;
}

}  // namespace

// Whole exponents are multiplied out, which allows negative and zero bases: (-2)^3 is -8. Others
// go through exp(y ln x) and need a base above kEpsilon.
double PowerOf(double x, double y, std::string& ErrorText) {
    const std::int32_t whole = RoundToInt32(y);
    if (static_cast<double>(whole) == y) return WholePower(whole, x);
    if (x <= kEpsilon) return Refuse(ErrorText, msg::kBadPowerBase);
    return Checked(std::exp(y * std::log(x)));
}

double TangentOf(double x, std::string& ErrorText) {
    const double c = std::cos(x);
    if (std::fabs(c) <= kEpsilon) return Refuse(ErrorText, msg::kUndefinedTangent);
    return std::sin(x) / c;
}

double ArcSinOf(double x, std::string& ErrorText) {
    if (std::fabs(x) > 1) return Refuse(ErrorText, msg::kBadArcsin);
    // At +-1 the formula below would divide by sqrt(0).
    if (std::fabs(x) == 1) return x > 0 ? kHalfPi : -kHalfPi;
    return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCosOf(double x, std::string& ErrorText) {
    if (std::fabs(x) > 1) return Refuse(ErrorText, msg::kBadArccos);
    if (x == 1) return 0.0;
    if (x == -1) return kPi;
    const double angle = std::atan(x / std::sqrt(1 - x * x));
    return (Extended::FromBits(kHalfPiBits) - Extended::FromDouble(angle)).ToDouble();
}

double FactorialOf(double x, std::string& ErrorText) {
    if (x < 0) return Refuse(ErrorText, msg::kBadFactorial);
    const std::int32_t n = RoundToInt32(x);
    if (static_cast<double>(n) != x) return Refuse(ErrorText, msg::kBadFactorial);
    // 12! = 479001600 is the last factorial that fits 32 signed bits.
    if (n <= 12) return Factorial(n);
    if (n > kLargestFactorial) RaiseFault(FaultKind::Overflow);
    double f = Factorial(12);
    for (std::int32_t k = 13; k <= n; ++k) f *= k;
    return f;
}

double WholePower(std::int32_t Exponent, double Base) {
    // Widened first, because the magnitude of the lowest exponent, 2^31, does not fit 32 signed
    // bits.
    const std::int64_t count = std::llabs(static_cast<std::int64_t>(Exponent));
    double result = 1.0;
    for (std::int64_t done = 0; done < count; ++done) {
        if (done % kStepsBetweenStopChecks == kStepsBetweenStopChecks - 1) CheckStop();
        const double next = Checked(result * Base);
        if constexpr (fast::kEarlyPowerFinish) {
            // Once the product stops moving (0, +-1, or stuck among the
            // smallest numbers) every further step repeats it, or flips its
            // sign: finish at once instead of running up to 2^31 steps.
            const bool odd = (count - done - 1) % 2 == 1;
            // Zero is tested before the equality tests, because 0 == -0 would hide the sign.
            if (next == 0.0) {
                // Each further step flips the sign of the zero when the
                // base's sign bit is set, -0 included.
                result = (std::signbit(Base) && odd) ? -next : next;
                break;
            }
            if (next == result) break;
            // For base -1 and exponent 5 the first step leaves 4 more, an even count, so -1
            // stands; with exponent 4 it leaves 3 and the result is 1.
            if (next == -result) {
                result = odd ? -next : next;
                break;
            }
        }
        result = next;
    }
    // The reciprocal is taken once, at the end: 2^-3 multiplies up to 8, then gives 0.125.
    if (Exponent < 0) result = CheckedDiv(1.0, result);
    return result;
}

std::int32_t Factorial(std::int32_t n) {
    std::uint32_t f = 1;
    for (std::int32_t k = 2; k <= n; ++k) {
        if (k % kStepsBetweenStopChecks == 0) CheckStop();
        // Unsigned, so that a product past 32 bits (from 13! on) wraps instead of being undefined.
        f *= static_cast<std::uint32_t>(k);
    }
    return static_cast<std::int32_t>(f);
}

}  // namespace velmora
