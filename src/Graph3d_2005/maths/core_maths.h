#pragma once
// The transcendental functions the core calls: the project's correctly
// rounded library (maths.h), or, built with VELMORA_SYSTEM_LIBM=ON, the
// system's libm as before it existed. That build exists to show that the
// library is the only thing that moves a picture: with it, the pictures
// pinned before the library came are drawn again bit for bit (on x86-64 with
// glibc).

#include "Graph3d_2005/maths/maths.h"

#if VELMORA_SYSTEM_LIBM
#include <cmath>
#endif

namespace velmora::core_maths {

inline constexpr bool kSystemLibm = VELMORA_SYSTEM_LIBM != 0;

#if VELMORA_SYSTEM_LIBM
inline double Sin(double x) { return std::sin(x); }
inline double Cos(double x) { return std::cos(x); }
inline double Atan(double x) { return std::atan(x); }
inline double Exp(double x) { return std::exp(x); }
inline double Ln(double x) { return std::log(x); }
// x^y for x > 0 (the system's pow, where it was called before).
inline double Pow(double x, double y) { return std::pow(x, y); }
#else
inline double Sin(double x) { return maths::Sin(x); }
inline double Cos(double x) { return maths::Cos(x); }
inline double Atan(double x) { return maths::Atan(x); }
inline double Exp(double x) { return maths::Exp(x); }
inline double Ln(double x) { return maths::Ln(x); }
// x^y for x > 0, as e^(y ln x): not correctly rounded itself, but made of
// correctly rounded steps, so the same on every platform.
inline double Pow(double x, double y) { return maths::Exp(y * maths::Ln(x)); }
#endif

}  // namespace velmora::core_maths
