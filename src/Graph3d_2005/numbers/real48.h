#pragma once
// The 6-byte real that eight panel numbers and the roughness pass through
// before use: 40 significant bits, exponents from 2^-128 up to below 2^127.

namespace velmora {

// Rounds v to the nearest 6-byte real (half away from zero) and widens it back
// to a double, which is exact. Magnitudes below 2^-128 become 0; a magnitude
// that rounds to 2^127 or more raises the "Floating point overflow" fault.
double NarrowToReal48(double v);

}  // namespace velmora
