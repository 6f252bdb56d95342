#include "Graph3d_2005/view/draw3d.h"

#include <algorithm>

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
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < picture.Width(); ++x) {
            row[3 * x] = B;
            row[3 * x + 1] = G;
            row[3 * x + 2] = R;
        }
    }
}

}  // namespace velmora
