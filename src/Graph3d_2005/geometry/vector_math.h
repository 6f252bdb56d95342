#pragma once
// The vector algebra of vector_ops.h and of a patch's shading, written once
// for both arithmetics of arith_policy.h. Only x, y and z take part.

#include "Graph3d_2005/geometry/arith_policy.h"
#include "Graph3d_2005/view/tvector.h"

namespace velmora {

// Below this length a direction means nothing (a degenerate patch): VecCos
// calls the angle a right one instead of dividing by almost nothing.
inline constexpr double kShortestVector = 1e-25;

// R := Q - P.
template <class Arith>
void SubWith(Arith& A, const TVector& P, const TVector& Q, TVector& R) {
    R.x = A.Sub(Q.x, P.x);
    R.y = A.Sub(Q.y, P.y);
    R.z = A.Sub(Q.z, P.z);
}

template <class Arith>
double DotWith(Arith& A, const TVector& P, const TVector& Q) {
    return A.Add(A.Add(A.Mul(P.x, Q.x), A.Mul(P.y, Q.y)), A.Mul(P.z, Q.z));
}

// R := P x Q; R must not be P or Q.
template <class Arith>
void CrossWith(Arith& A, const TVector& P, const TVector& Q, TVector& R) {
    R.x = A.Sub(A.Mul(P.y, Q.z), A.Mul(Q.y, P.z));
    R.y = A.Sub(A.Mul(Q.x, P.z), A.Mul(P.x, Q.z));
    R.z = A.Sub(A.Mul(P.x, Q.y), A.Mul(Q.x, P.y));
}

template <class Arith>
double LengthWith(Arith& A, const TVector& P) {
    const double squares = DotWith(A, P, P);
    A.Watch(squares);  // an infinite length would turn a cosine into 0
    return A.Sqrt(squares);
}

// Cosine of the angle between P and Q; 0 when either is shorter than
// kShortestVector (P tested first).
template <class Arith>
double CosWith(Arith& A, const TVector& P, const TVector& Q) {
    const double lengthP = LengthWith(A, P);
    if (lengthP < kShortestVector) return 0.0;
    const double lengthQ = LengthWith(A, Q);
    if (lengthQ < kShortestVector) return 0.0;
    return A.Div(A.Div(DotWith(A, P, Q), lengthP), lengthQ);
}

// The two cosines that shade a patch.
struct TPatchCosines {
    double Eye;    // c: between the direction to the eye and the normal
    double Light;  // l: between the normal and the light
};

// With N = (P2 - P1) x (P0 - P1) (P3 takes no part) and V = Eye - P1:
// c = cos(V, N), l = cos(N, Light), each step as VecSub, VecCross and VecCos
// take them, in that order.
template <class Arith>
TPatchCosines PatchCosinesWith(Arith& A, const TVector& Eye, const TVector& Light,
                               const TVector& P0, const TVector& P1, const TVector& P2) {
    TVector edge, back, normal, toEye;
    SubWith(A, P1, P2, edge);
    SubWith(A, P1, P0, back);
    CrossWith(A, edge, back, normal);
    SubWith(A, P1, Eye, toEye);
    const double eye = CosWith(A, toEye, normal);
    return {eye, CosWith(A, normal, Light)};
}

}  // namespace velmora
