/*
 * Paints the stored patches from the last to the first, each in one flat colour that PatchColour
 * works out from its cosines to the eye and the light. Later patches are drawn over earlier ones,
 * so the store's order matters to the picture.
 */
#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/geometry/vector_ops.h"
#include "Graph3d_2005/numbers/extended.h"
#include "Graph3d_2005/raster/rough_triangle.h"
#include "Graph3d_2005/stop_check.h"
#include "Graph3d_2005/view/colour.h"

namespace velmora {

namespace {

constexpr Colour kFront = {143, 235, 255};
constexpr Colour kBack = {255, 188, 112};

// |l| (given in extended precision) times a base channel, in extended
// precision, truncated. |l| <= 1 keeps it within a byte.
std::uint8_t Shade(Extended magnitude, std::uint8_t base) {
    return static_cast<std::uint8_t>((magnitude * Extended::FromInt(base)).Truncate());
}

}  // namespace

Colour PatchColour(const TDraw3D& View, const TPatch& P) {
    const TPatchCosines cosines = PatchCosines(View, P.P0, P.P1, P.P2);
    const bool front = cosines.Eye > 0;
    const Colour base = front ? kFront : kBack;
    const double l = cosines.Light;
    // The light must fall on the side that is seen, so both cosines need the same sign. Eye -0.5
    // with Light -0.5 gives half of kBack, truncated to 127, 94, 56; Eye 0.5 with Light -0.5 gives
    // black.
    const bool lit = front ? l > 0 : l < 0;
    if (!lit) return Colour{0, 0, 0};
    const Extended magnitude = Abs(Extended::FromDouble(l));
    return Colour{Shade(magnitude, base.Red), Shade(magnitude, base.Green), Shade(magnitude, base.Blue)};
}

void PaintPatches(TDraw3D& View, RunContext& Context, RunLocals& Run) {
    const TPatch* const patches = Context.Store().Patches;
    for (int i = Run.PatchCount - 1; i >= 0; --i) {
        CheckStop();
        const TPatch& P = patches[i];
        const Colour colour = PatchColour(View, P);
        View.ColorR = colour.Red;
        View.ColorG = colour.Green;
        View.ColorB = colour.Blue;
        DrawPatch(View, P.P0, P.P1, P.P2, P.P3, View.ColorR, View.ColorG, View.ColorB, Run.Rough,
                  Run.Disp, Context.Noise);
        ReportDone(Run.Control, Run.PatchCount - i);
        // Counted on the falling index, so the last patch drawn, at 0, is always followed by a
        // repaint: 250 patches repaint after 200, 100 and 0.
        if (i % 100 == 0) {
            ++Run.Repaints;
            View.Repaint();
        }
    }
}

}  // namespace velmora
