// velmora-render: the rendering run without a window. It feeds the run the
// texts a user would type into the control panel and writes the picture.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"
#include "options.h"
#include "png_writer.h"

namespace velmora {
namespace {

constexpr int kPictureSize = 500;

int Fail(const std::string& text) {
    std::cerr << text << '\n';
    return 1;
}

int Evaluate(const EvalOptions& options) {
    TDraw3D view;
    try {
        view.VarR = TextToNumber(options.R);
        view.VarS = TextToNumber(options.S);
        TPostfixProgram program;
        std::string error;
        CompileFormula(view, options.Formula, error, program);
        if (!error.empty()) return Fail(error);
        const double value = EvaluateProgram(view, program, error);
        if (!error.empty()) return Fail(error);
        std::printf("%.17g\n", value);
    } catch (const FloatingPointFault& fault) {
        return Fail(fault.what());
    }
    return 0;
}

nlohmann::json Vector(const TVector& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

nlohmann::json Report(const TDraw3D& view, const RunOutcome& outcome, const std::string& y2) {
    return {
        {"patches", outcome.PatchCount},
        {"repaints", outcome.Repaints},
        {"y2", y2},
        {"error", outcome.ErrorText.empty() ? nlohmann::json(nullptr) : nlohmann::json(outcome.ErrorText)},
        {"r_step", view.RStep},
        {"s_step", view.SStep},
        {"eye", Vector(view.Eye)},
        {"plane_normal", Vector(view.PlaneNormal)},
        {"light_dir", Vector(view.LightDir)},
        {"axis",
         {{"xu", view.AxisXu}, {"xv", view.AxisXv}, {"yu", view.AxisYu},
          {"yv", view.AxisYv}, {"zu", view.AxisZu}, {"zv", view.AxisZv}}},
        {"scale_x", view.ScaleX},
        {"scale_y", view.ScaleY},
        {"shift_x", view.ShiftX},
        {"shift_y", view.ShiftY},
    };
}

int Render(RenderOptions options) {
    TDraw3D view;
    SetCanvasSize(view, kPictureSize, kPictureSize);
    if (!options.HasY2) {
        // What the panel shows once the focus has left the window fields; on a
        // fault it keeps its text, as the panel does.
        try {
            options.Panel.EditY2 = SetY2(view, options.Panel.EditX1, options.Panel.EditX2,
                                         options.Panel.EditY1, kPictureSize, kPictureSize);
        } catch (const FloatingPointFault&) {
        }
    }
    const RunOutcome outcome = RenderingRun(view, options.Panel);
    // The Y2 text is echoed as typed: bytes that are not UTF-8 are replaced
    // rather than thrown on.
    if (options.Json)
        std::cout << Report(view, outcome, options.Panel.EditY2)
                         .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                  << '\n';
    int status = 0;
    if (outcome.status != RunOutcome::Status::Finished) status = Fail(outcome.ErrorText);
    if (!options.OutputPath.empty()) {
        const std::string error = WritePng(view.Picture, options.OutputPath);
        if (!error.empty()) status = Fail(error);
    }
    return status;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    using namespace velmora;
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto commandLine = ParseCommandLine(args, error);
    if (!commandLine) {
        std::cerr << "velmora-render: " << error << "\n\n" << kUsage;
        return 2;
    }
    switch (commandLine->mode) {
        case CommandLine::Mode::Help: std::cout << kUsage; return 0;
        case CommandLine::Mode::Eval: return Evaluate(commandLine->eval);
        case CommandLine::Mode::Render: break;
    }
    return Render(commandLine->render);
}
