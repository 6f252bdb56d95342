/*
 * Pins which formula texts CheckFormula accepts, what it encodes them as, and which it refuses.
 * Function names become single byte codes, letters come out in upper case, and PI becomes P. Show
 * makes those bytes printable for the table of accepted formulas; the refusals compare the
 * returned string itself, since encoding and error text come back the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include "Graph3d_2005/formula/check_formula.h"

namespace velmora {
namespace {

// Writes codes 199..211 as <199> so expectations stay readable.
std::string Show(const std::string& encoded) {
    std::string out;
    // Unsigned, because where plain char is signed a code such as 200 would read as -56 and miss
    // the test for 128.
    for (unsigned char c : encoded) {
        if (c >= 128) out += "<" + std::to_string(c) + ">";
        else out += static_cast<char>(c);
    }
    return out;
}

TEST(CheckFormula, EncodesAcceptedFormulas) {
    struct Case {
        const char* formula;
        const char* encoded;
    } cases[] = {
        {"sin(r)*(4+2*cos(s))", "<200>(R)*(4+2*<201>(S))"},
        {"cos(r)*(4+2*cos(s))", "<201>(R)*(4+2*<201>(S))"},
        {"2*sin(s)", "2*<200>(S)"},
        {"SIN(R)*(4+2*COS(S))", "<200>(R)*(4+2*<201>(S))"},
        {"1,5*R", "1.5*R"},
        {"X*(-Y)", "X*(<199>Y)"},
        {"-X+Y", "<199>X+Y"},
        {"+X", "X"},
        {"(+X)", "(X)"},
        {"X-Y", "X-Y"},
        {"SQR(X)", "<206>(X)"},
        {"SQRT(X)", "<207>(X)"},
        {"abs(x)+exp(x)+ln(x)+tan(x)", "<208>(X)+<202>(X)+<203>(X)+<205>(X)"},
        {"arctan(x)+arcsin(x)+arccos(x)+fa(n)", "<204>(X)+<209>(X)+<210>(X)+<211>(N)"},
        {"PI", "P"},
        {"pi*r^2", "P*R^2"},
        {"S+R", "S+R"},
        {"S*N", "S*N"},
        {"K+N+R+S+T+X+Y+Z", "K+N+R+S+T+X+Y+Z"},
        {"EXP(1)", "<202>(1)"},
        // Passes this stage; later stages refuse or report them.
        {"1..2", "1..2"},
        {")X(", ")X("},
        {"X+", "X+"},
        {"*X", "*X"},
        {"2PI", "2P"},
        {"2SIN(X)", "2<200>(X)"},
        {"PI(X)", "P(X)"},
        {"X(Y)", "X(Y)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Show(CheckFormula(c.formula)), c.encoded) << c.formula;
}

TEST(CheckFormula, RefusesEverythingOutsideTheLanguage) {
    // Parentheses are only counted at this stage: (X is refused, while )X( passes above. A leading
    // sign needs the start or an opening parenthesis before it, so X*-Y fails and X*(-Y) does not.
    // P is refused as input although PI encodes to P.
    const char* refused[] = {
        "",        " ",       "X + Y",   "X +Y",    ".5",      "5.",      "X*-Y",    "X^-2",
        "E",       "E5",      "1E5",     "SIN X",   "SINX",    "SIN",     "PIX",     "XY",
        "SINE",    "(X",      "X)",      "((X)",    "B",       "I",       "O",       "Q",
        "P",       "A",       "X--Y",    "X+)",     "X**Y",    "X/+Y",    "X;Y",     "x\xc3\xa1",
        "\xe8",    "X=Y",     "1.",      ".",       "FA",      "LN",      "ABC(X)",  "e(1)",
        "X\tY",    "$",       "%",
    };
    for (const char* formula : refused) EXPECT_EQ(CheckFormula(formula), "Chybny vyraz") << '"' << formula << '"';
}

TEST(CheckFormula, CaseDoesNotMatter) {
    EXPECT_EQ(CheckFormula("Sin(R)*ArcCos(s)+pI"), CheckFormula("SIN(r)*arccos(S)+Pi"));
}

TEST(CheckFormula, LeavesTheCallersTextAlone) {
    // Lower case and the decimal comma are both rewritten in the encoding, so a change made in
    // place would show.
    const std::string formula = "sin(r),5";
    CheckFormula(formula);
    EXPECT_EQ(formula, "sin(r),5");
}

}  // namespace
}  // namespace velmora
