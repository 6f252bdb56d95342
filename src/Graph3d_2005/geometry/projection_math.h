#pragma once
// From a world point to a pixel, written once for both arithmetics of
// arith_policy.h: central projection, screen mapping, window mapping and
// pixel rounding.

#include <cstdint>

#include "Graph3d_2005/geometry/arith_policy.h"
#include "Graph3d_2005/view/draw3d.h"
#include "Graph3d_2005/view/points.h"

namespace velmora {

// X := where the line from the eye through P meets the picture plane. The
// plane passes through the origin, so the line Eye + t (P - Eye) meets it
// where Normal . (Eye + t (P - Eye)) = 0. A negative t (P beyond the eye) is
// projected like any other point.
template <class Arith>
void ProjectCentralWith(Arith& A, const TVector& Eye, const TVector& Normal, const TVector& P,
                        TVector& X) {
    const double dx = A.Sub(P.x, Eye.x);
    const double dy = A.Sub(P.y, Eye.y);
    const double dz = A.Sub(P.z, Eye.z);
    const double toPlane =
        A.Sub(A.Sub(A.Mul(-Normal.x, Eye.x), A.Mul(Normal.y, Eye.y)), A.Mul(Normal.z, Eye.z));
    const double along = A.Add(A.Add(A.Mul(dx, Normal.x), A.Mul(dy, Normal.y)), A.Mul(dz, Normal.z));
    A.Watch(along);  // a divisor: an infinite one would give t = 0
    const double t = A.Div(toPlane, along);
    X.x = A.Add(A.Mul(dx, t), Eye.x);
    X.y = A.Add(A.Mul(dy, t), Eye.y);
    X.z = A.Add(A.Mul(dz, t), Eye.z);
}

// The screen coordinates of the plane point P.
template <class Arith>
TScreenPoint PlaneToScreenWith(Arith& A, const TDraw3D& View, const TVector& P) {
    const double u =
        A.Add(A.Add(A.Mul(View.AxisXu, P.x), A.Mul(View.AxisYu, P.y)), A.Mul(View.AxisZu, P.z));
    const double v =
        A.Add(A.Add(A.Mul(View.AxisXv, P.x), A.Mul(View.AxisYv, P.y)), A.Mul(View.AxisZv, P.z));
    return {u, v};
}

// Pixel column of u, and pixel row of v (rows grow downwards while v grows
// upwards), each rounded to nearest, ties to even.
template <class Arith>
std::int32_t ColumnWith(Arith& A, const TDraw3D& View, double u) {
    return A.Round(A.Add(A.Mul(View.ScaleX, u), View.ShiftX));
}
template <class Arith>
std::int32_t RowWith(Arith& A, const TDraw3D& View, double v) {
    return A.Round(A.Sub(View.ShiftY, A.Mul(View.ScaleY, v)));
}

// Pixels[k] := the pixel of world point Corners[k], k < Count: every corner
// projected first, in order, then each mapped to the screen and to its
// pixel, in order.
template <int Count, class Arith>
void CornersToPixelsWith(Arith& A, const TDraw3D& View, const TVector* Corners,
                         TPixelPoint* Pixels) {
    TVector projected[Count];
    for (int k = 0; k < Count; ++k)
        ProjectCentralWith(A, View.Eye, View.PlaneNormal, Corners[k], projected[k]);
    for (int k = 0; k < Count; ++k) {
        const TScreenPoint s = PlaneToScreenWith(A, View, projected[k]);
        Pixels[k].x = ColumnWith(A, View, s.u);
        Pixels[k].y = RowWith(A, View, s.v);
    }
}

}  // namespace velmora
