#pragma once
// What a run leaves behind, as one JSON object: its counts, its outcome and
// the view state it set up. velmora-render prints it; the tests pin it.

#include <nlohmann/json.hpp>
#include <string>

#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Keys: patches, repaints, y2 (the EditY2 text the run read), error (null
// when finished), r_step, s_step, eye, plane_normal, light_dir, axis,
// scale_x, scale_y, shift_x, shift_y; when a formula failed to evaluate,
// also error_formula ("x", "y" or "z"), error_r and error_s, and when that
// formula reads parameters error_params, e.g. {"T": 0}; with a Detail
// (RunErrorDetail, formula_fault.h), also error_detail. Doubles print so
// that they read back to the same bits.
nlohmann::json RunReport(const TDraw3D& View, const RunOutcome& Outcome, const std::string& Y2Text,
                         const std::string& Detail = "");

// The report as text. Bytes that are not UTF-8 (the Y2 text is echoed as
// typed) are replaced rather than thrown on.
std::string RunReportText(const TDraw3D& View, const RunOutcome& Outcome, const std::string& Y2Text,
                          const std::string& Detail = "");

}  // namespace velmora
