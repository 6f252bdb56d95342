/*
 * Evaluates the default formulas directly with core_maths sine and cosine; PlainZ takes r only to
 * match the other signatures.
 */
#include "plain_formulas.h"

#include "Graph3d_2005/maths/core_maths.h"

namespace velmora::bench {

double PlainX(double r, double s) { return core_maths::Sin(r) * (4 + 2 * core_maths::Cos(s)); }
double PlainY(double r, double s) { return core_maths::Cos(r) * (4 + 2 * core_maths::Cos(s)); }
double PlainZ(double /*r*/, double s) { return 2 * core_maths::Sin(s); }

}  // namespace velmora::bench
