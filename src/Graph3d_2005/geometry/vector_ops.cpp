#include "Graph3d_2005/geometry/vector_ops.h"

#include "Graph3d_2005/geometry/checked_arith.h"

namespace velmora {

using checked::Add;
using checked::Mul;
using checked::Sub;

void VecSub(const TDraw3D&, TVector P, TVector Q, TVector& R) {
    R.x = Sub(Q.x, P.x);
    R.y = Sub(Q.y, P.y);
    R.z = Sub(Q.z, P.z);
}

double VecDot(const TDraw3D&, const TVector& P, const TVector& Q) {
    return Add(Add(Mul(P.x, Q.x), Mul(P.y, Q.y)), Mul(P.z, Q.z));
}

void VecCross(const TDraw3D&, TVector P, TVector Q, TVector& R) {
    R.x = Sub(Mul(P.y, Q.z), Mul(Q.y, P.z));
    R.y = Sub(Mul(Q.x, P.z), Mul(P.x, Q.z));
    R.z = Sub(Mul(P.x, Q.y), Mul(Q.x, P.y));
}

double VecLength(const TDraw3D& View, const TVector& P) { return CheckedSqrt(VecDot(View, P, P)); }

double VecCos(const TDraw3D& View, const TVector& P, const TVector& Q) {
    // Below this length a direction means nothing (a degenerate patch):
    // call the angle a right one instead of dividing by almost nothing.
    constexpr double kShortest = 1e-25;
    const double lengthP = VecLength(View, P);
    if (lengthP < kShortest) return 0.0;
    const double lengthQ = VecLength(View, Q);
    if (lengthQ < kShortest) return 0.0;
    return CheckedDiv(CheckedDiv(VecDot(View, P, Q), lengthP), lengthQ);
}

}  // namespace velmora
