#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

namespace {

// Evaluates x, y, z at the current VarR, VarS into P; false at the first error.
bool EvaluateCorner(const TDraw3D& View, RunLocals& Run, TVector& P) {
    P.x = EvaluateProgram(View, Run.ProgramX, Run.ErrorText);
    if (!Run.ErrorText.empty()) return false;
    P.y = EvaluateProgram(View, Run.ProgramY, Run.ErrorText);
    if (!Run.ErrorText.empty()) return false;
    P.z = EvaluateProgram(View, Run.ProgramZ, Run.ErrorText);
    return Run.ErrorText.empty();
}

// Squared distance from the eye, summed in extended precision; beyond the
// double range it overflows.
double DepthOf(const TVector& Eye, const TVector& P) {
    const long double dx = static_cast<long double>(Eye.x) - P.x;
    const long double dy = static_cast<long double>(Eye.y) - P.y;
    const long double dz = static_cast<long double>(Eye.z) - P.z;
    return CheckedStore(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool SampleGrid(TDraw3D& View, RunLocals& Run) {
    // Steps accumulate (never R1 + i * RStep) and the loop tests come after
    // them, so the grid reaches up to R2 + RStep and S2 + SStep.
    Run.PatchCount = 0;
    View.VarR = View.R1;
    do {
        View.VarS = View.S1;
        do {
            // A zero or vanishing step never passes its limit: stop at the
            // store's end instead of writing past it.
            if (Run.PatchCount >= kPatchStoreSize) {
                Run.ErrorText.assign(msg::kTooManyPatches);
                return false;
            }
            TPatch& E = PatchStore[Run.PatchCount];
            if (!EvaluateCorner(View, Run, E.P0)) return false;
            E.Depth = DepthOf(View.Eye, E.P0);
            View.VarS = View.VarS + View.SStep;
            if (!EvaluateCorner(View, Run, E.P1)) return false;
            View.VarR = View.VarR + View.RStep;
            if (!EvaluateCorner(View, Run, E.P2)) return false;
            View.VarS = View.VarS - View.SStep;
            if (!EvaluateCorner(View, Run, E.P3)) return false;
            ++Run.PatchCount;
            View.VarR = View.VarR - View.RStep;
            View.VarS = View.VarS + View.SStep;
        } while (View.VarS <= View.S2);
        View.VarR = View.VarR + View.RStep;
    } while (View.VarR <= View.R2);
    return true;
}

}  // namespace velmora
