#pragma once
// Reading a picture back in tests.

#include <algorithm>
#include <array>
#include <compare>
#include <vector>

#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Red, green, blue (the order routines take a colour in).
using Rgb = std::array<std::uint8_t, 3>;

inline Rgb PixelAt(const TPicture& Picture, int x, int y) {
    const std::uint8_t* row = Picture.ScanLine(y);
    return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

inline void SetPixel(TPicture& Picture, int x, int y, Rgb c) {
    std::uint8_t* row = Picture.ScanLine(y);
    row[3 * x] = c[2];
    row[3 * x + 1] = c[1];
    row[3 * x + 2] = c[0];
}

// A view with a white Width x Height picture.
inline TDraw3D WhiteView(int Width, int Height) {
    TDraw3D view;
    SetCanvasSize(view, Width, Height);
    return view;
}

struct Pixel {
    int x, y;
    friend bool operator==(const Pixel&, const Pixel&) = default;
    friend auto operator<=>(const Pixel&, const Pixel&) = default;
};

// The pixels for which Test(colour) holds, row by row, left to right.
template <class Predicate>
std::vector<Pixel> PixelsWhere(const TPicture& Picture, Predicate Test) {
    std::vector<Pixel> found;
    for (int y = 0; y < Picture.Height(); ++y)
        for (int x = 0; x < Picture.Width(); ++x)
            if (Test(PixelAt(Picture, x, y))) found.push_back({x, y});
    return found;
}

inline std::vector<Pixel> PixelsNotWhite(const TPicture& Picture) {
    return PixelsWhere(Picture, [](Rgb c) { return c != Rgb{255, 255, 255}; });
}

inline std::vector<Pixel> Sorted(std::vector<Pixel> Pixels) {
    std::sort(Pixels.begin(), Pixels.end());
    return Pixels;
}

}  // namespace velmora
