#pragma once
// The project's own maths library: sin, cos, atan, e^x and ln x, each
// correctly rounded to nearest (ties cannot occur) for every double argument,
// so that the same arguments give the same bits on every platform.
//
// At the edges (what the system library gave before):
//   Exp: NaN -> NaN; +inf -> +inf; -inf -> +0; +-0 -> 1. The largest
//        argument with a finite result is 709.782712893384 (0x1.62e42fefa39efp+9),
//        the next double gives +inf; -745.1332191019411 gives the smallest
//        subnormal, -745.1332191019412 and below +0; results in the
//        subnormal range are rounded at the subnormal's own precision.
//   Ln:  NaN -> NaN; x < 0 and -inf -> NaN; +-0 -> -inf; +inf -> +inf;
//        subnormal arguments are exact inputs like any other.
//   Sin, Cos: NaN and +-inf -> NaN; Sin keeps the sign of a zero
//        (Sin(-0) = -0), Cos(+-0) = 1. Any finite argument, however large,
//        is reduced exactly modulo pi/2 (Sin(1e22), Cos(1e300)).
//   Atan: NaN -> NaN; +-inf -> +-pi/2 rounded; Atan(-0) = -0.
// No function raises, sets errno or reads the rounding mode: an inf or NaN
// result is returned as such, and the caller turns it into its fault.
//
// Each function runs a fast path with an error bound of about 2^-63 to
// 2^-67 and checks that its result is the correctly rounded one whatever the
// error within that bound; in the rare other case (about one call in
// several thousand) a precise path in 192-bit arithmetic decides
// (maths/precise.h).
//
// The fast paths' exact products (a * b as the rounded product plus its
// exact error) come from a fused multiply-add where the processor has one
// (x86-64 with FMA, AArch64), otherwise from Dekker's splitting, chosen once
// at start-up. Both are exact, so the results are the same bits either way.
// The environment variable VELMORA_MATHS_PORTABLE, set to anything but "" or
// "0", forces Dekker's products; so does a build with
// VELMORA_FAST_PATHS=OFF.

namespace velmora::maths {

double Sin(double x);
double Cos(double x);
double Atan(double x);
double Exp(double x);
double Ln(double x);

enum class ExactProducts { kDekker, kFma };
// The kernel in use, as chosen at start-up.
ExactProducts ActiveExactProducts();

}  // namespace velmora::maths
