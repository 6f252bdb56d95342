#pragma once
// The rendering run behind Start: panel texts in, picture and view state out.

#include <string>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/run_control.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

struct RunOutcome {
    enum class Status {
        Finished,      // every patch painted
        FormulaError,  // a formula text failed (or the grid was too fine); picture left cleared
        Fault,         // a floating-point fault ended the run where it arose
        Stopped,       // stopped from outside; the picture as far as it was painted
    };
    Status status = Status::Finished;
    std::string ErrorText;  // the text to show; empty when finished or stopped
    // Where a formula failed to evaluate: 'x', 'y' or 'z', and the r and s it
    // was evaluated at. 0 for every other outcome (a formula that does not
    // compile included), and R, S then 0.
    char ErrorFormula = 0;
    double ErrorR = 0.0, ErrorS = 0.0;
    int PatchCount = 0;     // patches stored by the sampling
    int Repaints = 0;       // immediate repaints asked for through View.Repaint()
};

// One run: reads the panel, clears the picture, sets up window, camera and
// light, compiles the three formulas, samples the grid into the patch store,
// sorts it and paints far to near, asking View for a repaint after every
// patch whose index is a multiple of 100. View keeps what the run wrote.
//
// With a Control, the run reports its progress there and stops when its
// Stop flag is set: it looks between patches (sampling and painting) and
// inside long loops of the formulas, and ends with the outcome Stopped, the
// store and the noise generator fit for the next run. Without one it runs to
// its end.
RunOutcome RenderingRun(TDraw3D& View, const PanelTexts& Panel, RunControl* Control = nullptr);

}  // namespace velmora
