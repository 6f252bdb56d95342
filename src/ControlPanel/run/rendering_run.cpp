#include "ControlPanel/run/rendering_run.h"

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/run_steps.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

RunOutcome RenderingRun(TDraw3D& View, const PanelTexts& Panel) {
    RunLocals Run;
    RunOutcome outcome;
    try {
        ReadPanel(View, Panel, Run);
        SetUpRun(View, Run);
        // Formula errors end the run before anything is painted.
        if (CompileFormulas(View, Run) && SampleGrid(View, Run)) {
            SortPatches(0, Run.PatchCount - 1);
            PaintPatches(View, Run);
        } else {
            outcome.status = RunOutcome::Status::FormulaError;
            outcome.ErrorText = Run.ErrorText;
        }
    } catch (const FloatingPointFault& fault) {
        // The run ends where the fault arose; what it wrote stays.
        outcome.status = RunOutcome::Status::Fault;
        outcome.ErrorText = fault.what();
    }
    outcome.PatchCount = Run.PatchCount;
    outcome.Repaints = Run.Repaints;
    return outcome;
}

}  // namespace velmora
