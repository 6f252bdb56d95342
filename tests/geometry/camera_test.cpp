#include "Graph3d_2005/geometry/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fault_expect.h"

namespace velmora {
namespace {

constexpr double kPi = 3.141592653589793;
double Rad(double Degrees) { return Degrees * kPi / 180.0; }

struct Images {
    double Xu, Xv, Yu, Yv;
};

// The orthogonal projections of the x and y unit vectors onto the picture
// plane of horizontal angle a and elevation b, in the plane's rightward and
// upward basis.
Images TrueImages(double a, double b) {
    return {-std::sin(Rad(a)), -std::sin(Rad(b)) * std::cos(Rad(a)), std::cos(Rad(a)),
            -std::sin(Rad(b)) * std::sin(Rad(a))};
}

::testing::AssertionResult ImagesNear(const TDraw3D& View, Images Want, double Tolerance) {
    const double got[] = {View.AxisXu, View.AxisXv, View.AxisYu, View.AxisYv};
    const double want[] = {Want.Xu, Want.Xv, Want.Yu, Want.Yv};
    const char* names[] = {"AxisXu", "AxisXv", "AxisYu", "AxisYv"};
    for (int i = 0; i < 4; ++i)
        if (!(std::abs(got[i] - want[i]) <= Tolerance))
            return ::testing::AssertionFailure() << names[i] << " = " << got[i] << ", expected "
                                                 << want[i];
    return ::testing::AssertionSuccess();
}

void ExpectDirection(const TVector& Got, double a, double b, double Length = 1.0) {
    EXPECT_NEAR(Got.x, Length * std::cos(Rad(a)) * std::cos(Rad(b)), 1e-12 * Length);
    EXPECT_NEAR(Got.y, Length * std::sin(Rad(a)) * std::cos(Rad(b)), 1e-12 * Length);
    EXPECT_NEAR(Got.z, Length * std::sin(Rad(b)), 1e-12 * Length);
}

TDraw3D Camera(double Alfa, double Beta, double D = 15.0) {
    TDraw3D view;
    SetCamera(view, view.Eye, Alfa, Beta, D);
    return view;
}

TEST(SetCamera, PanelDefaults) {
    const TDraw3D view = Camera(30, 25, 15);
    EXPECT_EQ(view.Projection, 2);
    EXPECT_NEAR(view.Eye.x, 11.7733, 5e-5);
    EXPECT_NEAR(view.Eye.y, 6.7973, 5e-5);
    EXPECT_NEAR(view.Eye.z, 6.3393, 5e-5);
    EXPECT_NEAR(view.PlaneNormal.x, 0.7849, 5e-5);
    EXPECT_NEAR(view.PlaneNormal.y, 0.4532, 5e-5);
    EXPECT_NEAR(view.PlaneNormal.z, 0.4226, 5e-5);
    EXPECT_TRUE(ImagesNear(view, {-0.5, -0.3660, 0.8660, -0.2113}, 5e-5));
    EXPECT_EQ(view.AxisZu, 0.0);
    EXPECT_NEAR(view.AxisZv, 0.9063, 5e-5);
}

// Angles beyond the first quadrant are reduced, built there and turned back.
TEST(SetCamera, TurnedAngles) {
    const double s25 = std::sin(Rad(25));
    struct Case {
        double Alfa, Beta;
        Images Want;
    } cases[] = {
        {120, 25, {-0.8660, 0.2113, -0.5, -0.3660}},  // one quarter-turn
        {200, 25, {0.3420, 0.3971, -0.9397, 0.1445}},  // two quarter-turns
        {300, 25, {0.8660, -0.2113, 0.5, 0.3660}},     // mirrored
        {90, 25, {-1, 0, 0, -s25}},
        {270, 25, {1, 0, 0, s25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Alfa);
        const TDraw3D view = Camera(c.Alfa, c.Beta);
        EXPECT_TRUE(ImagesNear(view, c.Want, 5e-5));
        ExpectDirection(view.PlaneNormal, c.Alfa, c.Beta);
    }
}

// Over 0 < a <= 360 and 0 < b < 90 the construction yields the true images.
// 180 is included: it takes one quarter-turn. Where the reduced angle is 90,
// an image near 0 comes from the square root of 1 - c^2 with c close to 1 and
// keeps only about half the digits; hence the tolerance.
constexpr double kConstructionTolerance = 1e-7;

TEST(SetCamera, MatchesTheTrueImagesOverThePrincipalRange) {
    const double alfas[] = {0.5,   1,     30,  45,    89.5, 90,  90.5, 120, 135,  179.5, 180, 180.5,
                            200, 225,   269.5, 270, 270.5, 300, 315,  345, 359.5, 360};
    const double betas[] = {0.5, 10, 25, 45, 60, 80, 89.5};
    for (double a : alfas) {
        for (double b : betas) {
            SCOPED_TRACE(::testing::Message() << "a = " << a << ", b = " << b);
            const TDraw3D view = Camera(a, b, 2.0);
            EXPECT_TRUE(ImagesNear(view, TrueImages(a, b), kConstructionTolerance));
            EXPECT_EQ(view.AxisZu, 0.0);
            EXPECT_DOUBLE_EQ(view.AxisZv, std::cos(Rad(b)));
            ExpectDirection(view.PlaneNormal, a, b);
            ExpectDirection(view.Eye, a, b, 2.0);
        }
    }
}

TEST(SetCamera, ExactlyOneEightyGivesTheImagesOfOneEighty) {
    const TDraw3D view = Camera(180, 25);
    EXPECT_TRUE(ImagesNear(view, {0, std::sin(Rad(25)), -1, 0}, kConstructionTolerance));
    ExpectDirection(view.Eye, 180, 25, 15);
}

// Angles outside the principal range go through the same steps unreduced:
// the images are those of another angle while the eye follows the given one.
TEST(SetCamera, AnglesOutsideThePrincipalRange) {
    struct Case {
        double Alfa, Beta, ImagesOfAlfa, ImagesOfBeta;
    } cases[] = {
        {30, -25, 30, 25},   // below the xy plane: images of |b|
        {200, -40, 200, 40},
        {-30, 25, 30, 25},   // negative horizontal angles are not reduced
        {-120, 25, 60, 25},
        {400, 25, 320, 25},  // nor taken modulo 360
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "a = " << c.Alfa << ", b = " << c.Beta);
        const TDraw3D view = Camera(c.Alfa, c.Beta);
        EXPECT_TRUE(ImagesNear(view, TrueImages(c.ImagesOfAlfa, c.ImagesOfBeta), kConstructionTolerance));
        ExpectDirection(view.PlaneNormal, c.Alfa, c.Beta);
        ExpectDirection(view.Eye, c.Alfa, c.Beta, 15);
    }
}

// A zero angle puts a plane intercept at infinity. The fault comes after the
// projection kind and the eye are written, before the plane normal.
TEST(SetCamera, ZeroAngleDividesByZero) {
    struct Case {
        double Alfa, Beta;
    } cases[] = {{0, 25}, {30, 0}, {0, 0}, {200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "a = " << c.Alfa << ", b = " << c.Beta);
        TDraw3D view;
        EXPECT_TRUE(RaisesFault([&] { SetCamera(view, view.Eye, c.Alfa, c.Beta, 15); },
                                FaultKind::DivisionByZero));
        EXPECT_EQ(view.Projection, 2);
        ExpectDirection(view.Eye, c.Alfa, c.Beta, 15);
        EXPECT_EQ(view.PlaneNormal.x, 0.0);
        EXPECT_EQ(view.PlaneNormal.z, 0.0);
    }
}

TEST(SetCamera, AngleTooLargeToTurnIntoRadiansOverflows) {
    TDraw3D view;
    EXPECT_TRUE(RaisesFault([&] { SetCamera(view, view.Eye, 1e308, 25, 15); }, FaultKind::Overflow));
}

TEST(SetLightDir, IsTheUnitVectorOfTheTwoAngles) {
    TDraw3D view;
    view.LightDir.w = 5;
    SetLightDir(view, view.LightDir, 60, 30);
    EXPECT_NEAR(view.LightDir.x, 0.4330, 5e-5);
    EXPECT_NEAR(view.LightDir.y, 0.7500, 5e-12);
    EXPECT_NEAR(view.LightDir.z, 0.5000, 5e-12);
    EXPECT_EQ(view.LightDir.w, 5);

    const double angles[][2] = {{0, 0}, {90, 0}, {-45, 80}, {210, -30}, {400, 90}};
    for (const auto& a : angles) {
        TVector l;
        SetLightDir(view, l, a[0], a[1]);
        ExpectDirection(l, a[0], a[1]);
    }
}

}  // namespace
}  // namespace velmora
