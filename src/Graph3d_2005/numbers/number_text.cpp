#include "Graph3d_2005/numbers/number_text.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace velmora {

namespace {

// The shortest round-trip digits of a finite, nonzero |Value| and where the
// point goes: Value = 0.Digits x 10^PointAt.
struct ShortestDigits {
    std::string Digits;
    int PointAt = 0;
};

ShortestDigits ShortestOf(double Magnitude) {
    // fmt's default form holds the shortest digits, in fixed ("1234.5",
    // "0.001") or scientific ("1.5e-07") notation; both are read back here.
    const std::string text = fmt::format("{}", Magnitude);
    ShortestDigits d;
    const std::size_t e = text.find('e');
    const std::string_view mantissa = std::string_view(text).substr(0, e);
    int pointAt = -1;
    for (const char c : mantissa) {
        if (c == '.') {
            pointAt = static_cast<int>(d.Digits.size());
        } else {
            d.Digits += c;
        }
    }
    if (pointAt < 0) pointAt = static_cast<int>(d.Digits.size());
    if (e != std::string::npos) pointAt += std::atoi(text.c_str() + e + 1);
    // Leading zeros of a fixed "0.00123" move the point; trailing ones of
    // "1200" stay implied by it.
    std::size_t lead = 0;
    while (lead + 1 < d.Digits.size() && d.Digits[lead] == '0') ++lead;
    d.Digits.erase(0, lead);
    pointAt -= static_cast<int>(lead);
    while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
    d.PointAt = pointAt;
    return d;
}

// The fixed form; Magnitude is the value the digits stand for.
std::string FixedForm(const ShortestDigits& d, double Magnitude) {
    const int n = static_cast<int>(d.Digits.size());
    // Every double from 2^53 up is a whole number, and its exact digits are
    // as short as the shortest digits padded with zeros: of two texts as
    // short, the nearer one is written.
    if (d.PointAt >= n && Magnitude >= 0x1p53) return FixedText(Magnitude, 0);
    if (d.PointAt <= 0) return "0." + std::string(-d.PointAt, '0') + d.Digits;
    if (d.PointAt >= n) return d.Digits + std::string(d.PointAt - n, '0');
    return d.Digits.substr(0, d.PointAt) + "." + d.Digits.substr(d.PointAt);
}

std::string ScientificForm(const ShortestDigits& d) {
    std::string text = d.Digits.substr(0, 1);
    if (d.Digits.size() > 1) text += "." + d.Digits.substr(1);
    const int exponent = d.PointAt - 1;
    text += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) text += '0';
    return text + std::to_string(magnitude);
}

}  // namespace

bool ReadUnsignedDecimal(std::string_view Text, double& Value) {
    double v = 0.0;
    const auto result = fast_float::from_chars(Text.data(), Text.data() + Text.size(), v);
    if (result.ec != std::errc()) v = 0.0;
    // fast_float gives infinity for what is too large and 0 for what is
    // too small; only the first is an error.
    if (std::isinf(v)) return false;
    Value = v;
    return true;
}

std::string ShortestText(double Value) {
    if (Value == 0.0) return std::signbit(Value) ? "-0" : "0";
    const ShortestDigits d = ShortestOf(std::fabs(Value));
    std::string fixed = FixedForm(d, std::fabs(Value));
    std::string scientific = ScientificForm(d);
    const std::string sign = std::signbit(Value) ? "-" : "";
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::string ShortestFixedText(double Value) {
    if (Value == 0.0) return std::signbit(Value) ? "-0" : "0";
    return (std::signbit(Value) ? "-" : "") + FixedForm(ShortestOf(std::fabs(Value)), std::fabs(Value));
}

std::string FixedText(double Value, int Decimals) { return fmt::format("{:.{}f}", Value, Decimals); }

std::string ScientificText(double Value, int Digits) { return fmt::format("{:.{}e}", Value, Digits - 1); }

}  // namespace velmora
