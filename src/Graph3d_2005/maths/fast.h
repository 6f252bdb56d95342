#pragma once
// Internal: the fast paths' unrounded results, for the tests that measure
// their error against the bounds written at their definitions. Each returns
// false where the argument is not one its fast path takes (special values,
// the edges of the range, the arguments the precise path gets at once);
// otherwise hi + lo is the fast result, within the stated relative bound
// (plus, for Sin and Cos, 2^-96 absolute).

namespace velmora::maths::detail {

// Relative error bounds, with the rounding test's margin.
inline constexpr double kExpBound = 0x1p-67;
inline constexpr double kLnBound = 0x1p-66;  // plus 2^-74 absolute away from 1
inline constexpr double kLnAbsBound = 0x1p-74;
inline constexpr double kSinCosBound = 0x1p-63;
inline constexpr double kSinCosAbsBound = 0x1p-96;
inline constexpr double kAtanBound = 0x1p-64;

// e^x = (hi + lo) * scale, scale a power of 2.
bool ExpFast(double x, double& hi, double& lo, double& scale);
bool LnFast(double x, double& hi, double& lo, double& err);
bool SinCosFast(double x, bool cosine, double& hi, double& lo);
bool AtanFast(double x, double& hi, double& lo);

}  // namespace velmora::maths::detail
