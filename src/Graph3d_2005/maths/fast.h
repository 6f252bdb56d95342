#pragma once
// Internal: the fast paths' unrounded results, for the tests that measure
// their error against the bounds written at their definitions. Each returns
// false where the argument is not one its fast path takes (special values,
// the edges of the range, the arguments the precise path gets at once);
// otherwise hi + lo is the fast result, within the stated relative bound
// (plus, for Sin and Cos, 2^-96 absolute). Each computes with the exact
// product given (ExactProducts::kFma only where FmaAvailable()), by default
// the one the functions use; both kernels give the same hi and lo, bit for
// bit.

#include "Graph3d_2005/maths/maths.h"

namespace velmora::maths::detail {

// Whether this processor has the fused multiply-add the kFma kernel needs
// (x86-64: cpuid's FMA bit; AArch64: always; wasm32: never).
bool FmaAvailable();
// Whether a value of VELMORA_MATHS_PORTABLE (nullptr: not set) forces
// Dekker's products: anything but unset, "" and "0" does.
bool ForcesPortableProducts(const char* value);
// The kernel the functions use, set once at start-up (products.cpp) and
// read by every call: true for kFma. Until that start-up code has run (a
// call from another file's start-up code), Dekker's, whose bits are the same.
extern bool gFmaProducts;

// Relative error bounds, with the rounding test's margin.
inline constexpr double kExpBound = 0x1p-67;
inline constexpr double kLnBound = 0x1p-66;  // plus 2^-74 absolute away from 1
inline constexpr double kLnAbsBound = 0x1p-74;
inline constexpr double kSinCosBound = 0x1p-63;
inline constexpr double kSinCosAbsBound = 0x1p-96;
inline constexpr double kAtanBound = 0x1p-64;

// e^x = (hi + lo) * scale, scale a power of 2; below the normal range
// scale is 2^-1074 and hi < 2^53. ExpFastRounds is Exp's rounding test on
// that: true, with the result, when the whole bound rounds alike.
bool ExpFast(double x, double& hi, double& lo, double& scale, ExactProducts products = ActiveExactProducts());
bool ExpFastRounds(double hi, double lo, double scale, double& result);
bool LnFast(double x, double& hi, double& lo, double& err, ExactProducts products = ActiveExactProducts());
bool SinCosFast(double x, bool cosine, double& hi, double& lo, ExactProducts products = ActiveExactProducts());
bool AtanFast(double x, double& hi, double& lo, ExactProducts products = ActiveExactProducts());

}  // namespace velmora::maths::detail
