#pragma once
// The three default formulas written as plain C++: the floor that the formula
// evaluator is measured against. Each lives in its own function, out of line,
// so that one call computes one formula, as one EvaluateProgram call does.
// Built with the project's flags (no contraction, no fast-math), they perform
// the same operations in the same order and give the same doubles.

namespace velmora::bench {

double PlainX(double r, double s);  // sin(r)*(4+2*cos(s))
double PlainY(double r, double s);  // cos(r)*(4+2*cos(s))
double PlainZ(double r, double s);  // 2*sin(s)

inline constexpr const char* kFormulaX = "sin(r)*(4+2*cos(s))";
inline constexpr const char* kFormulaY = "cos(r)*(4+2*cos(s))";
inline constexpr const char* kFormulaZ = "2*sin(s)";

}  // namespace velmora::bench
