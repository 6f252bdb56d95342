#include "Graph3d_2005/formula/evaluate_program.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/formula/functions.h"
#include "Graph3d_2005/maths/core_maths.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/fp_fault.h"

#if !defined(__GNUC__)
#error "The evaluator takes the addresses of labels, an extension of GCC and Clang."
#endif

namespace velmora {

namespace {

// Sets the message and gives the (undefined) result of a failed evaluation;
// out of line, so that the evaluation loop stays small.
[[gnu::cold, gnu::noinline]] double Fail(std::string& ErrorText, std::string_view text) {
    ErrorText.assign(text);
    return 0.0;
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

// Every code of the language with its handler below; any other code is Bad.
// X(Row, Code, Handler) is applied to each.
#define VELMORA_HANDLERS(X, Row)                                                                 \
    X(Row, op::Const, Const) X(Row, op::End, End) X(Row, op::VarK, VarK) X(Row, op::VarN, VarN)   \
    X(Row, op::VarR, VarR) X(Row, op::VarS, VarS) X(Row, op::VarT, VarT) X(Row, op::VarX, VarX)   \
    X(Row, op::VarY, VarY) X(Row, op::VarZ, VarZ) X(Row, op::Add, Add) X(Row, op::Sub, Sub)       \
    X(Row, op::Mul, Mul) X(Row, op::Div, Div) X(Row, op::Pow, Pow) X(Row, op::Neg, Neg)           \
    X(Row, op::Sin, Sin) X(Row, op::Cos, Cos) X(Row, op::Exp, Exp) X(Row, op::Ln, Ln)             \
    X(Row, op::ArcTan, ArcTan) X(Row, op::Tan, Tan) X(Row, op::Sqr, Sqr) X(Row, op::Sqrt, Sqrt)   \
    X(Row, op::Abs, Abs) X(Row, op::ArcSin, ArcSin) X(Row, op::ArcCos, ArcCos) X(Row, op::Fa, Fa)

// Row N of the jump table: the address of code N's handler, or of Bad. Built
// at compile time from the list above, so a row cannot stand against the
// wrong code.
#define VELMORA_IF_CODE(Row, Code, Handler) (Row) == (Code) ? &&Handler :
#define VELMORA_ROW(N) (VELMORA_HANDLERS(VELMORA_IF_CODE, N) &&Bad)
#define VELMORA_ROWS4(N) VELMORA_ROW(N), VELMORA_ROW(N + 1), VELMORA_ROW(N + 2), VELMORA_ROW(N + 3)
#define VELMORA_ROWS16(N) \
    VELMORA_ROWS4(N), VELMORA_ROWS4(N + 4), VELMORA_ROWS4(N + 8), VELMORA_ROWS4(N + 12)
#define VELMORA_ROWS64(N) \
    VELMORA_ROWS16(N), VELMORA_ROWS16(N + 16), VELMORA_ROWS16(N + 32), VELMORA_ROWS16(N + 48)
// The switch of the plain dispatch, from the same list.
#define VELMORA_CASE(Row, Code, Handler) \
    case Code:                           \
        goto Handler;

namespace {

// Runs the items from the first up to the first end marker.
//
// Dispatch (docs/fast-paths.md, "threaded dispatch"): each item's code picks
// its handler from a table of label addresses (GCC's and Clang's labels as
// values), and every handler ends by jumping straight to the next item's
// handler, one jump site per handler. The plain reference instead goes back
// to one switch after every item. The handlers, their checks and their
// order are the same either way.
//
// The top of the stack is kept in `top`, the values below it in slots[2] ..
// sp[-1]. The two slots below those hold a NaN, and so does `top` while the
// stack is empty, so a binary operator that lacks an operand computes a NaN:
// the finiteness test it makes anyway catches that, and only then is the
// operand count looked at, before the fault the NaN would otherwise raise.
// Each push stores the old top, so slots[1] takes the empty stack's NaN.
//
// Memo: where sin, cos, exp, ln and atan are recalled from; none: each call
// computes its value.
double Evaluate(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText, MathsMemo* Memo) {
    static const void* const kHandler[256] = {VELMORA_ROWS64(0), VELMORA_ROWS64(64),
                                              VELMORA_ROWS64(128), VELMORA_ROWS64(192)};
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

#define VELMORA_NEXT()                                     \
    do {                                                   \
        ++item;                                            \
        if constexpr (fast::kThreadedDispatch)             \
            goto* kHandler[item->Op];                      \
        else                                               \
            goto Dispatch;                                 \
    } while (false)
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

    if constexpr (fast::kThreadedDispatch) goto* kHandler[item->Op];
Dispatch:
    switch (item->Op) {
        VELMORA_HANDLERS(VELMORA_CASE, 0)
        default:
            goto Bad;
    }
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
    top = PowerOf(*--sp, top, ErrorText);
    if (!ErrorText.empty()) [[unlikely]] return 0.0;
    VELMORA_NEXT();

// A function of the library: from the memo when there is one.
#define VELMORA_RECALL(Which, F) (Memo ? Memo->Recall(MathsMemo::Which, top, F) : F(top))

// Negation and the functions replace the top value.
Neg:
    VELMORA_NEEDS(one);
    top = -top;
    VELMORA_NEXT();
Sin:
    VELMORA_NEEDS(one);
    top = VELMORA_RECALL(kSin, core_maths::Sin);
    VELMORA_NEXT();
Cos:
    VELMORA_NEEDS(one);
    top = VELMORA_RECALL(kCos, core_maths::Cos);
    VELMORA_NEXT();
Exp:
    VELMORA_NEEDS(one);
    top = Checked(VELMORA_RECALL(kExp, core_maths::Exp));
    VELMORA_NEXT();
Ln:
    VELMORA_NEEDS(one);
    if (top <= kEpsilon) return Fail(ErrorText, msg::kBadLogArgument);
    top = VELMORA_RECALL(kLn, core_maths::Ln);
    VELMORA_NEXT();
ArcTan:
    VELMORA_NEEDS(one);
    top = VELMORA_RECALL(kAtan, core_maths::Atan);
    VELMORA_NEXT();
Tan:
    VELMORA_NEEDS(one);
    top = TangentOf(top, ErrorText);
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
    top = ArcSinOf(top, ErrorText);
    if (!ErrorText.empty()) return 0.0;
    VELMORA_NEXT();
ArcCos:
    VELMORA_NEEDS(one);
    top = ArcCosOf(top, ErrorText);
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

#undef VELMORA_CASE
#undef VELMORA_RECALL
#undef VELMORA_ROWS64
#undef VELMORA_ROWS16
#undef VELMORA_ROWS4
#undef VELMORA_ROW
#undef VELMORA_IF_CODE
#undef VELMORA_HANDLERS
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

}  // namespace

double EvaluateProgram(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText) {
    return Evaluate(View, Program, ErrorText, nullptr);
}

double EvaluateProgram(const TDraw3D& View, const TPostfixProgram& Program, std::string& ErrorText, MathsMemo& Memo) {
    return Evaluate(View, Program, ErrorText, fast::kMathsMemo ? &Memo : nullptr);
}

}  // namespace velmora
