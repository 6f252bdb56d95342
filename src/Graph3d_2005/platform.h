#pragma once
// What the exact pictures need of the platform, checked when the program is
// built. The order of every floating-point operation is part of the
// behaviour, and so are the formats: x86-64 (the x87 80-bit long double for
// the extended-precision steps, SSE2 for doubles), GCC 12 or later or Clang
// 14 or later (the formula evaluator takes the addresses of labels), no
// contraction into fused multiply-adds and no fast-math (the build's flags),
// and rounding to nearest, the mode every program starts in: nothing here or
// in the libraries the program uses changes it.

#include <cfloat>
#include <limits>

#if !defined(__x86_64__) && !defined(__wasm32__)
#error "Velmora's exact pictures need x86-64 (its x87 80-bit long double and SSE2 doubles) or wasm32."
#endif

#if defined(__clang__)
#if __clang_major__ < 14
#error "Velmora needs Clang 14 or later."
#endif
#elif defined(__GNUC__)
#if __GNUC__ < 12
#error "Velmora needs GCC 12 or later."
#endif
#else
#error "Velmora needs GCC or Clang: the formula evaluator takes the addresses of labels."
#endif

#if defined(__FAST_MATH__)
#error "Velmora must not be built with -ffast-math: it reorders and contracts operations."
#endif

#if VELMORA_SIMD && !defined(__SSE2__)
#error "VELMORA_SIMD needs SSE2."
#endif

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be the IEEE 754 binary64 format");
#if defined(__x86_64__)
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");
#endif
static_assert(FLT_EVAL_METHOD == 0,
              "doubles must be computed as doubles (SSE2), not in wider x87 registers");

namespace velmora {

// Clears the upper halves of the vector registers where the processor has
// AVX; elsewhere it does nothing. A library that leaves them in use (the Qt
// start-up does, on this project's Xeon machines) makes every SSE instruction
// after it pay for them: before this was called at the start of a run, a run
// took four times as long in the desktop program as in velmora-render.
#if defined(__x86_64__)
[[gnu::target("avx")]] inline void ClearUpperAvxState() { __builtin_ia32_vzeroupper(); }
inline void ClearUpperVectorState() {
    if (__builtin_cpu_supports("avx")) ClearUpperAvxState();
}
#else
inline void ClearUpperVectorState() {}
#endif

}  // namespace velmora
