#include "Graph3d_2005/raster/draw_line.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

// A pixel's bytes in picture order: blue, green, red.
struct Colour {
    std::uint8_t Bytes[3];
};

void Put(std::uint8_t* Row, std::int32_t x, Colour c) { std::memcpy(Row + 3 * x, c.Bytes, 3); }

bool Inside(const TPicture& Picture, TPixelPoint P) {
    return P.x >= 0 && P.x < Picture.Width() && P.y >= 0 && P.y < Picture.Height();
}

// Cases 1 and 2: straight down or up from P to Q.y (P itself already written).
void Vertical(TPicture& Picture, TPixelPoint P, std::int32_t ToY, Colour c) {
    const std::int32_t step = ToY > P.y ? 1 : -1;
    for (std::int32_t y = P.y; y != ToY;) {
        y += step;
        Put(Picture.ScanLine(y), P.x, c);
    }
}

// Case 9: one row, so one row pointer.
void Horizontal(TPicture& Picture, TPixelPoint P, std::int32_t ToX, Colour c) {
    std::uint8_t* row = Picture.ScanLine(P.y);
    for (std::int32_t x = P.x + 1; x <= ToX; ++x) Put(row, x, c);
}

// Cases 3 (step +1) and 4 (step -1): dx steps along the diagonal.
void Diagonal(TPicture& Picture, TPixelPoint P, std::int32_t dx, std::int32_t step, Colour c) {
    for (std::int32_t k = 1; k <= dx; ++k) Put(Picture.ScanLine(P.y + step * k), P.x + k, c);
}

// Cases 5 (step +1) and 7 (step -1): one row per step, the column moving on
// only when e > 0, so a tie keeps the column. rise = |dy| > dx.
void Steep(TPicture& Picture, TPixelPoint P, std::int32_t dx, std::int32_t rise,
           std::int32_t step, Colour c) {
    std::int32_t x = P.x;
    std::int32_t y = P.y;
    std::int32_t e = 2 * dx - rise;
    // The column step is chosen without a branch: its pattern along a line
    // is beyond any predictor.
    const std::int32_t moved = 2 * (dx - rise);
    const std::int32_t stayed = 2 * dx;
    for (std::int32_t k = 0; k < rise; ++k) {
        y += step;
        const bool move = e > 0;
        x += move;
        e += move ? moved : stayed;
        Put(Picture.ScanLine(y), x, c);
    }
}

// Cases 6 (step +1) and 8 (step -1): one column per step, the row moving on
// only when e > 0.
void Shallow(TPicture& Picture, TPixelPoint P, std::int32_t dx, std::int32_t rise,
             std::int32_t step, Colour c) {
    std::uint8_t* row = Picture.ScanLine(P.y);
    std::int32_t e = 2 * rise - dx;
    // The row step is chosen without a branch, as in Steep.
    const std::ptrdiff_t rowStep = step * static_cast<std::ptrdiff_t>(Picture.BytesPerLine());
    const std::int32_t moved = 2 * (rise - dx);
    const std::int32_t stayed = 2 * rise;
    for (std::int32_t x = P.x + 1; x <= P.x + dx; ++x) {
        const bool move = e > 0;
        row += move ? rowStep : 0;
        e += move ? moved : stayed;
        Put(row, x, c);
    }
}

}  // namespace

void DrawLine(TDraw3D& View, TPixelPoint P, TPixelPoint Q, std::uint8_t Red, std::uint8_t Green,
              std::uint8_t Blue) {
    TPicture& picture = View.Picture;
    if (!Inside(picture, P) || !Inside(picture, Q)) return;  // no clipping: all or nothing
    std::int32_t dx = Q.x - P.x;
    if (dx < 0) {
        std::swap(P, Q);
        dx = -dx;
    }
    const std::int32_t dy = Q.y - P.y;
    const Colour c{{Blue, Green, Red}};
    Put(picture.ScanLine(P.y), P.x, c);

    if (dx == 0) {
        Vertical(picture, P, Q.y, c);  // cases 1 and 2; nothing more when P = Q
    } else if (dy == 0) {
        Horizontal(picture, P, Q.x, c);  // case 9
    } else if (dy == dx) {
        Diagonal(picture, P, dx, 1, c);  // case 3
    } else if (dy == -dx) {
        Diagonal(picture, P, dx, -1, c);  // case 4
    } else if (dy > dx) {
        Steep(picture, P, dx, dy, 1, c);  // case 5
    } else if (dy > 0) {
        Shallow(picture, P, dx, dy, 1, c);  // case 6
    } else if (-dy > dx) {
        Steep(picture, P, dx, -dy, -1, c);  // case 7
    } else {
        Shallow(picture, P, dx, -dy, -1, c);  // case 8
    }
}

}  // namespace velmora
