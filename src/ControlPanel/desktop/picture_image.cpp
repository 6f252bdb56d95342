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
        // Four pixels from three 32-bit words (x86-64 is little-endian), each
        // given a fourth byte of 255; the rest of the row pixel by pixel.
        int x = 0;
        for (; x + 4 <= width; x += 4, from += 12) {
            std::uint32_t w[3];
            std::memcpy(w, from, 12);
            to[x] = 0xFF000000u | w[0];
            to[x + 1] = 0xFF000000u | w[0] >> 24 | w[1] << 8;
            to[x + 2] = 0xFF000000u | w[1] >> 16 | w[2] << 16;
            to[x + 3] = 0xFF000000u | w[2] >> 8;
        }
        for (; x < width; ++x, from += 3)
            to[x] = 0xFF000000u | std::uint32_t{from[2]} << 16 | std::uint32_t{from[1]} << 8 | from[0];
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
