// The texts that exploring writes into the panel, for every front-end.

#include "ControlPanel/run/explore_texts.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora
