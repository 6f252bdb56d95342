#pragma once
// Vector algebra on the x, y and z of TVector; w of a result is left as it
// was. Inputs are copies, so the result may be one of them. View is unused.
// A result beyond the double range raises the "Floating point overflow" fault.

#include "Graph3d_2005/geometry/vector_math.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// R := Q - P: the vector from P to Q.
void VecSub(const TDraw3D& View, TVector P, TVector Q, TVector& R);

// P . Q
double VecDot(const TDraw3D& View, const TVector& P, const TVector& Q);

// R := P x Q
void VecCross(const TDraw3D& View, TVector P, TVector Q, TVector& R);

// |P|
double VecLength(const TDraw3D& View, const TVector& P);

// Cosine of the angle between P and Q; 0 when either is shorter than 1e-25
// (P tested first).
double VecCos(const TDraw3D& View, const TVector& P, const TVector& Q);

// The cosines c and l that shade a patch, from its corners P0, P1, P2 (P3
// takes no part): N := VecCross(VecSub(P1, P2), VecSub(P1, P0)), V :=
// VecSub(P1, Eye), c := VecCos(V, N), l := VecCos(N, LightDir). A fault
// arises at the step that raises it there.
TPatchCosines PatchCosines(const TDraw3D& View, const TVector& P0, const TVector& P1,
                           const TVector& P2);

}  // namespace velmora
