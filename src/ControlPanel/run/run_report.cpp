/*
 * Gathers a run's outcome and the view state it left into a JSON object, and writes that as text.
 * View must still hold the values of the run that gave Outcome, because steps, camera and
 * parameters are read from it and not from the outcome.
 */
#include "ControlPanel/run/run_report.h"

#include "ControlPanel/run/formula_params.h"

namespace velmora {

namespace {

nlohmann::json Vector(const TVector& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

nlohmann::json RunReport(const TDraw3D& View, const RunOutcome& Outcome, const std::string& Y2Text,
                         const std::string& Detail) {
    // An empty error becomes null rather than "". RenderingRun leaves the text empty for a stopped
    // run too, so null does not prove that the run finished.
    nlohmann::json report = {
        {"patches", Outcome.PatchCount},
        {"repaints", Outcome.Repaints},
        {"y2", Y2Text},
        {"error", Outcome.ErrorText.empty() ? nlohmann::json(nullptr)
                                            : nlohmann::json(Outcome.ErrorText)},
        {"r_step", View.RStep},
        {"s_step", View.SStep},
        {"eye", Vector(View.Eye)},
        {"plane_normal", Vector(View.PlaneNormal)},
        {"light_dir", Vector(View.LightDir)},
        {"axis",
         {{"xu", View.AxisXu}, {"xv", View.AxisXv}, {"yu", View.AxisYu},
          {"yv", View.AxisYv}, {"zu", View.AxisZu}, {"zv", View.AxisZv}}},
        {"scale_x", View.ScaleX},
        {"scale_y", View.ScaleY},
        {"shift_x", View.ShiftX},
        {"shift_y", View.ShiftY},
    };
    if (Outcome.ErrorFormula != 0) {
        // Made a string first, because a bare char would be stored as a number.
        report["error_formula"] = std::string(1, Outcome.ErrorFormula);
        report["error_r"] = Outcome.ErrorR;
        report["error_s"] = Outcome.ErrorS;
        // Only a formula that reads parameters gets the key, so reports of
        // formulas without them stay as they were.
        if (!Outcome.ErrorParams.empty()) {
            nlohmann::json params = nlohmann::json::object();
            // ParamIndex gives -1 for an unknown name, so ErrorParams must hold only letters from
            // kParamNames.
            for (const char name : Outcome.ErrorParams) params[std::string(1, name)] = View.*kParamVars[ParamIndex(std::string_view(&name, 1))];
            report["error_params"] = params;
        }
    }
    if (!Detail.empty()) report["error_detail"] = Detail;
    return report;
}

std::string RunReportText(const TDraw3D& View, const RunOutcome& Outcome, const std::string& Y2Text,
                          const std::string& Detail) {
    // Indents by two and keeps non-ASCII text as UTF-8. Invalid bytes are replaced, where the
    // default handler would throw and lose the report.
    return RunReport(View, Outcome, Y2Text, Detail)
        .dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace velmora
