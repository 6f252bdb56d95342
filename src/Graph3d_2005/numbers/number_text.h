#pragma once
// The decimal conversions of the core, one implementation on every platform
// (fast_float reads, fmt writes), so that the same texts give the same
// numbers and the same numbers the same texts wherever the core is built.
// Each matches what the C++ library's from_chars, to_chars and printf give
// on x86-64 with libstdc++ (pinned by a test there).

#include <string>
#include <string_view>

namespace velmora {

// Reads Text, which must be wholly a number without a sign (digits, an
// optional point with digits on either side, an optional exponent),
// correctly rounded. Returns false (Value untouched) when the magnitude is
// too large for a double; a value too small for a double becomes 0.
bool ReadUnsignedDecimal(std::string_view Text, double& Value);

// The shortest text that reads back to Value, in fixed or scientific form,
// whichever is shorter (fixed on a tie): "0.1", "1e+16", "1.5e-07". Value
// must be finite.
std::string ShortestText(double Value);

// The shortest text in fixed form that reads back to Value: "37.5",
// "10000000000000000", "0.00015". Value must be finite.
std::string ShortestFixedText(double Value);

// Value correctly rounded (ties to even on the exact binary value) to
// Decimals digits after the point, in fixed form: "12.15", "-0.00". Value
// must be finite; Decimals from 0 to 100.
std::string FixedText(double Value, int Decimals);

// Value correctly rounded to Digits significant digits in scientific form,
// as printf's "%.*e" with Digits - 1: "1.25000000000000000e-01". Value must
// be finite; Digits from 1 to 100.
std::string ScientificText(double Value, int Digits);

}  // namespace velmora
