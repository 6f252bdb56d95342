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

// Chooses the colour of the side of the patch that faces the eye, shaded by
// the light, into View.ColorR/G/B.
void ShadePatch(TDraw3D& View, const TPatch& P) {
    TVector A, B, N, V;
    VecSub(View, P.P1, P.P2, A);
    VecSub(View, P.P1, P.P0, B);
    VecCross(View, A, B, N);  // P3 takes no part in the normal
    VecSub(View, P.P1, View.Eye, V);
    const bool front = VecCos(View, V, N) > 0;
    const Rgb base = front ? kFront : kBack;
    const double l = VecCos(View, N, View.LightDir);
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
