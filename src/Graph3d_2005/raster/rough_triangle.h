#pragma once
// Flat triangles with per-pixel noise, and the pipeline from world corners to
// the fill.

#include <cstdint>

#include "Graph3d_2005/raster/noise.h"
#include "Graph3d_2005/view/colour.h"
#include "Graph3d_2005/view/draw3d.h"
#include "Graph3d_2005/view/points.h"

namespace velmora {

// Amplitude, the size of the noise, for a roughness percentage:
// Roughness * 255 / 100, kept in a byte.
inline constexpr std::uint8_t AmplitudeOf(std::uint8_t Roughness) {
    return static_cast<std::uint8_t>(Roughness * 255 / 100);
}

// Fills the triangle A, B, C in (Red, Green, Blue) plus noise of the given
// roughness; Dispersion 1 gives each channel its own offset. A triangle not
// wholly inside the picture is skipped. Draws one random number from Noise
// per painted pixel (three with dispersion), whatever the amplitude.
void FillRoughTriangle(TDraw3D& View, TPixelPoint A, TPixelPoint B, TPixelPoint C, std::uint8_t Red,
                       std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                       std::uint8_t Dispersion, NoiseGenerator& Noise);

// Projects the world corners A, B, C through the current camera and window
// mapping (CornersToPixels) and fills the triangle. Raises the faults of the
// projection before anything is painted.
void DrawTriangle(TDraw3D& View, TVector A, TVector B, TVector C, std::uint8_t Red,
                  std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                  std::uint8_t Dispersion, NoiseGenerator& Noise);

// One patch: DrawTriangle(P0, P1, P2), then DrawTriangle(P2, P3, P0), the same
// pixels, draws and faults, except that P2 and P0 are projected only once
// (the same arithmetic on the same values could only give the same pixels):
// a fault in P3's projection arises after the first triangle is painted.
void DrawPatch(TDraw3D& View, const TVector& P0, const TVector& P1, const TVector& P2,
               const TVector& P3, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue,
               std::uint8_t Roughness, std::uint8_t Dispersion, NoiseGenerator& Noise);

}  // namespace velmora
