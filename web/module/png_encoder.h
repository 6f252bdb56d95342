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

// The rows as a PNG holds them before compression: each a filter byte 0
// (none), then red, green and blue of every pixel.
std::vector<std::uint8_t> PngRows(const std::uint8_t* Rgba, int Width, int Height);

// An animated PNG, written in three parts so that each frame's rows can be
// compressed elsewhere (the browser's deflate) as they come:
//   ApngStart   the signature, IHDR (8-bit RGB) and acTL: Frames frames,
//               played for ever;
//   ApngFrame   frame F's (from 0) fcTL, then its zlib stream Zlib as IDAT
//               for frame 0 (what a reader of plain PNG shows) or as fdAT;
//               the whole frame, replacing the last (no blending, no
//               disposal), shown DelayMs milliseconds (at most 65535);
//   ApngEnd     IEND.
// Sequence numbers count fcTL and fdAT chunks from 0 in file order.
std::vector<std::uint8_t> ApngStart(int Width, int Height, int Frames);
std::vector<std::uint8_t> ApngFrame(int F, int Width, int Height, int DelayMs, const std::vector<std::uint8_t>& Zlib);
std::vector<std::uint8_t> ApngEnd();

}  // namespace velmora
