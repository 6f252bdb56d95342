#pragma once

#include <cstdint>

namespace velmora {

// A colour as the routines take it: red, green, blue. (A pixel of the picture
// stores the same bytes in the order blue, green, red.)
struct Colour {
    std::uint8_t Red, Green, Blue;
};

// Each channel of the colour that marks a triangle's edges while it is filled
// (254, 254, 254).
inline constexpr std::uint8_t kEdgeMarker = 254;

}  // namespace velmora
