#include "Graph3d_2005/numbers/real48.h"

#include <cmath>

#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

double NarrowToReal48(double v) {
    Checked(v);
    double magnitude = std::fabs(v);
    if (magnitude < 0x1p-128) return 0.0;
    int exponent = 0;
    double mantissa = std::frexp(magnitude, &exponent);  // in [0.5, 1)
    // 40 significant bits: scale the mantissa to [2^39, 2^40) and round the
    // rest away, a half going away from zero (std::round is exact here).
    double rounded = std::ldexp(std::round(std::ldexp(mantissa, 40)), exponent - 40);
    if (rounded >= 0x1p127) RaiseFault(FaultKind::Overflow);
    return std::signbit(v) ? -rounded : rounded;
}

}  // namespace velmora
