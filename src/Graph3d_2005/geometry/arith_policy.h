#pragma once
// Two ways to do the geometry's arithmetic, so that each computation is
// written once, as a template over one of them (vector_math.h,
// projection_math.h):
//
// - CheckedArith checks every step as it happens: the step that leaves the
//   double range, divides by zero or takes the root of a negative number
//   raises its fault there (checked_arith.h, fp_fault.h).
// - PlainArith does the bare IEEE operations and lets infinities and NaNs
//   flow on. A non-finite operand of +, - or * always gives a non-finite
//   result, so such a value reaches the computation's outputs; only a divisor
//   (x / inf is finite) and a length compared with a threshold can hide one.
//   The templates Watch those, the callers Watch the outputs, and Finite()
//   then says whether the checked instance would have raised a fault.
//
// The project builds with -ffp-contract=off, so both instances perform the
// same operations in the same order: where the checked one raises nothing,
// the two give the same bits. docs/fast-paths.md, "plain arithmetic first".

#include <cmath>
#include <cstdint>

#include "Graph3d_2005/geometry/checked_arith.h"
#include "Graph3d_2005/numbers/rounding.h"

namespace velmora {

class PlainArith {
public:
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, double b) { return a * b; }
    static double Div(double a, double b) { return a / b; }
    static double Sqrt(double v) { return std::sqrt(v); }
    // Nearest integer, ties to even; a value that does not round into the
    // 32-bit range (NaN and the infinities among them) is noted, and what it
    // gives is of no use.
    std::int32_t Round(double v) {
        finite_ &= RoundsIntoInt32(v);
        return RoundAny(v);
    }
    void Watch(double v) { finite_ &= std::isfinite(v); }
    bool Finite() const { return finite_; }

private:
    bool finite_ = true;
};

class CheckedArith {
public:
    static double Add(double a, double b) { return checked::Add(a, b); }
    static double Sub(double a, double b) { return checked::Sub(a, b); }
    static double Mul(double a, double b) { return checked::Mul(a, b); }
    static double Div(double a, double b) { return CheckedDiv(a, b); }
    static double Sqrt(double v) { return CheckedSqrt(v); }
    static std::int32_t Round(double v) { return RoundToInt32(v); }
    // Every value is checked where it is made.
    static void Watch(double) {}
};

}  // namespace velmora
