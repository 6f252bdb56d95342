/*
 * Turns world-space triangles and four-cornered patches into noisy flat fills in the view's
 * picture. Corners are first projected to pixels, then the edges are drawn into the picture itself
 * as markers, and a row painter covers each row from its first marker to its last. The noise
 * generator is passed by reference all the way down, so the order of the triangles decides which
 * numbers each pixel gets; a dropped triangle draws none.
 */
#include "Graph3d_2005/raster/rough_triangle.h"

#include <algorithm>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/raster/draw_line.h"
#include "Graph3d_2005/raster/pixel_painter.h"

namespace velmora {

void FillRoughTriangle(TDraw3D& View, TPixelPoint A, TPixelPoint B, TPixelPoint C, std::uint8_t Red,
                       std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                       std::uint8_t Dispersion, NoiseGenerator& Noise) {
    // Integer division: roughness 50 gives 12750 / 100 = 127, so a channel shifts by at most 63.5
    // either way.
    const std::uint8_t amplitude = AmplitudeOf(Roughness);
    TPicture& picture = View.Picture;
    // Both ends are inclusive. The bounds test has to precede any drawing, as ScanLine does not
    // check its row.
    const TBox box{std::min(std::min(A.x, B.x), C.x), std::max(std::max(A.x, B.x), C.x),
                   std::min(std::min(A.y, B.y), C.y), std::max(std::max(A.y, B.y), C.y)};
    // No clipping: a triangle not wholly inside is dropped, edges and all.
    if (box.Left < 0 || box.Right >= picture.Width() || box.Top < 0 ||
        box.Bottom >= picture.Height())
        return;

    // The edges in the marker colour tell each row where the triangle starts
    // and ends; every row of the box holds at least one edge pixel.
    DrawLine(View, A, B, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, B, C, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    // All three edges must be in place before painting: with corners (2,0), (8,0), (2,6), row 3
    // gets its left end, column 2, only from this one.
    DrawLine(View, A, C, kEdgeMarker, kEdgeMarker, kEdgeMarker);

    const Colour paint{Red, Green, Blue};
    // The branch not taken is still checked by the compiler but needs no definition to link.
    if constexpr (fast::kPairPainter)
        PaintRowsInPairs(picture, box, paint, Noise, amplitude, Dispersion != 0);
    else
        PaintRowsPixelByPixel(picture, box, paint, Noise, amplitude, Dispersion != 0);
}

void DrawTriangle(TDraw3D& View, TVector A, TVector B, TVector C, std::uint8_t Red,
                  std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                  std::uint8_t Dispersion, NoiseGenerator& Noise) {
    // Central projection is the only kind the camera sets up (Projection = 2).
    const TVector corners[3] = {A, B, C};
    TPixelPoint pixels[3];
    CornersToPixels(View, corners, 3, pixels);
    FillRoughTriangle(View, pixels[0], pixels[1], pixels[2], Red, Green, Blue, Roughness,
                      Dispersion, Noise);
}

void DrawPatch(TDraw3D& View, const TVector& P0, const TVector& P1, const TVector& P2,
               const TVector& P3, std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue,
               std::uint8_t Roughness, std::uint8_t Dispersion, NoiseGenerator& Noise) {
    if constexpr (!fast::kSharedCorners) {
        DrawTriangle(View, P0, P1, P2, Red, Green, Blue, Roughness, Dispersion, Noise);
        DrawTriangle(View, P2, P3, P0, Red, Green, Blue, Roughness, Dispersion, Noise);
        return;
    }
    const TVector first[3] = {P0, P1, P2};
    TPixelPoint pixels[3];
    CornersToPixels(View, first, 3, pixels);
    FillRoughTriangle(View, pixels[0], pixels[1], pixels[2], Red, Green, Blue, Roughness,
                      Dispersion, Noise);
    // Projected only now, not with the other three: a fault here must leave the first triangle
    // painted and its numbers drawn, as two DrawTriangle calls would.
    TPixelPoint p3;
    CornersToPixels(View, &P3, 1, &p3);
    FillRoughTriangle(View, pixels[2], p3, pixels[0], Red, Green, Blue, Roughness, Dispersion, Noise);
}

}  // namespace velmora
