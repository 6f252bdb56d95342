/*
 * Readies a run for drawing: one function sets the view's canvas, window, camera, light and grid
 * steps, the other compiles the three formulas into the run's programs.
 */
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/geometry/camera.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/numbers/extended.h"

namespace velmora {

namespace {

// (upper - lower) * factor in extended precision; factor is one of the
// grid factors, 1/80 and 1/20 (extended.h).
double GridStep(double lower, double upper, const ExtendedBits& factor) {
    // The difference and the product stay in extended precision, and only CheckedStore brings the
    // result to a double. A range from 0 to 8 with the factor 1/80 gives a step of 0.1.
    return CheckedStore((Extended::FromDouble(upper) - Extended::FromDouble(lower)) *
                        Extended::FromBits(factor));
}

}  // namespace

void SetUpRun(TDraw3D& View, RunLocals& Run) {
    ClearCanvas(View, 255, 255, 230);
    SetWindow(View, View.X1, View.X2, View.Y1, View.Y2);
    SetCamera(View, View.Eye, Run.Alfa, Run.Beta, View.Dist);
    SetLightDir(View, View.LightDir, View.AlfaLight, View.BetaLight);
    View.RStep = GridStep(View.R1, View.R2, kGridRFactorBits);
    View.SStep = GridStep(View.S1, View.S2, kGridSFactorBits);
}

bool CompileFormulas(TDraw3D& View, RunLocals& Run) {
    // An empty ErrorText is the only sign of success. Stopping at the first error keeps its
    // message from being replaced by a later formula's.
    CompileFormula(View, Run.FormulaX, Run.ErrorText, Run.ProgramX);
    if (!Run.ErrorText.empty()) return false;
    CompileFormula(View, Run.FormulaY, Run.ErrorText, Run.ProgramY);
    if (!Run.ErrorText.empty()) return false;
    CompileFormula(View, Run.FormulaZ, Run.ErrorText, Run.ProgramZ);
    return Run.ErrorText.empty();
}

}  // namespace velmora
