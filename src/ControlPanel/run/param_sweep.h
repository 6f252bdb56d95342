#pragma once
// A parameter moved over its range, the same in every front-end: a slider's
// positions and the value text each gives, Play's position at a moment, and
// an animation's frames. Every value is computed once, in doubles, each
// operation rounded on its own, and written as the shortest text that reads
// back to it, so a position gives the same text on every platform.

#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

struct RunOutcome;

// How a sweep goes on at its end.
enum class AnimationLoop {
    Forward,        // values 0 .. N-1, then again from 0
    ForwardAndBack  // values 0 .. N-1 then N-2 .. 1: the ends are not shown twice
};

// ---- Sliders ----

// At most this many steps: more than any slider has pixels.
inline constexpr int kMaxSliderSteps = 100000;

// A slider read from a parameter's From, To and Step texts (read as the
// value is: the text-to-number conversion). Position k of 0 .. Steps gives
// From + k * Step, except the last, which gives To exactly, so the range's
// ends are always reachable even when Step does not divide it.
struct SliderRange {
    double From = 0.0;
    double To = 1.0;
    double Step = 0.01;
    int Steps = 100;  // the last position; 0 when From equals To
};

// Reads Param's range texts into Range. Returns "" or what is wrong, naming
// the parameter ("T: the step must be greater than 0"): a text too large for
// a double, a step that is not positive, To below From, or more than
// kMaxSliderSteps steps. Range is untouched on an error.
std::string ReadSliderRange(char Name, const ParamText& Param, SliderRange& Range);

// The value text at Position (clamped to 0 .. Steps).
std::string SliderValueText(const SliderRange& Range, int Position);

// The position whose value is nearest the value ValueText reads as (ties
// to the lower), clamped to the range: where a slider stands for a typed
// value. A text too large for a double stands at the end of its sign.
int SliderPosition(const SliderRange& Range, std::string_view ValueText);

// ---- Play ----

inline constexpr double kDefaultPlayPeriodSeconds = 5.0;
inline constexpr double kMaxPlayPeriodSeconds = 3600.0;

// Reads a period text (seconds for one sweep, or one sweep there and back).
// Returns "" or what is wrong: not a number, not above 0, or above
// kMaxPlayPeriodSeconds.
std::string ReadPlayPeriod(std::string_view Text, double& Seconds);

// The position Play shows ElapsedSeconds after it began at position 0: the
// period is split evenly among the positions it passes (Steps + 1 forward;
// 2 * Steps there and back, the ends once each), so each is shown equally
// long, and the sweep starts again after each period.
int PlayPosition(const SliderRange& Range, double ElapsedSeconds, double PeriodSeconds, AnimationLoop Loop);

// ---- Animations ----

// How many frames an animation of Frames values holds: Frames, or
// 2 * Frames - 2 forward and back.
int AnimationFileFrames(int Frames, AnimationLoop Loop);

// Which of the Frames values the animation's frame F (from 0) shows.
int AnimationValueIndex(int F, int Frames, AnimationLoop Loop);

// Value k of N: From + ((To - From) * k) / (N - 1), each operation rounded
// once to a double, in that order. False when a step of it overflows.
bool AnimationValue(double From, double To, int K, int Frames, double& Value);

// The value as the frame's run is given it: the shortest text that reads
// back to the same double.
std::string AnimationValueText(double Value);

// What every front-end says when frame F (from 0) of FileFrames cannot be
// made: its value beyond a double ("Floating point overflow (animation frame
// 3 of 10, T from 0 to 1e308)"), or its run on Texts ending with Outcome's
// error, Value being its parameter's value text ("... (formula z at r = 0,
// s = 0, T = 0; animation frame 1 of 10, T = 0)").
std::string AnimationOverflowError(int F, int FileFrames, char Name, std::string_view From, std::string_view To);
std::string AnimationFrameError(const PanelTexts& Texts, const RunOutcome& Outcome, int F, int FileFrames, char Name,
                                std::string_view Value);

inline constexpr int kMinAnimationFrames = 2;
inline constexpr int kMaxAnimationFrames = 720;
inline constexpr int kDefaultAnimationFrameMs = 40;
inline constexpr int kMaxAnimationFrameMs = 60000;

// An animation's number of values (kMinAnimationFrames to kMaxAnimationFrames)
// and how long each frame shows (1 to kMaxAnimationFrameMs milliseconds),
// read from a text of decimal digits only (no sign, no blanks). Returns ""
// or what the setting takes, for the front-end to put after its name:
//     a whole number of frames from 2 to 720, not "721"
// The number is untouched on an error.
std::string ReadAnimationFrames(std::string_view Text, int& Frames);
std::string ReadAnimationFrameMs(std::string_view Text, int& Ms);

}  // namespace velmora
