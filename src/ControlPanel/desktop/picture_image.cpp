#include "ControlPanel/desktop/picture_image.h"

#include <cstdint>
#include <cstring>

#include "Graph3d_2005/fast_paths.h"

#if VELMORA_SIMD
#include <immintrin.h>
#endif

namespace velmora {
namespace {

using RowCopy = void (*)(const std::uint8_t* From, std::uint32_t* To, int Width);

// Four pixels from three 32-bit words (x86-64 is little-endian), each given a
// fourth byte of 255; the rest of the row pixel by pixel.
void CopyRowByWords(const std::uint8_t* From, std::uint32_t* To, int Width) {
    int x = 0;
    for (; x + 4 <= Width; x += 4, From += 12) {
        std::uint32_t w[3];
        std::memcpy(w, From, 12);
        To[x] = 0xFF000000u | w[0];
        To[x + 1] = 0xFF000000u | w[0] >> 24 | w[1] << 8;
        To[x + 2] = 0xFF000000u | w[1] >> 16 | w[2] << 16;
        To[x + 3] = 0xFF000000u | w[2] >> 8;
    }
    for (; x < Width; ++x, From += 3)
        To[x] = 0xFF000000u | std::uint32_t{From[2]} << 16 | std::uint32_t{From[1]} << 8 | From[0];
}

#if VELMORA_SIMD
// Sixteen pixels from three 16-byte reads (exactly their 48 bytes, never
// beyond the row), each group of four spread to 32 bits by one byte shuffle.
[[gnu::target("ssse3")]] void CopyRowShuffled(const std::uint8_t* From, std::uint32_t* To, int Width) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 16 <= Width; x += 16, From += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From + 32));
        auto* to = reinterpret_cast<__m128i*>(To + x);
        _mm_storeu_si128(to, _mm_or_si128(_mm_shuffle_epi8(a, spread), opaque));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spread), opaque));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spread), opaque));
        _mm_storeu_si128(to + 3, _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(c, 4), spread), opaque));
    }
    CopyRowByWords(From, To + x, Width - x);
}
#endif

// The shuffle where the processor has SSSE3 (seen once), the word copy
// elsewhere or with the switch off.
RowCopy ChosenRowCopy() {
#if VELMORA_SIMD
    if (fast::kShuffledImageCopy && __builtin_cpu_supports("ssse3")) return CopyRowShuffled;
#endif
    return CopyRowByWords;
}

void CopyWith(RowCopy Copy, const TPicture& Picture, QImage& Image) {
    const int width = Picture.Width(), height = Picture.Height();
    if (Image.width() != width || Image.height() != height || Image.format() != QImage::Format_RGB32)
        Image = QImage(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        Copy(Picture.ScanLine(y), reinterpret_cast<std::uint32_t*>(Image.scanLine(y)), width);
}

}  // namespace

void CopyToImage(const TPicture& Picture, QImage& Image) {
    static const RowCopy copy = ChosenRowCopy();
    CopyWith(copy, Picture, Image);
}

void CopyToImagePlain(const TPicture& Picture, QImage& Image) { CopyWith(CopyRowByWords, Picture, Image); }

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
