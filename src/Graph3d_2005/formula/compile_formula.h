#pragma once
// Second stage of the formula language: the encoded text to a postfix program.

#include <string>
#include <string_view>

#include "Graph3d_2005/formula/postfix.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Reads the token of Text at Position (counted from 1). False, outputs
// untouched, when Position lies beyond the end. A run of digits and points
// gives Kind '$' with its Value and Length, or Kind '#' when it is not one
// number (1..2) or too large for a double; any other character is the token
// itself, in Kind, with Value and Length untouched.
bool ReadToken(std::string_view Text, int Position, double& Value, unsigned char& Kind, int& Length);

// Compiles Formula into Program. ErrorText becomes empty on success, or
// "Chybny vyraz" / "Chybne cislo"; the program is then of no use. A formula
// that needs more than 255 items or operator-stack entries is refused with
// "Chybny vyraz". View is not used.
void CompileFormula(const TDraw3D& View, std::string_view Formula, std::string& ErrorText,
                    TPostfixProgram& Program);

}  // namespace velmora
