// PaintRowsInPairs: SSE2, compiled only with VELMORA_SIMD.

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "Graph3d_2005/raster/pixel_painter.h"
#include "Graph3d_2005/raster/row_search.h"

namespace velmora {

namespace {

// The bytes of two pixels at once: their six channel sums in three packed
// additions, then the truncating conversion and the packs with saturation,
// which clamp to 0..255 as Limit does.
class PairMaker {
public:
    explicit PairMaker(Colour Paint)
        : blueGreen_(_mm_set_pd(Paint.Green, Paint.Blue)),
          redBlue_(_mm_set_pd(Paint.Blue, Paint.Red)),
          greenRed_(_mm_set_pd(Paint.Red, Paint.Green)) {}

    // The offsets of the first pixel's blue and green, of its red and the
    // second pixel's blue, and of the second's green and red, each pair with
    // the first in the low lane. The six bytes blue, green, red, blue, green,
    // red come first.
    __m128i Make(__m128d BlueGreen, __m128d RedBlue, __m128d GreenRed) const {
        const __m128i blueGreen = _mm_cvttpd_epi32(_mm_add_pd(blueGreen_, BlueGreen));
        const __m128i redBlue = _mm_cvttpd_epi32(_mm_add_pd(redBlue_, RedBlue));
        const __m128i greenRed = _mm_cvttpd_epi32(_mm_add_pd(greenRed_, GreenRed));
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

// How many numbers a pixel draws.
template <bool Dispersion>
constexpr std::int32_t kDraws = Dispersion ? 3 : 1;

// The bytes of a pair of pixels from the numbers N[0..]: without dispersion
// N[0] gives the first pixel's offset and N[1] the second's; with it N[0..2]
// give the first pixel's red, green and blue, N[3..5] the second's.
template <bool Dispersion>
[[gnu::always_inline]] inline std::uint64_t PairBytes(const PairMaker& Pairs, const double* N, __m128d Amplitude) {
    const __m128d half = _mm_set1_pd(0.5);
    // (0.5 - number) * amplitude, two at a time: the same operations as one
    // at a time.
    const auto offsets = [&](double Low, double High) {
        return _mm_mul_pd(_mm_sub_pd(half, _mm_set_pd(High, Low)), Amplitude);
    };
    __m128i bytes;
    if constexpr (Dispersion) {
        bytes = Pairs.Make(offsets(N[2], N[1]), offsets(N[0], N[5]), offsets(N[4], N[3]));
    } else {
        const __m128d both = offsets(N[0], N[1]);
        bytes = Pairs.Make(_mm_unpacklo_pd(both, both), both, _mm_unpackhi_pd(both, both));
    }
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes));
}

// The pixels of List painted as PaintRowsPixelByPixel would paint them one by
// one: the same draws in the same order, the same bytes, two pixels per step.
// Returns the generator as it leaves it: a copy of its own, so that the pixel
// stores (which could alias anything) do not pin its state to memory.
template <bool Dispersion>
NoiseGenerator PaintList(const PixelList& List, const PairMaker& Pairs, NoiseGenerator Generator,
                         std::uint8_t Amplitude) {
    constexpr std::int32_t kPairDraws = 2 * kDraws<Dispersion>;
    const __m128d amplitude = _mm_set1_pd(Amplitude);
    std::uint8_t* const base = List.Base();
    const auto put = [](std::uint8_t* Pixel, std::uint64_t Bytes) {
        const auto blueGreen = static_cast<std::uint16_t>(Bytes);
        std::memcpy(Pixel, &blueGreen, 2);
        Pixel[2] = static_cast<std::uint8_t>(Bytes >> 16);
    };
    const std::int32_t count = List.Count();
    double numbers[kPairDraws];
    std::int32_t k = 0;
    for (; count - k > 2; k += 2) {
#pragma GCC unroll 6
        for (double& n : numbers) n = Generator.Next();
        const std::uint64_t bytes = PairBytes<Dispersion>(Pairs, numbers, amplitude);
        put(base + List[k], bytes);
        put(base + List[k + 1], bytes >> 24);
    }
    // One or two pixels left: both worked out from the next numbers, but only
    // as many numbers drawn as the pixels painted take. Without a second
    // pixel, its bytes go to a scratch place instead.
#pragma GCC unroll 6
    for (std::int32_t d = 0; d < kPairDraws; ++d) numbers[d] = Generator.Ahead(d + 1);
    const std::uint64_t bytes = PairBytes<Dispersion>(Pairs, numbers, amplitude);
    Generator.Skip(static_cast<std::uint64_t>((count - k) * kDraws<Dispersion>));
    std::uint8_t scratch[3];
    put(base + List[k], bytes);
    put(count - k == 2 ? base + List[k + 1] : scratch, bytes >> 24);
    return Generator;
}

template <bool Dispersion>
void PaintRows(TPicture& Picture, const TBox& Box, Colour Paint, NoiseGenerator& Generator,
               std::uint8_t Amplitude) {
    const PairMaker pairs(Paint);
    const RowSearch search(Picture.BytesPerLine(), Box.Left, Box.Right);
    NoiseGenerator generator = Generator;
    PixelList list;
    for (std::int32_t y = Box.Top; y <= Box.Bottom; ++y) {
        std::uint8_t* const row = Picture.ScanLine(y);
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
            if (list.Count() > 0) generator = PaintList<Dispersion>(list, pairs, generator, Amplitude);
            list.Clear();
            const std::int32_t right = std::min(ends.Right, left + PixelList::kCapacity - 1);
            list.Add(row, left, right);
            left = right + 1;
        }
    }
    if (list.Count() > 0) generator = PaintList<Dispersion>(list, pairs, generator, Amplitude);
    Generator = generator;
}

}  // namespace

void PaintRowsInPairs(TPicture& Picture, const TBox& Box, Colour Paint, NoiseGenerator& Generator,
                      std::uint8_t Amplitude, bool Dispersion) {
    if (Dispersion)
        PaintRows<true>(Picture, Box, Paint, Generator, Amplitude);
    else
        PaintRows<false>(Picture, Box, Paint, Generator, Amplitude);
}

}  // namespace velmora
