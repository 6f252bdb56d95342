#pragma once
// A double's 64 bits and back, through memcpy: std::bit_cast is missing from
// the C++ library of Debian's emscripten (3.1.6).

#include <cstdint>
#include <cstring>

namespace velmora {

inline std::uint64_t BitsOf(double Value) {
    std::uint64_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    return bits;
}

inline double DoubleOf(std::uint64_t Bits) {
    double value;
    std::memcpy(&value, &Bits, sizeof value);
    return value;
}

}  // namespace velmora
