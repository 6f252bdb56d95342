#pragma once
// One name for each function under test, for the table-driven checks.

#include "Graph3d_2005/maths/maths.h"
#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths::testing {

enum class Fn { Sin, Cos, Atan, Exp, Ln };

inline double Call(Fn f, double x) {
    switch (f) {
        case Fn::Sin: return Sin(x);
        case Fn::Cos: return Cos(x);
        case Fn::Atan: return Atan(x);
        case Fn::Exp: return Exp(x);
        case Fn::Ln: return Ln(x);
    }
    return 0;
}

inline const char* Name(Fn f) {
    switch (f) {
        case Fn::Sin: return "sin";
        case Fn::Cos: return "cos";
        case Fn::Atan: return "atan";
        case Fn::Exp: return "exp";
        case Fn::Ln: return "ln";
    }
    return "?";
}

// The same bits (every NaN counts as one).
inline bool SameBits(double a, double b) {
    if (a != a && b != b) return true;
    return velmora::BitsOf(a) == velmora::BitsOf(b);
}

}  // namespace velmora::maths::testing
