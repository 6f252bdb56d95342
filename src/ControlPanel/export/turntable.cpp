/*
 * Turns the view by rewriting one panel text, alfa, and doing a full rendering run for each frame,
 * feeding each picture to the WebP writer. All frames share one context and one view, so they must
 * be rendered in order. Frames gather in the encoder and reach Path only at the end; every earlier
 * return leaves no file.
 */
#include "ControlPanel/export/turntable.h"

#include "ControlPanel/export/webp_writer.h"
#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/file_writer.h"
#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

std::string TurntableAngleText(double Angle) {
    return ShortestText(Angle);
}

std::string TurntableLimitError(int Width, int Height, int Frames) {
    return MemoryLimitError("a turntable", Width, Height, Frames);
}

std::string RenderTurntable(PanelTexts Panel, int Width, int Height, int Frames, const std::string& Path,
                            RunControl* Control, const Scene* Carried) {
    if (std::string error = TurntableLimitError(Width, Height, Frames); !error.empty()) return error;
    if (std::string error = CheckWriteTarget(Path); !error.empty()) return error;
    double alfa = 0.0;
    try {
        // Read once, before the loop overwrites Panel's text, so each angle is computed from the
        // starting value and rounding does not build up.
        alfa = TextToNumber(Panel.EditAlfa);
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, Width, Height);
    WebPAnimationWriter animation(Width, Height, kTurntableFrameMs);
    std::string scene;
    for (int k = 0; k < Frames; ++k) {
        // With alfa 30 and 36 frames, k = 1 gives 40 and k = 35 gives 380: angles are not wrapped,
        // and the last frame stops one step short of repeating the first.
        Panel.EditAlfa = TurntableAngleText(alfa + 360.0 * k / Frames);
        // Must come after the first angle is set and before the run, which moves the noise state
        // on.
        if (k == 0) scene = CarriedSceneText(Carried, Panel, context.Noise.State());
        const RunOutcome outcome = RenderingRun(context, view, Panel, Control);
        if (outcome.status == RunOutcome::Status::Stopped) return "stopped";
        if (outcome.status != RunOutcome::Status::Finished) {
            const std::string detail = RunErrorDetail(Panel, outcome);
            return outcome.ErrorText + " (" + (detail.empty() ? "" : detail + "; ") + "turntable frame " +
                   std::to_string(k + 1) + " of " + std::to_string(Frames) + ", alfa " + Panel.EditAlfa + ")";
        }
        const std::string error = animation.AddFrame(view.Picture);
        if (!error.empty()) return error;
    }
    return animation.Write(Path, scene);
}

}  // namespace velmora
