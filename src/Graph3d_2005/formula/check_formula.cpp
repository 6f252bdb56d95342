/*
 * Turns a formula text into the compact form the compiler reads, or into an error message.
 * CheckFormula normalises the characters, Scan then tests the text without changing it, and Encode
 * translates it. The order matters: Encode repeats none of Scan's tests and indexes kNameCodes
 * with whatever LookUpName returns, so it may run only on text that Scan has accepted. Missing
 * operands and the pairing of brackets are left to the later stages.
 */
#include "Graph3d_2005/formula/check_formula.h"
#include "Graph3d_2005/formula/formula_chars.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/formula/postfix.h"

namespace velmora {

namespace {

using namespace formula_chars;

// Codes of the first thirteen names of NameTable ("E" has none).
constexpr std::array<std::uint8_t, 13> kNameCodes = {
    0,       op::Abs,    op::Sin,    op::Sqr, op::Sqrt, op::Cos, op::ArcTan,
    op::ArcSin, op::ArcCos, op::Exp, op::Ln,  op::Tan,  op::Fa};

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t RunLength(const std::string& t, std::size_t start) {
    std::size_t end = start + 1;
    while (end < t.size() && In(kRunContinue, t[end])) ++end;
    return end - start;
}

// Index in NameTable of the first of its thirteen names equal to run, or -1.
int LookUpName(std::string_view run) {
    // PI, the fourteenth name, is left out: an index found here must also fit kNameCodes, which
    // has thirteen entries.
    for (int i = 0; i < 13; ++i)
        if (NameTable[i] == run) return i;
    return -1;
}

bool Scan(const std::string& t) {
    std::size_t opening = 0, closing = 0;
    std::size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        if (c == '(') {
            ++opening;
        } else if (c == ')') {
            ++closing;
        } else if (IsDigit(c)) {
            // accepted
        } else if (c == '.') {
            auto numeric = [](char n) { return IsDigit(n) || n == '.'; };
            // A point needs a digit or another point on both sides, so ".5" and "5." are refused,
            // while "1..2" passes and is rejected later as a number.
            if (i == 0 || i + 1 >= t.size() || !numeric(t[i - 1]) || !numeric(t[i + 1])) return false;
        } else if (In(kOperators, c)) {
            if (i + 1 < t.size() && In(kNotAfterOperator, t[i + 1])) return false;
        } else if (In(kRunStart, c)) {
            std::size_t n = RunLength(t, i);
            std::string_view run(t.data() + i, n);
            if (n == 1) {
                if (!In(kVariables, c)) return false;
            } else {
                // The whole run must be one name with "(" directly behind it: "SINX(" is refused,
                // since the run is SINX.
                bool name = LookUpName(run) >= 0 && i + n < t.size() && t[i + n] == '(';
                if (run != "PI" && !name) return false;
            }
            i += n;
            continue;
        } else {
            return false;
        }
        ++i;
    }
    // Only the totals are compared: ")X(" passes here and fails in the compiler, which finds no
    // "(" to match.
    return opening == closing;
}

std::string Encode(const std::string& t) {
    std::string out;
    out.reserve(t.size());
    std::size_t i = 0;
    while (i < t.size()) {
        char c = t[i];
        bool leading = i == 0 || t[i - 1] == '(';
        if (c == '-') {
            out += leading ? static_cast<char>(op::Neg) : '-';
        } else if (c == '+') {
            if (!leading) out += '+';
        } else if (In(kRunStart, c)) {
            std::size_t n = RunLength(t, i);
            std::string_view run(t.data() + i, n);
            if (n == 1) {
                out += c;
            } else if (run == "PI") {
                out += 'P';
            } else {
                out += static_cast<char>(kNameCodes[LookUpName(run)]);
            }
            i += n;
            continue;
        } else {
            out += c;
        }
        ++i;
    }
    return out;
}

}  // namespace

std::string CheckFormula(std::string_view Formula) {
    std::string t(Formula);
    // Scan would accept an empty text, its two counts both being zero.
    if (t.empty()) return std::string(msg::kBadExpression);
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (char& c : t) {
        if (c == ',') c = '.';
        if (!In(kAllowed, c)) return std::string(msg::kBadExpression);
    }
    if (!Scan(t)) return std::string(msg::kBadExpression);
    return Encode(t);
}

}  // namespace velmora
