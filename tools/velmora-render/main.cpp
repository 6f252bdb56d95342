// velmora-render: the rendering run without a window. It feeds the run the
// texts a user would type into the control panel (or a scene file's) and
// writes the picture, or a turn of pictures as an animation.

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_report.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"
#include "options.h"
#include "png_writer.h"
#include "velmora_version.h"
#include "webp_writer.h"

namespace velmora {
namespace {

// How long each turntable frame is shown: 36 frames make a 3.6-second turn.
constexpr int kTurntableFrameMs = 100;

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

// The alfa text of a turntable frame: the shortest text that reads back to
// the same double (to_chars' round trip), so the frame's run sees exactly
// that angle.
std::string AngleText(double Angle) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, Angle).ptr;
    return std::string(text, end);
}

// The frames of a turn: frame k has alfa + k * 360 / N (k from 0), everything
// else as given. The noise generator carries on from frame to frame, as it
// does from one Start to the next in the desktop program. The first frame
// whose run ends in an error stops the turn and nothing is written.
int Turntable(PanelTexts Panel, const RenderOptions& options) {
    double alfa = 0.0;
    try {
        alfa = TextToNumber(Panel.EditAlfa);
    } catch (const FloatingPointFault& fault) {
        return Fail(fault.what());
    }
    TDraw3D view;
    SetCanvasSize(view, options.Width, options.Height);
    WebPAnimationWriter animation(options.Width, options.Height, kTurntableFrameMs);
    for (int k = 0; k < options.Frames; ++k) {
        Panel.EditAlfa = AngleText(alfa + 360.0 * k / options.Frames);
        const RunOutcome outcome = RenderingRun(view, Panel);
        if (outcome.status != RunOutcome::Status::Finished)
            return Fail(outcome.ErrorText + " (turntable frame " + std::to_string(k + 1) + " of " +
                        std::to_string(options.Frames) + ", alfa " + Panel.EditAlfa + ")");
        const std::string error = animation.AddFrame(view.Picture);
        if (!error.empty()) return Fail(error);
    }
    const std::string error = animation.Write(options.OutputPath);
    return error.empty() ? 0 : Fail(error);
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
    if (options.Frames > 0) return Turntable(panel, options);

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
        case CommandLine::Mode::Version: std::cout << "velmora-render " << kVersion << '\n'; return 0;
        case CommandLine::Mode::Eval: return Evaluate(commandLine->eval);
        case CommandLine::Mode::Render: break;
    }
    return Render(commandLine->render);
}
