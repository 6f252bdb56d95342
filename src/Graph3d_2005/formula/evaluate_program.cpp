#include "Graph3d_2005/formula/evaluate_program.h"

#include <cmath>
#include <cstdlib>

#include "Graph3d_2005/formula/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/rounding.h"

namespace velmora {

namespace {

constexpr double kEpsilon = 1e-15;
constexpr double kHalfPi = 1.5707963267948966;
constexpr long double kHalfPiExtended = 1.5707963267948966192L;

// Factorials above 12 continue in doubles; 171! is beyond the double range.
constexpr std::int32_t kLargestFactorial = 170;

double FactorialValue(std::int32_t n) {
    if (n <= 12) return Factorial(n);
    if (n > kLargestFactorial) RaiseFault(FaultKind::Overflow);
    double f = Factorial(12);
    for (std::int32_t k = 13; k <= n; ++k) f *= k;
    return f;
}

double Power(double x, double y, std::string& error) {
    std::int32_t whole = RoundToInt32(y);
    if (static_cast<double>(whole) == y) return WholePower(whole, x);
    if (x <= kEpsilon) {
        error.assign(msg::kBadPowerBase);
        return 0.0;
    }
    return Checked(std::exp(y * std::log(x)));
}

}  // namespace

double WholePower(std::int32_t Exponent, double Base) {
    const std::int64_t count = std::llabs(static_cast<std::int64_t>(Exponent));
    double result = 1.0;
    for (std::int64_t done = 0; done < count; ++done) {
        const double next = Checked(result * Base);
        // Once the product stops moving (0, +-1, or stuck among the smallest
        // numbers) every further step repeats it, or flips its sign: finish
        // at once instead of running up to 2^31 steps.
        const bool odd = (count - done - 1) % 2 == 1;
        if (next == 0.0) {
            result = (Base < 0 && odd) ? -next : next;
            break;
        }
        if (next == result) {
            result = next;
            break;
        }
        if (next == -result) {
            result = odd ? -next : next;
            break;
        }
        result = next;
    }
    if (Exponent < 0) result = CheckedDiv(1.0, result);
    return result;
}

std::int32_t Factorial(std::int32_t n) {
    std::uint32_t f = 1;
    for (std::int32_t k = 2; k <= n; ++k) f *= static_cast<std::uint32_t>(k);
    return static_cast<std::int32_t>(f);
}

double EvaluateProgram(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText) {
    if (!ErrorText.empty()) {
        if (ErrorText == msg::kBadExpression || ErrorText == msg::kBadNumber) return 0.0;
        ErrorText.clear();
    }
    double stack[kProgramSize];
    int sp = 0;  // number of values on the stack
    auto fail = [&](std::string_view text) {
        ErrorText.assign(text);
        return 0.0;
    };
    for (const TPostfixItem& item : Program) {
        const std::uint8_t code = item.Op;
        switch (code) {
            case op::End: goto end;
            case op::Const: stack[sp++] = item.Value; continue;
            case 'R': stack[sp++] = View.VarR; continue;
            case 'S': stack[sp++] = View.VarS; continue;
            case 'K': stack[sp++] = View.VarK; continue;
            case 'N': stack[sp++] = View.VarN; continue;
            case 'T': stack[sp++] = View.VarT; continue;
            case 'X': stack[sp++] = View.VarX; continue;
            case 'Y': stack[sp++] = View.VarY; continue;
            case 'Z': stack[sp++] = View.VarZ; continue;
            case op::Add:
            case op::Sub:
            case op::Mul:
            case op::Div:
            case op::Pow: {
                if (sp < 2) return fail(msg::kWrongExpression);
                const double y = stack[--sp];
                double& x = stack[sp - 1];
                if (code == op::Add) {
                    x = Checked(x + y);
                } else if (code == op::Sub) {
                    x = Checked(x - y);
                } else if (code == op::Mul) {
                    x = Checked(x * y);
                } else if (code == op::Div) {
                    if (std::fabs(y) < kEpsilon) return fail(msg::kDivisionByZero);
                    x = Checked(x / y);
                } else {
                    x = Power(x, y, ErrorText);
                    if (!ErrorText.empty()) return 0.0;
                }
                continue;
            }
            default: break;
        }
        if (sp < 1) return fail(msg::kWrongExpression);
        double& x = stack[sp - 1];
        switch (code) {
            case op::Neg: x = -x; break;
            case op::Sin: x = std::sin(x); break;
            case op::Cos: x = std::cos(x); break;
            case op::Exp: x = Checked(std::exp(x)); break;
            case op::Ln:
                if (x <= kEpsilon) return fail(msg::kBadLogArgument);
                x = std::log(x);
                break;
            case op::ArcTan: x = std::atan(x); break;
            case op::Tan: {
                const double c = std::cos(x);
                if (std::fabs(c) <= kEpsilon) return fail(msg::kUndefinedTangent);
                x = std::sin(x) / c;
                break;
            }
            case op::Sqr: x = Checked(x * x); break;
            case op::Sqrt:
                if (x < 0) return fail(msg::kNegativeSqrt);
                x = std::sqrt(x);
                break;
            case op::Abs: x = std::fabs(x); break;
            case op::ArcSin:
                if (std::fabs(x) > 1) return fail(msg::kBadArcsin);
                if (std::fabs(x) == 1) x = x > 0 ? kHalfPi : -kHalfPi;
                else x = std::atan(x / std::sqrt(1 - x * x));
                break;
            case op::ArcCos:
                if (std::fabs(x) > 1) return fail(msg::kBadArccos);
                if (x == 1) x = 0.0;
                else if (x == -1) x = kPi;
                else x = static_cast<double>(kHalfPiExtended - std::atan(x / std::sqrt(1 - x * x)));
                break;
            case op::Fa: {
                if (x < 0) return fail(msg::kBadFactorial);
                const std::int32_t n = RoundToInt32(x);
                if (static_cast<double>(n) != x) return fail(msg::kBadFactorial);
                x = FactorialValue(n);
                break;
            }
            default: return fail(msg::kWrongExpression);  // not produced by the compiler
        }
    }
end:
    if (sp == 1) return stack[0];
    // The end test: more than one value left (2X, 2PI), or none at all.
    ErrorText.assign(msg::kWrongExpression);
    return sp > 1 ? stack[sp - 1] : 0.0;
}

}  // namespace velmora
