#pragma once
// The switches of the fast paths, one for each row of docs/fast-paths.md.
// Each fast path gives exactly what its plain reference gives, and a test
// compares the two. Setting a switch to false here runs the reference
// instead; the CMake option VELMORA_FAST_PATHS=OFF turns them all off,
// VELMORA_SIMD=OFF the ones that use SSE2.

#include "Graph3d_2005/platform.h"

namespace velmora::fast {

// Geometry and shading in plain arithmetic, redone checked only when a value
// is not finite (arith_policy.h).
inline constexpr bool kPlainFirst = VELMORA_FAST_PATHS != 0;

// The second triangle of a patch reuses the pixels of its two shared corners.
inline constexpr bool kSharedCorners = VELMORA_FAST_PATHS != 0;

// The formula evaluator jumps from handler to handler through a table of
// label addresses instead of going back to one switch.
inline constexpr bool kThreadedDispatch = VELMORA_FAST_PATHS != 0;

// A whole power stops multiplying once the product stops moving.
inline constexpr bool kEarlyPowerFinish = VELMORA_FAST_PATHS != 0;

// The maths library rounds its fast first phase itself whenever its error
// bound allows (all but about one call in thousands); off, the 192-bit
// precise path decides every call.
inline constexpr bool kMathsFirstPhase = VELMORA_FAST_PATHS != 0;

// sin and cos beyond 2^20 reduced in the first phase too, from the bits of
// 2/pi in 64 x 64-bit products; off, those calls go to the precise path.
inline constexpr bool kLargeTrigReduction = VELMORA_FAST_PATHS != 0;

// ln within 2^-13 of 1 from its own expansion of ln(1 + r), with an error
// bound relative to r^2; off, the general first phase takes those calls (and
// hands several percent of them to the precise path).
inline constexpr bool kLnNearOne = VELMORA_FAST_PATHS != 0;

// The maths library's exact products from the fused multiply-add where the
// processor has one, instead of Dekker's splitting (maths/dd.h); also forced
// off at run time by the environment variable VELMORA_MATHS_PORTABLE.
inline constexpr bool kFmaProducts = VELMORA_FAST_PATHS != 0;

// A run recalls sin, cos, exp, ln and atan at arguments it has already
// computed them for (formula/maths_memo.h) instead of computing them again.
inline constexpr bool kMathsMemo = VELMORA_FAST_PATHS != 0;

// A mesh's weld passes over empty neighbouring cells by a bit set of the
// occupied ones instead of probing its table for each.
inline constexpr bool kWeldCellFilter = VELMORA_FAST_PATHS != 0;

// Lines drawn by one walk without a branch per step, for all their cases.
inline constexpr bool kBranchFreeLines = VELMORA_FAST_PATHS != 0;

// Patches with distinct depths sorted by the bits of their depths.
inline constexpr bool kRadixSort = VELMORA_FAST_PATHS != 0;

// The extended-precision steps in the x87's own long double instead of
// SoftExtended's integer arithmetic (numbers/extended.h); x86-64 only.
inline constexpr bool kX87Extended = VELMORA_FAST_PATHS != 0 && VELMORA_X87_LONG_DOUBLE != 0;

// Rows without dispersion painted two pixels per step from lists of offsets.
inline constexpr bool kPairPainter = VELMORA_SIMD != 0;

// The desktop program's copy of a picture into the screen's 32-bit format
// spreads sixteen pixels at a time by SSSE3 byte shuffles, where the
// processor has them.
inline constexpr bool kShuffledImageCopy = VELMORA_SIMD != 0;

// (The wide row search of raster/row_search.h is chosen there, as a whole
// version, by VELMORA_SIMD.)

}  // namespace velmora::fast
