#pragma once
// Internal: the constants and tables of the maths library, generated from
// 600-bit MPFR values by tools/maths_tables/make_tables.cpp.

#include <cstdint>

#include "Graph3d_2005/maths/wide.h"

namespace velmora::maths::detail {

// A double-double: the value is hi + lo, |lo| <= ulp(hi) / 2.
struct Pair {
    double hi, lo;
};

extern const Wide kWideLn2;     // ln 2, truncated to 192 bits
extern const Wide kWideHalfPi;  // pi / 2, truncated to 192 bits

// The first 26 * 64 bits of 2/pi after the binary point, first word first.
inline constexpr int kTwoOverPiWords = 26;
extern const std::uint64_t kTwoOverPiBits[kTwoOverPiWords];

// 2^(j/128) for j = 0..127.
extern const Pair kExp2Table[128];

// For m near j/256 (j = kLnFirst..kLnLast): c, 256/j with 11 significant
// bits, so that m * c is close to 1 and exact in two pieces; and -ln c.
struct LnEntry {
    double c, minus_ln_hi, minus_ln_lo;
};
inline constexpr int kLnFirst = 181;
inline constexpr int kLnLast = 363;
inline constexpr int kLnTableSize = kLnLast - kLnFirst + 1;
extern const LnEntry kLnTable[kLnTableSize];

// sin(i/64) and cos(i/64) for i = 0..51.
struct SinCosEntry {
    double sin_hi, sin_lo, cos_hi, cos_lo;
};
inline constexpr int kSinCosTableSize = 52;
extern const SinCosEntry kSinCosTable[kSinCosTableSize];

// atan(j/64) for j = 0..64.
extern const Pair kAtanTable[65];

}  // namespace velmora::maths::detail
