#include "Graph3d_2005/formula/evaluate_program.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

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

// Sets the message and gives the (undefined) result of a failed evaluation;
// out of line, so that the evaluation loop stays small.
[[gnu::cold, gnu::noinline]] double Fail(std::string& ErrorText, std::string_view text) {
    ErrorText.assign(text);
    return 0.0;
}

double Tangent(double x, std::string& error) {
    const double c = std::cos(x);
    if (std::fabs(c) <= kEpsilon) return Fail(error, msg::kUndefinedTangent);
    return std::sin(x) / c;
}

double ArcSin(double x, std::string& error) {
    if (std::fabs(x) > 1) return Fail(error, msg::kBadArcsin);
    if (std::fabs(x) == 1) return x > 0 ? kHalfPi : -kHalfPi;
    return std::atan(x / std::sqrt(1 - x * x));
}

double ArcCos(double x, std::string& error) {
    if (std::fabs(x) > 1) return Fail(error, msg::kBadArccos);
    if (x == 1) return 0.0;
    if (x == -1) return kPi;
    return static_cast<double>(kHalfPiExtended - std::atan(x / std::sqrt(1 - x * x)));
}

double FactorialOf(double x, std::string& error) {
    if (x < 0) return Fail(error, msg::kBadFactorial);
    const std::int32_t n = RoundToInt32(x);
    if (static_cast<double>(n) != x) return Fail(error, msg::kBadFactorial);
    return FactorialValue(n);
}

// A program whose last item is not the end marker (never one from the
// compiler) runs from a copy with the marker appended: every item is run,
// then the end test, as if the walk had stopped at the end of the program.
// The copy lives in a per-thread buffer, so the evaluator's own frame
// carries no second program.
[[gnu::noinline]] const TPostfixItem* Terminated(const TPostfixProgram& Program) {
    thread_local std::array<TPostfixItem, kProgramSize + 1> items{};
    std::copy(Program.begin(), Program.end(), items.begin());
    items.back() = TPostfixItem{op::End, 0.0};
    return items.data();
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

// Runs the items from the first up to the first end marker.
// Each item's code picks its handler from a table of label addresses (GCC's
// and Clang's labels as values), and every handler ends by jumping straight to
// the next item's handler: one indirect jump per item, and one jump site per
// handler, which the processor predicts far better than the single jump of a
// switch. The checks and their order are those of the language.
//
// The top of the stack is kept in `top`, the values below it in slots[2] ..
// sp[-1]. The two slots below those hold a NaN, and so does `top` while the
// stack is empty, so a binary operator that lacks an operand computes a NaN:
// the finiteness test it makes anyway catches that, and only then is the
// operand count looked at, before the fault the NaN would otherwise raise.
// Each push stores the old top, so slots[1] takes the empty stack's NaN.
double EvaluateProgram(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText) {
    static const void* const kHandler[256] = {
        /*   0 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*   8 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*  16 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*  24 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*  32 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Const, &&End, &&Bad, &&Bad,
        /*  40 */ &&Bad, &&Bad, &&Mul, &&Add, &&Bad, &&Sub, &&Bad, &&Div,
        /*  48 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*  56 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*  64 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /*  72 */ &&Bad, &&Bad, &&Bad, &&VarK, &&Bad, &&Bad, &&VarN, &&Bad,
        /*  80 */ &&Bad, &&Bad, &&VarR, &&VarS, &&VarT, &&Bad, &&Bad, &&Bad,
        /*  88 */ &&VarX, &&VarY, &&VarZ, &&Bad, &&Bad, &&Bad, &&Pow, &&Bad,
        /*  96 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 104 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 112 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 120 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 128 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 136 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 144 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 152 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 160 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 168 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 176 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 184 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 192 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Neg,
        /* 200 */ &&Sin, &&Cos, &&Exp, &&Ln, &&ArcTan, &&Tan, &&Sqr, &&Sqrt,
        /* 208 */ &&Abs, &&ArcSin, &&ArcCos, &&Fa, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 216 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 224 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 232 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 240 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
        /* 248 */ &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad, &&Bad,
    };
    if (!ErrorText.empty()) [[unlikely]] {
        if (ErrorText == msg::kBadExpression || ErrorText == msg::kBadNumber) return 0.0;
        ErrorText.clear();
    }
    // The program is run in place, never copied: the compiler always leaves
    // the end marker in the last item, so the walk needs no bounds test.
    const TPostfixItem* item = Program.data();
    if (Program.back().Op != op::End) [[unlikely]] item = Terminated(Program);
    constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
    double slots[kProgramSize + 2];
    slots[0] = kNoValue;
    double* sp = slots + 1;
    double* const one = slots + 2;  // sp >= one: at least one value
    double* const two = slots + 3;  // sp >= two: at least two values
    double top = kNoValue;

#define VELMORA_NEXT() goto* kHandler[(++item)->Op]
#define VELMORA_PUSH(value) \
    *sp++ = top;            \
    top = (value);          \
    VELMORA_NEXT()
#define VELMORA_NEEDS(first) \
    if (sp < (first)) [[unlikely]] return Fail(ErrorText, msg::kWrongExpression)
// A binary result that is not finite: an operand was missing (sp has already
// been moved down past it), or the operation overflowed.
#define VELMORA_BINARY_RESULT(value)                                    \
    top = (value);                                                      \
    if (!std::isfinite(top)) [[unlikely]] {                             \
        if (sp + 1 < two) return Fail(ErrorText, msg::kWrongExpression); \
        Checked(top);                                                   \
    }                                                                   \
    VELMORA_NEXT()

    goto* kHandler[item->Op];
Const: VELMORA_PUSH(item->Value);
VarR: VELMORA_PUSH(View.VarR);
VarS: VELMORA_PUSH(View.VarS);
VarK: VELMORA_PUSH(View.VarK);
VarN: VELMORA_PUSH(View.VarN);
VarT: VELMORA_PUSH(View.VarT);
VarX: VELMORA_PUSH(View.VarX);
VarY: VELMORA_PUSH(View.VarY);
VarZ: VELMORA_PUSH(View.VarZ);

// Binary operators: y is the top, x the value below it.
Add: VELMORA_BINARY_RESULT(*--sp + top);
Sub: VELMORA_BINARY_RESULT(*--sp - top);
Mul: VELMORA_BINARY_RESULT(*--sp * top);
Div:
    if (std::fabs(top) < kEpsilon) [[unlikely]] {
        VELMORA_NEEDS(two);
        return Fail(ErrorText, msg::kDivisionByZero);
    }
    VELMORA_BINARY_RESULT(*--sp / top);
Pow:
    VELMORA_NEEDS(two);
    top = Power(*--sp, top, ErrorText);
    if (!ErrorText.empty()) [[unlikely]] return 0.0;
    VELMORA_NEXT();

// Negation and the functions replace the top value.
Neg:
    VELMORA_NEEDS(one);
    top = -top;
    VELMORA_NEXT();
Sin:
    VELMORA_NEEDS(one);
    top = std::sin(top);
    VELMORA_NEXT();
Cos:
    VELMORA_NEEDS(one);
    top = std::cos(top);
    VELMORA_NEXT();
Exp:
    VELMORA_NEEDS(one);
    top = Checked(std::exp(top));
    VELMORA_NEXT();
Ln:
    VELMORA_NEEDS(one);
    if (top <= kEpsilon) return Fail(ErrorText, msg::kBadLogArgument);
    top = std::log(top);
    VELMORA_NEXT();
ArcTan:
    VELMORA_NEEDS(one);
    top = std::atan(top);
    VELMORA_NEXT();
Tan:
    VELMORA_NEEDS(one);
    top = Tangent(top, ErrorText);
    if (!ErrorText.empty()) return 0.0;
    VELMORA_NEXT();
Sqr:
    VELMORA_NEEDS(one);
    top = Checked(top * top);
    VELMORA_NEXT();
Sqrt:
    VELMORA_NEEDS(one);
    if (top < 0) return Fail(ErrorText, msg::kNegativeSqrt);
    top = std::sqrt(top);
    VELMORA_NEXT();
Abs:
    VELMORA_NEEDS(one);
    top = std::fabs(top);
    VELMORA_NEXT();
ArcSin:
    VELMORA_NEEDS(one);
    top = ArcSin(top, ErrorText);
    if (!ErrorText.empty()) return 0.0;
    VELMORA_NEXT();
ArcCos:
    VELMORA_NEEDS(one);
    top = ArcCos(top, ErrorText);
    if (!ErrorText.empty()) return 0.0;
    VELMORA_NEXT();
Fa:
    VELMORA_NEEDS(one);
    top = FactorialOf(top, ErrorText);
    if (!ErrorText.empty()) return 0.0;
    VELMORA_NEXT();

// A code the compiler never produces: an operator that fails whether or not
// it finds a value.
Bad:
    return Fail(ErrorText, msg::kWrongExpression);

#undef VELMORA_BINARY_RESULT
#undef VELMORA_NEEDS
#undef VELMORA_PUSH
#undef VELMORA_NEXT

End:
    if (sp == one) [[likely]] return top;
    // The end test: more than one value left (2X, 2PI), or none at all.
    ErrorText.assign(msg::kWrongExpression);
    return sp > one ? top : 0.0;
}

}  // namespace velmora
