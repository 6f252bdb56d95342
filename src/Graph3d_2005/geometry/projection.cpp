#include "Graph3d_2005/geometry/projection.h"

#include "Graph3d_2005/geometry/checked_arith.h"
#include "Graph3d_2005/numbers/rounding.h"

namespace velmora {

using checked::Add;
using checked::Mul;
using checked::Sub;

void SetWindow(TDraw3D& View, double X1, double X2, double Y1, double Y2) {
    View.ScaleX = CheckedDiv(View.Picture.Width(), Sub(X2, X1));
    View.ScaleY = CheckedDiv(View.Picture.Height(), Sub(Y2, Y1));
    View.ShiftX = Mul(-X1, View.ScaleX);
    View.ShiftY = Mul(Y2, View.ScaleY);
}

std::int32_t ToColumn(const TDraw3D& View, double u) {
    return RoundToInt32(Add(Mul(View.ScaleX, u), View.ShiftX));
}

// Rows grow downwards while v grows upwards.
std::int32_t ToRow(const TDraw3D& View, double v) {
    return RoundToInt32(Sub(View.ShiftY, Mul(View.ScaleY, v)));
}

void ProjectCentral(const TDraw3D& View, TVector P, TVector& X) {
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
    S.u = Add(Add(Mul(View.AxisXu, P.x), Mul(View.AxisYu, P.y)), Mul(View.AxisZu, P.z));
    S.v = Add(Add(Mul(View.AxisXv, P.x), Mul(View.AxisYv, P.y)), Mul(View.AxisZv, P.z));
}

}  // namespace velmora
