// The texts that exploring writes into the panel, for every front-end.

#include "ControlPanel/run/explore_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Graph3d_2005/geometry/camera.h"

namespace velmora {
namespace {

TEST(ExploreTexts, TurnedAngleAndMovedDistance) {
    struct Row {
        const char* AtPress;
        double Pixels;
        int Sign;
        const char* Expected;
    } rows[] = {
        {"30", 20, -1, "20"},     {"30", 1, +1, "30.5"},  {"-0.25", 1, -1, "-0.75"},
        {"0.5", 1, -1, "0"},      // never "-0"
        {"abc", 2, +1, "1"},      // not a number reads as the panel reads it: 0
        {"1e400", 2, +1, "1"},    // too large for a double counts as 0 here
    };
    for (const Row& row : rows)
        EXPECT_EQ(TurnedAngle(row.AtPress, row.Pixels, row.Sign), row.Expected) << row.AtPress;

    EXPECT_EQ(MovedDistance("15", 1), "13.5");
    EXPECT_EQ(MovedDistance("15", 2), "12.15");
    EXPECT_EQ(MovedDistance("15", -1), "16.67");
    EXPECT_EQ(MovedDistance("0", 3), "0");
}

// Four notches in and four out give back the text (notch by notch from the
// last text they would not: 15 -> 13.5 -> 12.15 -> 10.94 -> 9.84, and back
// 10.93 -> 12.14 -> 13.49 -> 14.99). A text the wheel did not write starts
// a new series.
TEST(ExploreTexts, AWheelSeriesCountsNotchesFromItsFirstText) {
    WheelSeries series;
    std::string text = "15";
    const char* const in[] = {"13.5", "12.15", "10.94", "9.84"};
    for (const char* expected : in) EXPECT_EQ(text = TurnWheel(series, text, 1), expected);
    const char* const out[] = {"10.94", "12.15", "13.5", "15"};
    for (const char* expected : out) EXPECT_EQ(text = TurnWheel(series, text, -1), expected);
    EXPECT_EQ(TurnWheel(series, text, 0.5), "14.23");  // half a notch still counts from 15

    // Typed in between: the series starts again from the new text.
    EXPECT_EQ(TurnWheel(series, "20", 1), "18");
    EXPECT_EQ(series.AtFirstNotch, "20");
    EXPECT_EQ(TurnWheel(series, "18", -1), "20");
    // A text the wheel cannot move still belongs to the series.
    WheelSeries zero;
    EXPECT_EQ(TurnWheel(zero, "abc", 1), "0");
    EXPECT_EQ(TurnWheel(zero, "0", 1), "0");
    EXPECT_EQ(zero.AtFirstNotch, "abc");
}

TEST(ExploreTexts, ApplyDragTurnsTheTargetsTwoAnglesFromThePress) {
    const PanelTexts atPress;  // alfa 30, beta 25, light 60 and 30
    struct Row {
        DragTarget Target;
        double Dx, Dy;
        const char *Alfa, *Beta, *AlfaLight, *BetaLight;
    } rows[] = {
        {DragTarget::Eye, 10, 0, "25", "25", "60", "30"},
        {DragTarget::Eye, -3, 7, "31.5", "28.5", "60", "30"},
        {DragTarget::Light, 10, -10, "30", "25", "55", "25"},
    };
    for (const Row& row : rows) {
        PanelTexts panel = atPress;
        panel.EditAlfa = "99";  // moves in between never add up: the press counts
        EXPECT_TRUE(ApplyDrag(panel, atPress, row.Target, row.Dx, row.Dy));
        if (row.Target == DragTarget::Eye) EXPECT_EQ(panel.EditAlfa, row.Alfa);
        else EXPECT_EQ(panel.EditAlfa, "99");
        EXPECT_EQ(panel.EditBeta, row.Beta);
        EXPECT_EQ(panel.EditAlfaLight, row.AlfaLight);
        EXPECT_EQ(panel.EditBetaLight, row.BetaLight);
    }
    PanelTexts same = atPress;
    EXPECT_FALSE(ApplyDrag(same, atPress, DragTarget::Eye, 0, 0));
    EXPECT_EQ(same, atPress);
}

// Gestures keep the eye in (0, 360] x [0.5, 89.5]: round the circle for the
// horizontal angle, off the quarter lines, stopping at the ends for the
// vertical one. The arrow keys from the defaults once reached 0 in six
// presses and faulted.
TEST(ExploreTexts, GesturesKeepTheEyeWhereTheCameraAgrees) {
    struct Row {
        const char *AlfaAtPress, *BetaAtPress;
        double Dx, Dy;
        const char *Alfa, *Beta;
    } rows[] = {
        {"5", "25", 10, 0, "359.99", "25"},      // 0 faults: on past it
        {"0.5", "25", 1, 0, "359.99", "25"},
        {"359.5", "25", -1, 0, "0.01", "25"},    // and forwards
        {"359.5", "25", -3, 0, "1", "25"},       // past 360 comes round
        {"85", "25", -10, 0, "90.01", "25"},     // 90, 180 and 270 fault for some betas
        {"185", "25", 10, 0, "179.99", "25"},
        {"270.004", "25", 0, 4, "270.01", "27"},  // a vertical turn alone counts as forwards
        {"269.996", "40", 0, 0, "270.01", "40"},
        {"269.994", "40", 0, 0, "269.994", "40"},  // far enough: kept as it is
        {"90.02", "25", 0, 0, "90.02", "25"},
        {"30", "25", -1440, 0, "30", "25"},      // two whole turns
        {"30", "25", 0, -50, "30", "0.5"},       // stops at the lower end ...
        {"30", "25", 0, -48, "30", "1"},
        {"30", "25", 0, 200, "30", "89.5"},      // ... and at the upper one
        {"30", "89.5", 0, 1, "30", "89.5"},
        {"-30", "25", 1, 0, "329.5", "25"},      // typed out of range: the gesture brings it in
        {"30", "-610.5", 0, 1, "30", "0.5"},
        {"30", "0", 2, 0, "29", "0.5"},          // a typed 0 does not survive a turn
        {"abc", "1e400", 2, 0, "359", "0.5"},    // unreadable texts read as 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.AlfaAtPress) + " " + row.BetaAtPress);
        PanelTexts atPress;
        atPress.EditAlfa = row.AlfaAtPress;
        atPress.EditBeta = row.BetaAtPress;
        PanelTexts panel = atPress;
        ApplyDrag(panel, atPress, DragTarget::Eye, row.Dx, row.Dy);
        EXPECT_EQ(panel.EditAlfa, row.Alfa);
        EXPECT_EQ(panel.EditBeta, row.Beta);
    }
    // Six presses of an arrow key from the defaults (5 degrees each).
    PanelTexts panel;
    for (int press = 0; press < 6; ++press) ApplyDrag(panel, panel, DragTarget::Eye, kKeyPixels, -kKeyPixels);
    EXPECT_EQ(panel.EditAlfa, "359.99");
    EXPECT_EQ(panel.EditBeta, "0.5");
    // At the end of the vertical range a further press changes nothing.
    EXPECT_FALSE(ApplyDrag(panel, panel, DragTarget::Eye, 0, -kKeyPixels));
    // The light turns freely.
    PanelTexts light;
    ApplyDrag(light, light, DragTarget::Light, 200, -100);
    EXPECT_EQ(light.EditAlfaLight, "-40");
    EXPECT_EQ(light.EditBetaLight, "-20");
}

// Wherever a gesture leaves the eye, the camera sets up without a fault and
// its axis images are the orthogonal projections the angles mean (the
// closed forms of the construction's own range).
TEST(ExploreTexts, EveryAngleAGestureLeavesDrawsTheViewItMeans) {
    const double kRad = 3.141592653589793 / 180.0;
    for (const char* alfa : {"0.5", "0.0037"}) {  // on the half-degree grid, and a typed one off it
        PanelTexts atPress;
        atPress.EditAlfa = alfa;
        atPress.EditBeta = "45";
        for (int dx = -1440; dx <= 1440; dx += 2) {
            for (int dy = -200; dy <= 200; dy += 37) {
                PanelTexts panel = atPress;
                ApplyDrag(panel, atPress, DragTarget::Eye, dx, dy);
                const double a = std::stod(panel.EditAlfa), b = std::stod(panel.EditBeta);
                ASSERT_GT(a, 0.0);
                ASSERT_LE(a, 360.0);
                ASSERT_GE(b, kEyeBetaLowest);
                ASSERT_LE(b, kEyeBetaHighest);
                TDraw3D view;
                TVector eye;
                ASSERT_NO_THROW(SetCamera(view, eye, a, b, 15.0)) << a << " " << b;
                const double want[] = {-std::sin(a * kRad), -std::sin(b * kRad) * std::cos(a * kRad),
                                       std::cos(a * kRad), -std::sin(b * kRad) * std::sin(a * kRad),
                                       std::cos(b * kRad)};
                const double got[] = {view.AxisXu, view.AxisXv, view.AxisYu, view.AxisYv, view.AxisZv};
                for (int k = 0; k < 5; ++k) ASSERT_NEAR(got[k], want[k], 1e-7) << a << " " << b << " image " << k;
            }
        }
    }
}

}  // namespace
}  // namespace velmora
