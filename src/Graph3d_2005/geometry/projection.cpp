#include "Graph3d_2005/geometry/projection.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Graph3d_2005/geometry/checked_arith.h"
#include "Graph3d_2005/numbers/rounding.h"

namespace velmora {

using checked::Add;
using checked::Mul;
using checked::Sub;

// Every routine below first does its arithmetic unchecked and tests only the
// outputs (and a divisor, since x / inf is finite): a non-finite step always
// leaves a non-finite output. Only then is the same arithmetic redone with
// checked steps, which raise the fault of the step where it arises. The
// operations and their order are the same, so the results are too.
namespace {

bool Finite(double a, double b, double c, double d) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// True when v rounds (to nearest, ties to even) into the 32-bit range; false
// for infinities and NaN too.
bool RoundsIntoInt32(double v) { return v >= -2147483648.5 && v < 2147483647.5; }

// RoundToInt32 for a v that RoundsIntoInt32, inline: the SSE2 conversion
// rounds in the current mode, to nearest with ties to even, as nearbyint does.
std::int32_t RoundInRange(double v) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    return RoundToInt32(v);
#endif
}

}  // namespace

void SetWindow(TDraw3D& View, double X1, double X2, double Y1, double Y2) {
    View.ScaleX = CheckedDiv(View.Picture.Width(), Sub(X2, X1));
    View.ScaleY = CheckedDiv(View.Picture.Height(), Sub(Y2, Y1));
    View.ShiftX = Mul(-X1, View.ScaleX);
    View.ShiftY = Mul(Y2, View.ScaleY);
}

std::int32_t ToColumn(const TDraw3D& View, double u) {
    const double column = View.ScaleX * u + View.ShiftX;
    if (RoundsIntoInt32(column)) [[likely]] return RoundInRange(column);
    return RoundToInt32(Add(Mul(View.ScaleX, u), View.ShiftX));  // raises the fault
}

// Rows grow downwards while v grows upwards.
std::int32_t ToRow(const TDraw3D& View, double v) {
    const double row = View.ShiftY - View.ScaleY * v;
    if (RoundsIntoInt32(row)) [[likely]] return RoundInRange(row);
    return RoundToInt32(Sub(View.ShiftY, Mul(View.ScaleY, v)));  // raises the fault
}

namespace {

// ProjectCentral's arithmetic unchecked, step for step; false, with X
// untouched, when a result or the divisor is not finite. Always inline: a
// call costs as much as the arithmetic.
[[gnu::always_inline]] inline bool ProjectUnchecked(const TDraw3D& View, const TVector& P,
                                                    TVector& X) {
    const TVector& E = View.Eye;
    const TVector& N = View.PlaneNormal;
    const double dx = P.x - E.x;
    const double dy = P.y - E.y;
    const double dz = P.z - E.z;
    const double toPlane = -N.x * E.x - N.y * E.y - N.z * E.z;
    const double along = dx * N.x + dy * N.y + dz * N.z;
    const double t = toPlane / along;
    const double x = dx * t + E.x;
    const double y = dy * t + E.y;
    const double z = dz * t + E.z;
    if (!Finite(along, x, y, z)) return false;
    X.x = x;
    X.y = y;
    X.z = z;
    return true;
}

}  // namespace

void ProjectCentral(const TDraw3D& View, TVector P, TVector& X) {
    if (ProjectUnchecked(View, P, X)) [[likely]] return;
    const TVector& E = View.Eye;
    const TVector& N = View.PlaneNormal;
    const double dx = Sub(P.x, E.x);
    const double dy = Sub(P.y, E.y);
    const double dz = Sub(P.z, E.z);
    // The picture plane passes through the origin, so the line E + t (P - E)
    // meets it where N . (E + t (P - E)) = 0. A negative t (P beyond the eye)
    // is projected like any other point.
    const double toPlane = Sub(Sub(Mul(-N.x, E.x), Mul(N.y, E.y)), Mul(N.z, E.z));
    const double along = Add(Add(Mul(dx, N.x), Mul(dy, N.y)), Mul(dz, N.z));
    const double t = CheckedDiv(toPlane, along);
    X.x = Add(Mul(dx, t), E.x);
    X.y = Add(Mul(dy, t), E.y);
    X.z = Add(Mul(dz, t), E.z);
}

void PlaneToScreen(const TDraw3D& View, TVector P, TScreenPoint& S) {
    const double u = View.AxisXu * P.x + View.AxisYu * P.y + View.AxisZu * P.z;
    const double v = View.AxisXv * P.x + View.AxisYv * P.y + View.AxisZv * P.z;
    if (std::isfinite(u) && std::isfinite(v)) [[likely]] {
        S.u = u;
        S.v = v;
        return;
    }
    S.u = Add(Add(Mul(View.AxisXu, P.x), Mul(View.AxisYu, P.y)), Mul(View.AxisZu, P.z));
    S.v = Add(Add(Mul(View.AxisXv, P.x), Mul(View.AxisYv, P.y)), Mul(View.AxisZv, P.z));
}

namespace {

// CornersToPixels for one corner, unchecked, inline: false when a step
// leaves the double range or the pixel the 32-bit range.
bool PixelUnchecked(const TDraw3D& View, const TVector& P, TPixelPoint& Pixel) {
    TVector x;
    if (!ProjectUnchecked(View, P, x)) return false;
    const double u = View.AxisXu * x.x + View.AxisYu * x.y + View.AxisZu * x.z;
    const double v = View.AxisXv * x.x + View.AxisYv * x.y + View.AxisZv * x.z;
    const double column = View.ScaleX * u + View.ShiftX;
    const double row = View.ShiftY - View.ScaleY * v;
    // A non-finite u or v leaves column or row non-finite, which fails here.
    if (!RoundsIntoInt32(column) || !RoundsIntoInt32(row)) return false;
    Pixel = {RoundInRange(column), RoundInRange(row)};
    return true;
}

}  // namespace

void CornersToPixels(const TDraw3D& View, const TVector* Corners, int Count,
                     TPixelPoint* Pixels) {
    const int count = Count < kMostCorners ? Count : kMostCorners;
    bool inRange = true;
    for (int k = 0; k < count; ++k)
        inRange = PixelUnchecked(View, Corners[k], Pixels[k]) && inRange;
    if (inRange) [[likely]] return;
    // Again, step by step, each checked: raises the fault where it arises.
    TVector projected[kMostCorners];
    for (int k = 0; k < count; ++k) ProjectCentral(View, Corners[k], projected[k]);
    for (int k = 0; k < count; ++k) {
        TScreenPoint s;
        PlaneToScreen(View, projected[k], s);
        Pixels[k] = {ToColumn(View, s.u), ToRow(View, s.v)};
    }
}

}  // namespace velmora
