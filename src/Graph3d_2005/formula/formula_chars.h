#pragma once
// The character sets the formula checker works with, on the upper-cased
// text with "," read as ".": shared by the checker and by what explains its
// refusals (ControlPanel/run/formula_fault.cpp), so that the two cannot
// disagree.

#include <string_view>

namespace velmora::formula_chars {

inline constexpr std::string_view kAllowed = "()*+-./0123456789ABCEFIKLNOPQRSTXYZ^";
inline constexpr std::string_view kRunStart = "ACEFKLNPRSTXYZ";
inline constexpr std::string_view kRunContinue = "ABCEFIKLNOPQRSTXYZ";
inline constexpr std::string_view kVariables = "KNRSTXYZ";
inline constexpr std::string_view kOperators = "+-*/^";
inline constexpr std::string_view kNotAfterOperator = ")*+-/^";

}  // namespace velmora::formula_chars
