#pragma once
// A 24-bit picture: each pixel is three bytes in the order blue, green, red,
// each row starting on a 4-byte boundary, reached through its row pointer.

#include <cstdint>
#include <vector>

namespace velmora {

class TPicture {
public:
    // A new picture of width x height pixels, all white. Sizes below 0 count as 0.
    void Reset(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerLine() const { return stride_; }

    // First byte of row y; pixel x is bytes 3x, 3x + 1, 3x + 2 (blue, green,
    // red). y must lie in 0 .. Height() - 1.
    std::uint8_t* ScanLine(int y) { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* ScanLine(int y) const {
        return bytes_.data() + static_cast<std::size_t>(y) * stride_;
    }
    const std::uint8_t* Bits() const { return bytes_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace velmora
