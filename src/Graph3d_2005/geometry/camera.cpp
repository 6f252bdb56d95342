#include "Graph3d_2005/geometry/camera.h"

#include <cmath>
#include <utility>

#include "Graph3d_2005/geometry/checked_arith.h"
#include "Graph3d_2005/maths/core_maths.h"
#include "Graph3d_2005/geometry/vector_ops.h"

namespace velmora {

using checked::Mul;
using checked::Sub;

namespace {

constexpr double kPi = 3.141592653589793;

double Radians(double Degrees) { return Mul(Mul(Degrees, kPi), 1.0 / 180.0); }

// The unit vector of horizontal angle a and elevation b (radians).
void SetDirection(TVector& V, double a, double b) {
    V.x = Mul(core_maths::Cos(a), core_maths::Cos(b));
    V.y = Mul(core_maths::Sin(a), core_maths::Cos(b));
    V.z = core_maths::Sin(b);
}

// Cosine of the angle between X and Y, unguarded: the camera's vectors are
// never short, and a zero one must fault rather than pass as a right angle.
double Cosine(const TDraw3D& View, const TVector& X, const TVector& Y) {
    return CheckedDiv(CheckedDiv(VecDot(View, X, Y), VecLength(View, X)), VecLength(View, Y));
}

// Images of the axes for a horizontal angle of at most 90 degrees (after the
// reduction), built in the plane through V perpendicular to V. A, B and C
// are that plane's intercepts with the axes: c1 and c2 are the cosines
// between the images of the x and y axes and that of the z axis, c3 and c4
// the factors by which the x and y axes shrink in the projection.
void SetAxisImages(TDraw3D& View, const TVector& V, double b) {
    const TVector O;
    TVector A, B, C;
    A.x = CheckedDiv(1.0, V.x);
    B.y = CheckedDiv(1.0, V.y);
    C.z = CheckedDiv(1.0, V.z);

    TVector AV, BV, CV, OA, VA, OB, VB;
    VecSub(View, V, A, AV);
    VecSub(View, V, B, BV);
    VecSub(View, V, C, CV);
    VecSub(View, A, O, OA);
    VecSub(View, A, V, VA);
    VecSub(View, B, O, OB);
    VecSub(View, B, V, VB);
    const double c1 = Cosine(View, AV, CV);
    const double c2 = Cosine(View, BV, CV);
    const double c3 = Cosine(View, OA, VA);
    const double c4 = Cosine(View, OB, VB);

    View.AxisXu = Mul(-c3, CheckedSqrt(Sub(1.0, Mul(c1, c1))));
    View.AxisXv = Mul(c3, c1);
    View.AxisYu = Mul(c4, CheckedSqrt(Sub(1.0, Mul(c2, c2))));
    View.AxisYv = Mul(c4, c2);
    View.AxisZu = 0.0;
    View.AxisZv = core_maths::Cos(b);
}

// Turns the images a quarter of a turn: what the x axis showed, the y axis
// now shows, and the x axis takes the negated former y image.
void QuarterTurn(TDraw3D& View) {
    std::swap(View.AxisXu, View.AxisYu);
    std::swap(View.AxisXv, View.AxisYv);
    View.AxisXu = -View.AxisXu;
    View.AxisXv = -View.AxisXv;
}

}  // namespace

void SetCamera(TDraw3D& View, TVector& Eye, double Alfa, double Beta, double D) {
    View.Projection = 2;
    const double a = Radians(Alfa);
    const double b = Radians(Beta);
    Eye.x = Mul(Mul(D, core_maths::Cos(a)), core_maths::Cos(b));
    Eye.y = Mul(Mul(D, core_maths::Sin(a)), core_maths::Cos(b));
    Eye.z = Mul(D, core_maths::Sin(b));

    // The construction works for angles up to 90 degrees; larger ones are
    // brought down by at most two quarter-turns and turned back below.
    // Negative angles and angles beyond 360 are deliberately left as they are.
    double reduced = Alfa;
    if (reduced > 90.0) reduced = Sub(reduced, 90.0);
    if (reduced > 90.0) reduced = Sub(reduced, 90.0);
    TVector V;
    SetDirection(V, Radians(reduced), b);
    SetAxisImages(View, V, b);

    SetDirection(View.PlaneNormal, a, b);

    if (Alfa <= 90.0) return;
    if (Alfa >= 270.0) {
        // Reduced twice from the fourth quadrant: mirror instead of turning.
        View.AxisXu = -View.AxisXu;
        View.AxisYv = -View.AxisYv;
        return;
    }
    // Exactly 180 is reduced only once (to 90), so one quarter-turn gives
    // the true images of 180 degrees; 180 < Alfa < 270 needs two.
    QuarterTurn(View);
    if (Alfa > 180.0) QuarterTurn(View);
}

void SetLightDir(TDraw3D&, TVector& L, double Alfa, double Beta) {
    SetDirection(L, Radians(Alfa), Radians(Beta));
}

}  // namespace velmora
