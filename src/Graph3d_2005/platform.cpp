#include "Graph3d_2005/platform.h"

#include "Graph3d_2005/fast_paths.h"

namespace velmora {

namespace {

// Read through volatile so the compiler computes nothing ahead of time:
// these must run on the machine, in its current modes.
double Sum(double a, double b) {
    volatile double x = a, y = b;
    return x + y;
}

}  // namespace

std::string_view CheckFloatingPointEnvironment() {
    // 1 + 3/4 ulp: up to nearest and upward, down toward zero and downward.
    // The negated sum tells upward from nearest.
    const double ulp = 0x1p-52;
    if (Sum(1.0, 0.75 * ulp) != 1.0 + ulp || Sum(-1.0, -0.75 * ulp) != -1.0 - ulp ||
        Sum(1.0, 0.5 * ulp) != 1.0 || Sum(1.0 + ulp, 0.5 * ulp) != 1.0 + 2 * ulp)
        return "Velmora needs the floating-point rounding mode 'to nearest, ties to even'.";
    const double smallestNormal = 0x1p-1022;
    if (Sum(smallestNormal, -0x1.8p-1022) == 0.0 || Sum(0x1p-1074, 0.0) == 0.0)
        return "Velmora needs subnormal numbers: they are flushed to zero here.";
    return {};
}

std::string_view CheckX87Precision() {
    if constexpr (fast::kX87Extended) {
        volatile long double one = 1.0L, tiny = 0x1p-63L;
        if (one + tiny == one)
            return "the x87 does not round to 64 bits here (valgrind emulates it in 53): pictures may "
                   "differ from the exact ones.";
    }
    return {};
}

}  // namespace velmora
