#pragma once
// What the exact pictures need of the platform. The order of every
// floating-point operation is part of the behaviour, and so is the format of
// every value: IEEE binary64 doubles computed as doubles (FLT_EVAL_METHOD 0),
// no contraction into fused multiply-adds (-ffp-contract=off; the one
// explicit fma is the maths library's exact product, maths/dd.h, whose
// result is the same bits as without it) and no fast-math. The extended-precision steps are done by
// numbers/extended.h on every platform, so long double may have any format.
//
// Supported: x86-64 and AArch64 with GCC 12 or later or Clang 14 or later
// (the formula evaluator takes the addresses of labels), and wasm32 with
// emscripten. Everything here is checked when the program is built, except
// the rounding mode, which only the running program can see:
// CheckFloatingPointEnvironment says whether it is what the pictures need.

#include <cfloat>
#include <limits>
#include <string_view>

#if !defined(__x86_64__) && !defined(__aarch64__) && !(defined(__wasm32__) && defined(__EMSCRIPTEN__))
#error "Velmora supports x86-64, AArch64 and wasm32 (emscripten)."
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

// The SSE2 fast paths exist on x86-64 only.
#if VELMORA_SIMD && !defined(__SSE2__)
#error "VELMORA_SIMD needs SSE2 (x86-64); build with -DVELMORA_SIMD=OFF."
#endif

// The hardware's own extended format, where long double is the x87's: the
// fast path of numbers/extended.h.
#if defined(__x86_64__) && __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384
#define VELMORA_X87_LONG_DOUBLE 1
#else
#define VELMORA_X87_LONG_DOUBLE 0
#endif

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be the IEEE 754 binary64 format");
static_assert(FLT_EVAL_METHOD == 0, "doubles must be computed as doubles, not in wider registers");

namespace velmora {

// Empty when the floating-point environment is the one the pictures need:
// rounding to nearest with ties to even, and subnormals kept (not flushed to
// zero, not read as zero). Otherwise a sentence naming what is wrong. Every
// program starts in that environment and nothing in this program changes it,
// but a library loaded with it could: the programs check at start-up and
// refuse to draw.
std::string_view CheckFloatingPointEnvironment();

// Empty unless the extended fast path runs on an x87 that does not round to
// 64 bits. Only an emulator does that (valgrind's, in 53 bits), which is
// still of use for counting instructions: the programs warn and go on.
std::string_view CheckX87Precision();

#if defined(__x86_64__)
// Clears the upper halves of the vector registers where the processor has
// AVX; elsewhere it does nothing. A library that leaves them in use (the Qt
// start-up does, on this project's Xeon machines) makes every SSE instruction
// after it pay for them: before this was called at the start of a run, a run
// took four times as long in the desktop program as in velmora-render.
[[gnu::target("avx")]] inline void ClearUpperAvxState() { __builtin_ia32_vzeroupper(); }
inline void ClearUpperVectorState() {
    if (__builtin_cpu_supports("avx")) ClearUpperAvxState();
}
#else
// Only x86-64 pays for dirty upper vector halves.
inline void ClearUpperVectorState() {}
#endif

}  // namespace velmora
