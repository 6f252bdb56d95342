#pragma once
// Conversions of a double to a 32-bit signed integer. A value outside the
// 32-bit range (or NaN) raises InvalidOperation instead of converting, since
// converting it in C++ would be undefined.

#include <cmath>
#include <cstdint>

#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

inline bool FitsInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
inline std::int32_t RoundToInt32(double v) {
    double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (!FitsInt32(r)) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
    return static_cast<std::int32_t>(r);
}

// True when v rounds (to nearest, ties to even) into the 32-bit range; false
// for infinities and NaN too.
inline bool RoundsIntoInt32(double v) { return v >= -2147483648.5 && v < 2147483647.5; }

// RoundToInt32 for a v that RoundsIntoInt32, without the range test: a
// conversion in the current rounding mode, which is to nearest (platform.h).
inline std::int32_t RoundInRange(double v) { return static_cast<std::int32_t>(std::lrint(v)); }

// The same conversion for any v: for one that does not round into the
// 32-bit range the result is of no use, but nothing undefined happens (the
// conversion gives an unspecified value, and narrowing it wraps).
inline std::int32_t RoundAny(double v) { return static_cast<std::int32_t>(std::lrint(v)); }

// Truncation toward zero.
inline std::int32_t TruncToInt32(double v) {
    double t = std::trunc(v);
    if (!FitsInt32(t)) [[unlikely]] RaiseFault(FaultKind::InvalidOperation);
    return static_cast<std::int32_t>(t);
}

}  // namespace velmora
