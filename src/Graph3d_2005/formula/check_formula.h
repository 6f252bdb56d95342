#pragma once
// First stage of the formula language: upper-case, filter, check and encode
// one formula text.

#include <array>
#include <string>
#include <string_view>

namespace velmora {

// Names of the language, in lookup order: a letter run is compared with the
// first thirteen (up to "FA"); "PI" is tested on its own.
inline constexpr std::array<std::string_view, 14> NameTable = {
    "E", "ABS", "SIN", "SQR", "SQRT", "COS", "ARCTAN",
    "ARCSIN", "ARCCOS", "EXP", "LN", "TAN", "FA", "PI"};

// The encoded formula on success: function names become their codes 200..211,
// a leading "-" (at the start or after "(") becomes 199, a leading "+"
// vanishes, "PI" becomes "P". Anything outside the language, an empty text
// included, yields exactly "Chybny vyraz".
std::string CheckFormula(std::string_view Formula);

}  // namespace velmora
