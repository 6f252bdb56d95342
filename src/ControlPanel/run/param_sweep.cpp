/*
 * Turns a parameter's range texts into a checked SliderRange, then converts between its positions,
 * value texts and playing time; a second group computes the values and messages of an animation's
 * frames. Position functions rely on a range that ReadSliderRange accepted, since they divide by
 * Step and clamp to Steps without checking either again. Readers return an empty string on success
 * or a message to show, and write their result only on success. Nothing here keeps state between
 * calls.
 */
#include "ControlPanel/run/param_sweep.h"

#include <algorithm>
#include <cmath>

#include "ControlPanel/run/shown_text.h"
#include "ControlPanel/run/formula_fault.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {
namespace {

// The text's number, or false when it is too large for a double.
bool ReadNumber(std::string_view Text, double& Value) {
    // The conversion reports overflow by throwing, so Value keeps what it held when this returns
    // false.
    try {
        Value = TextToNumber(Text);
        return true;
    } catch (const FloatingPointFault&) {
        return false;
    }
}

// From + k * Step, the product and the sum each rounded once.
// Decimal digits only; a number past every limit reads as a large one
// rather than overflowing.
bool WholeNumberText(std::string_view Text, int& Value) {
    if (Text.empty()) return false;
    int value = 0;
    for (const char c : Text) {
        if (c < '0' || c > '9') return false;
        // From 1,000,000 on, digits are still checked but no longer added, so value stays below
        // 10,000,000 and cannot overflow: "99999999999" reads as 9999999, still above both
        // callers' upper limits.
        if (value < 1'000'000) value = value * 10 + (c - '0');
    }
    Value = value;
    return true;
}

// Text as a whole number from Low to High, or what the setting takes.
std::string ReadWholeNumber(std::string_view Text, int Low, int High, const char* Unit, int& Into) {
    int value = 0;
    if (!WholeNumberText(Text, value) || value < Low || value > High)
        return std::string("a whole number of ") + Unit + " from " + std::to_string(Low) + " to " +
               std::to_string(High) + ", not " + QuotedText(Text);
    Into = value;
    return "";
}

double StepValue(const SliderRange& Range, int K) {
    // The product has its own statement so that it is rounded before the sum; fusing the two could
    // change the last digit of a value text.
    const double part = Range.Step * static_cast<double>(K);
    return Range.From + part;
}

}  // namespace

std::string ReadSliderRange(char Name, const ParamText& Param, SliderRange& Range) {
    const std::string name(1, Name);
    // Filled locally and copied to Range at the very end, so an error halfway leaves the caller's
    // range whole.
    SliderRange read;
    // Each row refers straight into Param and read, and the order of the rows decides which text
    // is named when several are too large.
    struct Text {
        const std::string& Value;
        double& Into;
        const char* What;
    } texts[] = {{Param.From, read.From, "from"}, {Param.To, read.To, "to"}, {Param.Step, read.Step, "the step"}};
    for (const Text& text : texts)
        if (!ReadNumber(text.Value, text.Into)) return name + ": " + text.What + " is too large";
    // Written as a negation so that a NaN would be refused too.
    if (!(read.Step > 0.0)) return name + ": the step must be greater than 0";
    if (read.To < read.From) return name + ": to must not be below from";
    const double span = read.To - read.From;
    // Rounding up makes room for a shorter last step: 0 to 1 by 0.3 gives 3.33, so 4 steps, at 0,
    // 0.3, 0.6, 0.9 and 1.
    const double steps = std::ceil(span / read.Step);
    // The span itself can overflow, as from -1e308 to 1e308. The count is compared while still a
    // double, because converting one too large for an int is undefined.
    if (!std::isfinite(span) || !(steps <= kMaxSliderSteps))
        return name + ": more than " + std::to_string(kMaxSliderSteps) + " steps from " + ShortestText(read.From) +
               " to " + ShortestText(read.To);
    read.Steps = static_cast<int>(steps);
    // A quotient rounded up past the range would leave a step beyond To.
    if (read.Steps > 0 && StepValue(read, read.Steps - 1) >= read.To) --read.Steps;
    Range = read;
    return "";
}

std::string SliderValueText(const SliderRange& Range, int Position) {
    const int k = std::clamp(Position, 0, Range.Steps);
    // Computing the last position would overshoot: with 0 to 1 by 0.3, position 4 would be 1.2
    // instead of 1.
    if (k == Range.Steps) return ShortestText(Range.To);
    return ShortestText(std::min(StepValue(Range, k), Range.To));
}

int SliderPosition(const SliderRange& Range, std::string_view ValueText) {
    double value = 0.0;
    if (!ReadNumber(ValueText, value)) {
        // Too large: TextToNumber's longest prefix says which sign.
        const std::size_t blanks = ValueText.find_first_not_of(' ');
        return blanks != std::string_view::npos && ValueText[blanks] == '-' ? 0 : Range.Steps;
    }
    // These two exits also cover a range with Steps 0, where From equals To, so the search below
    // has at least one step and a value strictly inside.
    if (value <= Range.From) return 0;
    if (value >= Range.To) return Range.Steps;
    // The nearest of the two positions around value, measured on the values
    // the positions really give.
    int k = std::clamp(static_cast<int>(std::floor((value - Range.From) / Range.Step)), 0, Range.Steps);
    while (k > 0 && StepValue(Range, k) > value) --k;
    while (k < Range.Steps && (k + 1 == Range.Steps ? Range.To : StepValue(Range, k + 1)) <= value) ++k;
    if (k == Range.Steps) return k;
    const double below = StepValue(Range, k);
    const double above = k + 1 == Range.Steps ? Range.To : StepValue(Range, k + 1);
    // The last gap may be narrower than Step, so the real distances decide: with 0 to 1 by 0.3,
    // 0.96 is nearer to 1 than to 0.9 and gives position 4.
    return above - value < value - below ? k + 1 : k;
}

std::string ReadPlayPeriod(std::string_view Text, double& Seconds) {
    const std::size_t length = NumberPrefixLength(Text);
    double value = 0.0;
    // TextToNumber reads just the longest numeric prefix, so the rest is checked here: blanks may
    // follow the number, but "5s" is refused.
    if (length == 0 || Text.find_first_not_of(' ', length) != std::string_view::npos)
        return "the period is not a number of seconds";
    if (!ReadNumber(Text, value) || value > kMaxPlayPeriodSeconds)
        return "the period is longer than " + ShortestText(kMaxPlayPeriodSeconds) + " seconds";
    if (!(value > 0.0)) return "the period must be longer than 0 seconds";
    Seconds = value;
    return "";
}

int PlayPosition(const SliderRange& Range, double ElapsedSeconds, double PeriodSeconds, AnimationLoop Loop) {
    if (Range.Steps == 0 || !(PeriodSeconds > 0.0) || !(ElapsedSeconds > 0.0)) return 0;
    const double phase = std::fmod(ElapsedSeconds, PeriodSeconds) / PeriodSeconds;  // in [0, 1)
    // With Steps 4 there are 5 slots forward and 8 there and back. At 5 s of an 8 s period there
    // and back, the phase 0.625 gives slot 5, which folds to position 3.
    const int shown = Loop == AnimationLoop::ForwardAndBack ? 2 * Range.Steps : Range.Steps + 1;
    // The product can round up to shown when the phase is just below 1; the limit keeps it in the
    // last slot.
    const int at = std::min(static_cast<int>(phase * shown), shown - 1);
    return at <= Range.Steps ? at : 2 * Range.Steps - at;
}

int AnimationFileFrames(int Frames, AnimationLoop Loop) {
    return Loop == AnimationLoop::ForwardAndBack ? 2 * Frames - 2 : Frames;
}

int AnimationValueIndex(int F, int Frames, AnimationLoop Loop) {
    // Past the last value the index runs backwards: with 5 values, frames 5, 6 and 7 show values
    // 3, 2 and 1, and the next round begins at 0.
    return Loop == AnimationLoop::ForwardAndBack && F >= Frames ? 2 * Frames - 2 - F : F;
}

bool AnimationValue(double From, double To, int K, int Frames, double& Value) {
    // Separate statements, so each operation is rounded on its own.
    const double span = To - From;
    const double scaled = span * static_cast<double>(K);
    const double part = scaled / static_cast<double>(Frames - 1);
    const double value = From + part;
    // The quotient needs no test of its own, being no larger than scaled. Frames must be at least
    // 2, or the division above is by zero. A span that overflows fails every frame, even the
    // first.
    if (!std::isfinite(span) || !std::isfinite(scaled) || !std::isfinite(value)) return false;
    Value = value;
    return true;
}

std::string AnimationValueText(double Value) { return ShortestText(Value); }

std::string AnimationOverflowError(int F, int FileFrames, char Name, std::string_view From, std::string_view To) {
    return std::string(msg::kFaultOverflow) + " (animation frame " + std::to_string(F + 1) + " of " +
           std::to_string(FileFrames) + ", " + Name + " from " + ShownText(From) + " to " + ShownText(To) + ")";
}

std::string AnimationFrameError(const PanelTexts& Texts, const RunOutcome& Outcome, int F, int FileFrames, char Name,
                                std::string_view Value) {
    const std::string detail = RunErrorDetail(Texts, Outcome);
    // The detail brings its own separator, so an empty one leaves no stray "; " before the frame
    // number, which is counted from 1 here.
    return Outcome.ErrorText + " (" + (detail.empty() ? "" : detail + "; ") + "animation frame " +
           std::to_string(F + 1) + " of " + std::to_string(FileFrames) + ", " + Name + " = " + std::string(Value) +
           ")";
}

std::string ReadAnimationFrames(std::string_view Text, int& Frames) {
    // The lower limit of 2 keeps AnimationValue's divisor, Frames - 1, above zero.
    return ReadWholeNumber(Text, kMinAnimationFrames, kMaxAnimationFrames, "frames", Frames);
}

std::string ReadAnimationFrameMs(std::string_view Text, int& Ms) {
    return ReadWholeNumber(Text, 1, kMaxAnimationFrameMs, "milliseconds", Ms);
}

}  // namespace velmora
