/*
 * Builds the JSON texts that --json prints, one function for each kind of output: a run, an
 * animation and a mesh. The run and animation reports share AddParams, which adds the parameters
 * to an object already filled; the mesh report stands alone and keeps its keys in written order.
 * Each function returns the whole text, indented by two spaces and ending in a newline.
 */
#include "reports.h"

#include <nlohmann/json.hpp>

#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/param_sweep.h"
#include "ControlPanel/run/run_report.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {
namespace {

// Under "params", the values of the parameters whose text is not the
// default "0" (but Skip's), as a run reads them (null for one too large for
// a double, which ended the run); none: no key, so the reports of runs
// without parameters stay as they were.
void AddParams(nlohmann::json& Report, const PanelTexts& Panel, std::size_t Skip = kParamCount) {
    // The default Skip is one past the last index, so it leaves nothing out. The test compares
    // texts, not values: "0.0" is listed although "0" is not.
    nlohmann::json params = nlohmann::json::object();
    for (std::size_t k = 0; k < kParamCount; ++k) {
        const std::string& text = Panel.Params.Param[k].Value;
        if (k == Skip || text == ParamText().Value) continue;
        // A fresh json value is null, and it stays null when TextToNumber throws.
        nlohmann::json value;
        try {
            value = TextToNumber(text);
        } catch (const FloatingPointFault&) {
        }
        params[std::string(1, kParamNames[k])] = value;
    }
    if (!params.empty()) Report["params"] = params;
}

}  // namespace

std::string ReportText(const TDraw3D& View, const RunOutcome& Outcome, const PanelTexts& Panel,
                       const std::string& Detail) {
    nlohmann::json report = RunReport(View, Outcome, Panel.EditY2, Detail);
    AddParams(report, Panel);
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw and lose the report.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

std::string AnimationReportText(const PanelTexts& Panel, const AnimationSettings& Settings) {
    // A fault from either end's text is not caught here but passes to the caller.
    const double from = TextToNumber(Settings.From);
    const double to = TextToNumber(Settings.To);
    nlohmann::json values = nlohmann::json::array();
    // f counts the file's frames, and AnimationValueIndex turns it into a place among the
    // Settings.Frames values, so a forward-and-back loop can name a value more than once.
    for (int f = 0; f < AnimationFileFrames(Settings.Frames, Settings.Loop); ++f) {
        double value = 0.0;
        AnimationValue(from, to, AnimationValueIndex(f, Settings.Frames, Settings.Loop), Settings.Frames, value);
        values.push_back(value);
    }
    nlohmann::json report = {
        {"animate", std::string(1, kParamNames[Settings.Param])},
        {"frame_ms", Settings.FrameMs},
        {"loop", Settings.Loop == AnimationLoop::Forward ? "forward" : "forward-and-back"},
        {"values", values},
    };
    // The animated parameter is skipped because its values are already listed frame by frame.
    AddParams(report, Panel, Settings.Param);
    return report.dump(2) + '\n';
}

std::string MeshReportText(const SurfaceMesh& Mesh, const RenderOptions& Options) {
    // Pairs that begin with a string become an object, while the two grid numbers become an array.
    // A size or thickness of 0 means not asked for and is written as null. The volume is null
    // unless the mesh is closed and orientable, as a signed volume means nothing otherwise.
    const nlohmann::ordered_json report = {
        {"grid", {Options.MeshR, Options.MeshS}},
        {"weld", Options.WeldTolerance},
        {"size_mm", Options.SizeMm > 0 ? nlohmann::ordered_json(Options.SizeMm) : nullptr},
        {"thickness", Options.Thickness > 0 ? nlohmann::ordered_json(Options.Thickness) : nullptr},
        {"vertices", Mesh.Vertices.size()},
        {"triangles", Mesh.Triangles.size()},
        {"welded", Mesh.Welded},
        {"dropped", Mesh.Dropped},
        {"boundary_edges", Mesh.BoundaryEdges},
        {"non_manifold_edges", Mesh.NonManifoldEdges},
        {"closed", Mesh.Closed()},
        {"orientable", Mesh.Orientable},
        {"volume", Mesh.Closed() && Mesh.Orientable ? nlohmann::ordered_json(SignedVolume(Mesh)) : nullptr},
        {"min", Mesh.Min},
        {"max", Mesh.Max},
        {"self_intersection", "not checked"},
    };
    return report.dump(2) + '\n';
}

}  // namespace velmora
