/*
 * Derives the default run's limits and steps from a 500 x 500 canvas and walks them into a flat
 * corner list, four entries per cell.
 */
#include "default_grid.h"

#include "ControlPanel/run/run_steps.h"
#include "ControlPanel/run/set_y2.h"

namespace velmora::bench {

PanelTexts DefaultPanel() {
    PanelTexts panel;
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    panel.EditY2 = SetY2(view, panel.EditX1, panel.EditX2, panel.EditY1, 500, 500);
    return panel;
}

GridLimits DefaultLimits() {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    RunLocals run;
    ReadPanel(view, DefaultPanel(), run);
    SetUpRun(view, run);
    return {view.R1, view.R2, view.S1, view.S2, view.RStep, view.SStep};
}

std::vector<Corner> DefaultCorners() {
    const GridLimits g = DefaultLimits();
    std::vector<Corner> corners;
    corners.reserve(kCornerColumns * kCornerRows * 4);
    double r = g.R1;
    for (int column = 0; column < kCornerColumns; ++column) {
        double s = g.S1;
        for (int row = 0; row < kCornerRows; ++row) {
            // From (0, 0) with unit steps a cell gives (0, 0), (0, 1), (1, 1), (1, 0), and the
            // next row starts at (0, 1).
            corners.push_back({r, s});
            s = s + g.SStep;
            corners.push_back({r, s});
            r = r + g.RStep;
            corners.push_back({r, s});
            s = s - g.SStep;
            corners.push_back({r, s});
            // Stepping back by subtraction keeps whatever rounding the addition left, which
            // restoring a saved r would lose.
            r = r - g.RStep;
            s = s + g.SStep;
        }
        r = r + g.RStep;
    }
    return corners;
}

}  // namespace velmora::bench
