#pragma once
// The text-to-number conversion of every number field.
//
// A number is: optional leading blanks, an optional sign, digits with an
// optional decimal point (at least one digit on either side of it; "." is the
// separator whatever the locale), and an optional exponent (e or E, optional
// sign, digits). Nothing else is a number: not "inf", "nan", "0x10" or "1e".

#include <cstddef>
#include <string_view>

namespace velmora {

// Length of the longest prefix of text that is a number; 0 when none is.
std::size_t NumberPrefixLength(std::string_view text);

// Converts a text that is wholly a number, correctly rounded. Returns false
// (value untouched) when the magnitude is too large for a double; a value too
// small for a double becomes zero.
bool ConvertNumber(std::string_view number, double& value);

// The panel's reading of a field: the longest number prefix of text, 0 when
// there is none (an empty text included). Never an error, except a value too
// large for a double, which raises the "Floating point overflow" fault.
double TextToNumber(std::string_view text);

}  // namespace velmora
