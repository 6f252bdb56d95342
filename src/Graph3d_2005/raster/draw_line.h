#pragma once
// One-pixel-wide lines with integer arithmetic only.

#include <cstdint>

#include "Graph3d_2005/view/draw3d.h"
#include "Graph3d_2005/view/points.h"

namespace velmora {

// Draws the line from P to Q in (Red, Green, Blue), both ends included, no
// pixel twice, the same pixels whichever end comes first. Writes nothing when
// either end lies outside the picture.
void DrawLine(TDraw3D& View, TPixelPoint P, TPixelPoint Q, std::uint8_t Red, std::uint8_t Green,
              std::uint8_t Blue);

// DrawLine case by case, one pixel after another: its plain reference
// (docs/fast-paths.md, "branch-free line walk").
void DrawLineByCases(TDraw3D& View, TPixelPoint P, TPixelPoint Q, std::uint8_t Red,
                     std::uint8_t Green, std::uint8_t Blue);

}  // namespace velmora
