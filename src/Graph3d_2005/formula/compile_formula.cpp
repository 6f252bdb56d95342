/*
 * Converts infix text to postfix with an operator stack (the shunting-yard method). CompileFormula
 * has the text checked and encoded, then a one-use Compiler pulls tokens through ReadToken:
 * operands go straight to the output, while operators wait on the stack until a later token or the
 * end of the text releases them. A step that fails sets the caller's error text and returns false,
 * which ends the run. Missing or surplus operands are not noticed here; the evaluator finds them.
 */
#include "Graph3d_2005/formula/compile_formula.h"

#include <cstdint>

#include "Graph3d_2005/formula/check_formula.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

namespace {

constexpr int kMaxItems = kProgramSize - 1;  // room for the end marker behind them
constexpr int kMaxStack = 255;

bool IsBinary(std::uint8_t c) {
    return c == op::Add || c == op::Sub || c == op::Mul || c == op::Div || c == op::Pow;
}

// Which stacked operators a newly read one moves to the output first.
bool PoppedByAddSub(std::uint8_t top) { return IsBinary(top) || top == op::Neg || op::IsFunction(top); }
// Negation is absent from this set and from the one for powers, so it applies after them: "-X^2"
// gives X 2 ^ Neg, which for X = 3 is -9. Powers do pop powers, so 2^3^2 groups from the left as
// (2^3)^2 = 64.
bool PoppedByMulDiv(std::uint8_t top) {
    return top == op::Mul || top == op::Div || top == op::Pow || op::IsFunction(top);
}
bool PoppedByPow(std::uint8_t top) { return top == op::Pow || op::IsFunction(top); }
bool PoppedByNeg(std::uint8_t top) { return IsBinary(top) || op::IsFunction(top); }
bool PoppedByFunction(std::uint8_t top) { return op::IsFunction(top); }
bool PoppedByAnything(std::uint8_t) { return true; }

class Compiler {
public:
    explicit Compiler(std::string& errorText) : errorText_(errorText) {}

    // For "2*(X+1)" the "*" and "(" are stacked, ")" releases the "+" and drops the "(", and the
    // end releases the "*": 2 X 1 + *.
    bool Run(std::string_view encoded, TPostfixProgram& program) {
        int position = 1;
        double value = 0.0;
        unsigned char kind = 0;
        int length = 0;
        // ReadToken sets the length only for a run of digits and points, so any other token
        // advances by one.
        while (ReadToken(encoded, position, value, kind, length)) {
            int advance = 1;
            if (kind == op::Const) {
                if (!Append(op::Const, value)) return false;
                advance = length;
            } else if (kind == '#') {
                return Fail(msg::kBadNumber);
            } else if (kind == 'P') {
                if (!Append(op::Const, kPi)) return false;
            } else if (kind == 'K' || kind == 'N' || kind == 'R' || kind == 'S' || kind == 'T' ||
                       kind == 'X' || kind == 'Y' || kind == 'Z') {
                if (!Append(kind, 0.0)) return false;
            } else if (kind == op::Open) {
                if (!Push(op::Open)) return false;
            } else if (kind == ')') {
                if (!PopWhile(PoppedByAnything)) return false;
                if (depth_ == 0) return Fail(msg::kBadExpression);
                // A function stays stacked beneath the dropped "(" and moves out when the next
                // operator, function, ")" or the end arrives. Every set includes the functions, so
                // SIN(X)^2 squares the sine.
                --depth_;  // the "("
            } else if (kind == op::Add || kind == op::Sub) {
                if (!PopWhile(PoppedByAddSub) || !Push(kind)) return false;
            } else if (kind == op::Mul || kind == op::Div) {
                if (!PopWhile(PoppedByMulDiv) || !Push(kind)) return false;
            } else if (kind == op::Pow) {
                if (!PopWhile(PoppedByPow) || !Push(kind)) return false;
            } else if (kind == op::Neg) {
                if (!PopWhile(PoppedByNeg) || !Push(kind)) return false;
            } else if (op::IsFunction(kind)) {
                if (!PopWhile(PoppedByFunction) || !Push(kind)) return false;
            } else {
                return Fail(msg::kBadExpression);  // not produced by the checker
            }
            position += advance;
        }
        if (!PopWhile(PoppedByAnything)) return false;
        program = program_;
        if (depth_ > 0) return Fail(msg::kBadExpression);  // a "(" left open
        errorText_.clear();
        return true;
    }

private:
    bool Fail(std::string_view text) {
        errorText_.assign(text);
        return false;
    }

    bool Append(std::uint8_t code, double value) {
        if (out_ >= kMaxItems) return Fail(msg::kBadExpression);
        program_[out_++] = TPostfixItem{code, value};
        return true;
    }

    bool Push(std::uint8_t code) {
        if (depth_ >= kMaxStack) return Fail(msg::kBadExpression);
        stack_[depth_++] = code;
        return true;
    }

    // Moves stacked operators to the output while the top is not "(" and
    // belongs to the set.
    template <typename Set>
    bool PopWhile(Set inSet) {
        // The "(" test comes before the set, so even PoppedByAnything stops at the innermost open
        // bracket.
        while (depth_ > 0 && stack_[depth_ - 1] != op::Open && inSet(stack_[depth_ - 1])) {
            if (!Append(stack_[depth_ - 1], 0.0)) return false;
            --depth_;
        }
        return true;
    }

    std::string& errorText_;
    TPostfixProgram program_{};  // every item starts as the end marker
    int out_ = 0;
    std::uint8_t stack_[kMaxStack] = {};
    int depth_ = 0;
};

}  // namespace

bool ReadToken(std::string_view Text, int Position, double& Value, unsigned char& Kind, int& Length) {
    if (Position < 1 || static_cast<std::size_t>(Position) > Text.size()) return false;
    std::size_t start = static_cast<std::size_t>(Position) - 1;
    auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    if (!numeric(Text[start])) {
        Kind = static_cast<unsigned char>(Text[start]);
        return true;
    }
    std::size_t end = start;
    while (end < Text.size() && numeric(Text[end])) ++end;
    std::string_view run = Text.substr(start, end - start);
    Length = static_cast<int>(run.size());
    double v = 0.0;
    // The conversion goes through a local, so Value keeps its old content when the run is not one
    // number or does not fit.
    if (NumberPrefixLength(run) == run.size() && ConvertNumber(run, v)) {
        Value = v;
        Kind = op::Const;
    } else {
        Kind = '#';
    }
    return true;
}

void CompileFormula(const TDraw3D& /*View*/, std::string_view Formula, std::string& ErrorText,
                    TPostfixProgram& Program) {
    std::string encoded = CheckFormula(Formula);
    // The checker returns its refusal in place of the encoded text. The two cannot be confused, as
    // encoded text has no lower-case letters and the message does. Program is left as it was.
    if (encoded == msg::kBadExpression || encoded == msg::kBadNumber) {
        ErrorText = encoded;
        return;
    }
    Compiler(ErrorText).Run(encoded, Program);
}

}  // namespace velmora
