#include "ControlPanel/export/turntable.h"

#include "ControlPanel/export/webp_writer.h"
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

std::string MemoryLimitError(std::string_view What, int Width, int Height, int Frames) {
    const std::uint64_t need = TurntableMemory(Width, Height, Frames);
    if (need <= kTurntableMemoryLimit) return "";
    const std::uint64_t mib = (need + (1 << 20) - 1) >> 20;
    return std::string(What) + " of " + std::to_string(Frames) + " frames of " + std::to_string(Width) + "x" +
           std::to_string(Height) + " would need " + std::to_string(mib) + " MiB, over its limit of " +
           std::to_string(kTurntableMemoryLimit >> 20) + " MiB (W x H x (" +
           std::to_string(kTurntableBytesPerPicturePixel) + " + " + std::to_string(kTurntableBytesPerFramePixel) +
           " N) bytes)";
}

std::string TurntableLimitError(int Width, int Height, int Frames) {
    return MemoryLimitError("a turntable", Width, Height, Frames);
}

std::string RenderTurntable(PanelTexts Panel, int Width, int Height, int Frames, const std::string& Path,
                            RunControl* Control) {
    if (std::string error = TurntableLimitError(Width, Height, Frames); !error.empty()) return error;
    if (std::string error = CheckWriteTarget(Path); !error.empty()) return error;
    double alfa = 0.0;
    try {
        alfa = TextToNumber(Panel.EditAlfa);
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, Width, Height);
    WebPAnimationWriter animation(Width, Height, kTurntableFrameMs);
    for (int k = 0; k < Frames; ++k) {
        Panel.EditAlfa = TurntableAngleText(alfa + 360.0 * k / Frames);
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
    return animation.Write(Path);
}

}  // namespace velmora
