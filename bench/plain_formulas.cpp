#include "plain_formulas.h"

#include <cmath>

namespace velmora::bench {

double PlainX(double r, double s) { return std::sin(r) * (4 + 2 * std::cos(s)); }
double PlainY(double r, double s) { return std::cos(r) * (4 + 2 * std::cos(s)); }
double PlainZ(double /*r*/, double s) { return 2 * std::sin(s); }

}  // namespace velmora::bench
