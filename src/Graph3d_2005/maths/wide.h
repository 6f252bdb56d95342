#pragma once
// Internal: the wide numbers of the precise path.
//
// A Wide is a sign, an exponent and a 192-bit significand, value
// (-1)^neg * 0.w * 2^exp with 0.w in [1/2, 1) (zero: all words 0). Every
// operation truncates its exact result to 192 bits, so each one is off by
// less than 2^-191 of its result (one unit of the last word's last bit,
// relative to a significand of at least 1/2); a sum of values of opposite
// signs is exact apart from the truncation of the smaller one's shifted bits.
// That is the whole error model the precise path's bounds are built on.

#include <cstdint>

namespace velmora::maths::detail {

struct Wide {
    std::uint64_t w[3];  // w[2] most significant; its top bit is set unless zero
    std::int32_t exp;
    bool neg;
};

inline constexpr Wide kWideZero = {{0, 0, 0}, -100000, false};

bool IsZero(const Wide& a);
// Exact for every finite double, subnormals included.
Wide FromDouble(double d);
// Rounds to the nearest double, ties to even, with the double's own
// precision (fewer bits for subnormal results); beyond the range: +-inf.
double ToDouble(const Wide& a);
Wide Neg(Wide a);
Wide Add(const Wide& a, const Wide& b);
Wide Sub(const Wide& a, const Wide& b);
Wide Mul(const Wide& a, const Wide& b);
// a / n for 1 <= n < 2^32.
Wide DivSmall(const Wide& a, std::uint32_t n);
// a / b for b != 0, by Newton's iteration on 1/b: relative error < 2^-185.
Wide Div(const Wide& a, const Wide& b);
// 1/n for n <= 48, 1/((2n)(2n+1)) and 1/((2n-1)(2n)) for n <= 24, the
// Taylor series' divisors, each from DivSmall once (the same 2^-191 error)
// and then kept: a product is far cheaper than a division by words.
struct Reciprocals {
    Wide of[49];
    Wide sinStep[25];
    Wide cosStep[25];
};
const Reciprocals& TheReciprocals();

// a * 2^k, exact.
inline Wide Scale(Wide a, std::int32_t k) {
    a.exp += k;
    return a;
}

// 64 x 64 -> 128-bit products (the result's high and low words): from the
// compiler's 128-bit integer where it has one (GCC and Clang on x86-64,
// AArch64 and wasm32), otherwise from four 32 x 32-bit products.
struct U128 {
    std::uint64_t hi, lo;
};
inline U128 MulWordsByHalves(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffu)};
}
inline U128 MulWords(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return MulWordsByHalves(a, b);
#endif
}

}  // namespace velmora::maths::detail
