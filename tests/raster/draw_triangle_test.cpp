#include <gtest/gtest.h>

#include "Graph3d_2005/geometry/camera.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/raster/rough_triangle.h"
#include "picture_helpers.h"

namespace velmora {
namespace {

// The picture, window and camera of a run with the panel's defaults.
TDraw3D DefaultView() {
    TDraw3D view = WhiteView(500, 500);
    SetWindow(view, -7, 7, -7, 7);
    SetCamera(view, view.Eye, 30, 25, 15);
    return view;
}

// (0, 0, 2), (4, 0, 0) and the origin land on pixels (250, 181), (160, 316)
// and (250, 250).
TEST(DrawTriangle, FillsTheTriangleOfTheProjectedCorners) {
    TDraw3D world = DefaultView();
    DrawTriangle(world, {0, 0, 2}, {4, 0, 0}, {0, 0, 0}, 10, 20, 30, 0, 0);
    TDraw3D pixels = DefaultView();
    FillRoughTriangle(pixels, {250, 181}, {160, 316}, {250, 250}, 10, 20, 30, 0, 0);
    const std::vector<Pixel> painted = PixelsNotWhite(world.Picture);
    EXPECT_GT(painted.size(), 1000u);
    EXPECT_EQ(painted, PixelsNotWhite(pixels.Picture));
    EXPECT_EQ(PixelAt(world.Picture, 240, 250), (Rgb{10, 20, 30}));
}

TEST(DrawTriangle, CornerProjectedOutsideThePicturePaintsNothing) {
    TDraw3D view = DefaultView();
    const TVector high{0, 0, 7};
    TVector onPlane;
    ProjectCentral(view, high, onPlane);
    TScreenPoint s;
    PlaneToScreen(view, onPlane, s);
    ASSERT_LT(ToRow(view, s.v), 0);
    DrawTriangle(view, high, {4, 0, 0}, {0, 0, 0}, 10, 20, 30, 0, 0);
    EXPECT_TRUE(PixelsNotWhite(view.Picture).empty());
}

TEST(DrawTriangle, CornerAtTheEyeFaultsBeforePainting) {
    TDraw3D view = DefaultView();
    try {
        DrawTriangle(view, {0, 0, 0}, {4, 0, 0}, view.Eye, 10, 20, 30, 0, 0);
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::DivisionByZero);
    }
    EXPECT_TRUE(PixelsNotWhite(view.Picture).empty());
}

}  // namespace
}  // namespace velmora
