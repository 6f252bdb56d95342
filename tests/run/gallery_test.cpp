// Every scene of the gallery (scenes/*.velmora.json) is drawn as the panel
// would draw it in a 500 x 500 view: the run must finish and the surface must
// fill a fair share of the picture, so a scene that broke or drifted out of
// its window shows up here rather than as an empty tile. A scene that moves
// is drawn along its parameters' ranges too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ControlPanel/run/param_sweep.h"
#include "ControlPanel/run/rendering_run.h"
#include "ControlPanel/run/scene_file.h"
#include "ControlPanel/run/set_y2.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr int kSize = 500;

std::vector<std::string> GalleryScenes() {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(VELMORA_SCENES_DIR))
        if (entry.path().filename().string().ends_with(".velmora.json")) paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Pixels that are not the background (255, 255, 230).
int PaintedPixels(const TPicture& picture) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            if (!(row[3 * x] == 230 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255)) ++count;
    }
    return count;
}

class Gallery : public testing::TestWithParam<std::string> {};

TEST(GalleryFolder, HoldsScenes) { EXPECT_GE(GalleryScenes().size(), 1u); }

// Painted pixels on the picture's outermost rows and columns.
int PaintedOnTheBorder(const TPicture& picture) {
    int count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        const std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x)
            if ((y == 0 || y == picture.Height() - 1 || x == 0 || x == picture.Width() - 1) &&
                !(row[3 * x] == 230 && row[3 * x + 1] == 255 && row[3 * x + 2] == 255))
                ++count;
    }
    return count;
}

// Draws Texts as the panel would in a 500 x 500 view: it must finish and
// fill at least 5 % of the picture; Whole: without touching its border.
void ExpectDrawn(PanelTexts Texts, bool Whole = false) {
    Texts.EditY2 = ShownY2(Texts, kSize, kSize);
    RunContext context;
    TDraw3D view;
    SetCanvasSize(view, kSize, kSize);
    const RunOutcome outcome = RenderingRun(context, view, Texts);
    EXPECT_EQ(outcome.status, RunOutcome::Status::Finished);
    EXPECT_EQ(outcome.ErrorText, "");
    EXPECT_GE(PaintedPixels(view.Picture), kSize * kSize / 20);
    if (Whole) {
        EXPECT_EQ(PaintedOnTheBorder(view.Picture), 0) << "the surface leaves its window";
    }
}

TEST_P(Gallery, SceneFinishesAndFillsAtLeastFivePercent) {
    Scene scene;
    ASSERT_EQ(ReadScene(GetParam(), scene), "");
    EXPECT_FALSE(scene.Title.empty()) << "the gallery tiles are titled by it";
    ExpectDrawn(scene.Texts);
}

// A scene that moves stays drawable and wholly in its window over each of
// its parameters' slider ranges: at both ends and half-way.
TEST_P(Gallery, MovingSceneStaysInItsWindowOverItsRanges) {
    Scene scene;
    ASSERT_EQ(ReadScene(GetParam(), scene), "");
    for (std::size_t k = 0; k < kParamCount; ++k) {
        const ParamText& param = scene.Texts.Params.Param[k];
        if (param.IsDefault()) continue;
        SliderRange range;
        ASSERT_EQ(ReadSliderRange(kParamNames[k], param, range), "");
        for (const int position : {0, range.Steps / 2, range.Steps}) {
            PanelTexts texts = scene.Texts;
            texts.Params.Param[k].Value = SliderValueText(range, position);
            SCOPED_TRACE(std::string(1, kParamNames[k]) + " = " + texts.Params.Param[k].Value);
            ExpectDrawn(texts, true);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, Gallery, testing::ValuesIn(GalleryScenes()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // "klein-bottle.velmora.json" -> "klein_bottle"
                             std::string name = fs::path(info.param).filename().string();
                             name = name.substr(0, name.find('.'));
                             std::replace_if(name.begin(), name.end(),
                                             [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace velmora
