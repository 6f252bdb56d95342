// The formula pipeline on any text: check, compile, and, when it compiles,
// evaluate at a few (r, s) points. The only outcomes allowed are a finite
// value, one of the language's error texts, or a floating-point fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "Graph3d_2005/formula/check_formula.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/formula/evaluate_program.h"
#include "fuzz_checks.h"

namespace velmora::fuzz {
namespace {

// Characters an encoded formula is made of.
bool IsEncodedCharacter(unsigned char c) {
    // The view leaves out the literal's closing NUL, so a zero byte in the encoded text does not
    // match here.
    static constexpr std::string_view kPlain = "0123456789.()*/^+-KNRSTXYZP";
    return kPlain.find(static_cast<char>(c)) != std::string_view::npos || (c >= op::Neg && c <= op::Fa);
}

// Digits, the point, brackets and P may stand in an encoded formula but not in a program, so one
// left over as an item's code stops the run; $ is accepted only here.
bool IsProgramOp(std::uint8_t code) {
    static constexpr std::string_view kPlain = "$KNRSTXYZ+-*/^";
    return kPlain.find(static_cast<char>(code)) != std::string_view::npos ||
           (code >= op::Neg && code <= op::Fa);
}

// CheckFormula returns its error text in place of the encoding, so that text has to be ruled out
// before the characters are judged.
void CheckEncoding(std::string_view formula, const std::string& encoded) {
    if (encoded == msg::kBadExpression) return;
    VELMORA_REQUIRE(!formula.empty(), "an empty formula was accepted");
    VELMORA_REQUIRE(encoded.size() <= formula.size(), encoded);
    for (unsigned char c : encoded) VELMORA_REQUIRE(IsEncodedCharacter(c), encoded);
}

void CheckProgram(const TPostfixProgram& program) {
    int items = 0;
    // The bound is tested first, so a program without an end marker stops the walk at kProgramSize
    // instead of reading past the array.
    while (items < kProgramSize && program[items].Op != op::End) {
        const TPostfixItem& item = program[items];
        VELMORA_REQUIRE(IsProgramOp(item.Op), std::to_string(item.Op));
        // A constant is never below zero, so a minus has to be an item of its own.
        if (item.Op == op::Const)
            VELMORA_REQUIRE(std::isfinite(item.Value) && item.Value >= 0, std::to_string(item.Value));
        else
            VELMORA_REQUIRE(item.Value == 0.0, std::to_string(item.Value));
        ++items;
    }
    VELMORA_REQUIRE(items < kProgramSize, "no room left for the end marker");
}

struct Outcome {
    double value = 0.0;
    std::string error;  // the evaluator's text, or a fault's
    bool fault = false;
};

// Sorts one evaluation into fault, error text or value, and checks each against what is allowed.
// Only FloatingPointFault is caught.
Outcome Evaluate(TDraw3D& view, const TPostfixProgram& program, double r, double s) {
    view.VarR = r;
    view.VarS = s;
    Outcome outcome;
    try {
        // When this throws, value stays 0.0 and the fault's text replaces whatever error held.
        outcome.value = EvaluateProgram(view, program, outcome.error);
    } catch (const FloatingPointFault& fault) {
        outcome.fault = true;
        outcome.error = fault.what();
    }
    if (outcome.fault) {
        VELMORA_REQUIRE(IsFaultText(outcome.error), outcome.error);
    } else if (outcome.error.empty()) {
        VELMORA_REQUIRE(std::isfinite(outcome.value), std::to_string(outcome.value));
    } else {
        VELMORA_REQUIRE(IsEvaluatorMessage(outcome.error), outcome.error);
    }
    return outcome;
}

void Run(std::string_view formula) {
    const std::string encoded = CheckFormula(formula);
    CheckEncoding(formula, encoded);

    TDraw3D view;
    TPostfixProgram program;
    // If a successful compile left this text in place, the next check would stop the run, as it is
    // no compiler message.
    std::string error = "left over from before";
    CompileFormula(view, formula, error, program);
    VELMORA_REQUIRE(error.empty() || IsCompilerMessage(error), error);
    // This holds one way only: an accepted encoding may still fail to compile, for instance with
    // kBadNumber.
    if (encoded == msg::kBadExpression) VELMORA_REQUIRE(error == msg::kBadExpression, error);
    if (!error.empty()) {
        // A compiler failure passes through the evaluator unrun.
        const std::string failure = error;
        EvaluateProgram(view, program, error);
        VELMORA_REQUIRE(error == failure, error);
        return;
    }
    CheckProgram(program);

    // Copied before the first evaluation, to be compared at the end.
    const TPostfixProgram compiled = program;
    // The last point reaches the limits of a double: 1e200 squared overflows, and -1e-200 squared
    // underflows to 0.
    static constexpr struct {
        double r, s;
    } kPoints[] = {{0.0, 0.0}, {1.0, 2.0}, {-2.5, 0.5}, {1e200, -1e-200}};
    for (const auto& p : kPoints) Evaluate(view, program, p.r, p.s);

    // The same point again gives the same outcome, and the program is the
    // caller's, untouched.
    const Outcome first = Evaluate(view, program, 1.0, 2.0);
    const Outcome again = Evaluate(view, program, 1.0, 2.0);
    VELMORA_REQUIRE(first.error == again.error && first.fault == again.fault, again.error);
    // Comparing bytes also tells 0.0 from -0.0, which == would not.
    if (first.error.empty())
        VELMORA_REQUIRE(std::memcmp(&first.value, &again.value, sizeof(double)) == 0, "another value");
    // Covers the whole array, items after the end marker included, and goes field by field so that
    // padding cannot matter.
    for (int i = 0; i < kProgramSize; ++i)
        VELMORA_REQUIRE(program[i].Op == compiled[i].Op &&
                            std::memcmp(&program[i].Value, &compiled[i].Value, sizeof(double)) == 0,
                        "the program changed");
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
