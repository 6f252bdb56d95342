#pragma once
// Painting the rows of a triangle's bounding box, each from its first marker
// pixel to its last, with the noise of the roughness.

#include <cstdint>

#include "Graph3d_2005/raster/noise.h"
#include "Graph3d_2005/view/colour.h"
#include "Graph3d_2005/view/picture.h"

namespace velmora {

// Columns Left..Right and rows Top..Bottom, all inside the picture.
struct TBox {
    std::int32_t Left, Right, Top, Bottom;
};

// Each row of Box, top to bottom, painted from its first marker pixel to its
// last, left to right, whatever made them markers; a row without one is
// skipped. A pixel's channel is Limit(channel + (0.5 - r) * Amplitude), r
// the generator's next number and Limit clamping to 0..255 and truncating:
// without Dispersion one number serves all three channels of a pixel, with it
// each channel draws its own, red, then green, then blue.
void PaintRowsPixelByPixel(TPicture& Picture, const TBox& Box, Colour Paint,
                           NoiseGenerator& Generator, std::uint8_t Amplitude, bool Dispersion);

// PaintRowsPixelByPixel with the same bytes and the same draws, two pixels
// per step from lists of the rows' pixels (SSE2; built with VELMORA_SIMD
// only). docs/fast-paths.md, "pair painter".
void PaintRowsInPairs(TPicture& Picture, const TBox& Box, Colour Paint, NoiseGenerator& Generator,
                      std::uint8_t Amplitude, bool Dispersion);

}  // namespace velmora
