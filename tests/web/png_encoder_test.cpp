// The page's own PNG writer: what libpng reads back is the picture.

#include "png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace velmora {
namespace {

// RGB rows as libpng decodes Png.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& Png, int& Width, int& Height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, Png.data(), Png.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    Width = static_cast<int>(image.width);
    Height = static_cast<int>(image.height);
    return rgb;
}

TEST(StoredPng, DecodesToThePicturesPixels) {
    // Sizes whose data fills stored blocks exactly, spans several, or is tiny.
    const struct {
        int Width, Height;
    } sizes[] = {{1, 1}, {500, 500}, {3, 7}, {21845, 1}, {100, 219}};
    for (const auto size : sizes) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.Width) * size.Height * 4);
        std::uint32_t seed = 20;
        for (auto& byte : rgba) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgb = Decode(EncodeStoredPng(rgba.data(), size.Width, size.Height), width, height);
        ASSERT_EQ(width, size.Width);
        ASSERT_EQ(height, size.Height);
        for (std::size_t p = 0; p < rgb.size() / 3; ++p)
            ASSERT_TRUE(rgb[3 * p] == rgba[4 * p] && rgb[3 * p + 1] == rgba[4 * p + 1] && rgb[3 * p + 2] == rgba[4 * p + 2])
                << size.Width << "x" << size.Height << " pixel " << p;
    }
}

}  // namespace
}  // namespace velmora
