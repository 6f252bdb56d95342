// velmora-render: the rendering run without a window. It feeds the run the
// texts a user would type into the control panel (or a scene file's) and
// writes the picture, or a turn of pictures as an animation.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ControlPanel/export/png_writer.h"
#include "ControlPanel/export/turntable.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_report.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"
#include "options.h"
#include "velmora_version.h"

namespace velmora {
namespace {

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

int Render(const RenderOptions& options) {
    Scene scene;
    if (!options.ScenePath.empty()) {
        const std::string error = ReadScene(options.ScenePath, scene);
        if (!error.empty()) return Fail(error);
    }
    for (const auto& [field, text] : options.Texts) scene.Texts.*field->Text = text;
    if (options.Disp) scene.Texts.CheckDisp = true;
    if (!options.SaveScenePath.empty()) {
        const std::string error = WriteScene(options.SaveScenePath, scene);
        if (!error.empty()) return Fail(error);
    }
    if (!options.Draws()) return 0;

    PanelTexts panel = scene.Texts;
    // Without --y2, what the panel shows once the focus has left the window
    // fields, for a view of the picture's size.
    if (!options.HasY2) panel.EditY2 = ShownY2(panel, options.Width, options.Height);
    if (options.Frames > 0) {
        const std::string error =
            RenderTurntable(panel, options.Width, options.Height, options.Frames, options.OutputPath);
        return error.empty() ? 0 : Fail(error);
    }

    TDraw3D view;
    SetCanvasSize(view, options.Width, options.Height);
    const RunOutcome outcome = RenderingRun(view, panel);
    if (options.Json) std::cout << RunReportText(view, outcome, panel.EditY2) << '\n';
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
        case CommandLine::Mode::Version:
            std::cout << "velmora-render " << kVersion << '\n' << kLicenceNotice;
            return 0;
        case CommandLine::Mode::Eval: return Evaluate(commandLine->eval);
        case CommandLine::Mode::Render: break;
    }
    return Render(commandLine->render);
}
