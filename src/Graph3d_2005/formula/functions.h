#pragma once
// The evaluator's operations that have a domain or a loop: powers,
// factorials, tangent and the inverse sines. Each either returns its value,
// or sets ErrorText to the message the user sees and returns 0.

#include <cstdint>
#include <string>

namespace velmora {

// Divisors, logarithms, cosines of a tangent and bases of a real power at or
// below this size (in magnitude for the first two) are refused.
inline constexpr double kEpsilon = 1e-15;

// x^y: a whole y (after rounding to the 32-bit range, which faults beyond it)
// by WholePower; otherwise exp(y ln x), refused for x <= kEpsilon. A result
// beyond the double range raises "Floating point overflow".
double PowerOf(double x, double y, std::string& ErrorText);

// tan x as sin x / cos x, refused where |cos x| <= kEpsilon.
double TangentOf(double x, std::string& ErrorText);

// arcsin x and arccos x, refused for |x| > 1; from the arc tangent, with the
// ends +-1 exact and arccos subtracted from pi/2 in extended precision.
double ArcSinOf(double x, std::string& ErrorText);
double ArcCosOf(double x, std::string& ErrorText);

// x!, refused for a negative or fractional x; beyond 12 the product goes on
// in doubles, and beyond 170 it raises "Floating point overflow".
double FactorialOf(double x, std::string& ErrorText);

// Base multiplied by itself |Exponent| times, each partial product a double;
// 1 divided by that for a negative exponent. Exponent 0 gives 1. Looks at the
// run's stop flag every kStepsBetweenStopChecks steps (stop_check.h).
double WholePower(std::int32_t Exponent, double Base);

// n! for n up to 12 (1 for n <= 1). Beyond 12 the product no longer fits in
// 32 bits; the result is then its low 32 bits, as 32-bit arithmetic gives.
// Looks at the run's stop flag as WholePower does.
std::int32_t Factorial(std::int32_t n);

}  // namespace velmora
