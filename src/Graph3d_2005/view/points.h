#pragma once

#include <cstdint>

namespace velmora {

// A point of the picture plane in world units: u to the right, v upwards.
struct TScreenPoint {
    double u = 0.0;
    double v = 0.0;
};

// A pixel of the picture: column x (0 = left edge), row y (0 = top row).
struct TPixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

}  // namespace velmora
