#pragma once
// A PNG of a picture, written without a compression library: 8-bit RGB,
// no filter, the image data in stored (uncompressed) deflate blocks, with
// the CRC-32 of every chunk and the Adler-32 of the zlib stream. A 500 x 500
// picture gives a file of about 750 KB; its pixels are exactly the picture's.

#include <cstdint>
#include <vector>

namespace velmora {

// Rgba holds Width x Height pixels, four bytes each (red, green, blue, and
// an alpha that is not written), row after row with no padding. Width and
// Height must be at least 1.
std::vector<std::uint8_t> EncodeStoredPng(const std::uint8_t* Rgba, int Width, int Height);

}  // namespace velmora
