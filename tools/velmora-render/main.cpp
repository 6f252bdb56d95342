// velmora-render: the rendering run without a window. It feeds the run the
// texts a user would type into the control panel (or a scene file's) and
// writes the picture, or a turn of pictures as an animation.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ControlPanel/export/animation.h"
#include "ControlPanel/export/mesh_3mf.h"
#include "ControlPanel/export/pdf_writer.h"
#include "ControlPanel/export/png_writer.h"
#include "ControlPanel/export/turntable.h"
#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/formula_params.h"
#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_report.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/set_y2.h"
#include "ControlPanel/run/shown_text.h"
#include "ControlPanel/run/svg_picture.h"
#include "ControlPanel/run/unfinished_files.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/text_to_number.h"
#include "Graph3d_2005/platform.h"
#include "option_values.h"
#include "options.h"
#include "reports.h"
#if VELMORA_WEB_PAGE
#include "web_page.h"
#endif
#include "velmora_version.h"

namespace velmora {
namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

// Writes Text to standard output, whole and checked: a full disk or an I/O
// error ends in exit status 1 with the reason, never in a silent success. A
// closed pipe still ends the program by SIGPIPE, as usual.
int Print(std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, Text.data(), Text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(std::string("cannot write standard output: ") + std::strerror(errno));
        Text.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

int Evaluate(const EvalOptions& options) {
    TDraw3D view;
    try {
        view.VarR = TextToNumber(options.R);
        view.VarS = TextToNumber(options.S);
        for (const ParamOption& param : options.Params) view.*kParamVars[param.Index] = TextToNumber(param.Text);
        TPostfixProgram program;
        std::string error;
        CompileFormula(view, options.Formula, error, program);
        if (!error.empty()) return Fail(error + " (" + FormulaFault(options.Formula) + ")");
        const double value = EvaluateProgram(view, program, error);
        if (!error.empty()) return Fail(error);
        char text[32];
        std::snprintf(text, sizeof text, "%.17g\n", value);
        return Print(text);
    } catch (const FloatingPointFault& fault) {
        return Fail(fault.what());
    }
    return 0;
}

// Writes the mesh of Panel as -o names it; an OBJ and a 3MF carry the
// scene that drew it.
int WriteMesh(const RenderOptions& Options, const PanelTexts& Panel, const Scene* Carried) {
    SurfaceMesh mesh;
    if (const std::string error = BuildSurfaceMesh(Panel, Options.MeshR, Options.MeshS, Options.WeldTolerance, mesh);
        !error.empty())
        return Fail(error);
    if (Options.SizeMm > 0) ScaleMesh(mesh, Options.SizeMm);
    if (Options.Thickness > 0) ThickenMesh(mesh, Options.Thickness);
    const bool stl = HasExtension(Options.OutputPath, ".stl");
    const bool package = HasExtension(Options.OutputPath, ".3mf");
    // A mesh has no noise of its own: the scene's start, or a fresh run's.
    const std::string scene =
        stl ? std::string() : CarriedSceneText(Carried, Panel, Carried != nullptr ? Carried->Noise.value_or(0) : 0);
    if (const std::string error = package ? WriteMesh3mf(Options.OutputPath, mesh, scene)
                                          : WriteFileWhole(Options.OutputPath, stl ? MeshStl(mesh) : MeshObj(mesh, scene));
        !error.empty())
        return Fail(error);
    return Options.Json ? Print(MeshReportText(mesh, Options)) : 0;
}

int Render(const RenderOptions& options) {
    Scene scene;
    if (!options.ScenePath.empty()) {
        const bool stdinScene = options.ScenePath == "-";
        std::string error, text;
        // A 3MF mesh opens as the scene it holds.
        if (!stdinScene && Is3mfFile(options.ScenePath)) {
            error = Read3mfScene(options.ScenePath, text);
            if (error.empty()) error = ParseScene(text, options.ScenePath, scene);
        } else {
            error = stdinScene ? ReadSceneFrom(STDIN_FILENO, "standard input", scene) : ReadScene(options.ScenePath, scene);
        }
        if (!error.empty()) return Fail(error);
    }
    for (const auto& [field, text] : options.Texts) scene.Texts.*field->Text = text;
    for (const ParamOption& param : options.Params) scene.Texts.Params.Param[param.Index].Value = param.Text;
    for (const ParamRangeOption& range : options.ParamRanges) {
        ParamText& param = scene.Texts.Params.Param[range.Index];
        param.From = range.From;
        param.To = range.To;
        param.Step = range.Step;
    }
    if (options.Disp) scene.Texts.CheckDisp = true;
    if (!options.SaveScenePath.empty()) {
        // A saved scene keeps the texts only; noise identifies a picture.
        Scene texts = scene;
        texts.Noise.reset();
        const std::string error = WriteScene(options.SaveScenePath, texts);
        if (!error.empty()) return Fail(error);
    }
    if (!options.Draws()) return 0;
    // A target that cannot be written is refused before the run, not after
    // it (a turntable's, by RenderTurntable, before its first frame).
    for (const std::string* target : {&options.OutputPath, &options.WebPagePath}) {
        if (target->empty() || (target == &options.OutputPath && (options.Frames > 0 || options.Animate))) continue;
        if (const std::string error = CheckWriteTarget(*target); !error.empty()) return Fail(error);
    }

    // Every file written carries its scene, unless a text cannot be stored
    // in one (not UTF-8): then the file is written without it.
    const Scene* carried = &scene;
    if (std::string text, badKey; !options.OutputPath.empty() && !SceneText(scene, text, badKey)) {
        std::fprintf(stderr, "velmora-render: warning: %s carries no scene: the text of \"%s\" is not valid UTF-8\n",
                     ShownPath(options.OutputPath).c_str(), badKey.c_str());
        carried = nullptr;
    }

    PanelTexts panel = scene.Texts;
    // Without --y2, what the panel shows once the focus has left the window
    // fields, for a view of the picture's size.
    if (!options.HasY2) panel.EditY2 = ShownY2(panel, options.Width, options.Height);
    if (options.Frames > 0) {
        const std::string error =
            RenderTurntable(panel, options.Width, options.Height, options.Frames, options.OutputPath, nullptr, carried);
        return error.empty() ? 0 : Fail(error);
    }

    if (options.Mesh()) return WriteMesh(options, panel, carried);

    if (options.Animate) {
        const std::string error = RenderAnimation(panel, options.Width, options.Height, options.Animation, scene.Noise,
                                                  options.OutputPath, nullptr, carried);
        if (!error.empty()) return Fail(error);
        return options.Json ? Print(AnimationReportText(panel, options.Animation)) : 0;
    }

    RunContext context;
    // A scene that identifies its picture starts the noise where it did.
    if (scene.Noise) context.Noise.SetState(*scene.Noise);
    // The file's scene starts the noise where this run does: the same grain.
    const std::string sceneText = CarriedSceneText(carried, panel, context.Noise.State());
    TDraw3D view;
    SetCanvasSize(view, options.Width, options.Height);
    const RunOutcome outcome = RenderingRun(context, view, panel);
    // The language's text as it is, and beside it which formula and where.
    const std::string detail = RunErrorDetail(panel, outcome);
    int status = options.Json ? Print(ReportText(view, outcome, panel, detail)) : 0;
    if (outcome.status != RunOutcome::Status::Finished)
        status = Fail(detail.empty() ? outcome.ErrorText : outcome.ErrorText + " (" + detail + ")");
    const bool svg = HasExtension(options.OutputPath, ".svg"), pdf = HasExtension(options.OutputPath, ".pdf");
    if (svg || pdf) {
        // Patches, not pixels: there are none to write from a run that did
        // not finish.
        if (outcome.status != RunOutcome::Status::Finished)
            status = Fail(UnfinishedVectorError(options.OutputPath, svg ? "SVG" : "PDF"));
        else if (const std::string error =
                     svg ? WriteFileWhole(options.OutputPath, PictureSvg(view, context, outcome.PatchCount, sceneText))
                         : WritePicturePdf(view, context, outcome.PatchCount, options.OutputPath);
                 !error.empty())
            status = Fail(error);
    } else if (!options.OutputPath.empty()) {
        const std::string error = WritePng(view.Picture, options.OutputPath, sceneText);
        if (!error.empty()) status = Fail(error);
    }
#if VELMORA_WEB_PAGE
    if (!options.WebPagePath.empty()) {
        const bool named = !options.ScenePath.empty() && options.ScenePath != "-";
        const std::string name =
            named ? std::filesystem::path(options.ScenePath).filename().string() : std::string("scene.velmora.json");
        const std::string error = WriteWebPage(options.WebPagePath, scene, name, view.Picture, options.EmbedView);
        if (!error.empty()) status = Fail(error);
    }
#endif
    return status;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    using namespace velmora;
    if (const std::string_view wrong = CheckFloatingPointEnvironment(); !wrong.empty()) {
        std::fprintf(stderr, "velmora-render: %.*s\n", static_cast<int>(wrong.size()), wrong.data());
        return 1;
    }
    if (const std::string_view warning = CheckX87Precision(); !warning.empty())
        std::fprintf(stderr, "velmora-render: warning: %.*s\n", static_cast<int>(warning.size()), warning.data());
    // Before anything is written, standard output included: a signal while
    // a file is written removes its temporary, and a file-size limit is an
    // error with a message rather than the end of the program.
    RemoveUnfinishedOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto commandLine = ParseCommandLine(args, error);
    if (!commandLine) {
        std::fprintf(stderr, "velmora-render: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    switch (commandLine->mode) {
        case CommandLine::Mode::Help: return Print(kUsage);
        case CommandLine::Mode::Version:
            return Print("velmora-render " + std::string(kVersion) + '\n' + std::string(kLicenceNotice));
        case CommandLine::Mode::Eval: return Evaluate(commandLine->eval);
        case CommandLine::Mode::Render: break;
    }
    return Render(commandLine->render);
}
