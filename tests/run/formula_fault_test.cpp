// What a formula error points at: the formula, the first character refused
// and a hint, beside the language's own texts, which stay as they are.

#include "ControlPanel/run/formula_fault.h"

#include <gtest/gtest.h>

#include <string>

#include "ControlPanel/run/rendering_run.h"
#include "Graph3d_2005/formula/compile_formula.h"

namespace velmora {
namespace {

std::string CompileError(std::string_view Formula) {
    TDraw3D view;
    TPostfixProgram program;
    std::string error;
    CompileFormula(view, Formula, error, program);
    return error;
}

// r+r+...+r with Terms terms.
std::string LongSum(int Terms) {
    std::string sum = "r";
    for (int i = 1; i < Terms; ++i) sum += "+r";
    return sum;
}

TEST(FormulaFault, NamesTheFirstCharacterRefusedAndWhy) {
    const std::string names =
        "unknown name (the names are r, s, pi and the functions abs, sin, sqr, sqrt, cos, arctan, arcsin, arccos, "
        "exp, ln, tan, fa)";
    const struct Case {
        std::string formula, error, fault;
    } cases[] = {
        // The common cases: a space, a comma, an unknown name.
        {"2 * sin(s)", "Chybny vyraz", "character 2 \" \": formulas are written without spaces"},
        {"2*sin(s)\t", "Chybny vyraz", "character 9 \"\\t\": formulas are written without spaces"},
        {"sin(r,s)", "Chybny vyraz",
         "character 6 \",\": a comma is the decimal point here, as in 1,5; each function takes one value"},
        {"foo(r)", "Chybny vyraz", "character 1 \"foo\": " + names},
        {"2*Sinus(r)", "Chybny vyraz", "character 3 \"Sinus\": " + names},
        {"a+r", "Chybny vyraz", "character 1 \"a\": " + names},
        {"r*bob", "Chybny vyraz", "character 3 \"bob\": " + names},
        {"sin r", "Chybny vyraz", "character 4 \" \": formulas are written without spaces"},
        {"2*sin", "Chybny vyraz", "character 3 \"sin\": a function's name needs \"(\" right after it"},
        // Others the language refuses.
        {"", "Chybny vyraz", "empty: a formula needs a value, e.g. 0"},
        {"2*sin(s", "Chybny vyraz", "the brackets do not pair up: 1 \"(\" and 0 \")\""},
        {")r(", "Chybny vyraz", "character 1 \")\": closes no \"(\""},
        {"2*-r", "Chybny vyraz", "character 3 \"-\": cannot follow \"*\": write the value in brackets"},
        {"(r+)", "Chybny vyraz", "character 4 \")\": a value is missing after \"+\""},
        {".5*r", "Chybny vyraz", "character 1 \".\": a point stands between digits, as in 0.5"},
        {"r#2", "Chybny vyraz",
         "character 2 \"#\": not a character of formulas (digits, names, + - * / ^, brackets and the point)"},
        // Counted in characters, quoted as any text from outside.
        {"\u010d+r", "Chybny vyraz",
         "character 1 \"\u010d\": not a character of formulas (digits, names, + - * / ^, brackets and the point)"},
        {"r\u00d7\u202E", "Chybny vyraz",
         "character 2 \"\u00d7\": not a character of formulas (digits, names, + - * / ^, brackets and the point)"},
        {"r+\xff", "Chybny vyraz",
         "character 3 \"\\xff\": not a character of formulas (digits, names, + - * / ^, brackets and the point)"},
        {"r+<b>s</b>", "Chybny vyraz",
         "character 3 \"<\": not a character of formulas (digits, names, + - * / ^, brackets and the point)"},
        {"r\n", "Chybny vyraz",
         "character 2 \"\\n\": not a character of formulas (digits, names, + - * / ^, brackets and the point)"},
        // The compiler's own: a number and the length.
        {"1.2.3*r", "Chybne cislo", "character 1 \"1.2.3\": not one number (a second point, or too large)"},
        {"r+1" + std::string(400, '0'), "Chybne cislo",
         "character 3 \"1" + std::string(59, '0') + "\u2026\": not one number (a second point, or too large)"},
        {LongSum(200), "Chybny vyraz", "longer than a formula may be (255 numbers, names and operators)"},
        // Accepted formulas have nothing to point at.
        {"sin(r)*(4+2*cos(s))", "", ""},
        {"1,5*pi", "", ""},
    };
    for (const Case& c : cases) {
        // The language's text is untouched: the fault is only beside it.
        EXPECT_EQ(CompileError(c.formula), c.error) << c.formula.substr(0, 40);
        EXPECT_EQ(FormulaFault(c.formula), c.fault) << c.formula.substr(0, 40);
    }
}

// Every short text over the characters that matter: a fault is named
// exactly when the language refuses the text, found where the checker or
// the compiler stops (never the fallback), and inside the text.
TEST(FormulaFault, EveryRefusedTextHasAPlaceAndNoAcceptedOneHas) {
    const std::string alphabet = "rs1.,+-*^()sinSPI x\xff";
    std::string text;
    int refused = 0;
    const auto check = [&] {
        const std::string fault = FormulaFault(text);
        ASSERT_EQ(fault.empty(), CompileError(text).empty()) << '"' << text << "\": " << fault;
        if (fault.starts_with("character ")) {
            const int character = std::stoi(fault.substr(10));
            EXPECT_GE(character, 1) << text;
            EXPECT_LE(static_cast<std::size_t>(character), text.size()) << text;
        }
        // A short text is never too long: the fault was found, not guessed.
        EXPECT_FALSE(fault.starts_with("longer than")) << text;
        refused += !fault.empty();
    };
    for (const char a : alphabet)
        for (const char b : alphabet)
            for (const char c : alphabet)
                for (const char d : alphabet) {
                    text = {a, b, c, d};
                    check();
                }
    EXPECT_GT(refused, 0);
}

TEST(FormulaFault, ARunsDetailNamesTheFormula) {
    PanelTexts texts;
    texts.EditRovY = "cos(r) *2";
    texts.EditRovZ = "2*sin(s";  // compiled after y: not the one named
    RunContext context;
    TDraw3D view;
    RunOutcome outcome = RenderingRun(context, view, texts);
    EXPECT_EQ(outcome.ErrorText, "Chybny vyraz");
    EXPECT_EQ(RunErrorDetail(texts, outcome), "formula y, character 7 \" \": formulas are written without spaces");

    texts = PanelTexts();
    texts.EditRovZ = "ln(s)";
    texts.EditS1 = "0";
    outcome = RenderingRun(context, view, texts);
    EXPECT_EQ(outcome.ErrorText, "Nepřípustný argument logaritmu");
    EXPECT_EQ(RunErrorDetail(texts, outcome), "formula z at r = 0, s = 0");

    // Nothing to add to a run that finished, a fault, or a grid too fine.
    for (const std::string& r2 : {std::string("6.28"), std::string("1e9")}) {
        texts = PanelTexts();
        texts.EditR2 = r2;
        outcome = RenderingRun(context, view, texts);
        EXPECT_EQ(RunErrorDetail(texts, outcome), "") << outcome.ErrorText;
    }
    texts = PanelTexts();
    texts.EditAlfa = "0";
    outcome = RenderingRun(context, view, texts);
    EXPECT_EQ(outcome.status, RunOutcome::Status::Fault);
    EXPECT_EQ(RunErrorDetail(texts, outcome), "");
}

}  // namespace
}  // namespace velmora
