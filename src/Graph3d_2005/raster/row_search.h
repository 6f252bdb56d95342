#pragma once
// Where each row of a triangle's bounding box starts and ends: its first and
// its last marker pixel. Two whole versions of one interface, chosen by the
// build: with VELMORA_SIMD, 64-byte reads that find the marker pixels of up
// to 21 columns at once; without it, one pixel at a time, which is also the
// reference the other must match (docs/fast-paths.md, "wide row search").

#include <algorithm>
#include <bit>
#include <cstdint>

#include "Graph3d_2005/platform.h"
#include "Graph3d_2005/view/colour.h"

#if VELMORA_SIMD
#include <emmintrin.h>
#endif

namespace velmora {

// The first and last marker pixels of a row; Left is -1 when there is none.
struct RowEnds {
    std::int32_t Left, Right;
};

inline bool IsMarker(const std::uint8_t* Row, std::int32_t x) {
    return Row[3 * x] == kEdgeMarker && Row[3 * x + 1] == kEdgeMarker &&
           Row[3 * x + 2] == kEdgeMarker;
}

// The ends of one row among columns From..To, one pixel at a time: the left
// end from From rightwards, the right end from To leftwards down to the left
// end.
inline RowEnds FindRowEndsPixelByPixel(const std::uint8_t* Row, std::int32_t From,
                                       std::int32_t To) {
    std::int32_t left = From;
    while (left <= To && !IsMarker(Row, left)) ++left;
    if (left > To) return {-1, -1};
    std::int32_t right = To;
    while (right > left && !IsMarker(Row, right)) --right;
    return {left, right};
}

#if VELMORA_SIMD

// Searches the rows of one box, columns From..To of rows of BytesPerLine
// bytes. Every row is searched over the same columns, so where each read
// starts and which of its bits are pixel starts is worked out once: a box of
// up to 21 columns takes one read per row, one of up to 42 two, a wider one
// 21 columns per read from each end. Reads stay inside the row.
class RowSearch {
public:
    RowSearch(std::int32_t BytesPerLine, std::int32_t From, std::int32_t To)
        : bytesPerLine_(BytesPerLine), from_(From), to_(To) {
        if (BytesPerLine < kReadBytes || To - From >= 2 * kReadPixels) return;
        // Read k holds columns From + 21k .. at most From + 21k + 20.
        for (std::int32_t first = From; first <= To; first += kReadPixels) {
            const std::int32_t last = std::min(first + kReadPixels - 1, To);
            at_[reads_] = std::min(3 * first, BytesPerLine - kReadBytes);
            starts_[reads_] = PixelStarts(at_[reads_], first, last);
            ++reads_;
        }
    }

    // Always inline: called once per row, and a call costs about as much as
    // the search of a narrow row (docs/fast-paths.md, "wide row search").
    [[gnu::always_inline]] RowEnds Find(const std::uint8_t* Row) const {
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
        if (bytesPerLine_ < kReadBytes) return FindRowEndsPixelByPixel(Row, from_, to_);
        const std::int32_t left = FirstMarker(Row);
        if (left < 0) return {-1, -1};
        return {left, LastMarker(Row, left)};
    }

private:
    // 21 pixels are 63 bytes, inside one 64-byte read.
    static constexpr std::int32_t kReadPixels = 21;
    static constexpr std::int32_t kReadBytes = 64;

    // Bit i: bytes i, i + 1 and i + 2 of the 64 read at At are all 254.
    static std::uint64_t MarkerBytes(const std::uint8_t* At) {
        const __m128i marker = _mm_set1_epi8(static_cast<char>(kEdgeMarker));
        std::uint64_t m = 0;  // bit i: byte i is 254
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(At + 16 * k));
            const auto bits =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, marker)));
            m |= std::uint64_t{bits} << (16 * k);
        }
        return m & (m >> 1) & (m >> 2);
    }

    // Bits 3p - At for the columns p = First..Last (at most kReadPixels of
    // them) of a read at byte At that holds them all.
    static std::uint64_t PixelStarts(std::int32_t At, std::int32_t First, std::int32_t Last) {
        constexpr std::uint64_t kStarts = 0x1249249249249249ull;  // bits 0, 3, .., 57, 60
        return (kStarts >> (3 * (kReadPixels - 1 - (Last - First)))) << (3 * First - At);
    }

    // The column of the lowest and of the highest pixel found in a read at
    // byte At, divided as unsigned numbers: no sign to correct for.
    static std::int32_t First(std::int32_t At, std::uint64_t Found) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(At + std::countr_zero(Found)) / 3);
    }
    static std::int32_t Last(std::int32_t At, std::uint64_t Found) {
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(At + std::bit_width(Found) - 1) / 3);
    }

    // The first marker among the box's columns, or -1, 21 columns per read.
    std::int32_t FirstMarker(const std::uint8_t* Row) const {
        for (std::int32_t x = from_; x <= to_; x += kReadPixels) {
            const std::int32_t at = std::min(3 * x, bytesPerLine_ - kReadBytes);
            const std::int32_t last = std::min(x + kReadPixels - 1, to_);
            const std::uint64_t found = MarkerBytes(Row + at) & PixelStarts(at, x, last);
            if (found != 0) return First(at, found);
        }
        return -1;
    }

    // The last marker among columns Left..To (Left is one), from the right.
    std::int32_t LastMarker(const std::uint8_t* Row, std::int32_t Left) const {
        for (std::int32_t x = to_; x >= Left; x -= kReadPixels) {
            const std::int32_t at = std::max(3 * x - (kReadBytes - 3), 0);  // ends with pixel x
            const std::int32_t first = std::max(x - kReadPixels + 1, Left);
            const std::uint64_t found = MarkerBytes(Row + at) & PixelStarts(at, first, x);
            if (found != 0) return Last(at, found);
        }
        return Left;
    }

    std::int32_t reads_ = 0;  // 1 or 2 planned reads, or 0: searched from the ends
    std::int32_t at_[2] = {};
    std::uint64_t starts_[2] = {};
    std::int32_t bytesPerLine_, from_, to_;
};

#else

// Searches the rows of one box, columns From..To, one pixel at a time.
class RowSearch {
public:
    RowSearch(std::int32_t, std::int32_t From, std::int32_t To) : from_(From), to_(To) {}

    RowEnds Find(const std::uint8_t* Row) const { return FindRowEndsPixelByPixel(Row, from_, to_); }

private:
    std::int32_t from_, to_;
};

#endif

}  // namespace velmora
