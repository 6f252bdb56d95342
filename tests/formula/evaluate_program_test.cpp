/*
 * Tests the stage that runs a postfix program on a stack of values and returns the result.
 * Evaluate compiles a formula and runs it with R and S taken from a TDraw3D view. Failures come
 * out in two ways: domain and stack errors as a text in the error argument, results outside the
 * double range as a thrown FloatingPointFault, which FaultOf turns into text. Hand-made programs
 * reach states that are awkward to write as formulas. The last tests cover the memo of function
 * results and the helpers WholePower and Factorial.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Graph3d_2005/fast_paths.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "Graph3d_2005/formula/functions.h"
#include "Graph3d_2005/numbers/bits.h"
#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {
namespace {

// Outcome of one run. The value stays 0 when a fault is thrown before it is assigned, so it means
// something only next to an empty error or a domain text.
struct Result {
    double value = 0;
    std::string error;
};

// Variables other than R and S keep the defaults of TDraw3D, which the X+Y+Z+K+T+N row below
// expects to be zero.
Result Evaluate(const std::string& formula, double r = 0, double s = 0) {
    TDraw3D view;
    view.VarR = r;
    view.VarS = s;
    TPostfixProgram program;
    Result result;
    CompileFormula(view, formula, result.error, program);
    EXPECT_EQ(result.error, "") << formula;
    // The same error string goes on from the compiler, because the evaluator looks at what it
    // holds before running and leaves a compiler error in place.
    result.value = EvaluateProgram(view, program, result.error);
    return result;
}

// The double just above the evaluator's threshold of 1e-15.
const double kAboveEpsilon = std::nextafter(1e-15, 1.0);

// Gives the fault's text, or "no fault: " with the error text when nothing was thrown, so one
// table can tell the two kinds of failure apart.
std::string FaultOf(const std::string& formula, double r = 0) {
    try {
        Result result = Evaluate(formula, r);
        return "no fault: " + result.error;
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
}

TEST(EvaluateProgram, Values) {
    // Whole exponents multiply repeatedly, while others go through exp and ln, as the expected
    // value of R^0.5 shows. ARCSIN is built from the arctangent of x / sqrt(1 - x^2); at 1 and -1
    // that divisor is zero, so the ends have rows of their own. FA(13) is 6227020800, more than 32
    // bits hold, and must still come out in full.
    struct Case {
        const char* formula;
        double r, s, expected;
    } cases[] = {
        {"2*sin(s)", 1, 2, 2 * std::sin(2.0)},
        {"sin(r)*(4+2*cos(s))", 1, 2, std::sin(1.0) * (4 + 2 * std::cos(2.0))},
        {"r-s", 5, 3, 2},
        {"8/2/2", 0, 0, 2},
        {"2^3^2", 0, 0, 64},
        // * and / take a stacked ^ first: 2^3*2 is 16, not 2^6.
        {"2^3*2", 0, 0, 16},
        {"2^3/2", 0, 0, 4},
        {"2*2^3", 0, 0, 16},
        {"-2^2*3", 0, 0, -12},
        {"-2^2", 0, 0, -4},
        {"-X+3", 0, 0, 3},
        {"2^3", 0, 0, 8},
        {"2^(-1)", 0, 0, 0.5},
        {"(-2)^3", 0, 0, -8},
        {"0^0", 0, 0, 1},
        {"0^2", 0, 0, 0},
        {"4^0.5", 0, 0, 2},
        {"R^2", -3, 0, 9},
        {"LN(1)", 0, 0, 0},
        {"SQRT(0)", 0, 0, 0},
        {"SQRT(R)", 2, 0, std::sqrt(2.0)},
        {"SQR(R)", -1.5, 0, 2.25},
        {"ABS(R)", -1.5, 0, 1.5},
        {"EXP(1)", 0, 0, std::exp(1.0)},
        {"ARCTAN(1)", 0, 0, std::atan(1.0)},
        {"TAN(R)", 1, 0, std::sin(1.0) / std::cos(1.0)},
        {"ARCSIN(1)", 0, 0, 1.5707963267948966},
        {"ARCSIN(-1)", 0, 0, -1.5707963267948966},
        {"ARCSIN(R)", 0.5, 0, std::atan(0.5 / std::sqrt(0.75))},
        {"ARCCOS(-1)", 0, 0, 3.141592653589793},
        {"ARCCOS(1)", 0, 0, 0},
        {"ARCCOS(R)", 0.5, 0, static_cast<double>(1.5707963267948966192L - std::atan(0.5 / std::sqrt(0.75)))},
        {"FA(0)", 0, 0, 1},
        {"FA(1)", 0, 0, 1},
        {"FA(5)", 0, 0, 120},
        {"FA(12)", 0, 0, 479001600},
        {"FA(13)", 0, 0, 6227020800.0},
        {"FA(20)", 0, 0, 2432902008176640000.0},
        {"X+Y+Z+K+T+N", 0, 0, 0},
        {"R*1,5", 2, 0, 3},
        {"1^2000000000", 0, 0, 1},
        {"(-1)^2000000001", 0, 0, -1},
        {"0.5^2000000000", 0, 0, 0},
        {"PI", 0, 0, 3.141592653589793},
        // Exactly at the thresholds of 1e-15: a divisor of that size still
        // divides; a logarithm or a real power needs a little more.
        {"1/R", 1e-15, 0, 1 / 1e-15},
        {"1/R", -1e-15, 0, 1 / -1e-15},
        {"LN(R)", kAboveEpsilon, 0, std::log(kAboveEpsilon)},
        {"R^0.5", kAboveEpsilon, 0, std::exp(0.5 * std::log(kAboveEpsilon))},
    };
    for (const Case& c : cases) {
        Result result = Evaluate(c.formula, c.r, c.s);
        EXPECT_EQ(result.error, "") << c.formula;
        // Equality is exact, so the expected values repeat the evaluator's own sequence of
        // operations. A library call such as std::tan or std::asin could differ in the last bit.
        EXPECT_EQ(result.value, c.expected) << c.formula;
    }
}

// The tangent is undefined where |cos| <= 1e-15. Next to pi/2 the cosine of
// neighbouring doubles moves by about 2e-16, so the pair of doubles whose
// cosines straddle the threshold pins it to within one step.
TEST(EvaluateProgram, TangentThresholdLiesBetweenNeighbouringDoubles) {
    double inside = 1.5707963267948966;  // cos is about 6e-17
    ASSERT_LE(std::fabs(std::cos(inside)), 1e-15);
    double outside = inside;
    // Steps towards zero until the cosine passes the threshold, keeping the previous double in
    // inside. The start has a cosine of about 6e-17 and each step adds about 2.2e-16: four steps
    // give 9.5e-16, still within, and the fifth gives 1.17e-15 and ends the loop.
    while (std::fabs(std::cos(outside)) <= 1e-15) {
        inside = outside;
        outside = std::nextafter(outside, 0.0);
    }
    EXPECT_EQ(Evaluate("TAN(R)", inside).error, "Nedefinovaný tangens");
    const Result defined = Evaluate("TAN(R)", outside);
    EXPECT_EQ(defined.error, "");
    // The defined side must be the plain quotient of sine and cosine, to the last bit.
    EXPECT_EQ(defined.value, std::sin(outside) / std::cos(outside));
}

TEST(EvaluateProgram, ArccosSubtractsFromAnExtendedHalfPi) {
    // In double arithmetic this would be 3.0968675664210599.
    EXPECT_EQ(Evaluate("ARCCOS(R)", -0.999).value, 3.0968675664210603);
}

TEST(EvaluateProgram, DomainErrors) {
    // The limits differ in kind. Division refuses a divisor smaller in size than 1e-15, so 1e-15
    // itself passes in the table of values and its neighbour nearer zero fails here. LN and a real
    // power refuse 1e-15 too. 2X fails because two values are left at the end, and () because none
    // is.
    struct Case {
        const char* formula;
        double r;
        const char* error;
    } cases[] = {
        {"1/0", 0, "Dělení nulou"},
        {"1/R", 1e-16, "Dělení nulou"},
        {"1/R", -9e-16, "Dělení nulou"},
        {"(-2)^0.5", 0, "Nepřípustný základ reálné mocniny"},
        {"0^0.5", 0, "Nepřípustný základ reálné mocniny"},
        {"R^0.5", 1e-15, "Nepřípustný základ reálné mocniny"},
        {"LN(0)", 0, "Nepřípustný argument logaritmu"},
        {"LN(R)", 1e-15, "Nepřípustný argument logaritmu"},
        {"LN(R)", -1e-15, "Nepřípustný argument logaritmu"},
        {"R^0.5", -1e-15, "Nepřípustný základ reálné mocniny"},
        {"1/R", std::nextafter(1e-15, 0.0), "Dělení nulou"},
        {"1/R", std::nextafter(-1e-15, 0.0), "Dělení nulou"},
        {"LN(R)", -1, "Nepřípustný argument logaritmu"},
        {"TAN(PI/2)", 0, "Nedefinovaný tangens"},
        {"SQRT(-1)", 0, "Záporný argument odmocniny"},
        {"ARCSIN(1.5)", 0, "Nepřípustný argument arcsin"},
        {"ARCCOS(-1.5)", 0, "Nepřípustný argument arccos"},
        {"FA(-1)", 0, "Nepřípustný argument faktoriálu"},
        {"FA(2.5)", 0, "Nepřípustný argument faktoriálu"},
        // The end test, and operators without their operands.
        {"2X", 0, "Chybný výraz"},
        {"2PI", 0, "Chybný výraz"},
        {"X(Y)", 0, "Chybný výraz"},
        {"X+", 0, "Chybný výraz"},
        {"*X", 0, "Chybný výraz"},
        {"(*X)", 0, "Chybný výraz"},
        {"()", 0, "Chybný výraz"},
        {"-", 0, "Chybný výraz"},
        {"+", 0, "Chybný výraz"},
        {"SIN()", 0, "Chybný výraz"},
        // The first failing item ends the run.
        {"LN(0)+1/0", 0, "Nepřípustný argument logaritmu"},
        {"1/0*", 0, "Dělení nulou"},
    };
    for (const Case& c : cases) EXPECT_EQ(Evaluate(c.formula, c.r).error, c.error) << c.formula;
}

TEST(EvaluateProgram, TheEndTestReturnsTheTopValue) {
    // The stack ends as 2, pi. Two values are an error, yet the upper one is still returned.
    Result result = Evaluate("2PI");
    EXPECT_EQ(result.error, "Chybný výraz");
    EXPECT_EQ(result.value, 3.141592653589793);
}

TEST(EvaluateProgram, ResultsBeyondTheDoubleRangeAreFaults) {
    // A negative exponent computes the positive power first and then its reciprocal:
    // 0.5^2000000000 shrinks to zero, so the negative power is a division by zero and not an
    // overflow. 3000000000 exceeds the largest 32-bit integer, 2147483647, and as an exponent or a
    // factorial argument it is an invalid operation. 170! is the last factorial a double can hold.
    struct Case {
        const char* formula;
        double r;
        const char* fault;
    } cases[] = {
        {"EXP(1000)", 0, "Floating point overflow"},
        {"10^400", 0, "Floating point overflow"},
        {"R*R", 1e200, "Floating point overflow"},
        {"R+R", 1.7e308, "Floating point overflow"},
        {"SQR(R)", 1e200, "Floating point overflow"},
        {"R/0.001", 1e306, "Floating point overflow"},
        {"2^2000000000", 0, "Floating point overflow"},
        {"R^1.5", 1e250, "Floating point overflow"},
        {"FA(171)", 0, "Floating point overflow"},
        {"0^(-1)", 0, "Floating point division by zero"},
        {"0.5^(-2000000000)", 0, "Floating point division by zero"},
        {"2^3000000000", 0, "Invalid floating point operation"},
        {"R^0.5", 0, "no fault: Nepřípustný základ reálné mocniny"},
        {"FA(3000000000)", 0, "Invalid floating point operation"},
    };
    for (const Case& c : cases) EXPECT_EQ(FaultOf(c.formula, c.r), c.fault) << c.formula;
}

// Hand-made programs: a missing operand is reported before anything the
// operation itself would report (a zero divisor, an overflow), and values
// that are not finite fault where they are combined.
TEST(EvaluateProgram, MissingOperandComesBeforeTheOperationsOwnTests) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const TPostfixItem c0{op::Const, 0.0}, c1{op::Const, 1.0}, c10{op::Const, 10.0},
        big{op::Const, 1e308}, inf{op::Const, kInf}, nan{op::Const, kNaN};
    auto item = [](std::uint8_t code) { return TPostfixItem{code, 0.0}; };
    // The order of the tests shows in the pairs. A zero divisor alone on the stack is a missing
    // operand, but with a dividend below it is a division by zero. In the row with big, Add, c10
    // and Mul, the Add fails first, so the overflow of 1e308 * 10 is not reached. Dividing big by
    // 1 is the control: the value itself is no fault.
    struct Case {
        std::vector<TPostfixItem> items;
        const char* outcome;
    } cases[] = {
        {{c0, item(op::Div)}, "Chybný výraz"},
        {{item(op::Div)}, "Chybný výraz"},
        {{c1, item(op::Add)}, "Chybný výraz"},
        {{item(op::Sub)}, "Chybný výraz"},
        {{c1, item(op::Pow)}, "Chybný výraz"},
        {{big, item(op::Mul)}, "Chybný výraz"},
        {{big, item(op::Add), c10, item(op::Mul)}, "Chybný výraz"},
        {{c1, c0, item(op::Div)}, "Dělení nulou"},
        {{big, c10, item(op::Mul), c0, item(op::Div)}, "Floating point overflow"},
        {{big, big, item(op::Add)}, "Floating point overflow"},
        {{big, c1, item(op::Div)}, "no error"},
        {{inf, c1, item(op::Sub)}, "Floating point overflow"},
        {{nan, c1, item(op::Mul)}, "Invalid floating point operation"},
        {{c1, nan, item(op::Div)}, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        // Only the leading items are replaced; the default items behind them have to end the run,
        // or the row expecting no error would fail.
        TPostfixProgram program;
        std::copy(c.items.begin(), c.items.end(), program.begin());
        std::string outcome;
        try {
            EvaluateProgram(TDraw3D{}, program, outcome);
            if (outcome.empty()) outcome = "no error";
        } catch (const FloatingPointFault& fault) {
            // A thrown fault and a returned text end up in the same string, so each row needs just
            // one expected outcome.
            outcome = fault.what();
        }
        // The pointer difference is the row's index in the table, as these programs have no
        // formula text to print.
        EXPECT_EQ(outcome, c.outcome) << "case " << &c - cases;
    }
}

// Every one of the 256 codes as an item: the language's codes give the value
// of their operation, any other code "Chybný výraz" whether or not it finds
// values to work on. Binary operators get 2 and 3, the others 0.5.
TEST(EvaluateProgram, EveryCodeGivesItsValueOrAnError) {
    // What the code does to the stack: Value pushes one entry, Unary replaces the top one, Binary
    // turns two into one. The loop below builds the program from it. End is listed with the values
    // because it too needs no operands.
    enum Kind { Value, Unary, Binary };
    struct Code {
        std::uint8_t code;
        Kind kind;
        double expected;
    };
    const Code language[] = {
        {op::Const, Value, 7},          {op::End, Value, 0},
        {op::VarK, Value, 11},          {op::VarN, Value, 12},
        {op::VarR, Value, 13},          {op::VarS, Value, 14},
        {op::VarT, Value, 15},          {op::VarX, Value, 16},
        {op::VarY, Value, 17},          {op::VarZ, Value, 18},
        {op::Add, Binary, 5},           {op::Sub, Binary, -1},
        {op::Mul, Binary, 6},           {op::Div, Binary, 2.0 / 3.0},
        {op::Pow, Binary, 8},           {op::Neg, Unary, -0.5},
        {op::Sin, Unary, std::sin(0.5)}, {op::Cos, Unary, std::cos(0.5)},
        {op::Exp, Unary, std::exp(0.5)}, {op::Ln, Unary, std::log(0.5)},
        {op::ArcTan, Unary, std::atan(0.5)}, {op::Tan, Unary, std::sin(0.5) / std::cos(0.5)},
        {op::Sqr, Unary, 0.25},         {op::Sqrt, Unary, std::sqrt(0.5)},
        {op::Abs, Unary, 0.5},          {op::ArcSin, Unary, std::atan(0.5 / std::sqrt(0.75))},
        {op::ArcCos, Unary, static_cast<double>(1.5707963267948966192L - std::atan(0.5 / std::sqrt(0.75)))},
        {op::Fa, Unary, 0},  // FA(0.5) is refused: checked as an error below
    };
    TDraw3D view;
    // Each variable gets a different number, so a code that reads the wrong one cannot give the
    // expected result.
    view.VarK = 11, view.VarN = 12, view.VarR = 13, view.VarS = 14;
    view.VarT = 15, view.VarX = 16, view.VarY = 17, view.VarZ = 18;
    int known = 0;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto c = static_cast<std::uint8_t>(code);
        const Code* entry = nullptr;
        for (const Code& l : language)
            if (l.code == c) entry = &l;
        TPostfixProgram program;
        std::string error;
        if (entry == nullptr || entry->kind != Value) {
            // An unknown code gets 0.5 and 3 to work on, so its error does not come from an empty
            // stack.
            program[0] = {op::Const, entry != nullptr && entry->kind == Binary ? 2.0 : 0.5};
            program[1] = {op::Const, 3.0};
            program[2] = {c, 0.0};
            // A unary code moves up to slot 1 and slot 2 becomes an end marker. With the 3 left in
            // place, two values would remain and the end test would report an error.
            if (entry != nullptr && entry->kind == Unary) program[1] = {c, 0.0}, program[2] = {};
        } else {
            program[0] = {c, c == op::Const ? 7.0 : 0.0};
        }
        const double value = EvaluateProgram(view, program, error);
        if (entry == nullptr) {
            EXPECT_EQ(error, "Chybný výraz");
            continue;
        }
        ++known;
        if (c == op::Fa) {
            EXPECT_EQ(error, "Nepřípustný argument faktoriálu");
        } else if (c == op::End) {
            EXPECT_EQ(error, "Chybný výraz");  // nothing left on the stack
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(value, entry->expected);
        }
    }
    // The table has 28 rows. If two operations shared a code, fewer codes would be matched and
    // this count would drop.
    EXPECT_EQ(known, 28);
}

TEST(EvaluateProgram, CompilerErrorsPassThroughUnrun) {
    TDraw3D view;
    TPostfixProgram program;
    std::string error;
    CompileFormula(view, "R", error, program);
    // These are the compiler's texts, spelled without accents. The evaluator's own "Chybný výraz"
    // has them, and the spelling decides whether a text blocks the run or is cleared at its start,
    // so the two must not be unified.
    for (const char* text : {"Chybny vyraz", "Chybne cislo"}) {
        error = text;
        EvaluateProgram(view, program, error);
        EXPECT_EQ(error, text);
    }
    error = "Dělení nulou";  // an earlier evaluation's message is cleared
    view.VarR = 4;
    EXPECT_EQ(EvaluateProgram(view, program, error), 4);
    EXPECT_EQ(error, "");
}

TEST(EvaluateProgram, RepeatableAndLeavesTheProgramAlone) {
    TDraw3D view;
    view.VarR = 0.3;
    view.VarS = 1.7;
    TPostfixProgram program;
    std::string error;
    CompileFormula(view, "sin(r)*(4+2*cos(s))-r^s", error, program);
    // A copy by value, taken before the first run, to compare with afterwards.
    const TPostfixProgram copy = program;
    const double first = EvaluateProgram(view, program, error);
    EXPECT_EQ(EvaluateProgram(view, program, error), first);
    // Goes over the whole array, so a write behind the end marker would be noticed as well.
    for (int i = 0; i < kProgramSize; ++i) {
        EXPECT_EQ(program[i].Op, copy[i].Op);
        EXPECT_EQ(program[i].Value, copy[i].Value);
    }
}

TEST(EvaluateProgram, StopsAtTheArrayEndWithoutAnEndMarker) {
    TPostfixProgram program;
    // Every slot pushes 1 and none ends the run, so the array bound has to stop it. The stack then
    // holds more than one value, which gives the error, with the top 1 returned.
    program.fill(TPostfixItem{op::Const, 1.0});
    std::string error;
    EXPECT_EQ(EvaluateProgram(TDraw3D{}, program, error), 1.0);
    EXPECT_EQ(error, "Chybný výraz");
}

// The memo gives each function's own bits, messages and faults, whatever it
// held before: one memo carried through every formula and argument below,
// each argument met twice (a miss, then a hit), with arguments that share a
// slot, both zeros, the ends of the double range and domain errors.
TEST(MathsMemo, RecallsTheFunctionsOwnResults) {
    // The formulas mix functions inside one another and side by side, so results of several
    // functions pass through the same memo. In sin(cos(r)) the argument of the sine is itself a
    // recalled value.
    const char* formulas[] = {"sin(r)", "cos(r)+sin(s)", "exp(r)", "ln(r)", "arctan(r)*cos(s)",
                              "exp(-r)+ln(r*r+1)", "sin(cos(r))", "sin(r)-sin(r)", "arcsin(r/(1+abs(r)))+arccos(s/(1+abs(s)))"};
    std::vector<double> arguments = {0.0,    -0.0,      1.0,    -1.0,     3.141592653589793, 1e-310, -1e-310,
                                     1e300,  -1e300,    709.7,  710.0,    -745.0,            -746.0, 1e-15,
                                     5e-324, 0.5,       1e22,   123.456,  -2.5};
    // Arguments that fall on one slot: found by searching, so that one
    // replaces another and the next meeting of the first must compute again.
    const int slot = MathsMemo::SlotOf(BitsOf(0.25));
    // The list begins with 19 arguments, so the search adds five that share the slot of 0.25, and
    // 0.25 itself follows as the 25th.
    for (double x = 0.2501; arguments.size() < 24; x += 0.0001)
        if (MathsMemo::SlotOf(BitsOf(x)) == slot) arguments.push_back(x);
    arguments.push_back(0.25);
    // Declared outside the loops on purpose: entries left by one formula are still there for the
    // next one and for the second round.
    MathsMemo memo;
    // Runs with the memo or, given a null pointer, without it. Faults become texts here so that
    // both runs can be compared in the same way.
    auto outcome = [](const TDraw3D& view, const TPostfixProgram& program, MathsMemo* memo) {
        Result result;
        try {
            result.value = memo ? EvaluateProgram(view, program, result.error, *memo)
                                : EvaluateProgram(view, program, result.error);
        } catch (const FloatingPointFault& fault) {
            result.error = std::string("fault: ") + fault.what();
        }
        return result;
    };
    for (int round = 0; round < 2; ++round)
        for (const char* formula : formulas)
            for (const double r : arguments)
                for (const double s : {0.0, r}) {
                    TDraw3D view;
                    view.VarR = r;
                    view.VarS = s;
                    TPostfixProgram program;
                    std::string error;
                    CompileFormula(view, formula, error, program);
                    ASSERT_EQ(error, "") << formula;
                    const Result plain = outcome(view, program, nullptr);
                    const Result recalled = outcome(view, program, &memo);
                    EXPECT_EQ(recalled.error, plain.error) << formula << " at r = " << r;
                    // After an error there is no result to compare. The bits are compared because
                    // == takes 0.0 and -0.0 for equal.
                    if (plain.error.empty()) {
                        EXPECT_EQ(BitsOf(recalled.value), BitsOf(plain.value))
                            << formula << " at r = " << r << ", s = " << s << ", round " << round;
                    }
                }
}

// A hit really comes from the memo: a slot planted with a wrong value is
// what the evaluation gives (so the comparison above can fail), and only
// for the very bits of its argument.
TEST(MathsMemo, AHitIsTheSlotsValue) {
    MathsMemo memo;
    TDraw3D view;
    TPostfixProgram program;
    std::string error;
    CompileFormula(view, "sin(r)", error, program);
    ASSERT_EQ(error, "");
    const double planted = 0.125;
    // An entry is the argument's bits with the value stored for them, in a table for each
    // function. The sine of 2 is about 0.909, so 0.125 can come only from here.
    memo.Slots[MathsMemo::kSin][MathsMemo::SlotOf(BitsOf(2.0))] = {
        BitsOf(2.0), planted};
    view.VarR = 2.0;
    const double hit = EvaluateProgram(view, program, error, memo);
    // The next double has other bits, so the planted entry must not answer for it, whichever slot
    // it falls in.
    view.VarR = std::nextafter(2.0, 3.0);
    const double miss = EvaluateProgram(view, program, error, memo);
    // With the memo switched off at build time the planted entry is ignored and the true sine
    // comes back.
    if (fast::kMathsMemo) EXPECT_EQ(hit, planted);
    else EXPECT_NE(hit, planted);
    EXPECT_NE(miss, planted);
}

TEST(WholePower, RepeatedMultiplication) {
    EXPECT_EQ(WholePower(0, 0.0), 1.0);
    EXPECT_EQ(WholePower(3, -2.0), -8.0);
    // A negative exponent gives the reciprocal of the positive power: 4 * 4 is 16, and 1 / 16 is
    // 0.0625.
    EXPECT_EQ(WholePower(-2, 4.0), 0.0625);
    double product = 1.0;
    for (int i = 0; i < 7; ++i) product *= 1.1;
    EXPECT_EQ(WholePower(7, 1.1), product);  // each partial product rounded
    // The product shrinks to zero long before the last factor, but the zero keeps the sign that an
    // odd or even number of negative factors gives it. Stopping early has to respect that.
    EXPECT_EQ(std::signbit(WholePower(2000000001, -1e-200)), true);
    EXPECT_EQ(std::signbit(WholePower(2000000000, -1e-200)), false);
    EXPECT_EQ(WholePower(2000000000, 4.9e-324), 0.0);
}

// The power stops early once the product stops moving; a plain loop of
// every multiplication gives the same bits, the sign included.
TEST(WholePower, EarlyFinishMatchesEveryStep) {
    // Chosen for how the product settles: at once for 0 and 1, in alternating signs for -1, at
    // zero for small bases, at infinity for 1.5. 0.9999999 keeps moving throughout these
    // exponents.
    const double bases[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.5, -1.0000001, 4.9e-324, -4.9e-324,
                            1e-300, -1e-300, 0.9999999};
    const std::int32_t exponents[] = {0, 1, 2, 3, 7, 64, 1000, 1001, 100000, 100001, -1, -2, -3};
    for (double base : bases) {
        for (std::int32_t e : exponents) {
            double plain = 1.0;
            bool overflow = false, divide = false;
            for (std::int32_t k = 0; k < (e < 0 ? -e : e); ++k) {
                plain *= base;
                // An overflow at any step counts, since WholePower is expected to throw and not to
                // return infinity.
                overflow = overflow || !std::isfinite(plain);
            }
            if (e < 0) {
                // A zero product under a negative exponent is a division by zero and takes
                // precedence over overflow. The smallest double to the power -1 is the other case:
                // the product is not zero, but its reciprocal is too large.
                divide = plain == 0.0;
                plain = 1.0 / plain;
                overflow = overflow || (!divide && !std::isfinite(plain));
            }
            SCOPED_TRACE(::testing::Message() << base << "^" << e);
            try {
                const double power = WholePower(e, base);
                EXPECT_FALSE(overflow || divide);
                // The sign is checked apart because the comparison of values does not distinguish
                // the two zeros.
                EXPECT_EQ(std::signbit(power), std::signbit(plain));
                EXPECT_EQ(power, plain);
            } catch (const FloatingPointFault& fault) {
                EXPECT_EQ(fault.kind(), divide ? FaultKind::DivisionByZero : FaultKind::Overflow);
                EXPECT_TRUE(overflow || divide);
            }
        }
    }
}

TEST(Factorial, ThirtyTwoBitProducts) {
    // Arguments below 2 give 1, negative ones included; refusing those is left to the evaluator's
    // FA.
    EXPECT_EQ(Factorial(-5), 1);
    EXPECT_EQ(Factorial(1), 1);
    EXPECT_EQ(Factorial(12), 479001600);
    // 13! is 6227020800, and its low 32 bits are 1932053504. The FA(13) row above wants the full
    // value, so this wrapped product cannot stand in for it.
    EXPECT_EQ(Factorial(13), static_cast<std::int32_t>(6227020800ULL & 0xFFFFFFFFu));
}

}  // namespace
}  // namespace velmora
