#pragma once
// Third stage of the formula language: running a compiled program for the
// current formula variables of the view state.

#include <string>

#include "Graph3d_2005/formula/maths_memo.h"
#include "Graph3d_2005/formula/postfix.h"
#include "Graph3d_2005/view/draw3d.h"

namespace velmora {

// Runs Program and returns its value. If ErrorText holds a compiler failure
// on entry, returns 0 at once and leaves it; otherwise empties it, and sets it
// to the evaluator's message on the first domain error ("Dělení nulou", ...),
// or to "Chybný výraz" when an operator lacks operands or the program does not
// leave exactly one value. The result is defined only with ErrorText empty.
// A result beyond the double range raises the "Floating point overflow" fault
// (and 0 to a negative whole power "Floating point division by zero"); an
// exponent or factorial argument beyond the 32-bit range raises "Invalid
// floating point operation". The caller's program is never changed.
double EvaluateProgram(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText);

// The same, recalling sin, cos, exp, ln and atan from Memo where it holds
// their arguments (and keeping what it computes there): the same value, the
// same message and the same faults, sooner when arguments repeat. Memo is
// used only with the switch fast::kMathsMemo on; it may be shared by any
// programs evaluated on one thread.
double EvaluateProgram(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText, MathsMemo& Memo);

}  // namespace velmora
