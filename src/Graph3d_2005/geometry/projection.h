#pragma once
// From a world point to a pixel: central projection onto the picture plane,
// screen coordinates in that plane, and the window mapping to pixels.

#include <cstdint>

#include "Graph3d_2005/view/draw3d.h"
#include "Graph3d_2005/view/points.h"

namespace velmora {

// Maps the world window X1..X2 (u) and Y1..Y2 (v) onto the whole picture:
// writes ScaleX, ScaleY, ShiftX, ShiftY. X2 = X1 or Y2 = Y1 raises
// "Floating point division by zero".
void SetWindow(TDraw3D& View, double X1, double X2, double Y1, double Y2);

// Pixel column of u and pixel row of v, rounded to nearest, ties to even.
// Outside the 32-bit range: "Invalid floating point operation".
std::int32_t ToColumn(const TDraw3D& View, double u);
std::int32_t ToRow(const TDraw3D& View, double v);

// X := the point where the line from the eye through P meets the picture
// plane. Nothing is culled. P in the plane through the eye parallel to the
// picture plane raises "Floating point division by zero".
void ProjectCentral(const TDraw3D& View, TVector P, TVector& X);

// S := the screen coordinates of the plane point P.
void PlaneToScreen(const TDraw3D& View, TVector P, TScreenPoint& S);

// Pixels[k] := the pixel point of world point Corners[k], for k below Count
// (at most kMostCorners; any further ones are left alone): all corners
// projected first, in order, then each mapped to the screen and to its pixel,
// in order, so a fault arises where those steps one by one would raise it.
inline constexpr int kMostCorners = 4;
void CornersToPixels(const TDraw3D& View, const TVector* Corners, int Count,
                     TPixelPoint* Pixels);

}  // namespace velmora
