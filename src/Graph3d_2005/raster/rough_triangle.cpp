#include "Graph3d_2005/raster/rough_triangle.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/raster/draw_line.h"
#include "Graph3d_2005/raster/noise.h"

namespace velmora {

namespace {

struct Box {
    std::int32_t Left, Right, Top, Bottom;
};

Box BoundingBox(TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    return {std::min({A.x, B.x, C.x}), std::max({A.x, B.x, C.x}), std::min({A.y, B.y, C.y}),
            std::max({A.y, B.y, C.y})};
}

bool IsMarker(const std::uint8_t* Row, std::int32_t x) {
    return Row[3 * x] == kEdgeMarker && Row[3 * x + 1] == kEdgeMarker &&
           Row[3 * x + 2] == kEdgeMarker;
}

#if defined(__SSE2__)
// The marker pixels among columns First..Last of Row (at most five), from the
// 16 bytes read at byte At, which hold all of them: pixel p as bit 3p - At.
std::uint32_t MarkersIn(const std::uint8_t* Row, std::int32_t At, std::int32_t First,
                        std::int32_t Last) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Row + At));
    const auto m = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(kEdgeMarker)))));
    const std::uint32_t triples = m & (m >> 1) & (m >> 2);  // bit i: bytes i, i+1, i+2 marked
    const std::uint32_t starts = 0x1249u & ((2u << (3 * (Last - First))) - 1);  // 0, 3, .. 3(n-1)
    return triples & (starts << (3 * First - At));
}
#endif

// The first marker pixel among columns From..To of Row, or -1. Where a row
// holds 16 bytes, five pixels at a time, every read kept inside the row (of
// BytesPerLine bytes), so a narrow box takes a single read.
std::int32_t FirstMarker(const std::uint8_t* Row, [[maybe_unused]] std::int32_t BytesPerLine,
                         std::int32_t From, std::int32_t To) {
#if defined(__SSE2__)
    if (BytesPerLine >= 16) {
        for (std::int32_t x = From; x <= To; x += 5) {
            const std::int32_t at = std::min(3 * x, BytesPerLine - 16);
            const std::uint32_t found = MarkersIn(Row, at, x, std::min(x + 4, To));
            if (found != 0) return (at + std::countr_zero(found)) / 3;
        }
        return -1;
    }
#endif
    for (std::int32_t x = From; x <= To; ++x)
        if (IsMarker(Row, x)) return x;
    return -1;
}

// The last marker pixel among columns From..To of Row, or -1; the mirror of
// FirstMarker.
std::int32_t LastMarker(const std::uint8_t* Row, [[maybe_unused]] std::int32_t BytesPerLine,
                        std::int32_t From, std::int32_t To) {
#if defined(__SSE2__)
    if (BytesPerLine >= 16) {
        for (std::int32_t x = To; x >= From; x -= 5) {
            const std::int32_t at = std::max(3 * x - 13, 0);  // the read ends with pixel x
            const std::uint32_t found = MarkersIn(Row, at, std::max(x - 4, From), x);
            if (found != 0) return (at + std::bit_width(found) - 1) / 3;
        }
        return -1;
    }
#endif
    for (std::int32_t x = To; x >= From; --x)
        if (IsMarker(Row, x)) return x;
    return -1;
}

// Base + offset clamped to a byte; inside 0..255 the conversion truncates.
// Truncating first and clamping the integer gives the same byte (a value in
// (-1, 0) truncates to 0 either way) without a branch. |v| stays below
// 255 + 128, well inside the int range.
[[maybe_unused]] std::uint8_t Limit(double v) {
    const std::int32_t t = static_cast<std::int32_t>(v);
    return static_cast<std::uint8_t>(t < 0 ? 0 : t > 255 ? 255 : t);
}

// A uniform offset in (-Amplitude / 2, Amplitude / 2]. Drawn even when the
// amplitude is 0, so the sequence does not depend on the roughness.
double Offset(NoiseGenerator& Noise, std::uint8_t Amplitude) {
    return (0.5 - Noise.Next()) * Amplitude;
}

// A piece of one row to paint: columns Left..Right of Row.
struct Span {
    std::uint8_t* Row;
    std::int32_t Left, Right;
};

// Spans are painted in blocks of up to this many pixels (and spans), whose
// noise is drawn ahead in one tight loop: the generator's work then stays out
// of the short per-row loops. The draws and their order are the same.
constexpr std::int32_t kBlockPixels = 512;
constexpr int kBlockSpans = 256;

// A pixel's bytes: blue, green, red, and a spare fourth.
struct PixelBytes {
    std::uint8_t Bytes[4];
};

// The channels of a pixel plus their offsets, each clamped by Limit.
class PixelMaker {
public:
    PixelMaker(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
#if defined(__SSE2__)
        : blueGreen_(_mm_set_pd(Green, Blue)), red_(_mm_set1_pd(Red))
#else
        : red_(Red), green_(Green), blue_(Blue)
#endif
    {
    }

    PixelBytes Make(double RedOffset, double GreenOffset, double BlueOffset) const {
        PixelBytes p;
#if defined(__SSE2__)
        // Two channels per instruction: the truncating conversion, then packing
        // with saturation, which clamps to 0..255 as Limit does.
        const __m128i bgr = _mm_unpacklo_epi64(
            _mm_cvttpd_epi32(_mm_add_pd(blueGreen_, _mm_set_pd(GreenOffset, BlueOffset))),
            _mm_cvttpd_epi32(_mm_add_pd(red_, _mm_set1_pd(RedOffset))));
        const __m128i words = _mm_packs_epi32(bgr, bgr);
        const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(p.Bytes, &bytes, 4);  // little-endian: blue first
#else
        p.Bytes[0] = Limit(blue_ + BlueOffset);
        p.Bytes[1] = Limit(green_ + GreenOffset);
        p.Bytes[2] = Limit(red_ + RedOffset);
        p.Bytes[3] = 0;
#endif
        return p;
    }

private:
#if defined(__SSE2__)
    __m128d blueGreen_, red_;
#else
    double red_, green_, blue_;
#endif
};

// Paints the spans, each left to right, in order. Without dispersion one
// offset moves all three channels of a pixel together (brightness only); with
// it, each channel gets its own, drawn in the order red, green, blue.
void PaintSpans(const Span* Spans, int Count, std::int32_t Pixels, std::uint8_t Red,
                std::uint8_t Green, std::uint8_t Blue, std::uint8_t Amplitude, bool Dispersion) {
    double offsets[3 * kBlockPixels];
    const std::int32_t draws = Dispersion ? 3 * Pixels : Pixels;
    // A local copy of the generator, written back at once: the pixel stores
    // could alias it, which would pin its state to memory.
    NoiseGenerator noise = Noise();
    for (std::int32_t i = 0; i < draws; ++i) offsets[i] = Offset(noise, Amplitude);
    Noise() = noise;

    const PixelMaker maker(Red, Green, Blue);
    const double* o = offsets;
    for (int k = 0; k < Count; ++k) {
        const Span& span = Spans[k];
        std::uint8_t* pixel = span.Row + 3 * static_cast<std::ptrdiff_t>(span.Left);
        std::uint8_t* const last = span.Row + 3 * static_cast<std::ptrdiff_t>(span.Right);
        for (;;) {
            const PixelBytes p = Dispersion ? maker.Make(o[0], o[1], o[2]) : maker.Make(*o, *o, *o);
            o += Dispersion ? 3 : 1;
            if (pixel == last) {
                std::memcpy(pixel, p.Bytes, 3);
                break;
            }
            // Four bytes in one store; the fourth is the next pixel's, which
            // is written next.
            std::memcpy(pixel, p.Bytes, 4);
            pixel += 3;
        }
    }
}

}  // namespace

void FillRoughTriangle(TDraw3D& View, TPixelPoint A, TPixelPoint B, TPixelPoint C, std::uint8_t Red,
                       std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                       std::uint8_t Dispersion) {
    const std::uint8_t amplitude = Amplitude(Roughness);
    TPicture& picture = View.Picture;
    const Box box = BoundingBox(A, B, C);
    // No clipping: a triangle not wholly inside is dropped, edges and all.
    if (box.Left < 0 || box.Right >= picture.Width() || box.Top < 0 ||
        box.Bottom >= picture.Height())
        return;

    // The edges in the marker colour tell each row where the triangle starts
    // and ends; every row of the box holds at least one edge pixel.
    DrawLine(View, A, B, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, B, C, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, A, C, kEdgeMarker, kEdgeMarker, kEdgeMarker);

    // Each row is painted from its first marker to its last, whatever made
    // them markers, top to bottom. A row's painting touches no other row, so
    // the rows of a block can all be scanned before it is painted.
    Span spans[kBlockSpans];
    int count = 0;
    std::int32_t pixels = 0;
    auto paint = [&] {
        PaintSpans(spans, count, pixels, Red, Green, Blue, amplitude, Dispersion != 0);
        count = 0;
        pixels = 0;
    };
    for (std::int32_t y = box.Top; y <= box.Bottom; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        std::int32_t left = FirstMarker(row, picture.BytesPerLine(), box.Left, box.Right);
        if (left < 0) continue;
        const std::int32_t right = LastMarker(row, picture.BytesPerLine(), left, box.Right);
        while (left <= right) {  // a row longer than a block goes in pieces
            if (pixels == kBlockPixels || count == kBlockSpans) paint();
            const std::int32_t last = std::min(right, left + (kBlockPixels - pixels) - 1);
            spans[count++] = {row, left, last};
            pixels += last - left + 1;
            left = last + 1;
        }
    }
    if (count > 0) paint();
}

void DrawTriangle(TDraw3D& View, TVector A, TVector B, TVector C, std::uint8_t Red,
                  std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                  std::uint8_t Dispersion) {
    // Central projection is the only kind the camera sets up (Projection = 2).
    ProjectCentral(View, A, A);
    ProjectCentral(View, B, B);
    ProjectCentral(View, C, C);
    TScreenPoint a, b, c;
    PlaneToScreen(View, A, a);
    PlaneToScreen(View, B, b);
    PlaneToScreen(View, C, c);
    const TPixelPoint pa{ToColumn(View, a.u), ToRow(View, a.v)};
    const TPixelPoint pb{ToColumn(View, b.u), ToRow(View, b.v)};
    const TPixelPoint pc{ToColumn(View, c.u), ToRow(View, c.v)};
    FillRoughTriangle(View, pa, pb, pc, Red, Green, Blue, Roughness, Dispersion);
}

}  // namespace velmora
