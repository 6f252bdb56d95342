/*
 * Sweeps one parameter over a range and collects the drawn pictures in a WebP animation. One
 * context and one view serve every frame, while the parameter's text and the noise state are set
 * afresh before each run, so no frame depends on the one before. The file is written after the
 * last frame, so an early return leaves nothing at Path.
 */
#include "ControlPanel/export/animation.h"

#include <cmath>

#include "ControlPanel/export/turntable.h"
#include "ControlPanel/export/webp_writer.h"
#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

std::string RenderAnimation(PanelTexts Panel, int Width, int Height, const AnimationSettings& Settings,
                            std::optional<std::uint64_t> Noise, const std::string& Path, RunControl* Control,
                            const Scene* Carried) {
    const int fileFrames = AnimationFileFrames(Settings.Frames, Settings.Loop);
    if (std::string error = AnimationLimitError(Width, Height, fileFrames); !error.empty()) return error;
    if (std::string error = CheckWriteTarget(Path); !error.empty()) return error;
    double from = 0.0, to = 0.0;
    try {
        from = TextToNumber(Settings.From);
        to = TextToNumber(Settings.To);
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    const char name = kParamNames[Settings.Param];
    // Refers into Panel, which is this function's own copy: setting it changes what the next run
    // reads and leaves the caller's texts alone.
    std::string& value = Panel.Params.Param[Settings.Param].Value;
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, Width, Height);
    WebPAnimationWriter animation(Width, Height, Settings.FrameMs);
    std::string scene;
    for (int f = 0; f < fileFrames; ++f) {
        // f counts the frames of the file, k the place in the sweep that frame f shows; the loop
        // mode decides how they relate.
        const int k = AnimationValueIndex(f, Settings.Frames, Settings.Loop);
        double at = 0.0;
        if (!AnimationValue(from, to, k, Settings.Frames, at))
            return AnimationOverflowError(f, fileFrames, name, Settings.From, Settings.To);
        value = AnimationValueText(at);
        context.Noise.SetState(Noise.value_or(0));
        // Taken after the first value and the noise are set but before the run, which may move the
        // noise on.
        if (f == 0) scene = CarriedSceneText(Carried, Panel, context.Noise.State());
        const RunOutcome outcome = RenderingRun(context, view, Panel, Control);
        if (outcome.status == RunOutcome::Status::Stopped) return "stopped";
        if (outcome.status != RunOutcome::Status::Finished)
            return AnimationFrameError(Panel, outcome, f, fileFrames, name, value);
        const std::string error = animation.AddFrame(view.Picture);
        if (!error.empty()) return error;
    }
    return animation.Write(Path, scene);
}

}  // namespace velmora
