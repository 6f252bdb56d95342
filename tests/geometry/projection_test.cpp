#include "Graph3d_2005/geometry/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Graph3d_2005/geometry/camera.h"
#include "Graph3d_2005/geometry/vector_ops.h"
#include "fault_expect.h"

namespace velmora {
namespace {

// The view as a run with the panel's defaults sets it up.
TDraw3D DefaultView() {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    SetWindow(view, -7, 7, -7, 7);
    SetCamera(view, view.Eye, 30, 25, 15);
    return view;
}

TEST(SetWindow, DefaultWindowOnTheDefaultPicture) {
    const TDraw3D view = DefaultView();
    EXPECT_DOUBLE_EQ(view.ScaleX, 500.0 / 14.0);
    EXPECT_DOUBLE_EQ(view.ScaleY, 500.0 / 14.0);
    EXPECT_DOUBLE_EQ(view.ShiftX, 250.0);
    EXPECT_DOUBLE_EQ(view.ShiftY, 250.0);
    EXPECT_EQ(ToColumn(view, 0.0), 250);
    EXPECT_EQ(ToRow(view, 0.0), 250);
}

// The window's left and top edges land on column and row 0, its right and
// bottom edges one past the last column and row; a reversed window mirrors.
TEST(SetWindow, MapsTheWindowEdgesOntoThePictureEdges) {
    struct Case {
        double X1, X2, Y1, Y2;
    } cases[] = {{-7, 7, -7, 7}, {0, 1, 0, 1}, {-3, 5, 2, 10}, {2, -6, 4, -4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X1 << " " << c.X2 << " " << c.Y1 << " " << c.Y2);
        TDraw3D view;
        SetCanvasSize(view, 400, 300);
        SetWindow(view, c.X1, c.X2, c.Y1, c.Y2);
        EXPECT_EQ(ToColumn(view, c.X1), 0);
        EXPECT_EQ(ToColumn(view, c.X2), 400);
        EXPECT_EQ(ToRow(view, c.Y2), 0);
        EXPECT_EQ(ToRow(view, c.Y1), 300);
    }
}

TEST(SetWindow, EmptyWindowDividesByZero) {
    TDraw3D view;
    SetCanvasSize(view, 500, 500);
    EXPECT_TRUE(RaisesFault([&] { SetWindow(view, 3, 3, -7, 7); }, FaultKind::DivisionByZero));
    EXPECT_TRUE(RaisesFault([&] { SetWindow(view, -7, 7, 2, 2); }, FaultKind::DivisionByZero));
}

// Scale 1 and shift 0 make the mapping the rounding itself (negated for rows).
TEST(ToColumnAndRow, RoundHalfwayValuesToEven) {
    TDraw3D view;
    view.ScaleX = view.ScaleY = 1.0;
    struct Case {
        double Value;
        std::int32_t Want;
    } cases[] = {{2.5, 2},   {3.5, 4},     {-0.5, 0},          {-1.5, -2},
                 {2.4, 2},   {2.6, 3},     {-2.6, -3},         {0.0, 0},
                 {1e9, 1000000000}, {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ToColumn(view, c.Value), c.Want) << c.Value;
        EXPECT_EQ(ToRow(view, -c.Value), c.Want) << c.Value;
    }
}

TEST(ToColumnAndRow, OutsideTheIntegerRangeIsAnInvalidOperation) {
    TDraw3D view;
    view.ScaleX = view.ScaleY = 1.0;
    const double values[] = {2147483647.5, 2147483648.0, -2147483649.0, 3e9, 1e300};
    for (double v : values) {
        EXPECT_TRUE(RaisesFault([&] { ToColumn(view, v); }, FaultKind::InvalidOperation)) << v;
        EXPECT_TRUE(RaisesFault([&] { ToRow(view, -v); }, FaultKind::InvalidOperation)) << v;
    }
}

TEST(ToColumnAndRow, ScaledValueBeyondTheDoubleRangeOverflows) {
    const TDraw3D view = DefaultView();
    EXPECT_TRUE(RaisesFault([&] { ToColumn(view, 1e308); }, FaultKind::Overflow));
    EXPECT_TRUE(RaisesFault([&] { ToRow(view, -1e308); }, FaultKind::Overflow));
}

// World point to screen point and pixel.
TEST(Projection, DefaultCameraPoints) {
    struct Case {
        TVector P;
        double u, v;
        std::int32_t Column, Row;
    } cases[] = {
        {{0, 0, 2}, 0.0, 1.9209, 250, 181},
        {{4, 0, 0}, -2.5294, -1.8515, 160, 316},
        {{0, 0, 0}, 0.0, 0.0, 250, 250},
    };
    const TDraw3D view = DefaultView();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.P.x << " " << c.P.y << " " << c.P.z);
        TVector x;
        ProjectCentral(view, c.P, x);
        TScreenPoint s;
        PlaneToScreen(view, x, s);
        EXPECT_NEAR(s.u, c.u, 5e-5);
        EXPECT_NEAR(s.v, c.v, 5e-5);
        EXPECT_EQ(ToColumn(view, s.u), c.Column);
        EXPECT_EQ(ToRow(view, s.v), c.Row);
    }
}

TEST(ProjectCentral, DefaultCameraImageOfAPointOnTheZAxis) {
    const TDraw3D view = DefaultView();
    TVector x{0, 0, 0, 6};
    ProjectCentral(view, {0, 0, 2}, x);
    EXPECT_NEAR(x.x, -0.7030, 5e-5);
    EXPECT_NEAR(x.y, -0.4059, 5e-5);
    EXPECT_NEAR(x.z, 1.7409, 5e-5);
    EXPECT_EQ(x.w, 6);
}

// The image lies in the picture plane and on the line through the eye and
// the point, for points in front of the eye and beyond it alike.
TEST(ProjectCentral, PutsThePointOnThePlaneAlongItsLineOfSight) {
    const TDraw3D view = DefaultView();
    const TVector points[] = {{1, 2, 3},  {-4, 0.5, 2}, {100, -50, 7},
                              {25, 14, 11},               // beyond the eye
                              {23.5, 13.6, 12.7}};        // about twice the eye
    for (const TVector& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << " " << p.y << " " << p.z);
        TVector x;
        ProjectCentral(view, p, x);
        EXPECT_NEAR(VecDot(view, x, view.PlaneNormal), 0.0, 1e-12);
        TVector toPoint, toImage, cross;
        VecSub(view, view.Eye, p, toPoint);
        VecSub(view, view.Eye, x, toImage);
        VecCross(view, toPoint, toImage, cross);
        EXPECT_NEAR(VecLength(view, cross), 0.0, 1e-9 * VecLength(view, toPoint) * VecLength(view, toImage));
    }
}

TEST(ProjectCentral, PointBeyondTheEyeOnItsAxisLandsOnTheCentre) {
    const TDraw3D view = DefaultView();
    const TVector twiceEye{2 * view.Eye.x, 2 * view.Eye.y, 2 * view.Eye.z};
    TVector x;
    ProjectCentral(view, twiceEye, x);
    TScreenPoint s;
    PlaneToScreen(view, x, s);
    EXPECT_EQ(ToColumn(view, s.u), 250);
    EXPECT_EQ(ToRow(view, s.v), 250);
}

TEST(ProjectCentral, TheEyeItselfDividesByZero) {
    const TDraw3D view = DefaultView();
    TVector x;
    EXPECT_TRUE(RaisesFault([&] { ProjectCentral(view, view.Eye, x); }, FaultKind::DivisionByZero));
}

TEST(PlaneToScreen, CombinesTheAxisImages) {
    TDraw3D view;
    view.AxisXu = 1, view.AxisYu = 2, view.AxisZu = 3;
    view.AxisXv = -1, view.AxisYv = 0.5, view.AxisZv = 4;
    TScreenPoint s;
    PlaneToScreen(view, {2, -4, 1, 99}, s);
    EXPECT_EQ(s.u, -3.0);
    EXPECT_EQ(s.v, 0.0);
}

// The steps one by one: every corner projected, then each mapped.
void StepByStep(const TDraw3D& view, const std::vector<TVector>& corners,
                std::vector<TPixelPoint>& pixels) {
    std::vector<TVector> projected(corners.size());
    for (std::size_t k = 0; k < corners.size(); ++k) ProjectCentral(view, corners[k], projected[k]);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        TScreenPoint s;
        PlaneToScreen(view, projected[k], s);
        pixels[k] = {ToColumn(view, s.u), ToRow(view, s.v)};
    }
}

TEST(CornersToPixels, GivesThePixelsOfTheStepsOneByOne) {
    const TDraw3D view = DefaultView();
    std::mt19937 random(42);
    std::uniform_real_distribution<double> coordinate(-40.0, 40.0);
    for (int group = 0; group < 200; ++group) {
        std::vector<TVector> corners(1 + group % kMostCorners);
        for (TVector& c : corners)
            c = {coordinate(random), coordinate(random), coordinate(random), 0};
        std::vector<TPixelPoint> want(corners.size()), got(corners.size());
        StepByStep(view, corners, want);
        CornersToPixels(view, corners.data(), static_cast<int>(corners.size()), got.data());
        for (std::size_t k = 0; k < corners.size(); ++k) {
            EXPECT_EQ(got[k].x, want[k].x);
            EXPECT_EQ(got[k].y, want[k].y);
        }
    }
}

// A fault arises where the steps one by one raise it: all corners are
// projected before any is mapped to a pixel.
TEST(CornersToPixels, FaultsInTheOrderOfTheSteps) {
    const TDraw3D view = DefaultView();
    const TVector& eye = view.Eye;
    const TVector& n = view.PlaneNormal;
    // Just off the plane through the eye parallel to the picture plane: its
    // image is finite but beyond the 32-bit pixel range.
    TVector side;
    VecCross(view, n, TVector{0, 0, 1, 0}, side);
    const double scale = 1 / VecLength(view, side);
    const TVector far{eye.x + side.x * scale + 1e-12 * n.x, eye.y + side.y * scale + 1e-12 * n.y,
                      eye.z + side.z * scale + 1e-12 * n.z, 0};
    const TVector near{1, 2, 3, 0};
    // Far out along the picture plane's normal, in every coordinate: the
    // distance along the normal leaves the double range.
    const TVector huge{std::copysign(1.7e308, n.x), std::copysign(1.7e308, n.y),
                       std::copysign(1.7e308, n.z), 0};
    const struct Case {
        std::vector<TVector> corners;
        FaultKind fault;
    } cases[] = {
        {{far}, FaultKind::InvalidOperation},
        {{near, far, eye}, FaultKind::DivisionByZero},
        {{eye, far}, FaultKind::DivisionByZero},
        {{near, huge}, FaultKind::Overflow},
        {{far, huge}, FaultKind::Overflow},
    };
    for (const Case& c : cases) {
        TPixelPoint pixels[kMostCorners];
        const int count = static_cast<int>(c.corners.size());
        EXPECT_TRUE(
            RaisesFault([&] { CornersToPixels(view, c.corners.data(), count, pixels); }, c.fault));
    }
}

}  // namespace
}  // namespace velmora
