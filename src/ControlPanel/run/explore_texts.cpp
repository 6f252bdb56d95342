#include "ControlPanel/run/explore_texts.h"

#include <algorithm>
#include <cmath>

#include "Graph3d_2005/maths/core_maths.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

namespace {

// The panel's reading of a field; a number too large for a double (which
// Start reports as an overflow) counts as 0 here, so that exploring never
// faults.
double Read(std::string_view Text) {
    try {
        return TextToNumber(Text);
    } catch (const FloatingPointFault&) {
        return 0.0;
    }
}

}  // namespace

std::string FewestDecimals(double Value) {
    if (!std::isfinite(Value)) return "0";
    if (Value == 0.0) return "0";  // no "-0"
    return ShortestFixedText(Value);
}

std::string TurnedAngle(std::string_view AtPress, double Pixels, int Sign) {
    return FewestDecimals(Read(AtPress) + Sign * kDegreesPerPixel * Pixels);
}

std::string MovedDistance(std::string_view Current, double Notches) {
    const double moved = Read(Current) * core_maths::Pow(kNotchFactor, Notches);
    if (!std::isfinite(moved)) return std::string(Current);
    // Not printf: the decimal point must not follow the locale.
    std::string result = FixedText(moved, 2);
    // Trailing zeros, and a point left bare, go.
    if (result.find('.') != std::string::npos) {
        while (result.back() == '0') result.pop_back();
        if (result.back() == '.') result.pop_back();
    }
    if (result == "-0") result = "0";
    return result;
}

std::string TurnWheel(WheelSeries& Series, std::string_view Current, double Notches) {
    if (Series.Written.empty() || Current != Series.Written) {
        Series.AtFirstNotch = std::string(Current);
        Series.Notches = 0.0;
    }
    Series.Notches += Notches;
    // A text that does not move (0, or not a number) still marks the series.
    Series.Written = MovedDistance(Series.AtFirstNotch, Series.Notches);
    return Series.Written;
}

TurnedFields FieldsTurnedBy(DragTarget Target) {
    if (Target == DragTarget::Light) return {&PanelTexts::EditAlfaLight, &PanelTexts::EditBetaLight};
    return {&PanelTexts::EditAlfa, &PanelTexts::EditBeta};
}

double EyeAlfaInRange(double Alfa, double Turn) {
    const double remainder = std::fmod(Alfa, 360.0);
    const double alfa = remainder > 0.0 ? remainder : remainder + 360.0;
    const double quarter = std::round(alfa / 90.0) * 90.0;  // 0, 90, 180, 270 or 360
    if (!(std::fabs(alfa - quarter) < kQuarterMargin)) return alfa;
    // 0 and 360 are one line: past it forwards is 0.01, backwards 359.99.
    if (Turn < 0.0) return (quarter == 0.0 ? 360.0 : quarter) - kQuarterStep;
    return (quarter == 360.0 ? 0.0 : quarter) + kQuarterStep;
}

double EyeBetaInRange(double Beta) { return std::clamp(Beta, kEyeBetaLowest, kEyeBetaHighest); }

bool ApplyDrag(PanelTexts& Panel, const PanelTexts& AtPress, DragTarget Target, double Dx, double Dy) {
    const TurnedFields fields = FieldsTurnedBy(Target);
    std::string horizontal, vertical;
    if (Target == DragTarget::Eye) {
        const double turn = kHorizontalSign * kDegreesPerPixel * Dx;
        horizontal = FewestDecimals(EyeAlfaInRange(Read(AtPress.*fields.Horizontal) + turn, turn));
        vertical = FewestDecimals(
            EyeBetaInRange(Read(AtPress.*fields.Vertical) + kVerticalSign * kDegreesPerPixel * Dy));
    } else {
        horizontal = TurnedAngle(AtPress.*fields.Horizontal, Dx, kHorizontalSign);
        vertical = TurnedAngle(AtPress.*fields.Vertical, Dy, kVerticalSign);
    }
    if (horizontal == Panel.*fields.Horizontal && vertical == Panel.*fields.Vertical) return false;
    Panel.*fields.Horizontal = std::move(horizontal);
    Panel.*fields.Vertical = std::move(vertical);
    return true;
}

}  // namespace velmora
