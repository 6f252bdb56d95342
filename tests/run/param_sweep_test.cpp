// A parameter moved over its range: slider positions, Play, animation
// frames. The texts are what every front-end shows, so they are pinned.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlPanel/run/param_sweep.h"

namespace velmora {
namespace {

ParamText Range(const char* From, const char* To, const char* Step) {
    ParamText param;
    param.From = From;
    param.To = To;
    param.Step = Step;
    return param;
}

std::vector<std::string> AllValues(const SliderRange& Range) {
    std::vector<std::string> values;
    for (int k = 0; k <= Range.Steps; ++k) values.push_back(SliderValueText(Range, k));
    return values;
}

TEST(ParamSweep, SliderPositionsGiveShortestTextsAndEndExactlyAtTo) {
    using Values = std::vector<std::string>;
    struct Row {
        ParamText Texts;
        int Steps;
        Values First3, Last2;
    } rows[] = {
        // 0.01 * 3 is 0.03 once rounded; added to 0 it stays the double
        // nearest 0.03, whose shortest text is "0.03".
        {Range("0", "1", "0.01"), 100, {"0", "0.01", "0.02"}, {"0.99", "1"}},
        // 0.1 * 3 rounds to 0.30000000000000004: the text says so rather
        // than hiding a value the run would not see.
        {Range("0", "1", "0.1"), 10, {"0", "0.1", "0.2"}, {"0.9", "1"}},
        // A step that does not divide the range: the last step is shorter.
        {Range("-1", "1", "0.75"), 3, {"-1", "-0.25", "0.5"}, {"0.5", "1"}},
        {Range("2", "2", "1"), 0, {"2"}, {"2"}},
        // A quotient just below a whole number: 0.7 / 0.1 is 6.999999999999999.
        {Range("0", "0.7", "0.1"), 7, {"0", "0.1", "0.2"}, {"0.6000000000000001", "0.7"}},
        // One just above: 4.2 / 0.6 is 7.000000000000001, yet 0.6 * 7 is
        // 4.2 itself, so no eighth step.
        {Range("0", "4.2", "0.6"), 7, {"0", "0.6", "1.2"}, {"3.5999999999999996", "4.2"}},
        {Range("1e300", "1.5e300", "1e299"), 5, {"1e+300", "1.1e+300", "1.2e+300"}, {"1.4e+300", "1.5e+300"}},
    };
    SliderRange tenths;
    ASSERT_EQ(ReadSliderRange('K', Range("0", "1", "0.1"), tenths), "");
    EXPECT_EQ(SliderValueText(tenths, 3), "0.30000000000000004");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Texts.From + " .. " + row.Texts.To + " step " + row.Texts.Step);
        SliderRange range;
        ASSERT_EQ(ReadSliderRange('K', row.Texts, range), "");
        EXPECT_EQ(range.Steps, row.Steps);
        const Values values = AllValues(range);
        EXPECT_EQ(Values(values.begin(), values.begin() + static_cast<long>(row.First3.size())), row.First3);
        EXPECT_EQ(Values(values.end() - static_cast<long>(row.Last2.size()), values.end()), row.Last2);
        for (std::size_t k = 1; k < values.size(); ++k)
            EXPECT_LT(std::stod(values[k - 1]), std::stod(values[k])) << "positions " << k - 1 << ", " << k;
        // Every position's own text stands at that position.
        for (int k = 0; k <= range.Steps; ++k) EXPECT_EQ(SliderPosition(range, values[static_cast<std::size_t>(k)]), k);
        // Positions outside the slider are its ends.
        EXPECT_EQ(SliderValueText(range, -5), values.front());
        EXPECT_EQ(SliderValueText(range, range.Steps + 5), values.back());
    }
}

TEST(ParamSweep, SliderRangesThatCannotBeAreRefusedByName) {
    struct Row {
        ParamText Texts;
        const char* Error;
    } rows[] = {
        {Range("0", "1", "0"), "T: the step must be greater than 0"},
        {Range("0", "1", "-0.1"), "T: the step must be greater than 0"},
        {Range("0", "1", "abc"), "T: the step must be greater than 0"},  // reads as 0, as every field does
        {Range("1", "0", "0.1"), "T: to must not be below from"},
        {Range("0", "1e999", "1"), "T: to is too large"},
        {Range("-1e999", "0", "1"), "T: from is too large"},
        {Range("0", "1", "1e999"), "T: the step is too large"},
        {Range("0", "1", "0.000001"), "T: more than 100000 steps from 0 to 1"},
        {Range("-1.7e308", "1.7e308", "1e308"), "T: more than 100000 steps from -1.7e+308 to 1.7e+308"},
    };
    for (const Row& row : rows) {
        SliderRange range;
        range.Steps = 42;
        EXPECT_EQ(ReadSliderRange('T', row.Texts, range), row.Error) << row.Texts.Step;
        EXPECT_EQ(range.Steps, 42) << "a refused range leaves the slider as it was";
    }
    SliderRange range;
    EXPECT_EQ(ReadSliderRange('T', Range("0", "1", "0.00001"), range), "");  // exactly the most steps
    EXPECT_EQ(range.Steps, kMaxSliderSteps);
}

TEST(ParamSweep, TypedValuesStandAtTheNearestPosition) {
    SliderRange range;
    ASSERT_EQ(ReadSliderRange('K', Range("0", "1", "0.25"), range), "");
    struct Row {
        const char* Value;
        int Position;
    } rows[] = {
        {"0", 0},    {"0.1", 0},  {"0.125", 0} /* a tie goes to the lower */, {"0.13", 1}, {"0.26", 1},
        {"0.9", 4},  {"1", 4},    {"7", 4},  {"-3", 0}, {"", 0} /* reads as 0 */, {"0.5abc", 2},
        {"1e999", 4}, {"-1e999", 0}, {" -1e999", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(SliderPosition(range, row.Value), row.Position) << row.Value;
}

TEST(ParamSweep, PlayShowsEachPositionForAnEqualShareOfThePeriod) {
    SliderRange range;
    ASSERT_EQ(ReadSliderRange('T', Range("0", "1", "0.25"), range), "");  // positions 0..4
    struct Row {
        double Elapsed;
        int Forward, Back;
    } rows[] = {
        // Forward: 5 positions of 1 s each in a 5 s period. There and
        // back: 8 shown (0 1 2 3 4 3 2 1), 0.625 s each.
        {0.0, 0, 0},  {0.5, 0, 0},  {0.7, 0, 1},  {1.0, 1, 1},  {2.6, 2, 4},
        {3.2, 3, 3},  {4.99, 4, 1}, {5.0, 0, 0},  {6.0, 1, 1},  {-1.0, 0, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PlayPosition(range, row.Elapsed, 5.0, AnimationLoop::Forward), row.Forward) << row.Elapsed;
        EXPECT_EQ(PlayPosition(range, row.Elapsed, 5.0, AnimationLoop::ForwardAndBack), row.Back) << row.Elapsed;
    }
    SliderRange single;
    ASSERT_EQ(ReadSliderRange('T', Range("3", "3", "1"), single), "");
    EXPECT_EQ(PlayPosition(single, 2.0, 5.0, AnimationLoop::ForwardAndBack), 0);
}

TEST(ParamSweep, PlayPeriodTexts) {
    struct Row {
        const char* Text;
        const char* Error;
        double Seconds;
    } rows[] = {
        {"5", "", 5.0},
        {" 0.5", "", 0.5},
        {"3600", "", 3600.0},
        {"0", "the period must be longer than 0 seconds", 0},
        {"-2", "the period must be longer than 0 seconds", 0},
        {"3601", "the period is longer than 3600 seconds", 0},
        {"1e999", "the period is longer than 3600 seconds", 0},
        {"", "the period is not a number of seconds", 0},
        {"5 s", "the period is not a number of seconds", 0},
        {"fast", "the period is not a number of seconds", 0},
    };
    for (const Row& row : rows) {
        double seconds = -1.0;
        EXPECT_EQ(ReadPlayPeriod(row.Text, seconds), row.Error) << row.Text;
        EXPECT_EQ(seconds, *row.Error ? -1.0 : row.Seconds) << row.Text;
    }
}

TEST(ParamSweep, AnimationFramesGoForwardOrThereAndBackWithoutRepeatingTheEnds) {
    auto order = [](int Frames, AnimationLoop Loop) {
        std::vector<int> shown;
        for (int f = 0; f < AnimationFileFrames(Frames, Loop); ++f) shown.push_back(AnimationValueIndex(f, Frames, Loop));
        return shown;
    };
    EXPECT_EQ(order(4, AnimationLoop::Forward), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(order(4, AnimationLoop::ForwardAndBack), (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(order(2, AnimationLoop::ForwardAndBack), (std::vector<int>{0, 1}));

    // (To - From) * k / (N - 1), each operation rounded once, in that
    // order: frame 7 of 11 from 0 to 1 is 7 / 10 = 0.7, where 1 / 10 * 7
    // would give 0.7000000000000001.
    double value = 0.0;
    ASSERT_TRUE(AnimationValue(0.0, 1.0, 7, 11, value));
    EXPECT_EQ(AnimationValueText(value), "0.7");
    ASSERT_TRUE(AnimationValue(-1.0, 1.0, 2, 3, value));
    EXPECT_EQ(AnimationValueText(value), "1");
    EXPECT_FALSE(AnimationValue(-1.7e308, 1.7e308, 1, 2, value));  // the span overflows
}

TEST(ParamSweep, AnimationSettingTexts) {
    // (text, frames read or what the setting takes; frame time read or what it takes)
    const struct Row {
        const char* Text;
        int Frames;
        const char* FramesError;
        int Ms;
        const char* MsError;
    } rows[] = {
        {"2", 2, "", 2, ""},
        {"720", 720, "", 720, ""},
        {"60000", -1, "a whole number of frames from 2 to 720, not \"60000\"", 60000, ""},
        {"1", -1, "a whole number of frames from 2 to 720, not \"1\"", 1, ""},
        {"0", -1, "a whole number of frames from 2 to 720, not \"0\"", -1,
         "a whole number of milliseconds from 1 to 60000, not \"0\""},
        {"99999999999999999999", -1, "a whole number of frames from 2 to 720, not \"99999999999999999999\"", -1,
         "a whole number of milliseconds from 1 to 60000, not \"99999999999999999999\""},
        // Digits only: no sign, blank, point or exponent, and not empty.
        {"+5", -1, "a whole number of frames from 2 to 720, not \"+5\"", -1,
         "a whole number of milliseconds from 1 to 60000, not \"+5\""},
        {" 5", -1, "a whole number of frames from 2 to 720, not \" 5\"", -1,
         "a whole number of milliseconds from 1 to 60000, not \" 5\""},
        {"5.0", -1, "a whole number of frames from 2 to 720, not \"5.0\"", -1,
         "a whole number of milliseconds from 1 to 60000, not \"5.0\""},
        {"", -1, "a whole number of frames from 2 to 720, not \"\"", -1,
         "a whole number of milliseconds from 1 to 60000, not \"\""},
    };
    for (const Row& row : rows) {
        int frames = -1, ms = -1;
        EXPECT_EQ(ReadAnimationFrames(row.Text, frames), row.FramesError) << row.Text;
        EXPECT_EQ(frames, row.Frames) << row.Text;
        EXPECT_EQ(ReadAnimationFrameMs(row.Text, ms), row.MsError) << row.Text;
        EXPECT_EQ(ms, row.Ms) << row.Text;
    }
}

}  // namespace
}  // namespace velmora
