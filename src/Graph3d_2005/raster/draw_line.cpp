#include "Graph3d_2005/raster/draw_line.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Graph3d_2005/fast_paths.h"

namespace velmora {

namespace {

// A pixel's bytes in picture order: blue, green, red.
struct PixelBytes {
    std::uint8_t Bytes[3];
};

bool Inside(const TPicture& Picture, TPixelPoint P) {
    return P.x >= 0 && P.x < Picture.Width() && P.y >= 0 && P.y < Picture.Height();
}

// A walk from P's pixel: Steps times, a move along the major axis (one row,
// or one column), plus one along the minor axis whenever the decision value
// e is above 0 before the step (a tie keeps the minor coordinate). Every case
// of the line is such a walk: straight and diagonal lines are those whose e
// never, or always, lets the minor coordinate move.
void Walk(std::uint8_t* Pixel, std::ptrdiff_t Major, std::ptrdiff_t Minor, std::int32_t Steps,
          std::int32_t MinorRise, PixelBytes c) {
    // f is -e: the step moves the minor coordinate when f < 0, which its sign
    // bit says without a branch (docs/fast-paths.md, "branch-free line
    // walk"). |f| stays far from the int range.
    std::int32_t f = Steps - 2 * MinorRise;
    const std::int32_t stayed = -2 * MinorRise;
    const std::int32_t extra = 2 * Steps;  // what a move adds to f besides stayed
    // The first two bytes as one store.
    const std::uint16_t blueGreen =
        std::endian::native == std::endian::little
            ? static_cast<std::uint16_t>(c.Bytes[0] | c.Bytes[1] << 8)
            : static_cast<std::uint16_t>(c.Bytes[0] << 8 | c.Bytes[1]);
    for (std::int32_t k = 0; k < Steps; ++k) {
        const std::int32_t move = f >> 31;  // all ones when f < 0, else 0
        Pixel += Major + (Minor & move);
        f = (f + stayed) + (extra & move);
        std::memcpy(Pixel, &blueGreen, 2);
        Pixel[2] = c.Bytes[2];
    }
}

}  // namespace

void DrawLineByCases(TDraw3D& View, TPixelPoint P, TPixelPoint Q, std::uint8_t Red,
                     std::uint8_t Green, std::uint8_t Blue) {
    TPicture& picture = View.Picture;
    if (!Inside(picture, P) || !Inside(picture, Q)) return;
    std::int32_t dx = Q.x - P.x;
    if (dx < 0) {
        std::swap(P, Q);
        dx = -dx;
    }
    const std::int32_t dy = Q.y - P.y;
    const auto put = [&](std::int32_t x, std::int32_t y) {
        std::uint8_t* pixel = picture.ScanLine(y) + 3 * static_cast<std::ptrdiff_t>(x);
        pixel[0] = Blue;
        pixel[1] = Green;
        pixel[2] = Red;
    };
    std::int32_t x = P.x, y = P.y;
    put(x, y);
    if (dx == 0 && dy > 0) {
        while (y < Q.y) put(x, ++y);
    } else if (dx == 0) {
        while (y > Q.y) put(x, --y);
    } else if (dy == 0) {
        while (x < Q.x) put(++x, y);
    } else if (dy == dx) {
        while (x < Q.x) put(++x, ++y);
    } else if (dy == -dx) {
        while (x < Q.x) put(++x, --y);
    } else if (dy > dx) {  // steep, downwards
        std::int32_t e = 2 * dx - dy;
        while (y < Q.y) {
            ++y;
            if (e > 0) ++x, e += 2 * (dx - dy);
            else e += 2 * dx;
            put(x, y);
        }
    } else if (dy > 0) {  // shallow, downwards
        std::int32_t e = 2 * dy - dx;
        while (x < Q.x) {
            ++x;
            if (e > 0) ++y, e += 2 * (dy - dx);
            else e += 2 * dy;
            put(x, y);
        }
    } else if (-dy > dx) {  // steep, upwards
        const std::int32_t a = -dy;
        std::int32_t e = 2 * dx - a;
        while (y > Q.y) {
            --y;
            if (e > 0) ++x, e += 2 * (dx - a);
            else e += 2 * dx;
            put(x, y);
        }
    } else {  // shallow, upwards
        const std::int32_t a = -dy;
        std::int32_t e = 2 * a - dx;
        while (x < Q.x) {
            ++x;
            if (e > 0) --y, e += 2 * (a - dx);
            else e += 2 * a;
            put(x, y);
        }
    }
}

void DrawLine(TDraw3D& View, TPixelPoint P, TPixelPoint Q, std::uint8_t Red, std::uint8_t Green,
              std::uint8_t Blue) {
    if constexpr (!fast::kBranchFreeLines) return DrawLineByCases(View, P, Q, Red, Green, Blue);
    TPicture& picture = View.Picture;
    if (!Inside(picture, P) || !Inside(picture, Q)) return;  // no clipping: all or nothing
    std::int32_t dx = Q.x - P.x;
    if (dx < 0) {
        std::swap(P, Q);
        dx = -dx;
    }
    const std::int32_t dy = Q.y - P.y;
    const PixelBytes c{{Blue, Green, Red}};
    std::uint8_t* const first = picture.ScanLine(P.y) + 3 * static_cast<std::ptrdiff_t>(P.x);
    std::memcpy(first, c.Bytes, 3);

    // From here on P is the left end (or the upper or lower one when dx = 0).
    // Steep lines (|dy| > dx, straight ones up or down among them) take one
    // row per step, the others one column per step.
    const std::int32_t rise = dy < 0 ? -dy : dy;
    const std::ptrdiff_t row =
        (dy < 0 ? -1 : 1) * static_cast<std::ptrdiff_t>(picture.BytesPerLine());
    constexpr std::ptrdiff_t kColumn = 3;
    const bool steep = rise > dx;
    Walk(first, steep ? row : kColumn, steep ? kColumn : row, steep ? rise : dx,
         steep ? dx : rise, c);
}

}  // namespace velmora
