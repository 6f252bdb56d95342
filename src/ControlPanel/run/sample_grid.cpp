#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/extended.h"
#include "Graph3d_2005/stop_check.h"

namespace velmora {

namespace {

// Evaluates x, y, z at the current VarR, VarS into P; false at the first
// error, with the formula and the point it failed at.
bool EvaluateCorner(const TDraw3D& View, RunLocals& Run, TVector& P) {
    const struct {
        const TPostfixProgram& Program;
        double TVector::*Into;
        char Name;
    } formulas[] = {{Run.ProgramX, &TVector::x, 'x'}, {Run.ProgramY, &TVector::y, 'y'}, {Run.ProgramZ, &TVector::z, 'z'}};
    for (const auto& formula : formulas) {
        P.*formula.Into = EvaluateProgram(View, formula.Program, Run.ErrorText, Run.Memo);
        if (!Run.ErrorText.empty()) {
            Run.ErrorFormula = formula.Name;
            Run.ErrorR = View.VarR;
            Run.ErrorS = View.VarS;
            Run.ErrorParams = ParamsReadBy(formula.Program);
            return false;
        }
    }
    return true;
}

// Squared distance from the eye, summed in extended precision; beyond the
// double range it overflows.
double DepthOf(const TVector& Eye, const TVector& P) {
    const Extended dx = Extended::FromDouble(Eye.x) - Extended::FromDouble(P.x);
    const Extended dy = Extended::FromDouble(Eye.y) - Extended::FromDouble(P.y);
    const Extended dz = Extended::FromDouble(Eye.z) - Extended::FromDouble(P.z);
    return CheckedStore(dx * dx + dy * dy + dz * dz);
}

// The grid walk of the sampling, once for sampling and for counting. Steps
// accumulate (never R1 + i * RStep) and the loop tests come after them, so
// the grid reaches up to R2 + RStep and S2 + SStep. Patch(k) is called for
// the k-th patch with VarR, VarS at its P0; Corner(P) after each move to the
// next corner, P = 1, 2, 3. Either returning false ends the walk (false);
// otherwise it ends (true) when the accumulated values pass the limits. A
// zero or vanishing step never passes them: Patch stops the walk by k.
template <class PatchFn, class CornerFn>
bool WalkGrid(TDraw3D& View, PatchFn&& Patch, CornerFn&& Corner) {
    int k = 0;
    View.VarR = View.R1;
    do {
        View.VarS = View.S1;
        do {
            if (!Patch(k)) return false;
            View.VarS = View.VarS + View.SStep;
            if (!Corner(1)) return false;
            View.VarR = View.VarR + View.RStep;
            if (!Corner(2)) return false;
            View.VarS = View.VarS - View.SStep;
            if (!Corner(3)) return false;
            ++k;
            View.VarR = View.VarR - View.RStep;
            View.VarS = View.VarS + View.SStep;
        } while (View.VarS <= View.S2);
        View.VarR = View.VarR + View.RStep;
    } while (View.VarR <= View.R2);
    return true;
}

}  // namespace

int CountGridPatches(TDraw3D& View) {
    int count = 0;
    // A zero or vanishing step never passes its limit: stop one past the
    // store, which is all the sampling needs to know.
    WalkGrid(
        View, [&](int k) { return (count = k + 1) <= kPatchStoreSize; },
        [](int) { return true; });
    return count;
}

bool SampleGrid(TDraw3D& View, PatchStore& Store, RunLocals& Run) {
    Run.PatchCount = 0;
    TPatch* entry = nullptr;
    return WalkGrid(
        View,
        [&](int k) {
            CheckStop();
            ReportDone(Run.Control, k);
            // A zero or vanishing step never passes its limit: stop at the
            // store's end instead of writing past it.
            if (k >= kPatchStoreSize) {
                Run.ErrorText.assign(msg::kTooManyPatches);
                return false;
            }
            Run.PatchCount = k;
            entry = &Store.Patches[k];
            if (!EvaluateCorner(View, Run, entry->P0)) return false;
            entry->Depth = DepthOf(View.Eye, entry->P0);
            return true;
        },
        [&](int Corner) {
            TVector& P = Corner == 1 ? entry->P1 : Corner == 2 ? entry->P2 : entry->P3;
            if (!EvaluateCorner(View, Run, P)) return false;
            if (Corner == 3) Run.PatchCount = static_cast<int>(entry - Store.Patches) + 1;
            return true;
        });
}

}  // namespace velmora
