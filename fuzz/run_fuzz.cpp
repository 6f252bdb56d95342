// The whole rendering run on panel texts taken from the input: the fields
// one per line, in the order below; a missing line keeps the panel's default
// text, and without a Y2 line the top edge is what the panel computes for a
// 500 x 500 view, as in velmora-render. The run ends finished, at a known
// error text, or at a floating-point fault; never elsewhere.
//
// The real run bounds itself (the store holds 50,001 patches); keep inputs
// short (-max_len=256) so that every iteration stays quick.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/patches/patch_store.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/run_steps.h"
#include "ControlPanel/run/set_y2.h"
#include "fuzz_checks.h"

namespace velmora::fuzz {
namespace {

constexpr int kPictureSize = 500;

// Panel fields in the order the input's lines fill them.
std::string* Field(PanelTexts& panel, int line) {
    std::string* fields[] = {
        &panel.EditRovX, &panel.EditRovY,      &panel.EditRovZ,      &panel.EditR1,
        &panel.EditR2,   &panel.EditS1,        &panel.EditS2,        &panel.EditAlfa,
        &panel.EditBeta, &panel.EditD,         &panel.EditAlfaLight, &panel.EditBetaLight,
        &panel.EditRough, &panel.EditX1,       &panel.EditX2,        &panel.EditY1,
        &panel.EditY2,
    };
    return line < static_cast<int>(std::size(fields)) ? fields[line] : nullptr;
}
constexpr int kY2Line = 16;
constexpr int kDispLine = 17;  // any text there checks "Color Dispersion"

bool IsBackground(const TPicture& picture) {
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            if (row[3 * x] != 230 || row[3 * x + 1] != 255 || row[3 * x + 2] != 255) return false;
    }
    return true;
}

void Run(std::string_view input) {
    PanelTexts panel;
    bool hasY2 = false;
    for (int line = 0; !input.empty(); ++line) {
        const std::size_t end = input.find('\n');
        const std::string_view text = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (std::string* field = Field(panel, line)) {
            field->assign(text);
            hasY2 = hasY2 || line == kY2Line;
        } else if (line == kDispLine) {
            panel.CheckDisp = !text.empty();
        }
    }

    // One context for every input, as a program's runs share one.
    static RunContext context;
    TDraw3D view;
    SetCanvasSize(view, kPictureSize, kPictureSize);
    int repaints = 0;
    view.RepaintHook = [&repaints] { ++repaints; };
    if (!hasY2) {
        try {
            panel.EditY2 = SetY2(view, panel.EditX1, panel.EditX2, panel.EditY1, kPictureSize, kPictureSize);
        } catch (const FloatingPointFault& fault) {
            VELMORA_REQUIRE(fault.kind() == FaultKind::Overflow, fault.what());
        }
    }

    const RunOutcome outcome = RenderingRun(context, view, panel);
    const std::string& text = outcome.ErrorText;
    VELMORA_REQUIRE(outcome.PatchCount >= 0 && outcome.PatchCount <= kPatchStoreSize,
                    std::to_string(outcome.PatchCount));
    VELMORA_REQUIRE(outcome.Repaints == repaints, std::to_string(repaints));
    VELMORA_REQUIRE(view.Picture.Width() == kPictureSize && view.Picture.Height() == kPictureSize,
                    "the picture changed its size");
    switch (outcome.status) {
        case RunOutcome::Status::Finished:
            VELMORA_REQUIRE(text.empty(), text);
            VELMORA_REQUIRE(outcome.PatchCount >= 1, "finished without a patch");
            // One repaint for every multiple of 100 below the count.
            VELMORA_REQUIRE(outcome.Repaints == (outcome.PatchCount - 1) / 100 + 1,
                            std::to_string(outcome.Repaints));
            break;
        case RunOutcome::Status::FormulaError:
            VELMORA_REQUIRE(IsCompilerMessage(text) || IsEvaluatorMessage(text) || text == msg::kTooManyPatches,
                            text);
            if (text == msg::kTooManyPatches) VELMORA_REQUIRE(outcome.PatchCount == kPatchStoreSize, text);
            // Nothing is painted before the whole grid is sampled.
            VELMORA_REQUIRE(outcome.Repaints == 0, text);
            VELMORA_REQUIRE(IsBackground(view.Picture), "painted before " + text);
            break;
        case RunOutcome::Status::Fault:
            VELMORA_REQUIRE(IsFaultText(text), text);
            break;
        default:
            VELMORA_REQUIRE(false, "an unknown status");
    }
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
