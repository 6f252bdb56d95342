#include "Graph3d_2005/geometry/projection.h"

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/geometry/checked_arith.h"
#include "Graph3d_2005/geometry/projection_math.h"

namespace velmora {

void SetWindow(TDraw3D& View, double X1, double X2, double Y1, double Y2) {
    View.ScaleX = CheckedDiv(View.Picture.Width(), checked::Sub(X2, X1));
    View.ScaleY = CheckedDiv(View.Picture.Height(), checked::Sub(Y2, Y1));
    View.ShiftX = checked::Mul(-X1, View.ScaleX);
    View.ShiftY = checked::Mul(Y2, View.ScaleY);
}

// The single steps are checked as they go: each is cheap, and the run maps
// its corners through CornersToPixels.
std::int32_t ToColumn(const TDraw3D& View, double u) {
    CheckedArith checked;
    return ColumnWith(checked, View, u);
}

std::int32_t ToRow(const TDraw3D& View, double v) {
    CheckedArith checked;
    return RowWith(checked, View, v);
}

void ProjectCentral(const TDraw3D& View, TVector P, TVector& X) {
    CheckedArith checked;
    ProjectCentralWith(checked, View.Eye, View.PlaneNormal, P, X);
}

void PlaneToScreen(const TDraw3D& View, TVector P, TScreenPoint& S) {
    CheckedArith checked;
    S = PlaneToScreenWith(checked, View, P);
}

namespace {

template <int Count>
void CornersToPixelsOf(const TDraw3D& View, const TVector* Corners, TPixelPoint* Pixels) {
    if constexpr (fast::kPlainFirst) {
        // Plain first; only when a value left the double range (or a pixel
        // the 32-bit range) again, checked, to raise the fault where it arises.
        PlainArith plain;
        TPixelPoint pixels[Count];
        CornersToPixelsWith<Count>(plain, View, Corners, pixels);
        if (plain.Finite()) [[likely]] {
            for (int k = 0; k < Count; ++k) Pixels[k] = pixels[k];
            return;
        }
    }
    CheckedArith checked;
    CornersToPixelsWith<Count>(checked, View, Corners, Pixels);
}

}  // namespace

void CornersToPixels(const TDraw3D& View, const TVector* Corners, int Count,
                     TPixelPoint* Pixels) {
    // A fixed count for each case lets the steps of all corners run straight.
    switch (Count) {
        case 1: return CornersToPixelsOf<1>(View, Corners, Pixels);
        case 2: return CornersToPixelsOf<2>(View, Corners, Pixels);
        case 3: return CornersToPixelsOf<3>(View, Corners, Pixels);
        default: if (Count >= 4) CornersToPixelsOf<4>(View, Corners, Pixels);
    }
}

}  // namespace velmora
