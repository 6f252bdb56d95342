#pragma once
// The memory an animated picture file (a turntable, a parameter's
// animation) may take while it is made: one limit, and one message, for
// velmora-render, the desktop and the page.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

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
std::string AnimationLimitError(int Width, int Height, int FileFrames);  // "an animation"

}  // namespace velmora
