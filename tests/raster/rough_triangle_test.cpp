#include "Graph3d_2005/raster/rough_triangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/raster/draw_line.h"
#include "Graph3d_2005/raster/noise.h"
#include "Graph3d_2005/raster/pixel_painter.h"
#include "picture_helpers.h"

namespace velmora {
namespace {

// The generator every fill of this file draws from, as a run's context
// holds one.
NoiseGenerator& Noise() {
    static NoiseGenerator noise;
    return noise;
}

const Rgb kMarker{kEdgeMarker, kEdgeMarker, kEdgeMarker};

struct Triangle {
    TPixelPoint A, B, C;
};

void Fill(TDraw3D& View, const Triangle& T, Rgb Colour, std::uint8_t Roughness = 0,
          std::uint8_t Dispersion = 0) {
    FillRoughTriangle(View, T.A, T.B, T.C, Colour[0], Colour[1], Colour[2], Roughness, Dispersion, Noise());
}

// Whether the generator gave exactly Count numbers since Before was
// copied from it: Before, advanced by Count, must give the same next number.
::testing::AssertionResult DrewExactly(NoiseGenerator Before, long Count) {
    for (long i = 0; i < Count; ++i) Before.Next();
    if (Before.Next() == Noise().Next()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the fill did not draw " << Count << " numbers";
}

TEST(AmplitudeOf, IsRoughnessTimes255Over100KeptInAByte) {
    const int cases[][2] = {{0, 0},     {1, 2},     {10, 25},  {20, 51},  {50, 127},
                            {99, 252},  {100, 255}, {101, 1},  {200, 254}, {255, 138}};
    for (const auto& c : cases) EXPECT_EQ(AmplitudeOf(c[0]), c[1]) << c[0];
}

// Without roughness the fill is exactly the triangle in the given colour:
// the right triangle's hypotenuse runs along a diagonal, so its pixels are
// those with x + y <= 14.
TEST(FillRoughTriangle, PaintsTheWholeTriangleAndNoMarkerRemains) {
    TDraw3D view = WhiteView(20, 20);
    Fill(view, {{2, 2}, {12, 2}, {2, 12}}, {10, 20, 30});
    std::vector<Pixel> want;
    for (int y = 2; y <= 12; ++y)
        for (int x = 2; x + y <= 14; ++x) want.push_back({x, y});
    EXPECT_EQ(PixelsNotWhite(view.Picture), want);
    EXPECT_EQ(PixelsWhere(view.Picture, [](Rgb c) { return c == Rgb{10, 20, 30}; }), want);
}

TEST(FillRoughTriangle, OnePixelTriangle) {
    TDraw3D view = WhiteView(8, 8);
    Fill(view, {{3, 5}, {3, 5}, {3, 5}}, {10, 20, 30});
    EXPECT_EQ(PixelsNotWhite(view.Picture), (std::vector<Pixel>{{3, 5}}));
    EXPECT_EQ(PixelAt(view.Picture, 3, 5), (Rgb{10, 20, 30}));
}

// Random triangles: the fill covers every edge pixel (no marker is left), the
// corners, and nothing outside the bounding box; the corner order does not
// change the picture.
TEST(FillRoughTriangle, AnyTriangleCoversItsEdgesWhateverTheCornerOrder) {
    std::mt19937 random(2005);
    std::uniform_int_distribution<int> coordinate(0, 29);
    for (int i = 0; i < 300; ++i) {
        TPixelPoint p[3];
        for (TPixelPoint& c : p) c = {coordinate(random), coordinate(random)};
        SCOPED_TRACE(::testing::Message() << "(" << p[0].x << "," << p[0].y << ") (" << p[1].x
                                          << "," << p[1].y << ") (" << p[2].x << "," << p[2].y
                                          << ")");
        TDraw3D first = WhiteView(30, 30);
        Fill(first, {p[0], p[1], p[2]}, {10, 20, 30});
        const std::vector<Pixel> painted = PixelsNotWhite(first.Picture);
        EXPECT_TRUE(PixelsWhere(first.Picture, [](Rgb c) { return c == kMarker; }).empty());
        for (const TPixelPoint& c : p)
            EXPECT_EQ(PixelAt(first.Picture, c.x, c.y), (Rgb{10, 20, 30}));
        for (const Pixel& px : painted) {
            EXPECT_GE(px.x, std::min({p[0].x, p[1].x, p[2].x}));
            EXPECT_LE(px.x, std::max({p[0].x, p[1].x, p[2].x}));
            EXPECT_GE(px.y, std::min({p[0].y, p[1].y, p[2].y}));
            EXPECT_LE(px.y, std::max({p[0].y, p[1].y, p[2].y}));
        }
        const int orders[][3] = {{0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& o : orders) {
            TDraw3D other = WhiteView(30, 30);
            Fill(other, {p[o[0]], p[o[1]], p[o[2]]}, {10, 20, 30});
            ASSERT_EQ(PixelsNotWhite(other.Picture), painted);
        }
    }
}

// A triangle is painted only when wholly inside: one corner just outside
// drops it, edges included, and draws no random number.
TEST(FillRoughTriangle, CornerOutsideThePicturePaintsNothing) {
    const Triangle cases[] = {
        {{20, 5}, {5, 5}, {10, 12}},   // column = width
        {{5, -1}, {15, 5}, {10, 12}},  // row -1
        {{-1, 5}, {15, 5}, {10, 12}},
        {{5, 5}, {15, 5}, {10, 15}},   // row = height
    };
    for (const Triangle& t : cases) {
        TDraw3D view = WhiteView(20, 15);
        const NoiseGenerator before = Noise();
        Fill(view, t, {10, 20, 30}, 50, 1);
        EXPECT_TRUE(PixelsNotWhite(view.Picture).empty());
        EXPECT_TRUE(DrewExactly(before, 0));
    }
}

// A marker-coloured pixel already in a row of the bounding box counts as an
// edge: the row's fill reaches out to it. One outside the box is not seen.
TEST(FillRoughTriangle, ExistingMarkerPixelWidensItsRow) {
    // Hypotenuse from (10, 2) to (20, 12): row y starts at column 8 + y.
    const Triangle t{{10, 2}, {20, 2}, {20, 12}};
    TDraw3D plain = WhiteView(30, 15);
    Fill(plain, t, {10, 20, 30});

    TDraw3D marked = WhiteView(30, 15);
    SetPixel(marked.Picture, 11, 8, kMarker);  // inside the box, left of the edge
    SetPixel(marked.Picture, 5, 4, kMarker);   // left of the box
    Fill(marked, t, {10, 20, 30});

    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool widened = y == 8 && x >= 11 && x < 16;
            const Rgb want = widened ? Rgb{10, 20, 30}
                             : (x == 5 && y == 4) ? kMarker
                                                  : PixelAt(plain.Picture, x, y);
            EXPECT_EQ(PixelAt(marked.Picture, x, y), want) << x << ", " << y;
        }
    }
}

// One random number per painted pixel, three with dispersion, whatever the
// amplitude.
TEST(FillRoughTriangle, DrawsOneNumberPerPixelOrThreeWithDispersion) {
    struct Case {
        std::uint8_t Roughness, Dispersion;
        int PerPixel;
    } cases[] = {{0, 0, 1}, {0, 1, 3}, {40, 0, 1}, {40, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.Roughness) << " " << int(c.Dispersion));
        TDraw3D view = WhiteView(30, 30);
        const NoiseGenerator before = Noise();
        Fill(view, {{3, 4}, {25, 9}, {12, 27}}, {100, 100, 100}, c.Roughness, c.Dispersion);
        const long painted = static_cast<long>(PixelsNotWhite(view.Picture).size());
        ASSERT_GT(painted, 100);
        EXPECT_TRUE(DrewExactly(before, c.PerPixel * painted));
    }
}

struct Channels {
    int Min = 255, Max = 0;
    void Add(int v) { Min = std::min(Min, v), Max = std::max(Max, v); }
};

// Every channel stays within Base +- Amplitude / 2 and, over a few hundred
// pixels, comes close to both limits.
TEST(FillRoughTriangle, NoiseSpansTheAmplitude) {
    struct Case {
        std::uint8_t Roughness;
        std::uint8_t Base;
        int Lowest, Highest, Slack;
    } cases[] = {
        {0, 100, 100, 100, 0},   // no noise
        {101, 100, 99, 100, 0},  // amplitude 1: offsets in (-0.5, 0.5]
        {20, 100, 74, 125, 2},   // amplitude 51
        {100, 128, 0, 255, 3},   // amplitude 255, not 254
    };
    for (const Case& c : cases) {
        for (std::uint8_t dispersion : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << int(c.Roughness) << " " << int(dispersion));
            TDraw3D view = WhiteView(40, 40);
            ClearCanvas(view, 1, 2, 3);
            Fill(view, {{0, 0}, {39, 10}, {10, 39}}, {c.Base, c.Base, c.Base}, c.Roughness, dispersion);
            Channels seen;
            for (const Pixel& px : PixelsWhere(view.Picture, [](Rgb p) { return p != Rgb{1, 2, 3}; }))
                for (int v : PixelAt(view.Picture, px.x, px.y)) seen.Add(v);
            EXPECT_GE(seen.Min, c.Lowest);
            EXPECT_LE(seen.Max, c.Highest);
            EXPECT_LE(seen.Min, c.Lowest + c.Slack);
            EXPECT_GE(seen.Max, c.Highest - c.Slack);
        }
    }
}

// Without dispersion one offset moves the three channels together: within
// 0..255 their differences are those of the colour given.
TEST(FillRoughTriangle, WithoutDispersionNoiseChangesBrightnessOnly) {
    TDraw3D view = WhiteView(40, 40);
    Fill(view, {{0, 0}, {39, 10}, {10, 39}}, {100, 150, 120}, 40);
    int noisy = 0;
    for (const Pixel& px : PixelsNotWhite(view.Picture)) {
        const Rgb c = PixelAt(view.Picture, px.x, px.y);
        EXPECT_EQ(c[0] - c[1], -50);
        EXPECT_EQ(c[1] - c[2], 30);
        noisy += c != Rgb{100, 150, 120};
    }
    EXPECT_GT(noisy, 100);
}

// A channel pushed past a limit stops there (no wrap-around), while the
// others still move: with one offset for all, a green well above its base
// means the red beyond 255, one well below it the blue below 0.
TEST(FillRoughTriangle, ChannelsStopAtTheLimits) {
    TDraw3D view = WhiteView(40, 40);
    ClearCanvas(view, 1, 2, 3);
    Fill(view, {{0, 0}, {39, 10}, {10, 39}}, {250, 128, 5}, 100);
    int high = 0, low = 0;
    for (const Pixel& px : PixelsWhere(view.Picture, [](Rgb p) { return p != Rgb{1, 2, 3}; })) {
        const Rgb c = PixelAt(view.Picture, px.x, px.y);
        if (c[1] >= 134) {
            EXPECT_EQ(c[0], 255);
            ++high;
        }
        if (c[1] <= 122) {
            EXPECT_EQ(c[2], 0);
            ++low;
        }
    }
    EXPECT_GT(high, 50);
    EXPECT_GT(low, 50);
}

TEST(FillRoughTriangle, WithDispersionChannelsMoveIndependently) {
    TDraw3D view = WhiteView(40, 40);
    Fill(view, {{0, 0}, {39, 10}, {10, 39}}, {128, 128, 128}, 50, 1);
    int redGreen = 0, greenBlue = 0, pixels = 0;
    for (const Pixel& px : PixelsNotWhite(view.Picture)) {
        const Rgb c = PixelAt(view.Picture, px.x, px.y);
        redGreen += c[0] != c[1];
        greenBlue += c[1] != c[2];
        ++pixels;
    }
    EXPECT_GT(redGreen, pixels / 2);
    EXPECT_GT(greenBlue, pixels / 2);
}

// A pixel's channels take consecutive numbers in the order red, green, blue,
// each offset being (0.5 - r) * Amplitude.
TEST(FillRoughTriangle, DispersionDrawsRedThenGreenThenBlue) {
    TDraw3D view = WhiteView(8, 8);
    NoiseGenerator predicted = Noise();
    Fill(view, {{3, 3}, {3, 3}, {3, 3}}, {128, 128, 128}, 100, 1);
    Rgb want;
    for (std::uint8_t& channel : want)
        channel = static_cast<std::uint8_t>(std::trunc(128 + (0.5 - predicted.Next()) * 255));
    EXPECT_EQ(PixelAt(view.Picture, 3, 3), want);
}

// Without dispersion, every pixel of a row, left to right, takes the next
// number: Limit(channel + (0.5 - r) * Amplitude) for each channel. Rows of
// every length from 1 to 7 (the fill paints them two pixels at a time where
// it can), with the channels near both limits; the pixel after each row's end
// stays untouched.
TEST(FillRoughTriangle, WithoutDispersionEachPixelTakesTheNextNumber) {
    auto limit = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
    };
    const Rgb colour{250, 128, 3};
    for (int length = 1; length <= 7; ++length) {
        SCOPED_TRACE(length);
        TDraw3D view = WhiteView(12, 6);
        NoiseGenerator predicted = Noise();
        Fill(view, {{2, 3}, {2 + length - 1, 3}, {2, 3}}, colour, 100, 0);
        for (int x = 2; x < 2 + length; ++x) {
            const double offset = (0.5 - predicted.Next()) * 255;
            Rgb want;
            for (int c = 0; c < 3; ++c) want[c] = limit(colour[c] + offset);
            EXPECT_EQ(PixelAt(view.Picture, x, 3), want) << x;
        }
        EXPECT_EQ(PixelAt(view.Picture, 2 + length, 3), (Rgb{255, 255, 255}));
        EXPECT_EQ(PixelsNotWhite(view.Picture).size(), static_cast<std::size_t>(length));
        EXPECT_TRUE(DrewExactly(predicted, 0));
    }
}

// The fill as one pixel at a time would do it, from a copy of the picture and
// of the generator: edges in the marker colour, then each row of the box from
// its first marker to its last, every pixel taking the next number(s).
void ReferenceFill(TDraw3D& View, NoiseGenerator& Generator, const Triangle& T, Rgb Colour,
                   std::uint8_t Roughness, std::uint8_t Dispersion) {
    const double amplitude = AmplitudeOf(Roughness);
    DrawLine(View, T.A, T.B, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, T.B, T.C, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    DrawLine(View, T.A, T.C, kEdgeMarker, kEdgeMarker, kEdgeMarker);
    const int left = std::min({T.A.x, T.B.x, T.C.x}), right = std::max({T.A.x, T.B.x, T.C.x});
    const int top = std::min({T.A.y, T.B.y, T.C.y}), bottom = std::max({T.A.y, T.B.y, T.C.y});
    for (int y = top; y <= bottom; ++y) {
        int first = -1, last = -1;
        for (int x = left; x <= right; ++x) {
            if (PixelAt(View.Picture, x, y) != kMarker) continue;
            if (first < 0) first = x;
            last = x;
        }
        for (int x = first; first >= 0 && x <= last; ++x) {
            Rgb c;
            double offset = (0.5 - Generator.Next()) * amplitude;
            for (int k = 0; k < 3; ++k) {
                if (k > 0 && Dispersion != 0) offset = (0.5 - Generator.Next()) * amplitude;
                const double v = Colour[k] + offset;
                c[k] = v > 255 ? 255 : v < 0 ? 0 : static_cast<std::uint8_t>(v);
            }
            SetPixel(View.Picture, x, y, c);
        }
    }
}

// Whole triangles against the one-pixel-at-a-time fill: narrow boxes and
// wide ones, pictures of few and of many bytes per line, rows longer than a
// thousand pixels, a marker already in the box, both kinds of noise.
TEST(FillRoughTriangle, MatchesThePixelByPixelFill) {
    struct Case {
        int Width, Height;
        Triangle T;
        std::uint8_t Roughness;
    } cases[] = {
        {30, 30, {{3, 4}, {25, 9}, {12, 27}}, 40},
        {15, 12, {{0, 0}, {14, 5}, {3, 11}}, 100},
        {200, 60, {{5, 50}, {60, 3}, {190, 41}}, 20},
        {1300, 8, {{0, 0}, {1299, 0}, {3, 7}}, 100},
        {500, 500, {{480, 480}, {499, 499}, {470, 499}}, 101},
    };
    for (const Case& c : cases) {
        for (std::uint8_t dispersion : {0, 1}) {
            SCOPED_TRACE(::testing::Message()
                         << c.Width << "x" << c.Height << " " << int(dispersion));
            TDraw3D view = WhiteView(c.Width, c.Height);
            ClearCanvas(view, 40, 30, 20);
            SetPixel(view.Picture, c.T.C.x, (c.T.A.y + c.T.C.y) / 2, kMarker);
            TDraw3D reference = view;
            NoiseGenerator generator = Noise();
            ReferenceFill(reference, generator, c.T, {250, 128, 3}, c.Roughness, dispersion);
            Fill(view, c.T, {250, 128, 3}, c.Roughness, dispersion);
            int differing = 0;
            for (int y = 0; y < c.Height; ++y)
                for (int x = 0; x < c.Width; ++x)
                    differing += PixelAt(view.Picture, x, y) != PixelAt(reference.Picture, x, y);
            EXPECT_EQ(differing, 0);
            EXPECT_TRUE(DrewExactly(generator, 0));
        }
    }
}

// Boxes of every width from 1 to 70 columns, at the left edge, inside and
// at the right edge of the picture, in triangles that point left, right, up
// and down and in one-row ones, so that a row's only marker can sit in the
// first or the last column of its box: the fill matches the pixel-by-pixel
// one and leaves no marker. Pictures of 500 columns are searched many bytes
// at a time, pictures of 20 (60 bytes a row) one pixel at a time.
TEST(FillRoughTriangle, EveryBoxWidthIsSearchedToItsLastColumn) {
    for (const int pictureWidth : {500, 20}) {
        for (int w = 1; w <= std::min(70, pictureWidth); ++w) {
            // Edges from the top corner steeper than 1, so that a top row
            // holds that corner's pixel alone.
            const int right = w - 1, h = w / 2 + 2;
            const Triangle shapes[] = {
                {{0, 0}, {right, h}, {0, 2 * h}},          // points right
                {{right, 0}, {0, h}, {right, 2 * h}},      // points left
                {{right, 0}, {0, 2 * h}, {right, 2 * h}},  // top row: last column only
                {{0, 0}, {right, 2 * h}, {0, 2 * h}},      // top row: first column only
                {{0, 0}, {right, 0}, {right / 2, 0}},      // one row
            };
            for (const int left : {0, 1, 7, pictureWidth / 2, pictureWidth - w}) {
                if (left + w > pictureWidth) continue;
                for (const Triangle& shape : shapes) {
                    const Triangle t{{shape.A.x + left, shape.A.y + 1},
                                     {shape.B.x + left, shape.B.y + 1},
                                     {shape.C.x + left, shape.C.y + 1}};
                    SCOPED_TRACE(::testing::Message() << "picture " << pictureWidth << ", box "
                                                      << w << " wide from column " << left
                                                      << ", shape " << &shape - shapes);
                    TDraw3D view = WhiteView(pictureWidth, 2 * h + 3);
                    TDraw3D reference = view;
                    NoiseGenerator generator = Noise();
                    ReferenceFill(reference, generator, t, {10, 20, 30}, 0, 0);
                    Fill(view, t, {10, 20, 30});
                    ASSERT_TRUE(PixelsWhere(view.Picture, [](Rgb c) { return c == kMarker; }).empty());
                    ASSERT_EQ(PixelsNotWhite(view.Picture), PixelsNotWhite(reference.Picture));
                }
            }
        }
    }
}

// The pair painter against the pixel-by-pixel one it stands in for: random
// boxes over random marker pixels (so rows end anywhere, some rows have none,
// and lists fill across many rows), rows longer than a list, both kinds of
// noise: the same bytes and the same draws.
TEST(PixelPainters, PairsPaintWhatPixelByPixelPaints) {
    if constexpr (!fast::kPairPainter) GTEST_SKIP() << "built without the pair painter";
    std::mt19937 random(4);
    for (int i = 0; i < 400; ++i) {
        const int width = i % 50 == 0 ? 1300 : 90, height = 40;
        std::uniform_int_distribution<int> column(0, width - 1), row(0, height - 1);
        TDraw3D view = WhiteView(width, height);
        for (int k = 0; k < (i % 7 == 0 ? 5000 : 300); ++k)
            SetPixel(view.Picture, column(random), row(random), kMarker);
        int left = column(random), right = column(random), top = row(random), bottom = row(random);
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        const TBox box{left, right, top, bottom};
        const bool dispersion = i % 2 == 1;
        const std::uint8_t amplitude = static_cast<std::uint8_t>(i * 37);
        SCOPED_TRACE(::testing::Message() << "case " << i);
        TDraw3D pairs = view;
        NoiseGenerator byPixel = Noise(), byPairs = Noise();
        if constexpr (fast::kPairPainter) {
            PaintRowsPixelByPixel(view.Picture, box, {250, 128, 3}, byPixel, amplitude, dispersion);
            PaintRowsInPairs(pairs.Picture, box, {250, 128, 3}, byPairs, amplitude, dispersion);
        }
        ASSERT_EQ(byPixel.Next(), byPairs.Next());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(PixelAt(view.Picture, x, y), PixelAt(pairs.Picture, x, y)) << x << ", " << y;
    }
}

}  // namespace
}  // namespace velmora
