#pragma once
// Random arguments for the maths library's checks against MPFR: a third
// uniform in the exponent (every binade alike, both signs), a third uniform
// over the values the program's formulas and camera mostly see, a third over
// the function's wider range (huge ones for sin and cos, the whole double
// range with subnormals for ln, the overflow and underflow edges for exp).

#include <cmath>
#include <cstdint>
#include <random>

#include "call.h"
#include "Graph3d_2005/numbers/bits.h"

namespace velmora::maths::testing {

// A double with a random 52-bit fraction and a biased exponent in [lo, hi].
inline double InBinades(std::mt19937_64& g, int lo, int hi, bool bothSigns) {
    const std::uint64_t biased = lo + g() % static_cast<std::uint64_t>(hi - lo + 1);
    std::uint64_t bits = (biased << 52) | (g() & 0xfffffffffffffu);
    if (bothSigns && (g() & 1)) bits |= std::uint64_t{1} << 63;
    return velmora::DoubleOf(bits);
}

inline double Uniform(std::mt19937_64& g, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(g);
}

// 1 + u 2^-k or 1 - u 2^-k, u in [1/2, 1), k uniform in [kLo, kHi]: ln's
// arguments next to 1, every distance alike.
inline double NearOne(std::mt19937_64& g, int kLo, int kHi) {
    const int k = kLo + static_cast<int>(g() % static_cast<std::uint64_t>(kHi - kLo + 1));
    const double d = std::ldexp(Uniform(g, 0.5, 1.0), -k);
    return (g() & 1) ? 1.0 + d : 1.0 - d;
}

inline double RandomArgument(Fn f, std::mt19937_64& g, std::uint64_t i) {
    const int kind = static_cast<int>(i % 3);
    switch (f) {
        case Fn::Exp:
            if (kind == 0) return InBinades(g, 1023 - 60, 1023 + 9, true);
            if (kind == 1) return Uniform(g, -20, 20);
            return Uniform(g, -746, 710);
        case Fn::Ln:
            if (kind == 0) return InBinades(g, 0, 2046, false);  // subnormals too
            if (kind == 1) return Uniform(g, 0, 100);
            return Uniform(g, 0.5, 2);
        case Fn::Sin:
        case Fn::Cos:
            if (kind == 0) return InBinades(g, 1023 - 30, 2046, true);  // up to the largest
            if (kind == 1) return Uniform(g, -10, 10);
            return Uniform(g, -1e6, 1e6);
        case Fn::Atan:
            if (kind == 0) return InBinades(g, 1023 - 30, 1023 + 70, true);
            if (kind == 1) return Uniform(g, -10, 10);
            return Uniform(g, -1e4, 1e4);
    }
    return 0;
}

}  // namespace velmora::maths::testing
