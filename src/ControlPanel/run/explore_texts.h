#pragma once
// The texts that exploring the picture with the mouse and the keys writes
// into the panel. Toolkit-free: the numbers are read with the panel's own
// conversion, and every text reads back to the value it was written for.

#include <string>
#include <string_view>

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

}  // namespace velmora
