#pragma once
// A parameter swept over a range as one lossless animated WebP: each frame is
// the picture of the panel's texts with that parameter's value text set, so
// every frame equals a single run (velmora-render -o) on the same texts.
// Which frames and values: param_sweep.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ControlPanel/run/memory_limit.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/param_sweep.h"
#include "ControlPanel/run/run_control.h"
#include "ControlPanel/run/scene_file.h"

namespace velmora {

// The limits of Frames and FrameMs: param_sweep.h.
struct AnimationSettings {
    std::size_t Param = 0;     // which parameter, by its place in kParamNames
    std::string From, To;      // read as the parameter's value text is
    int Frames = 0;            // N, from kMinAnimationFrames to kMaxAnimationFrames
    AnimationLoop Loop = AnimationLoop::Forward;
    int FrameMs = kDefaultAnimationFrameMs;
};

// AnimationLimitError (run/memory_limit.h): the turntable's memory limit,
// counting every frame the file holds.

// Renders the animation of Settings from Panel (its EditY2 as given) and writes
// it to Path whole or not at all, looping forever. Every frame's run starts
// the noise at Noise (none: a fresh program's, 0), so that each frame is the
// picture a single run draws from its texts. Returns "" on success;
// otherwise nothing is written and the result is the error: over the limit
// or a Path the writer would refuse, both before anything is drawn; From,
// To or a value between them beyond a double ("Floating point overflow"); the first frame whose run ends in an error (naming the
// frame and the value); or the writer's. With a Control the runs report
// there and stop when its Stop flag is set ("stopped" is returned).
// With Carried, the file carries the scene of its first frame as a
// turntable's does (RenderTurntable): the parameter at its first value, the
// noise at its start.
std::string RenderAnimation(PanelTexts Panel, int Width, int Height, const AnimationSettings& Settings,
                            std::optional<std::uint64_t> Noise, const std::string& Path,
                            RunControl* Control = nullptr, const Scene* Carried = nullptr);

}  // namespace velmora
