// The page's own PNG writer: what libpng reads back is the picture.

#include "png_encoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

// RGB rows as libpng decodes Png.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& Png, int& Width, int& Height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // A failure here or in the finishing call returns no pixels and leaves Width and Height unset,
    // so a caller must start them at values its own checks refuse, such as 0.
    if (!png_image_begin_read_from_memory(&image, Png.data(), Png.size())) return {};
    // The format must be set between the two calls: PNG_IMAGE_SIZE and the finishing read both go
    // by it. The row stride of 0 asks for rows without padding, which lets callers index pixel p
    // at 3 * p.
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
        // With a filter byte before each row, 500x500 comes to 500 * 1501 = 750500 bytes, while a
        // stored deflate block holds at most 65535. 21845x1 comes to 65536.
        int Width, Height;
    } sizes[] = {{1, 1}, {500, 500}, {3, 7}, {21845, 1}, {100, 219}};
    for (const auto size : sizes) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.Width) * size.Height * 4);
        std::uint32_t seed = 20;
        // A fixed seed makes a failure repeatable. The top byte is taken because the low bits of
        // such a generator repeat quickly: seed 20 becomes 595480765, whose top byte is 35. Alpha
        // is filled too, so an encoder that blended it into the colours would fail.
        for (auto& byte : rgba) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        int width = 0, height = 0;
        const std::vector<std::uint8_t> rgb = Decode(EncodeStoredPng(rgba.data(), size.Width, size.Height), width, height);
        // These also catch a failed decode, whose empty result would let the pixel loop pass
        // without comparing anything.
        ASSERT_EQ(width, size.Width);
        ASSERT_EQ(height, size.Height);
        for (std::size_t p = 0; p < rgb.size() / 3; ++p)
            ASSERT_TRUE(rgb[3 * p] == rgba[4 * p] && rgb[3 * p + 1] == rgba[4 * p + 1] && rgb[3 * p + 2] == rgba[4 * p + 2])
                << size.Width << "x" << size.Height << " pixel " << p;
    }
}

// Reads four bytes, highest first, as PNG stores its integers: 0, 0, 3, 232 gives 1000. The first
// byte is widened before the shift because 24 places could overflow a signed int.
std::uint32_t U32(const std::uint8_t* P) {
    return (std::uint32_t{P[0]} << 24) | (std::uint32_t{P[1]} << 16) | (std::uint32_t{P[2]} << 8) | P[3];
}

std::vector<std::uint8_t> Compressed(const std::vector<std::uint8_t>& Raw) {
    // compress2 takes the buffer's capacity in size and leaves the stream's length there, so the
    // worst-case buffer is cut down afterwards.
    uLongf size = compressBound(Raw.size());
    std::vector<std::uint8_t> z(size);
    EXPECT_EQ(compress2(z.data(), &size, Raw.data(), Raw.size(), 6), Z_OK);
    z.resize(size);
    return z;
}

// An animation of three different frames, read chunk by chunk: what a
// plain PNG reader shows is frame 0, and every frame's data inflates to
// its rows, in order, with the sequence numbers and CRCs a player checks.
TEST(AnimatedPng, ChunksHoldEveryFrameInOrder) {
    const int width = 7, height = 5, frames = 3, delayMs = 40;
    std::vector<std::vector<std::uint8_t>> rgba(frames, std::vector<std::uint8_t>(width * height * 4));
    std::uint32_t seed = 7;
    for (auto& frame : rgba)
        for (auto& byte : frame) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    std::vector<std::uint8_t> png = ApngStart(width, height, frames);
    for (int f = 0; f < frames; ++f) {
        const std::vector<std::uint8_t> part =
            ApngFrame(f, width, height, delayMs, Compressed(PngRows(rgba[f].data(), width, height)));
        png.insert(png.end(), part.begin(), part.end());
    }
    const std::vector<std::uint8_t> end = ApngEnd();
    png.insert(png.end(), end.begin(), end.end());

    int w = 0, h = 0;
    const std::vector<std::uint8_t> first = Decode(png, w, h);
    ASSERT_EQ(first.size(), std::size_t(width * height * 3));
    // Maps an RGB byte to its RGBA place: byte 7 is pixel 2, channel 1, found at 2 * 4 + 1 = 9.
    for (std::size_t p = 0; p < first.size(); ++p)
        ASSERT_EQ(first[p], rgba[0][p / 3 * 4 + p % 3]) << "frame 0 as a plain PNG, byte " << p;

    std::vector<std::string> kinds;
    std::vector<std::uint32_t> sequence;
    std::vector<std::vector<std::uint8_t>> data;
    // Starts after the 8-byte signature. A chunk is length, kind, data and CRC, so it takes 12
    // bytes beyond its data.
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t length = U32(&png[at]);
        ASSERT_LE(at + 12 + length, png.size());
        const std::string kind(png.begin() + at + 4, png.begin() + at + 8);
        // The CRC covers the kind and the data but not the length field.
        ASSERT_EQ(crc32(0, &png[at + 4], length + 4), U32(&png[at + 8 + length])) << kind;
        const std::uint8_t* body = &png[at + 8];
        kinds.push_back(kind);
        if (kind == "acTL") {
            EXPECT_EQ(U32(body), std::uint32_t(frames));
            EXPECT_EQ(U32(body + 4), 0u);  // for ever
        } else if (kind == "fcTL") {
            ASSERT_EQ(length, 26u);
            sequence.push_back(U32(body));
            EXPECT_EQ(U32(body + 4), std::uint32_t(width));
            EXPECT_EQ(U32(body + 8), std::uint32_t(height));
            // The delay is a fraction of a second, here 40/1000.
            EXPECT_EQ((body[20] << 8) | body[21], delayMs);
            EXPECT_EQ((body[22] << 8) | body[23], 1000);
            EXPECT_EQ(body[24] + body[25], 0);  // replace, keep nothing
        } else if (kind == "IDAT") {
            data.emplace_back(body, body + length);
        } else if (kind == "fdAT") {
            // fdAT puts a sequence number before its share of the zlib stream; IDAT has none.
            // Dropping those four bytes lets both kinds inflate alike below.
            sequence.push_back(U32(body));
            data.emplace_back(body + 4, body + length);
        }
        at += 12 + length;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "fcTL", "fdAT", "IEND"}));
    // fcTL and fdAT share one count: frame 0 uses 0 for its fcTL, frame 1 uses 1 and 2, frame 2
    // uses 3 and 4.
    EXPECT_EQ(sequence, (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
    ASSERT_EQ(data.size(), std::size_t(frames));
    for (int f = 0; f < frames; ++f) {
        const std::vector<std::uint8_t> rows = PngRows(rgba[f].data(), width, height);
        std::vector<std::uint8_t> inflated(rows.size());
        uLongf size = inflated.size();
        ASSERT_EQ(uncompress(inflated.data(), &size, data[f].data(), data[f].size()), Z_OK);
        EXPECT_EQ(inflated, rows) << "frame " << f;
    }
}

// The rows PNG compresses: a filter byte, then RGB without alpha.
TEST(AnimatedPng, RowsAreFilterByteAndRgb) {
    // The alpha value 99 matches no colour, so a leaked alpha byte would show. Two rows of 1 + 2 *
    // 3 bytes make 14.
    const std::uint8_t rgba[] = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99};
    EXPECT_EQ(PngRows(rgba, 2, 2), (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
}  // namespace velmora
