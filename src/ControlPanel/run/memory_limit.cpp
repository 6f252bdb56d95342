/*
 * Turns the byte count from TurntableMemory into a message when it exceeds the limit; a need equal
 * to the limit passes.
 */
#include "ControlPanel/run/memory_limit.h"

namespace velmora {

std::string MemoryLimitError(std::string_view What, int Width, int Height, int Frames) {
    const std::uint64_t need = TurntableMemory(Width, Height, Frames);
    if (need <= kTurntableMemoryLimit) return "";
    // Rounded up to whole MiB: one byte over the limit shows as 2049 against 2048, where rounding
    // down would show 2048 for both.
    const std::uint64_t mib = (need + (1 << 20) - 1) >> 20;
    return std::string(What) + " of " + std::to_string(Frames) + " frames of " + std::to_string(Width) + "x" +
           std::to_string(Height) + " would need " + std::to_string(mib) + " MiB, over its limit of " +
           std::to_string(kTurntableMemoryLimit >> 20) + " MiB (W x H x (" +
           std::to_string(kTurntableBytesPerPicturePixel) + " + " + std::to_string(kTurntableBytesPerFramePixel) +
           " N) bytes)";
}

std::string AnimationLimitError(int Width, int Height, int FileFrames) {
    return MemoryLimitError("an animation", Width, Height, FileFrames);
}

}  // namespace velmora
