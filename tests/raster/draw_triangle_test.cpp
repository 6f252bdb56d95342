#include <gtest/gtest.h>

#include <string>

#include "Graph3d_2005/geometry/camera.h"
#include "Graph3d_2005/geometry/projection.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/raster/noise.h"
#include "Graph3d_2005/raster/rough_triangle.h"
#include "picture_helpers.h"

namespace velmora {
namespace {

// The generator every fill of this file draws from, as a run's context
// holds one.
NoiseGenerator& Noise() {
    static NoiseGenerator noise;
    return noise;
}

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
    DrawTriangle(world, {0, 0, 2}, {4, 0, 0}, {0, 0, 0}, 10, 20, 30, 0, 0, Noise());
    TDraw3D pixels = DefaultView();
    FillRoughTriangle(pixels, {250, 181}, {160, 316}, {250, 250}, 10, 20, 30, 0, 0, Noise());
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
    DrawTriangle(view, high, {4, 0, 0}, {0, 0, 0}, 10, 20, 30, 0, 0, Noise());
    EXPECT_TRUE(PixelsNotWhite(view.Picture).empty());
}

TEST(DrawTriangle, CornerAtTheEyeFaultsBeforePainting) {
    TDraw3D view = DefaultView();
    try {
        DrawTriangle(view, {0, 0, 0}, {4, 0, 0}, view.Eye, 10, 20, 30, 0, 0, Noise());
        ADD_FAILURE() << "no fault";
    } catch (const FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), FaultKind::DivisionByZero);
    }
    EXPECT_TRUE(PixelsNotWhite(view.Picture).empty());
}

// DrawPatch is DrawTriangle(P0, P1, P2) then DrawTriangle(P2, P3, P0): the
// same pixels, the same draws of the noise, and the same fault after the same
// painting, whether the corners are ordinary, off the picture, on the eye's
// plane or beyond the integer range.
TEST(DrawPatch, IsItsTwoTriangles) {
    const TDraw3D probe = DefaultView();
    const TVector eye = probe.Eye;
    const TVector& n = probe.PlaneNormal;
    // Beside the eye, a hair in front of its plane: projected far beyond the
    // 32-bit range of pixels.
    const TVector besideEye{eye.x - 5 * n.y + 1e-9 * n.x, eye.y + 5 * n.x + 1e-9 * n.y,
                            eye.z + 1e-9 * n.z};
    const TVector far{0, 0, 1e9};  // projects within range, lands off the picture
    struct Case {
        const char* name;
        TVector p0, p1, p2, p3;
    } cases[] = {
        {"ordinary", {0, 0, 0}, {0, 0, 2}, {2, 1, 2}, {3, 0, 0}},
        {"second triangle off the picture", {0, 0, 0}, {0, 0, 2}, {2, 1, 2}, {0, 0, 9}},
        {"first triangle off the picture", {0, 0, 0}, {0, 0, 9}, {2, 1, 2}, {3, 0, 0}},
        {"P3 at the eye", {0, 0, 0}, {0, 0, 2}, {2, 1, 2}, eye},
        {"P0 at the eye", eye, {0, 0, 2}, {2, 1, 2}, {3, 0, 0}},
        {"P3 beside the eye", {0, 0, 0}, {0, 0, 2}, {2, 1, 2}, besideEye},
        {"P1 beside the eye", {0, 0, 0}, besideEye, {2, 1, 2}, {3, 0, 0}},
        {"far corner", far, {0, 0, 2}, {2, 1, 2}, {3, 0, 0}},
        {"degenerate", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (std::uint8_t dispersion : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", dispersion " << int(dispersion));
            const auto draw = [&](bool asPatch, TDraw3D& view) -> std::string {
                try {
                    if (asPatch) {
                        DrawPatch(view, c.p0, c.p1, c.p2, c.p3, 200, 100, 50, 30, dispersion, Noise());
                    } else {
                        DrawTriangle(view, c.p0, c.p1, c.p2, 200, 100, 50, 30, dispersion, Noise());
                        DrawTriangle(view, c.p2, c.p3, c.p0, 200, 100, 50, 30, dispersion, Noise());
                    }
                    return "";
                } catch (const FloatingPointFault& fault) {
                    return fault.what();
                }
            };
            const NoiseGenerator start = Noise();
            TDraw3D patch = DefaultView();
            const std::string patchFault = draw(true, patch);
            const NoiseGenerator afterPatch = Noise();
            Noise() = start;
            TDraw3D triangles = DefaultView();
            const std::string trianglesFault = draw(false, triangles);
            EXPECT_EQ(patchFault, trianglesFault);
            EXPECT_EQ(Noise().Next(), NoiseGenerator(afterPatch).Next());
            int differing = 0;
            for (int y = 0; y < 500; ++y)
                for (int x = 0; x < 500; ++x)
                    differing += PixelAt(patch.Picture, x, y) != PixelAt(triangles.Picture, x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

}  // namespace
}  // namespace velmora
