/*
 * Explains in words why a formula was refused, or at which point a run failed. The compiler alone
 * decides whether a formula is at fault; the scans here run only after it has refused one, to find
 * the place and a hint. They go in a fixed order, each relying on the one before having found
 * nothing: characters outside the allowed set, then names, points, operators and bracket counts,
 * then number runs and bracket order. The later two read an upper-case copy whose byte positions
 * match the user's text, so the place is quoted as typed.
 */
#include "ControlPanel/run/formula_fault.h"

#include <cstddef>

#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/formula/check_formula.h"
#include "Graph3d_2005/formula/formula_chars.h"
#include "Graph3d_2005/formula/compile_formula.h"
#include "Graph3d_2005/messages.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

namespace {

using namespace formula_chars;

// Shown to the user only; the scan tests names against NameTable and kVariables, so a name added
// there must be added to this text by hand.
constexpr std::string_view kNames =
    "the names are r, s, pi and the functions abs, sin, sqr, sqrt, cos, arctan, arcsin, arccos, exp, ln, tan, fa";

bool In(std::string_view Set, char C) { return Set.find(C) != std::string_view::npos; }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsNumeric(char C) { return IsDigit(C) || C == '.'; }

// The place refused: the bytes At..At+Length of the formula, and why.
struct Refusal {
    std::size_t At = std::string_view::npos;  // npos: no one place
    std::size_t Length = 1;
    // Empty means nothing was refused, which is what FormulaFault tests.
    std::string Hint;
};

// How many bytes the UTF-8 character at At takes (1 for a stray byte).
std::size_t CharacterLength(std::string_view Text, std::size_t At) {
    // Unsigned, because a plain char may be signed and a lead byte would then compare as negative.
    const auto lead = static_cast<unsigned char>(Text[At]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // Counts only the continuation bytes really present, so a character cut short by the end of
    // the text or by an ASCII byte never takes in what follows: 0xE2 followed by "a" gives 1, not
    // 3.
    std::size_t n = 1;
    while (n < length && At + n < Text.size() && (static_cast<unsigned char>(Text[At + n]) & 0xC0) == 0x80) ++n;
    return n;
}

bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

Refusal RefusedName(std::string_view Run, std::size_t At, bool Function);

Refusal RefusedCharacter(std::string_view Formula, std::size_t At) {
    const char c = Formula[At];
    // A letter no name holds ("u" in "sinus"): the word it stands in is
    // what the user wrote and can look up.
    if (IsLetter(c)) {
        // Widens to the letters on both sides: in "2*sinus" with At 5, start falls to 2 and end
        // rises to 7, so "sinus" is quoted from its first letter.
        std::size_t start = At, end = At + 1;
        while (start > 0 && IsLetter(Formula[start - 1])) --start;
        while (end < Formula.size() && IsLetter(Formula[end])) ++end;
        return RefusedName(Formula.substr(start, end - start), start, false);
    }
    Refusal refusal{At, CharacterLength(Formula, At), ""};
    if (c == ' ' || c == '\t')
        refusal.Hint = "formulas are written without spaces";
    else
        refusal.Hint = "not a character of formulas (digits, names, + - * / ^, brackets and the point)";
    return refusal;
}

// Run is cut from the user's text, not the upper-case copy, so the message shows the name as
// typed. Function means the name is known and only its bracket is missing.
Refusal RefusedName(std::string_view Run, std::size_t At, bool Function) {
    if (Function) return {At, Run.size(), "a function's name needs \"(\" right after it"};
    return {At, Run.size(), "unknown name (" + std::string(kNames) + ")"};
}

// The checker's scan, stopping where it would refuse.
Refusal CheckerRefusal(std::string_view Formula, const std::string& T) {
    // The brackets are only counted here, so ")(" passes with one of each and is left to
    // CompilerRefusal.
    std::size_t opening = 0, closing = 0;
    for (std::size_t i = 0; i < T.size();) {
        const char c = T[i];
        if (c == '(') {
            ++opening;
        } else if (c == ')') {
            ++closing;
        } else if (c == '.') {
            // A neighbouring point counts as numeric, so ".5" and "5." are refused here while
            // "1..5" passes and is caught later as a run that is not one number.
            if (i == 0 || i + 1 >= T.size() || !IsNumeric(T[i - 1]) || !IsNumeric(T[i + 1])) {
                // T holds a point for either character; only Formula still tells which one was
                // typed.
                if (Formula[i] == ',')
                    return {i, 1, "a comma is the decimal point here, as in 1,5; each function takes one value"};
                return {i, 1, "a point stands between digits, as in 0.5"};
            }
        } else if (In(kOperators, c)) {
            if (i + 1 < T.size() && In(kNotAfterOperator, T[i + 1])) {
                if (T[i + 1] == ')') return {i + 1, 1, "a value is missing after \"" + std::string(1, c) + "\""};
                return {i + 1, 1, "cannot follow \"" + std::string(1, c) + "\": write the value in brackets"};
            }
        } else if (In(kRunStart, c)) {
            std::size_t n = 1;
            while (i + n < T.size() && In(kRunContinue, T[i + n])) ++n;
            const std::string_view run(T.data() + i, n);
            bool function = false;
            for (std::size_t k = 0; k < 13; ++k) function = function || NameTable[k] == run;
            // A single character must be a variable. A longer run must be PI, or a table name with
            // "(" directly behind it; a table name without the bracket gets the bracket hint, any
            // other run the unknown name one.
            if (n == 1 ? !In(kVariables, c) : run != "PI" && !(function && i + n < T.size() && T[i + n] == '('))
                return RefusedName(Formula.substr(i, n), i, function && n > 1);
            i += n;
            continue;
        } else if (!IsDigit(c)) {
            // A letter no name starts with.
            std::size_t n = 1;
            while (i + n < T.size() && In(kRunContinue, T[i + n])) ++n;
            return RefusedName(Formula.substr(i, n), i, false);
        }
        ++i;
    }
    if (opening != closing)
        return {std::string_view::npos, 0,
                "the brackets do not pair up: " + std::to_string(opening) + " \"(\" and " + std::to_string(closing) +
                    " \")\""};
    return {std::string_view::npos, 0, ""};
}

// The compiler's faults past the checker, in the order it meets them: a
// run of digits and points that is not one number, a ")" that closes no
// "(". Both keep their places through the checker's encoding.
Refusal CompilerRefusal(const std::string& T) {
    int depth = 0;
    for (std::size_t i = 0; i < T.size();) {
        if (IsNumeric(T[i])) {
            std::size_t n = 0;
            while (i + n < T.size() && IsNumeric(T[i + n])) ++n;
            const std::string_view run(T.data() + i, n);
            double value = 0.0;
            // The length test comes first, so ConvertNumber sees only runs that are a number from
            // end to end.
            if (NumberPrefixLength(run) != run.size() || !ConvertNumber(run, value))
                return {i, n, "not one number (a second point, or too large)"};
            i += n;
            continue;
        }
        if (T[i] == '(') ++depth;
        // Compares before decrementing, and returns at the first unmatched bracket, so depth is
        // never used below zero. In "())(" the counts are equal, yet index 2 finds depth 0 and is
        // refused.
        if (T[i] == ')' && depth-- == 0) return {i, 1, "closes no \"(\""};
        ++i;
    }
    return {std::string_view::npos, 0, "longer than a formula may be (255 numbers, names and operators)"};
}

std::string Describe(std::string_view Formula, const Refusal& R) {
    if (R.At == std::string_view::npos) return R.Hint;
    std::size_t character = 1;
    // Counts every byte that does not continue a character, from 1, so the position is in
    // characters as the user sees them; byte 4 of plain ASCII text is character 5.
    for (std::size_t i = 0; i < R.At; ++i)
        if ((static_cast<unsigned char>(Formula[i]) & 0xC0) != 0x80) ++character;
    return "character " + std::to_string(character) + " " + QuotedText(Formula.substr(R.At, R.Length)) + ": " +
           R.Hint;
}

}  // namespace

std::string FormulaFault(std::string_view Formula) {
    TDraw3D view;
    TPostfixProgram program;
    std::string error;
    CompileFormula(view, Formula, error, program);
    if (error.empty()) return "";
    if (Formula.empty()) return "empty: a formula needs a value, e.g. 0";
    // Changed byte for byte and never in length, because every index found in t is used on
    // Formula.
    std::string t(Formula);
    for (char& c : t) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == ',') c = '.';
    }
    // The whole text is searched for foreign characters first, so one near the end is reported
    // ahead of a misplaced point near the start.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!In(kAllowed, t[i])) return Describe(Formula, RefusedCharacter(Formula, i));
    const Refusal checked = CheckerRefusal(Formula, t);
    if (!checked.Hint.empty()) return Describe(Formula, checked);
    return Describe(Formula, CompilerRefusal(t));
}

std::string RunErrorDetail(const PanelTexts& Texts, const RunOutcome& Outcome) {
    if (Outcome.status != RunOutcome::Status::FormulaError) return "";
    // A formula letter is set when evaluation failed at a point; the detail is then the r, s and
    // parameter values there, and no formula is compiled again.
    if (Outcome.ErrorFormula != 0)
    {
        std::string detail = "formula " + std::string(1, Outcome.ErrorFormula) + " at r = " +
                             ShortestText(Outcome.ErrorR) + ", s = " + ShortestText(Outcome.ErrorS);
        // The run read these texts already, so they convert without a fault.
        for (const char name : Outcome.ErrorParams)
            detail += ", " + std::string(1, name) + " = " +
                      ShortestText(TextToNumber(Texts.Params.Param[ParamIndex(std::string_view(&name, 1))].Value));
        return detail;
    }
    if (Outcome.ErrorText != msg::kBadExpression && Outcome.ErrorText != msg::kBadNumber) return "";
    const std::pair<char, const std::string*> formulas[] = {
        {'x', &Texts.EditRovX}, {'y', &Texts.EditRovY}, {'z', &Texts.EditRovZ}};
    // Stops at the first formula with a fault, in the order x, y, z; when all three compile, the
    // result is empty.
    for (const auto& [name, text] : formulas) {
        const std::string fault = FormulaFault(*text);
        if (!fault.empty()) return "formula " + std::string(1, name) + ", " + fault;
    }
    return "";
}

}  // namespace velmora
