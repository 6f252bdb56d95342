#pragma once
// The fixed-point text of the world window's top edge.

#include <string>

namespace velmora {

// v with exactly two decimals, at least four characters wide, "." as the
// separator and a leading "-" when negative. Rounding takes a half away from
// zero, decided on the first 18 significant digits (0.125 -> "0.13").
// From 10^36 on the scientific form is used: " 1.2E+0036", "-1.2E+0036".
// v must be finite.
std::string FormatFixed2(double v);

}  // namespace velmora
