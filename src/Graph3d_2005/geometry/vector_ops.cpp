/*
 * Instantiates the shared vector templates: single operations run with every step checked, while
 * patch shading can run unchecked first and start over checked if a watched value is not finite.
 */
#include "Graph3d_2005/geometry/vector_ops.h"

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/geometry/vector_math.h"

namespace velmora {

void VecSub(const TDraw3D&, TVector P, TVector Q, TVector& R) {
    CheckedArith checked;
    SubWith(checked, P, Q, R);
}

double VecDot(const TDraw3D&, const TVector& P, const TVector& Q) {
    CheckedArith checked;
    return DotWith(checked, P, Q);
}

// The copies matter here: CrossWith writes R.x before it reads P.x for R.y.
void VecCross(const TDraw3D&, TVector P, TVector Q, TVector& R) {
    CheckedArith checked;
    CrossWith(checked, P, Q, R);
}

double VecLength(const TDraw3D&, const TVector& P) {
    CheckedArith checked;
    return LengthWith(checked, P);
}

// With P = (1e-26, 0, 0) the length is below 1e-25, so 0 returns before Q is measured and an
// overflow in Q goes unraised.
double VecCos(const TDraw3D&, const TVector& P, const TVector& Q) {
    CheckedArith checked;
    return CosWith(checked, P, Q);
}

TPatchCosines PatchCosines(const TDraw3D& View, const TVector& P0, const TVector& P1,
                           const TVector& P2) {
    if constexpr (fast::kPlainFirst) {
        // Plain first; only when a value left the double range again,
        // checked, to raise the fault where it arises.
        PlainArith plain;
        const TPatchCosines cosines = PatchCosinesWith(plain, View.Eye, View.LightDir, P0, P1, P2);
        // LengthWith watches the squared lengths; an overflowing dot product shows only in these
        // quotients.
        plain.Watch(cosines.Eye);
        plain.Watch(cosines.Light);
        if (plain.Finite()) [[likely]] return cosines;
    }
    CheckedArith checked;
    return PatchCosinesWith(checked, View.Eye, View.LightDir, P0, P1, P2);
}

}  // namespace velmora
