#include <cmath>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/geometry/vector_ops.h"
#include "Graph3d_2005/raster/rough_triangle.h"

namespace velmora {

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb kFront = {143, 235, 255};
constexpr Rgb kBack = {255, 188, 112};

// |l| times a base channel, in extended precision, truncated. |l| <= 1 keeps
// it within a byte.
std::uint8_t Shade(double l, std::uint8_t base) {
    const long double scaled = std::fabs(static_cast<long double>(l)) * base;
    // Truncated without switching the x87 rounding mode (slow): rounding to a
    // double can only carry scaled up to the next integer, which the test
    // takes back.
    int whole = static_cast<int>(static_cast<double>(scaled));
    if (whole > scaled) --whole;
    return static_cast<std::uint8_t>(whole);
}

// VecCos's arithmetic unchecked, step for step, early returns included;
// Finite is cleared when a step the checked one takes gives no finite value.
// Always inline: a call costs as much as the arithmetic.
[[gnu::always_inline]] inline double CosUnchecked(const TVector& A, const TVector& B,
                                                  bool& Finite) {
    constexpr double kShortest = 1e-25;  // as VecCos
    const double aa = A.x * A.x + A.y * A.y + A.z * A.z;
    Finite = Finite && std::isfinite(aa);
    const double lengthA = std::sqrt(aa);
    if (lengthA < kShortest) return 0.0;
    const double bb = B.x * B.x + B.y * B.y + B.z * B.z;
    Finite = Finite && std::isfinite(bb);
    const double lengthB = std::sqrt(bb);
    if (lengthB < kShortest) return 0.0;
    const double cosine = (A.x * B.x + A.y * B.y + A.z * B.z) / lengthA / lengthB;
    Finite = Finite && std::isfinite(cosine);
    return cosine;
}

bool Finite(const TVector& V) {
    return std::isfinite(V.x) && std::isfinite(V.y) && std::isfinite(V.z);
}

// The two cosines of ShadePatch without a check per step: the same
// operations in the same order, so the same values. False when any step
// leaves the double range; every such step leaves a non-finite value that is
// tested (a sum of squares that overflows gives an infinite length, which
// could divide a finite cosine down to 0, so lengths are tested too).
bool ShadeUnchecked(const TDraw3D& View, const TPatch& P, double& Eye, double& Light) {
    const TVector a{P.P2.x - P.P1.x, P.P2.y - P.P1.y, P.P2.z - P.P1.z};
    const TVector b{P.P0.x - P.P1.x, P.P0.y - P.P1.y, P.P0.z - P.P1.z};
    const TVector n{a.y * b.z - b.y * a.z, b.x * a.z - a.x * b.z, a.x * b.y - b.x * a.y};
    const TVector v{View.Eye.x - P.P1.x, View.Eye.y - P.P1.y, View.Eye.z - P.P1.z};
    if (!Finite(n) || !Finite(v)) return false;
    bool finite = true;
    Eye = CosUnchecked(v, n, finite);
    Light = CosUnchecked(n, View.LightDir, finite);
    return finite;
}

// Chooses the colour of the side of the patch that faces the eye, shaded by
// the light, into View.ColorR/G/B.
void ShadePatch(TDraw3D& View, const TPatch& P) {
    double eye, l;
    if (!ShadeUnchecked(View, P, eye, l)) [[unlikely]] {
        // Again, step by step, each step checked: raises the fault where it
        // arises.
        TVector A, B, N, V;
        VecSub(View, P.P1, P.P2, A);
        VecSub(View, P.P1, P.P0, B);
        VecCross(View, A, B, N);  // P3 takes no part in the normal
        VecSub(View, P.P1, View.Eye, V);
        eye = VecCos(View, V, N);
        l = VecCos(View, N, View.LightDir);
    }
    const bool front = eye > 0;
    const Rgb base = front ? kFront : kBack;
    const bool lit = front ? l > 0 : l < 0;
    View.ColorR = lit ? Shade(l, base.r) : 0;
    View.ColorG = lit ? Shade(l, base.g) : 0;
    View.ColorB = lit ? Shade(l, base.b) : 0;
}

}  // namespace

void PaintPatches(TDraw3D& View, RunLocals& Run) {
    for (int i = Run.PatchCount - 1; i >= 0; --i) {
        const TPatch& P = PatchStore[i];
        ShadePatch(View, P);
        // The triangles P0 P1 P2 and P2 P3 P0, as DrawTriangle draws them, but
        // with the second one's P2 and P0 not projected again: the same
        // arithmetic on the same values could only give the same pixels.
        const TVector first[3] = {P.P0, P.P1, P.P2};
        TPixelPoint pixels[3];
        CornersToPixels(View, first, 3, pixels);
        FillRoughTriangle(View, pixels[0], pixels[1], pixels[2], View.ColorR, View.ColorG,
                          View.ColorB, Run.Rough, Run.Disp);
        TPixelPoint p3;
        CornersToPixels(View, &P.P3, 1, &p3);
        FillRoughTriangle(View, pixels[2], p3, pixels[0], View.ColorR, View.ColorG, View.ColorB,
                          Run.Rough, Run.Disp);
        if (i % 100 == 0) {
            ++Run.Repaints;
            View.Repaint();
        }
    }
}

}  // namespace velmora
