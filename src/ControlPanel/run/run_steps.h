#pragma once
// The steps of one rendering run, in the order RenderingRun takes them.
// Exposed on their own so that each can be measured and tested.

#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_control.h"
#include "Graph3d_2005/formula/maths_memo.h"
#include "Graph3d_2005/formula/postfix.h"
#include "Graph3d_2005/view/colour.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// What a run keeps beside the view state while it runs.
struct RunLocals {
    std::string FormulaX, FormulaY, FormulaZ;
    TPostfixProgram ProgramX{}, ProgramY{}, ProgramZ{};
    std::string ErrorText;
    char ErrorFormula = 0;  // 'x', 'y' or 'z' when an evaluation failed
    double ErrorR = 0.0, ErrorS = 0.0;
    std::string ErrorParams;  // the parameters the failed formula reads
    double Alfa = 0.0;
    double Beta = 0.0;
    std::uint8_t Rough = 0;
    std::uint8_t Disp = 0;
    int PatchCount = 0;
    int Repaints = 0;
    RunControl* Control = nullptr;  // where progress goes; none: not reported
    MathsMemo Memo;                 // the functions' values at the grid's arguments
};

// Reads every panel field into the view state and the run's locals, in the
// panel's order, then the parameters' values into VarK ... VarZ. Raises a
// fault for a number beyond the 6-byte real's range, a roughness beyond the
// 32-bit range, or any value too large for a double.
void ReadPanel(TDraw3D& View, const PanelTexts& Panel, RunLocals& Run);

// Clears the picture, sets up window, camera and light, and the grid steps.
void SetUpRun(TDraw3D& View, RunLocals& Run);

// Compiles x, y, z; false with Run.ErrorText set at the first failure.
bool CompileFormulas(TDraw3D& View, RunLocals& Run);

// How many patches the grid of View's limits and steps holds, up to one more
// than the store does. Leaves VarR and VarS as the sampling would.
int CountGridPatches(TDraw3D& View);

// Samples the grid into Store.Patches[0 .. Run.PatchCount - 1]; false with
// Run.ErrorText set at the first failing evaluation (and Run.ErrorFormula,
// ErrorR, ErrorS saying where) or when the store is full.
bool SampleGrid(TDraw3D& View, PatchStore& Store, RunLocals& Run);

// The flat colour of patch P as View's eye and light see it: the front's or
// the back's base colour, whichever side faces the eye, shaded by the light,
// black where the light falls on the other side.
Colour PatchColour(const TDraw3D& View, const TPatch& P);

// Paints Context's sorted store from the farthest patch to the nearest with
// Context's noise, asking for a repaint after every patch whose index is a
// multiple of 100.
void PaintPatches(TDraw3D& View, RunContext& Context, RunLocals& Run);

}  // namespace velmora
