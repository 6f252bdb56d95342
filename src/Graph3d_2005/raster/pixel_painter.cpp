#include "Graph3d_2005/raster/pixel_painter.h"

#include <algorithm>
#include <cstddef>

#include "Graph3d_2005/raster/row_search.h"

namespace velmora {

namespace {

// Base + offset: 255 above 255, 0 below 0, else truncated. Clamping first
// gives the same byte (a value in (-1, 0) truncates to 0 either way).
std::uint8_t Limit(double v) {
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::min(std::max(v, 0.0), 255.0)));
}

double Offset(NoiseGenerator& Generator, std::uint8_t Amplitude) {
    return (0.5 - Generator.Next()) * Amplitude;
}

// A template, so that the per-pixel loop carries no test of the dispersion.
template <bool Dispersion>
void PaintRows(TPicture& Picture, const TBox& Box, Colour Paint, NoiseGenerator& Generator,
               std::uint8_t Amplitude) {
    const RowSearch search(Picture.BytesPerLine(), Box.Left, Box.Right);
    const double red = Paint.Red, green = Paint.Green, blue = Paint.Blue;
    for (std::int32_t y = Box.Top; y <= Box.Bottom; ++y) {
        std::uint8_t* const row = Picture.ScanLine(y);
        const RowEnds ends = search.Find(row);
        if (ends.Left < 0) continue;
        for (std::int32_t x = ends.Left; x <= ends.Right; ++x) {
            const double redOffset = Offset(Generator, Amplitude);
            const double greenOffset = Dispersion ? Offset(Generator, Amplitude) : redOffset;
            const double blueOffset = Dispersion ? Offset(Generator, Amplitude) : redOffset;
            std::uint8_t* const pixel = row + 3 * static_cast<std::ptrdiff_t>(x);
            pixel[0] = Limit(blue + blueOffset);
            pixel[1] = Limit(green + greenOffset);
            pixel[2] = Limit(red + redOffset);
        }
    }
}

}  // namespace

void PaintRowsPixelByPixel(TPicture& Picture, const TBox& Box, Colour Paint,
                           NoiseGenerator& Generator, std::uint8_t Amplitude, bool Dispersion) {
    // A local copy of the generator, written back at the end: the pixel
    // stores could alias it, which would pin its state to memory.
    NoiseGenerator generator = Generator;
    if (Dispersion)
        PaintRows<true>(Picture, Box, Paint, generator, Amplitude);
    else
        PaintRows<false>(Picture, Box, Paint, generator, Amplitude);
    Generator = generator;
}

}  // namespace velmora
