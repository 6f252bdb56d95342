#pragma once
// The three arithmetic steps of the geometry, each checked as it happens.
//
// A sum, difference or product of two finite doubles can only fail by
// leaving the double range, so checking every step raises "Floating point
// overflow" at the operation that overflows, never a later NaN.

#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora::checked {

inline double Add(double a, double b) { return Checked(a + b); }
inline double Sub(double a, double b) { return Checked(a - b); }
inline double Mul(double a, double b) { return Checked(a * b); }

}  // namespace velmora::checked
