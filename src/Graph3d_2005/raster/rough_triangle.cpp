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

// Pairwise, which the compiler turns into conditional moves: which corner is
// the extreme one is a coin toss from triangle to triangle.
Box BoundingBox(TPixelPoint A, TPixelPoint B, TPixelPoint C) {
    return {std::min(std::min(A.x, B.x), C.x), std::max(std::max(A.x, B.x), C.x),
            std::min(std::min(A.y, B.y), C.y), std::max(std::max(A.y, B.y), C.y)};
}

bool IsMarker(const std::uint8_t* Row, std::int32_t x) {
    return Row[3 * x] == kEdgeMarker && Row[3 * x + 1] == kEdgeMarker &&
           Row[3 * x + 2] == kEdgeMarker;
}

#if defined(__SSE2__)
// Pixels per marker read: 21 pixels are 63 bytes, inside one 64-byte read.
constexpr std::int32_t kReadPixels = 21;

// Bit i: bytes i, i + 1 and i + 2 of the 64 read at At are all 254.
std::uint64_t MarkerBytes(const std::uint8_t* At) {
    const __m128i marker = _mm_set1_epi8(static_cast<char>(kEdgeMarker));
    std::uint64_t m = 0;  // bit i: byte i is 254
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + 16 * k));
        const auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, marker)));
        m |= std::uint64_t{bits} << (16 * k);
    }
    return m & (m >> 1) & (m >> 2);
}

// Bits 3p - At for the columns p = First..Last (at most kReadPixels of them)
// of a read at byte At that holds them all.
std::uint64_t PixelStarts(std::int32_t At, std::int32_t First, std::int32_t Last) {
    constexpr std::uint64_t kStarts = 0x1249249249249249ull;  // bits 0, 3, .., 57, 60
    return (kStarts >> (3 * (kReadPixels - 1 - (Last - First)))) << (3 * First - At);
}

// The marker pixels among columns First..Last of Row (at most kReadPixels),
// from the 64 bytes read at byte At, which hold all of them: pixel p as bit
// 3p - At.
std::uint64_t MarkersIn(const std::uint8_t* Row, std::int32_t At, std::int32_t First,
                        std::int32_t Last) {
    return MarkerBytes(Row + At) & PixelStarts(At, First, Last);
}
#endif

// The first marker pixel among columns From..To of Row, or -1. Where a row
// holds 64 bytes, 21 pixels at a time, every read kept inside the row (of
// BytesPerLine bytes), so a box of up to 21 columns takes a single read and
// no unpredictable branch.
std::int32_t FirstMarker(const std::uint8_t* Row, [[maybe_unused]] std::int32_t BytesPerLine,
                         std::int32_t From, std::int32_t To) {
#if defined(__SSE2__)
    if (BytesPerLine >= 64) {
        for (std::int32_t x = From; x <= To; x += kReadPixels) {
            const std::int32_t at = std::min(3 * x, BytesPerLine - 64);
            const std::uint64_t found = MarkersIn(Row, at, x, std::min(x + kReadPixels - 1, To));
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
    if (BytesPerLine >= 64) {
        for (std::int32_t x = To; x >= From; x -= kReadPixels) {
            const std::int32_t at = std::max(3 * x - 61, 0);  // the read ends with pixel x
            const std::uint64_t found = MarkersIn(Row, at, std::max(x - kReadPixels + 1, From), x);
            if (found != 0) return (at + std::bit_width(found) - 1) / 3;
        }
        return -1;
    }
#endif
    for (std::int32_t x = To; x >= From; --x)
        if (IsMarker(Row, x)) return x;
    return -1;
}

// The first and last marker pixels of a row.
struct RowEnds {
    std::int32_t Left, Right;
};

// The ends of the rows of one bounding box, columns From..To: the first and
// last marker pixels of a row, Left -1 when there is none. Every row of a box
// is searched over the same columns, so what a search needs besides the row
// is worked out once, and a box of up to 21 columns takes one read per row,
// one of up to 42 two.
class RowSearch {
public:
    RowSearch([[maybe_unused]] std::int32_t BytesPerLine, std::int32_t From, std::int32_t To)
        : bytesPerLine_(BytesPerLine), from_(From), to_(To) {
#if defined(__SSE2__)
        if (BytesPerLine < 64 || To - From >= 2 * kReadPixels) return;
        // Read k holds columns From + 21k .. at most From + 21k + 20.
        for (std::int32_t first = From; first <= To && reads_ < 2; first += kReadPixels) {
            const std::int32_t last = std::min(first + kReadPixels - 1, To);
            at_[reads_] = std::min(3 * first, BytesPerLine - 64);
            starts_[reads_] = PixelStarts(at_[reads_], first, last);
            ++reads_;
        }
#endif
    }

    RowEnds Find(const std::uint8_t* Row) const {
#if defined(__SSE2__)
        if (reads_ == 1) {
            const std::uint64_t found = MarkerBytes(Row + at_[0]) & starts_[0];
            if (found == 0) return {-1, -1};
            return {First(at_[0], found), Last(at_[0], found)};
        }
        if (reads_ == 2) {
            const std::uint64_t left = MarkerBytes(Row + at_[0]) & starts_[0];
            const std::uint64_t right = MarkerBytes(Row + at_[1]) & starts_[1];
            if ((left | right) == 0) return {-1, -1};
            return {left != 0 ? First(at_[0], left) : First(at_[1], right),
                    right != 0 ? Last(at_[1], right) : Last(at_[0], left)};
        }
#endif
        const std::int32_t left = FirstMarker(Row, bytesPerLine_, from_, to_);
        if (left < 0) return {-1, -1};
        return {left, LastMarker(Row, bytesPerLine_, left, to_)};
    }

private:
#if defined(__SSE2__)
    // The column of the lowest and of the highest pixel found in a read at
    // byte At. Unsigned, so each division by 3 is a multiplication.
    static std::int32_t First(std::int32_t At, std::uint64_t Found) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(At + std::countr_zero(Found)) / 3);
    }
    static std::int32_t Last(std::int32_t At, std::uint64_t Found) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(At + std::bit_width(Found) - 1) / 3);
    }

    std::int32_t reads_ = 0;        // 0: the box is searched a run of pixels at a time
    std::int32_t at_[2] = {};       // the byte each read starts at
    std::uint64_t starts_[2] = {};  // bit 3p - at_ for each column p of the read
#endif
    std::int32_t bytesPerLine_, from_, to_;
};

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

// The channels of a pixel plus their offsets, each clamped by Limit, as the
// pixel's bytes blue, green, red in the low three bytes (little-endian).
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

    std::uint32_t Make(double RedOffset, double GreenOffset, double BlueOffset) const {
#if defined(__SSE2__)
        // Two channels per instruction: the truncating conversion, then packing
        // with saturation, which clamps to 0..255 as Limit does.
        const __m128i bgr = _mm_unpacklo_epi64(
            _mm_cvttpd_epi32(_mm_add_pd(blueGreen_, _mm_set_pd(GreenOffset, BlueOffset))),
            _mm_cvttpd_epi32(_mm_add_sd(red_, _mm_set_sd(RedOffset))));
        const __m128i words = _mm_packs_epi32(bgr, bgr);
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
        return std::uint32_t{Limit(blue_ + BlueOffset)} |
               std::uint32_t{Limit(green_ + GreenOffset)} << 8 |
               std::uint32_t{Limit(red_ + RedOffset)} << 16;
#endif
    }

private:
#if defined(__SSE2__)
    __m128d blueGreen_, red_;
#else
    double red_, green_, blue_;
#endif
};

// Paints columns Left..Right of Row, left to right. Without dispersion one
// offset moves all three channels of a pixel together (brightness only); with
// it, each channel gets its own, drawn in the order red, green, blue. A
// template parameter, so the per-pixel loop carries no test of it.
template <bool Dispersion>
void PaintRow(std::uint8_t* Row, std::int32_t Left, std::int32_t Right, const PixelMaker& Maker,
              NoiseGenerator& Noise, std::uint8_t Amplitude) {
    std::uint8_t* pixel = Row + 3 * static_cast<std::ptrdiff_t>(Left);
    std::uint8_t* const last = Row + 3 * static_cast<std::ptrdiff_t>(Right);
    for (;;) {
        const double red = Offset(Noise, Amplitude);
        const double green = Dispersion ? Offset(Noise, Amplitude) : red;
        const double blue = Dispersion ? Offset(Noise, Amplitude) : red;
        const std::uint32_t bytes = Maker.Make(red, green, blue);
        if (pixel == last) {
            // Three bytes from the register (a memcpy of 3 would go through
            // the stack on every pixel).
            const auto low = static_cast<std::uint16_t>(bytes);
            std::memcpy(pixel, &low, 2);
            pixel[2] = static_cast<std::uint8_t>(bytes >> 16);
            return;
        }
        // Four bytes in one store; the fourth is the next pixel's, which is
        // written next.
        std::memcpy(pixel, &bytes, 4);
        pixel += 3;
    }
}

// Each row of the box painted from its first marker to its last, whatever
// made them markers, top to bottom.
template <bool Dispersion>
void PaintRows(TPicture& Picture, const Box& Bounds, std::uint8_t Red, std::uint8_t Green,
               std::uint8_t Blue, NoiseGenerator& Noise, std::uint8_t Amplitude) {
    const PixelMaker maker(Red, Green, Blue);
    const RowSearch search(Picture.BytesPerLine(), Bounds.Left, Bounds.Right);
    for (std::int32_t y = Bounds.Top; y <= Bounds.Bottom; ++y) {
        std::uint8_t* row = Picture.ScanLine(y);
        const RowEnds ends = search.Find(row);
        if (ends.Left < 0) continue;
        PaintRow<Dispersion>(row, ends.Left, ends.Right, maker, Noise, Amplitude);
    }
}

#if defined(__SSE2__)
// Without dispersion, the bytes of two pixels at once: their six channel sums
// in three packed additions, then the truncating conversion and the
// saturating packs of PixelMaker::Make, so each byte is the same.
class PairMaker {
public:
    PairMaker(std::uint8_t Red, std::uint8_t Green, std::uint8_t Blue)
        : blueGreen_(_mm_set_pd(Green, Blue)),
          redBlue_(_mm_set_pd(Blue, Red)),
          greenRed_(_mm_set_pd(Red, Green)) {}

    // Offsets: the first pixel's offset in the low lane, the second's in the
    // high one. The six bytes blue, green, red, blue, green, red come first.
    __m128i Make(__m128d Offsets) const {
        const __m128d first = _mm_unpacklo_pd(Offsets, Offsets);
        const __m128d second = _mm_unpackhi_pd(Offsets, Offsets);
        const __m128i blueGreen = _mm_cvttpd_epi32(_mm_add_pd(blueGreen_, first));
        const __m128i redBlue = _mm_cvttpd_epi32(_mm_add_pd(redBlue_, Offsets));
        const __m128i greenRed = _mm_cvttpd_epi32(_mm_add_pd(greenRed_, second));
        const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(blueGreen, redBlue), greenRed);
        return _mm_packus_epi16(words, words);
    }

private:
    __m128d blueGreen_, redBlue_, greenRed_;
};

// The pixels of one or more rows, left to right and top to bottom, as byte
// offsets from the first row's start, so that rows of a few pixels each are
// painted by one loop over all of them: a row's length then decides nothing
// but where its offsets end.
class PixelList {
public:
    static constexpr std::int32_t kCapacity = 1024;
    // How far below the first row a row may start, so that every offset
    // (this plus three times a column) fits in 32 bits.
    static constexpr std::ptrdiff_t kSpan = std::ptrdiff_t{1} << 30;

    std::int32_t Count() const { return count_; }
    std::int32_t Room() const { return kCapacity - count_; }
    std::uint8_t* Base() const { return base_; }
    std::uint32_t operator[](std::int32_t k) const { return offsets_[k]; }

    // Adds columns Left..Right of Row, no more than Room() of them. Rows come
    // top to bottom, each no more than kSpan below the first.
    void Add(std::uint8_t* Row, std::int32_t Left, std::int32_t Right) {
        if (count_ == 0) base_ = Row;
        const auto first =
            static_cast<std::uint32_t>(Row - base_) + 3u * static_cast<std::uint32_t>(Left);
        const std::int32_t pixels = Right - Left + 1;
        // Eight offsets at a time whatever the row holds; the next row's
        // overwrite the extra ones.
        __m128i next = _mm_add_epi32(_mm_set1_epi32(static_cast<std::int32_t>(first)),
                                     _mm_set_epi32(9, 6, 3, 0));
        const __m128i step = _mm_set1_epi32(12);
        std::uint32_t* to = offsets_ + count_;
        for (std::int32_t k = 0; k < pixels; k += 8, to += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), next);
            next = _mm_add_epi32(next, step);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), next);
            next = _mm_add_epi32(next, step);
        }
        count_ += pixels;
    }

    void Clear() { count_ = 0; }

private:
    std::uint8_t* base_ = nullptr;
    std::int32_t count_ = 0;
    std::uint32_t offsets_[kCapacity + 8];
};

// The pixels of List painted as PaintRow<false> would paint them one by one:
// the same draws in the same order, the same bytes, two pixels per step.
// Returns the generator as it leaves it: a copy of its own, so that the pixel
// stores (which could alias anything) do not pin its state to memory.
NoiseGenerator PaintList(const PixelList& List, const PairMaker& Pairs, NoiseGenerator Noise,
                         std::uint8_t Amplitude) {
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d amplitude = _mm_set1_pd(Amplitude);
    std::uint8_t* const base = List.Base();
    const auto put = [](std::uint8_t* Pixel, std::uint64_t Bytes) {
        const auto blueGreen = static_cast<std::uint16_t>(Bytes);
        std::memcpy(Pixel, &blueGreen, 2);
        Pixel[2] = static_cast<std::uint8_t>(Bytes >> 16);
    };
    const auto pair = [&](double First, double Second) {
        const __m128d offsets =
            _mm_mul_pd(_mm_sub_pd(half, _mm_set_pd(Second, First)), amplitude);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(Pairs.Make(offsets)));
    };
    const std::int32_t count = List.Count();
    std::int32_t k = 0;
    for (; count - k > 2; k += 2) {
        const double first = Noise.Next();
        const double second = Noise.Next();
        const std::uint64_t bytes = pair(first, second);
        put(base + List[k], bytes);
        put(base + List[k + 1], bytes >> 24);
    }
    // One or two pixels left: both worked out from the next two numbers, but
    // only as many numbers drawn as pixels painted. Without a second pixel,
    // its bytes go to a scratch place instead.
    const std::uint64_t bytes = pair(Noise.Ahead(1), Noise.Ahead(2));
    Noise.Skip(static_cast<std::uint64_t>(count - k));
    std::uint8_t scratch[3];
    put(base + List[k], bytes);
    put(count - k == 2 ? base + List[k + 1] : scratch, bytes >> 24);
    return Noise;
}

// PaintRows<false>, the rows' pixels gathered into lists and each list
// painted in one go.
template <>
void PaintRows<false>(TPicture& Picture, const Box& Bounds, std::uint8_t Red, std::uint8_t Green,
                      std::uint8_t Blue, NoiseGenerator& Noise, std::uint8_t Amplitude) {
    const PairMaker pairs(Red, Green, Blue);
    const RowSearch search(Picture.BytesPerLine(), Bounds.Left, Bounds.Right);
    PixelList list;
    for (std::int32_t y = Bounds.Top; y <= Bounds.Bottom; ++y) {
        std::uint8_t* row = Picture.ScanLine(y);
        const RowEnds ends = search.Find(row);
        if (ends.Left < 0) continue;
        if (ends.Right - ends.Left < list.Room() &&
            (list.Count() == 0 || row - list.Base() <= PixelList::kSpan)) [[likely]] {
            list.Add(row, ends.Left, ends.Right);
            continue;
        }
        // The list so far is painted first; a row longer than a whole list
        // goes on in the next one.
        for (std::int32_t left = ends.Left; left <= ends.Right;) {
            if (list.Count() > 0) Noise = PaintList(list, pairs, Noise, Amplitude);
            list.Clear();
            const std::int32_t right = std::min(ends.Right, left + PixelList::kCapacity - 1);
            list.Add(row, left, right);
            left = right + 1;
        }
    }
    if (list.Count() > 0) Noise = PaintList(list, pairs, Noise, Amplitude);
}
#endif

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

    // A local copy of the generator, written back at the end: the pixel
    // stores could alias it, which would pin its state to memory.
    NoiseGenerator noise = Noise();
    if (Dispersion != 0)
        PaintRows<true>(picture, box, Red, Green, Blue, noise, amplitude);
    else
        PaintRows<false>(picture, box, Red, Green, Blue, noise, amplitude);
    Noise() = noise;
}

void DrawTriangle(TDraw3D& View, TVector A, TVector B, TVector C, std::uint8_t Red,
                  std::uint8_t Green, std::uint8_t Blue, std::uint8_t Roughness,
                  std::uint8_t Dispersion) {
    // Central projection is the only kind the camera sets up (Projection = 2).
    const TVector corners[3] = {A, B, C};
    TPixelPoint pixels[3];
    CornersToPixels(View, corners, 3, pixels);
    FillRoughTriangle(View, pixels[0], pixels[1], pixels[2], Red, Green, Blue, Roughness,
                      Dispersion);
}

}  // namespace velmora
