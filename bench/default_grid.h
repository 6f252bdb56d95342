#pragma once
// The parameter grid of a run with the panel's defaults, shared by the
// benchmarks.

#include <vector>

#include "ControlPanel/run/panel_texts.h"

namespace velmora::bench {

// The panel's defaults, with EditY2 as the panel shows it for a 500 x 500 view.
PanelTexts DefaultPanel();

// The limits and steps a default run sets up (narrowed limits, grid steps).
struct GridLimits {
    double R1, R2, S1, S2, RStep, SStep;
};
GridLimits DefaultLimits();

struct Corner {
    double r, s;
};

// The four corners of each of 81 x 21 cells, in the run's order (P0 .. P3 of
// each cell, cells column by column), with r and s accumulated step by step
// as the run does: 6,804 corners.
std::vector<Corner> DefaultCorners();
inline constexpr int kCornerColumns = 81;
inline constexpr int kCornerRows = 21;

}  // namespace velmora::bench
