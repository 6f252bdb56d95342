#include "ControlPanel/desktop/picture_image.h"

#include <cstdint>
#include <cstring>

namespace velmora {

void CopyToImage(const TPicture& Picture, QImage& Image) {
    const int width = Picture.Width(), height = Picture.Height();
    if (Image.width() != width || Image.height() != height || Image.format() != QImage::Format_RGB32)
        Image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = Picture.ScanLine(y);
        auto* to = reinterpret_cast<std::uint32_t*>(Image.scanLine(y));
        // Four bytes read for each pixel, the fourth replaced (x86-64 is
        // little-endian); the last pixel of a row, whose fourth byte may lie
        // past the picture, on its own.
        for (int x = 0; x + 1 < width; ++x) {
            std::uint32_t bytes;
            std::memcpy(&bytes, from + 3 * x, 4);
            to[x] = 0xFF000000u | bytes;
        }
        if (width > 0) {
            const std::uint8_t* last = from + 3 * (width - 1);
            to[width - 1] = 0xFF000000u | std::uint32_t{last[2]} << 16 | std::uint32_t{last[1]} << 8 | last[0];
        }
    }
}

TPicture PictureOf(const QImage& Image) {
    TPicture picture;
    picture.Reset(Image.width(), Image.height());
    for (int y = 0; y < Image.height(); ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(Image.constScanLine(y));
        std::uint8_t* to = picture.ScanLine(y);
        for (int x = 0; x < Image.width(); ++x) {
            to[3 * x] = static_cast<std::uint8_t>(from[x]);
            to[3 * x + 1] = static_cast<std::uint8_t>(from[x] >> 8);
            to[3 * x + 2] = static_cast<std::uint8_t>(from[x] >> 16);
        }
    }
    return picture;
}

}  // namespace velmora
