#include "Graph3d_2005/view/draw3d.h"

#include <gtest/gtest.h>

#include <array>

namespace velmora {
namespace {

using Bytes = std::array<std::uint8_t, 3>;  // blue, green, red as stored

// Every pixel of the picture holds the same three bytes.
::testing::AssertionResult AllPixelsAre(const TPicture& Picture, Bytes Expected) {
    for (int y = 0; y < Picture.Height(); ++y) {
        const std::uint8_t* row = Picture.ScanLine(y);
        for (int x = 0; x < Picture.Width(); ++x) {
            const Bytes got{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
            if (got != Expected)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") holds " << int(got[0]) << ", "
                       << int(got[1]) << ", " << int(got[2]);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(SetCanvasSize, GivesAWhitePictureOfTheRequestedSize) {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    EXPECT_EQ(view.Picture.Width(), 500);
    EXPECT_EQ(view.Picture.Height(), 500);
    EXPECT_TRUE(AllPixelsAre(view.Picture, {255, 255, 255}));
}

TEST(SetCanvasSize, ReplacesADrawnPictureWithAWhiteOne) {
    TDraw3D view;
    SetCanvasSize(view, 40, 30);
    ClearCanvas(view, 1, 2, 3);
    SetCanvasSize(view, 7, 5);
    EXPECT_EQ(view.Picture.Width(), 7);
    EXPECT_EQ(view.Picture.Height(), 5);
    EXPECT_TRUE(AllPixelsAre(view.Picture, {255, 255, 255}));
}

TEST(ClearCanvas, StoresTheColourAsBlueGreenRed) {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    ClearCanvas(view, 255, 255, 230);
    EXPECT_TRUE(AllPixelsAre(view.Picture, {230, 255, 255}));
}

// Rows of 7 pixels are padded to 24 bytes: the clear must follow the row
// pointers, not treat the picture as one packed run of pixels.
TEST(ClearCanvas, CoversEveryPixelOfAPaddedPicture) {
    TDraw3D view;
    SetCanvasSize(view, 7, 5);
    ASSERT_GT(view.Picture.BytesPerLine(), 3 * 7);
    ClearCanvas(view, 10, 20, 30);
    EXPECT_TRUE(AllPixelsAre(view.Picture, {30, 20, 10}));
}

}  // namespace
}  // namespace velmora
