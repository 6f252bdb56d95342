/*
 * Draws single lines into white pictures and reads back which pixels changed. The results are held
 * against hand-written pixel lists, against geometric rules worked out in integers, and against
 * DrawLineByCases as a second implementation. Most tests go through Line, which starts from a
 * fresh picture on each call, so no test sees another's pixels. Only the final set of pixels is
 * compared, so the order in which a line is painted does not matter here.
 */
#include "Graph3d_2005/raster/draw_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "picture_helpers.h"

namespace velmora {
namespace {

// Three different values, none of them 255, so an inked pixel can't match the white background and
// swapped channels would not match either.
const Rgb kInk{10, 20, 30};

// Returns the pixels row by row, not in drawing order, and lists a pixel once even if it was
// painted twice.
std::vector<Pixel> Line(int Width, int Height, TPixelPoint P, TPixelPoint Q) {
    TDraw3D view = WhiteView(Width, Height);
    DrawLine(view, P, Q, kInk[0], kInk[1], kInk[2]);
    return PixelsWhere(view.Picture, [](Rgb c) { return c == kInk; });
}

// Where the ideal line passes exactly between two pixels, the lists keep the minor coordinate of
// the step nearer the left end: from (10, 10) to (14, 12) the ideal row at column 11 is 10.5 and
// row 10 is expected. Starting from the right end must give the same choice.
TEST(DrawLine, PixelsOfEachCase) {
    struct Case {
        const char* Name;
        TPixelPoint P, Q;
        std::vector<Pixel> Want;
    } cases[] = {
        {"one point", {7, 7}, {7, 7}, {{7, 7}}},
        {"down (1)", {5, 3}, {5, 6}, {{5, 3}, {5, 4}, {5, 5}, {5, 6}}},
        {"up (2)", {5, 9}, {5, 3}, {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}},
        {"along a row (9)", {3, 4}, {7, 4}, {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}}},
        {"diagonal down (3)", {2, 2}, {5, 5}, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"diagonal up (4)", {2, 5}, {5, 2}, {{2, 5}, {3, 4}, {4, 3}, {5, 2}}},
        {"steep down (5)", {10, 10}, {12, 14}, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}}},
        {"shallow down, tie keeps the row (6)", {10, 10}, {14, 12},
         {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}},
        {"shallow down (6)", {0, 0}, {7, 3},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}}},
        {"steep up (7)", {10, 10}, {12, 6}, {{10, 10}, {10, 9}, {11, 8}, {11, 7}, {12, 6}}},
        {"shallow up (8)", {10, 10}, {14, 8}, {{10, 10}, {11, 10}, {12, 9}, {13, 9}, {14, 8}}},
        {"right to left", {14, 12}, {10, 10}, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}},
        {"across the picture", {0, 9}, {19, 0},
         {{0, 9}, {1, 9}, {2, 8}, {3, 8}, {4, 7}, {5, 7}, {6, 6}, {7, 6}, {8, 5}, {9, 5},
          {10, 4}, {11, 4}, {12, 3}, {13, 3}, {14, 2}, {15, 2}, {16, 1}, {17, 1}, {18, 0}, {19, 0}}},
    };
    for (const Case& c : cases) {
        // Both sides need sorting: Line lists by row, while Pixel compares x before y.
        EXPECT_EQ(Sorted(Line(20, 20, c.P, c.Q)), Sorted(c.Want)) << c.Name;
    }
}

TEST(DrawLine, StoresTheColourAsBlueGreenRed) {
    TDraw3D view = WhiteView(4, 4);
    DrawLine(view, {1, 2}, {1, 2}, 10, 20, 30);
    // Reads raw bytes because PixelAt already assumes the channel order under test. The pixel in
    // column 1 starts at byte 3 * 1 = 3.
    const std::uint8_t* row = view.Picture.ScanLine(2);
    EXPECT_EQ(row[3], 30);
    EXPECT_EQ(row[4], 20);
    EXPECT_EQ(row[5], 10);
}

TEST(DrawLine, EndOutsideThePictureDrawsNothing) {
    const TPixelPoint inside{5, 5};
    // Valid columns are 0 to 19 and rows 0 to 14, so 20, 15 and -1 are each just past a border.
    const TPixelPoint outside[] = {{20, 5}, {5, -1}, {-1, 5}, {5, 15}, {20, 15}, {-3, -3}};
    for (const TPixelPoint& o : outside) {
        EXPECT_TRUE(Line(20, 15, inside, o).empty()) << o.x << ", " << o.y;
        EXPECT_TRUE(Line(20, 15, o, inside).empty()) << o.x << ", " << o.y;
    }
    // The last column and row still count as inside; this also shows that the empty results above
    // come from the outside end.
    EXPECT_FALSE(Line(20, 15, inside, {19, 14}).empty());
}

// For every pair of ends in a small picture: the same pixels either way; one
// pixel per step along the major axis, each step moving the minor coordinate
// by at most one, ends included; no pixel further than half a pixel (along the
// minor axis) from the ideal line.
TEST(DrawLine, EveryLineIsSymmetricConnectedAndClosestToTheIdealLine) {
    const int size = 17;
    const TPixelPoint starts[] = {{8, 8}, {0, 0}, {16, 3}, {5, 16}};
    for (const TPixelPoint& p : starts) {
        for (int qy = 0; qy < size; ++qy) {
            for (int qx = 0; qx < size; ++qx) {
                const TPixelPoint q{qx, qy};
                SCOPED_TRACE(::testing::Message() << "(" << p.x << ", " << p.y << ") to (" << qx
                                                  << ", " << qy << ")");
                const std::vector<Pixel> line = Line(size, size, p, q);
                ASSERT_EQ(Sorted(Line(size, size, q, p)), Sorted(line));

                const int dx = q.x - p.x, dy = q.y - p.y;
                // An exact diagonal counts as not steep; either axis would serve, as both advance
                // by one per step.
                const bool steep = std::abs(dy) > std::abs(dx);
                const int steps = std::max(std::abs(dx), std::abs(dy));
                // major coordinate -> minor coordinate
                std::map<int, int> byMajor;
                // Two pixels sharing a major coordinate collapse into one entry, which the size
                // comparison below then detects.
                for (const Pixel& px : line) byMajor[steep ? px.y : px.x] = steep ? px.x : px.y;
                ASSERT_EQ(line.size(), static_cast<size_t>(steps + 1));
                ASSERT_EQ(byMajor.size(), line.size());  // one pixel per major step
                ASSERT_EQ(byMajor[steep ? p.y : p.x], steep ? p.x : p.y);
                ASSERT_EQ(byMajor[steep ? q.y : q.x], steep ? q.x : q.y);
                // The map iterates by rising major coordinate, so the first comparison is of the
                // first pixel with itself.
                int previous = byMajor.begin()->second;
                for (const auto& [major, minor] : byMajor) {
                    ASSERT_LE(std::abs(minor - previous), 1);
                    previous = minor;
                    // |minor - ideal| <= 1/2, in integers
                    const int along = steep ? major - p.y : major - p.x;
                    const int across = steep ? minor - p.x : minor - p.y;
                    const int d = steep ? dy : dx, m = steep ? dx : dy;
                    // The ideal offset is m * along / d; multiplying by 2 * |d| avoids division.
                    // From (8, 8) to (12, 10), pixel (9, 8) gives |2 * (0 * 4 - 2 * 1)| = 4 <= 4,
                    // a permitted tie. A single point has d = 0 and passes as 0 <= 0.
                    ASSERT_LE(std::abs(2 * (across * d - m * along)), std::abs(d));
                }
            }
        }
    }
}

// The walk DrawLine takes against the case-by-case reference: every line
// between points of a small picture, and long random lines in a large one,
// give the same pixels (and a line with an end outside, none).
TEST(DrawLine, MatchesTheCaseByCaseReference) {
    // Compares positions only; both lists come in row order, so no sorting is needed.
    const auto same = [](int Width, int Height, TPixelPoint P, TPixelPoint Q) {
        TDraw3D walked = WhiteView(Width, Height), byCases = WhiteView(Width, Height);
        DrawLine(walked, P, Q, 1, 2, 3);
        DrawLineByCases(byCases, P, Q, 1, 2, 3);
        return PixelsNotWhite(walked.Picture) == PixelsNotWhite(byCases.Picture);
    };
    // Coordinates 0 to 8 are inside, so -1 and 9 add ends one pixel out on every side.
    for (int py = -1; py <= 9; ++py)
        for (int px = -1; px <= 9; ++px)
            for (int qy = -1; qy <= 9; ++qy)
                for (int qx = -1; qx <= 9; ++qx)
                    ASSERT_TRUE(same(9, 9, {px, py}, {qx, qy})) << px << "," << py << " " << qx << "," << qy;
    // A fixed seed makes a failing line repeatable with the same C library.
    std::srand(5);
    for (int i = 0; i < 300; ++i) {
        const TPixelPoint p{std::rand() % 600, std::rand() % 500}, q{std::rand() % 600, std::rand() % 500};
        ASSERT_TRUE(same(600, 500, p, q)) << p.x << "," << p.y << " " << q.x << "," << q.y;
    }
}

}  // namespace
}  // namespace velmora
