#include "Graph3d_2005/view/draw3d.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace velmora {

void TPicture::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    stride_ = (width_ * 3 + 3) & ~3;
    bytes_.assign(static_cast<std::size_t>(stride_) * height_, 0xFF);
}

void SetCanvasSize(TDraw3D& View, int Width, int Height) { View.Picture.Reset(Width, Height); }

void ClearCanvas(TDraw3D& View, std::uint8_t R, std::uint8_t G, std::uint8_t B) {
    TPicture& picture = View.Picture;
    if (picture.Height() == 0) return;
    // The first row pixel by pixel, then the others as copies of its pixel
    // bytes (a row's padding is left alone).
    std::uint8_t* first = picture.ScanLine(0);
    for (int x = 0; x < picture.Width(); ++x) {
        first[3 * x] = B;
        first[3 * x + 1] = G;
        first[3 * x + 2] = R;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(picture.Width());
    for (int y = 1; y < picture.Height(); ++y) std::memcpy(picture.ScanLine(y), first, rowBytes);
}

}  // namespace velmora
