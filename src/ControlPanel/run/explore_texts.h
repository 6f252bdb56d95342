#pragma once
// The texts that exploring the picture with the mouse and the keys writes
// into the panel. Toolkit-free: the numbers are read with the panel's own
// conversion, and every text reads back to the value it was written for.

#include <string>
#include <string_view>

#include "ControlPanel/run/panel_texts.h"

namespace velmora {

// Degrees of turn per pixel of a drag.
inline constexpr double kDegreesPerPixel = 0.5;
// The factor of one wheel notch towards the screen on the centre distance.
inline constexpr double kNotchFactor = 0.9;

// A value with the fewest decimals that hold it ("50", "37.5", "-0.25"):
// the shortest fixed-point text that reads back to the same double.
std::string FewestDecimals(double Value);

// The angle text at the press, turned by Pixels of drag: AtPress +- 0.5 per
// pixel, with the sign that turns the surface as if grabbed (Sign +1 or -1,
// see the view explorer). A text that is not a number reads as the panel
// reads it, and one too large for a double as 0.
std::string TurnedAngle(std::string_view AtPress, double Pixels, int Sign);

// The centre distance moved by Notches of the wheel (positive: towards the
// screen, the eye nearer): Current * 0.9^Notches, rounded to two decimals,
// trailing zeros dropped ("13.5", "12.15").
std::string MovedDistance(std::string_view Current, double Notches);

// A series of wheel notches (or + and - keys): like a drag from its press,
// each text is computed from the text at the series' first notch and the
// notches turned since, so rounding never adds up. A series lasts while
// Center Dist still holds the text the wheel last wrote; any other text
// (typed, opened, put back) starts a new one. No timing is involved.
struct WheelSeries {
    std::string AtFirstNotch;  // the text the series started from
    double Notches = 0.0;      // turned since, towards the screen positive
    std::string Written;       // the text last written; empty: no series
};

// The centre distance text after Notches more of the wheel, when the panel
// holds Current; Series follows. Four notches in and four out give back the
// series' first text.
std::string TurnWheel(WheelSeries& Series, std::string_view Current, double Notches);

// What a drag turns: the eye (left button) or the light (right button, or
// Shift with the left one).
enum class DragTarget { Eye, Light };

// The two angle fields a drag of Target writes: horizontal, then vertical.
struct TurnedFields {
    std::string PanelTexts::*Horizontal;
    std::string PanelTexts::*Vertical;
};
TurnedFields FieldsTurnedBy(DragTarget Target);

// Dragging right turns the surface's near side to the right, which the eye
// sees by turning the other way (a smaller horizontal angle); dragging down
// brings the near side down, which the eye sees from higher up.
inline constexpr int kHorizontalSign = -1;
inline constexpr int kVerticalSign = +1;

// Gestures keep the eye where the camera's construction gives the picture
// the angles mean, and never on an angle at which it faults: the horizontal
// angle in (0, 360], the vertical one in [0.5, 89.5].
// - A turn past 360 or below the smallest angle comes round the circle.
// - The construction divides by zero at 0 and loses the square root's
//   argument below zero within about 1e-5 degrees of 90, 180, 270 and 360
//   (one vertical angle in five faults there): a horizontal angle closer
//   than 0.005 degrees to a multiple of 90 goes on to 0.01 past it, in the
//   turn's direction (5 turned by -5 is 359.99, 85 turned by +5 is 90.01;
//   359.99 itself, a hair nearer than 0.01 in binary, stays).
// - A turn past either end of the vertical range stops at that end.
// Typed angles are the user's and keep the camera's own rules, faults
// included: only a gesture's result is kept in range, from wherever its
// texts at the press stood.
inline constexpr double kEyeBetaLowest = 0.5;
inline constexpr double kEyeBetaHighest = 89.5;
inline constexpr double kQuarterStep = 0.01;
inline constexpr double kQuarterMargin = 0.005;
// Alfa brought into (0, 360] by whole turns (fmod is exact; one rounding
// where a whole turn is added) and off the quarter lines in the direction
// of Turn (its sign; 0 counts as positive). Beta held to [0.5, 89.5].
double EyeAlfaInRange(double Alfa, double Turn);
double EyeBetaInRange(double Beta);

// The texts after a drag of (Dx, Dy) picture pixels (x to the right, y
// down) that began when Panel held AtPress: both angles of Target turned
// from their texts at the press, never added up move by move (the eye's
// kept in range as above; the light's turn freely). Returns whether any
// text changed from what Panel holds now.
bool ApplyDrag(PanelTexts& Panel, const PanelTexts& AtPress, DragTarget Target, double Dx, double Dy);

// The arrow keys turn the eye as a drag of this many pixels would: 5
// degrees, or 1 with Shift.
inline constexpr int kKeyPixels = 10;
inline constexpr int kFineKeyPixels = 2;

}  // namespace velmora
