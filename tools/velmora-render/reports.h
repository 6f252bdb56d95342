#pragma once
// What --json prints: the texts of velmora-render's reports.

#include <string>

#include "ControlPanel/export/animation.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/surface_mesh.h"
#include "Graph3d_2005/view/draw3d.h"
#include "options.h"

namespace velmora {

// The run's report, with the values of the parameters whose text is not the
// default "0", as the run read them (null for one too large for a double,
// which ended the run); no "params" key when there are none, so the reports
// of runs without parameters stay as they were.
std::string ReportText(const TDraw3D& View, const RunOutcome& Outcome, const PanelTexts& Panel,
                       const std::string& Detail);

// An animation that was written: the parameter, the loop, the frame time,
// and the values of the file's frames in their order, as each frame's run
// read them, and the other parameters.
std::string AnimationReportText(const PanelTexts& Panel, const AnimationSettings& Settings);

// A mesh: its counts, whether it closes and turns alike, its box.
// Self-intersection is not looked for, and the report says so.
std::string MeshReportText(const SurfaceMesh& Mesh, const RenderOptions& Options);

}  // namespace velmora
