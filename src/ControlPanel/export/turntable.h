#pragma once
// A turn of pictures as one lossless animated WebP: the same file from every
// front-end that exports it.

#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"
#include "ControlPanel/run/run_control.h"

namespace velmora {

// How long each turntable frame is shown: 36 frames make a 3.6-second turn.
inline constexpr int kTurntableFrameMs = 100;

// What a turntable may need at most: its memory, counted from what the
// encoder was measured to hold (about 35 bytes for each pixel of the picture,
// its working canvases, plus twice each frame's encoded size, at most about
// 3.2 bytes a pixel for a picture of noise: the frames as encoded and the
// assembled file). The limit also keeps the file far below the 4 GiB that
// WebP's 32-bit sizes can hold.
inline constexpr std::uint64_t kTurntableMemoryLimit = std::uint64_t{2} << 30;  // 2 GiB
inline constexpr std::uint64_t kTurntableBytesPerPicturePixel = 36;
inline constexpr std::uint64_t kTurntableBytesPerFramePixel = 7;

// The memory counted for Frames pictures of Width x Height.
inline constexpr std::uint64_t TurntableMemory(int Width, int Height, int Frames) {
    return std::uint64_t(Width) * std::uint64_t(Height) *
           (kTurntableBytesPerPicturePixel + kTurntableBytesPerFramePixel * std::uint64_t(Frames));
}

// "" when What ("a turntable", "an animation") of Frames pictures of
// Width x Height is within kTurntableMemoryLimit; otherwise what it would
// need, and the limit.
std::string MemoryLimitError(std::string_view What, int Width, int Height, int Frames);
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
std::string RenderTurntable(PanelTexts Panel, int Width, int Height, int Frames, const std::string& Path,
                            RunControl* Control = nullptr);

}  // namespace velmora
