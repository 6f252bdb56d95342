#pragma once
// The correctly rounded double of sin, cos, atan, exp and ln from GNU MPFR,
// the reference the maths library is tested against: MPFR rounds to 53 bits
// with the double's exponent range, subnormals at their own precision.

#include <mpfr.h>

#include "call.h"

namespace velmora::maths::testing {

inline double Reference(Fn f, double x) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    int t = 0;
    switch (f) {
        case Fn::Sin: t = mpfr_sin(y, a, MPFR_RNDN); break;
        case Fn::Cos: t = mpfr_cos(y, a, MPFR_RNDN); break;
        case Fn::Atan: t = mpfr_atan(y, a, MPFR_RNDN); break;
        case Fn::Exp: t = mpfr_exp(y, a, MPFR_RNDN); break;
        case Fn::Ln: t = mpfr_log(y, a, MPFR_RNDN); break;
    }
    mpfr_subnormalize(y, t, MPFR_RNDN);
    const double r = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clears(a, y, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return r;
}

// |(hi + lo) scale - f(x)| / |f(x)| from a 300-bit value of f(x), the sum
// and the scaling exact.
inline double RelativeError(Fn f, double x, double hi, double lo, double scale = 1.0) {
    mpfr_t a, y, z;
    mpfr_inits2(300, a, y, z, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(a, x, MPFR_RNDN);
    switch (f) {
        case Fn::Sin: mpfr_sin(y, a, MPFR_RNDN); break;
        case Fn::Cos: mpfr_cos(y, a, MPFR_RNDN); break;
        case Fn::Atan: mpfr_atan(y, a, MPFR_RNDN); break;
        case Fn::Exp: mpfr_exp(y, a, MPFR_RNDN); break;
        case Fn::Ln: mpfr_log(y, a, MPFR_RNDN); break;
    }
    mpfr_set_d(z, hi, MPFR_RNDN);
    mpfr_add_d(z, z, lo, MPFR_RNDN);
    mpfr_mul_d(z, z, scale, MPFR_RNDN);
    mpfr_sub(z, z, y, MPFR_RNDN);
    mpfr_div(z, z, y, MPFR_RNDN);
    const double r = mpfr_get_d(z, MPFR_RNDN);
    mpfr_clears(a, y, z, static_cast<mpfr_ptr>(nullptr));
    return r < 0 ? -r : r;
}

}  // namespace velmora::maths::testing
