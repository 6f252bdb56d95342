#pragma once
// A turn of pictures as one lossless animated WebP: the same file from every
// front-end that exports it.

#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/run/memory_limit.h"
#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/run_control.h"
#include "ControlPanel/run/scene_file.h"

namespace velmora {

// How long each turntable frame is shown: 36 frames make a 3.6-second turn.
inline constexpr int kTurntableFrameMs = 100;

// The memory limit and MemoryLimitError: run/memory_limit.h.
std::string TurntableLimitError(int Width, int Height, int Frames);  // "a turntable"

// The alfa text of a turntable frame: the shortest text that reads back to
// the same double, so the frame's run sees exactly that angle.
std::string TurntableAngleText(double Angle);

// Renders Frames pictures of Width x Height (Panel's EditY2 as given) and
// writes them to Path whole or not at all. Frame k has alfa + (360 k) / Frames
// (k from 0), everything else as given. The frames share a run context of
// the turntable's own: its noise starts as a fresh program's and carries on
// from frame to frame, as it does from one Start to the next, and the
// caller's runs are not touched. Returns "" on
// success; otherwise nothing is written and the result is the error: a
// turntable over the limit (TurntableLimitError) or a Path the writer would
// refuse (CheckWriteTarget: a folder that does not exist, ...), both before
// anything is drawn,
// alfa that overflows, the first frame whose run ends in an error (naming the
// frame and its alfa), or the writer's. With a Control the frames' runs
// report there and stop when its Stop flag is set ("stopped" is returned).
// With Carried, the file carries a scene (embedded_scene.h): Carried's title
// and notes with the first frame's texts and the noise state its run
// started from, so that opening the file draws that frame. A text SceneText
// refuses (not UTF-8) leaves the scene out; the frames are written as ever.
std::string RenderTurntable(PanelTexts Panel, int Width, int Height, int Frames, const std::string& Path,
                            RunControl* Control = nullptr, const Scene* Carried = nullptr);

}  // namespace velmora
