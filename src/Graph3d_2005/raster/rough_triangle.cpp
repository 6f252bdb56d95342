#include "Graph3d_2005/raster/rough_triangle.h"

#include <algorithm>

#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/raster/draw_line.h"
#include "Graph3d_2005/raster/noise.h"

namespace velmora {

namespace {

struct Box {
    std::int32_t Left, Right, Top, Bottom;
};

Box BoundingBox(TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    return {std::min({A.x, B.x, C.x}), std::max({A.x, B.x, C.x}), std::min({A.y, B.y, C.y}),
            std::max({A.y, B.y, C.y})};
}

bool IsMarker(const std::uint8_t* Row, std::int32_t x) {
    return Row[3 * x] == kEdgeMarker && Row[3 * x + 1] == kEdgeMarker &&
           Row[3 * x + 2] == kEdgeMarker;
}

// Base + offset clamped to a byte; inside 0..255 the conversion truncates.
std::uint8_t Limit(double v) {
    if (v > 255.0) return 255;
    if (v < 0.0) return 0;
    return static_cast<std::uint8_t>(v);
}

// A uniform offset in (-Amplitude / 2, Amplitude / 2]. Drawn even when the
// amplitude is 0, so the sequence does not depend on the roughness.
double Offset(NoiseGenerator& Noise, std::uint8_t Amplitude) {
    return (0.5 - Noise.Next()) * Amplitude;
}

// Paints columns Left..Right of one row, left to right. Without dispersion one
// offset moves all three channels together (brightness only); with it, each
// channel gets its own, drawn in the order red, green, blue.
void PaintSpan(std::uint8_t* Row, std::int32_t Left, std::int32_t Right, std::uint8_t Red,
               std::uint8_t Green, std::uint8_t Blue, std::uint8_t Amplitude, bool Dispersion) {
    NoiseGenerator& noise = Noise();
    for (std::int32_t x = Left; x <= Right; ++x) {
        double o = Offset(noise, Amplitude);
        const std::uint8_t red = Limit(Red + o);
        if (Dispersion) o = Offset(noise, Amplitude);
        const std::uint8_t green = Limit(Green + o);
        if (Dispersion) o = Offset(noise, Amplitude);
        const std::uint8_t blue = Limit(Blue + o);
        Row[3 * x] = blue;
        Row[3 * x + 1] = green;
        Row[3 * x + 2] = red;
    }
}

}  // namespace

void FillRoughTriangle(TDraw3D& View, TPixelPoint A, TPixelPoint B, TPixelPoint C, std::uint8_t Red,
                       std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                       std::uint8_t Dispersion) {
    const std::uint8_t amplitude = Amplitude(Roughness);
    TPicture& picture = View.Picture;
    const Box box = BoundingBox(A, B, C);
    // No clipping: a triangle not wholly inside is dropped, edges and all.
    if (box.Left < 0 || box.Right >= picture.Width() || box.Top < 0 ||
        box.Bottom >= picture.Height())
        return;

    // The edges in the marker colour tell each row where the triangle starts
    // and ends; every row of the box holds at least one edge pixel.
    DrawLine(View, A, B, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, B, C, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, A, C, kEdgeMarker, kEdgeMarker, kEdgeMarker);

    for (std::int32_t y = box.Top; y <= box.Bottom; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        std::int32_t left = box.Left;
        while (left < box.Right && !IsMarker(row, left)) ++left;
        if (!IsMarker(row, left)) continue;
        std::int32_t right = box.Right;
        while (right > left && !IsMarker(row, right)) --right;
        PaintSpan(row, left, right, Red, Green, Blue, amplitude, Dispersion != 0);
    }
}

void DrawTriangle(TDraw3D& View, TVector A, TVector B, TVector C, std::uint8_t Red,
                  std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                  std::uint8_t Dispersion) {
    // Central projection is the only kind the camera sets up (Projection = 2).
    ProjectCentral(View, A, A);
    ProjectCentral(View, B, B);
    ProjectCentral(View, C, C);
    TScreenPoint a, b, c;
    PlaneToScreen(View, A, a);
    PlaneToScreen(View, B, b);
    PlaneToScreen(View, C, c);
    const TPixelPoint pa{ToColumn(View, a.u), ToRow(View, a.v)};
    const TPixelPoint pb{ToColumn(View, b.u), ToRow(View, b.v)};
    const TPixelPoint pc{ToColumn(View, c.u), ToRow(View, c.v)};
    FillRoughTriangle(View, pa, pb, pc, Red, Green, Blue, Roughness, Dispersion);
}

}  // namespace velmora
