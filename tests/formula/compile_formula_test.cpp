/*
 * Checks the step from formula text to a postfix program, a fixed array of codes and values closed
 * by op::End. Compile runs CompileFormula and hands back both its outputs, and Show prints the
 * program for comparison with the tables. The tests also cover the two error texts, the limits of
 * the arrays, and ReadToken, which reads one number or character at a given position.
 */
#include <gtest/gtest.h>

#include <string>

#include "Graph3d_2005/formula/compile_formula.h"

namespace velmora {
namespace {

// A program as text up to its end marker: "$2 S <200> *".
std::string Show(const TPostfixProgram& program) {
    std::string out;
    for (const TPostfixItem& item : program) {
        if (item.Op == op::End) break;
        if (!out.empty()) out += ' ';
        if (item.Op == op::Const) {
            char buf[40];
            // Seventeen significant digits tell any two doubles apart, so comparing text is as
            // strict as comparing values.
            std::snprintf(buf, sizeof buf, "$%.17g", item.Value);
            out += buf;
        } else if (item.Op >= 128) {
            out += "<" + std::to_string(item.Op) + ">";
        } else {
            out += static_cast<char>(item.Op);
        }
    }
    return out;
}

struct Compiled {
    std::string error;
    TPostfixProgram program;
};

Compiled Compile(const std::string& formula) {
    Compiled c;
    // A successful compile must clear this text; the tests that expect an empty error fail if it
    // stays.
    c.error = "leftover";
    CompileFormula(TDraw3D{}, formula, c.error, c.program);
    return c;
}

TEST(CompileFormula, PostfixOrderAndPrecedence) {
    // Equal operators group from the left, ^ included: 2^3^2 is (2^3)^2. A leading minus waits for
    // ^ and * but not for +, so -X*Y negates the product and -X+Y only X. Missing operands, as in
    // X+, are no error at this stage.
    struct Case {
        const char* formula;
        const char* items;
    } cases[] = {
        {"2*sin(s)", "$2 S <200> *"},
        {"sin(r)*(4+2*cos(s))", "R <200> $4 $2 S <201> * + *"},
        {"cos(r)*(4+2*cos(s))", "R <201> $4 $2 S <201> * + *"},
        {"PI", "$3.1415926535897931"},
        {"2^3^2", "$2 $3 ^ $2 ^"},
        {"8/2/2", "$8 $2 / $2 /"},
        {"8-2-2", "$8 $2 - $2 -"},
        {"-2^2", "$2 $2 ^ <199>"},
        {"(-X)^2", "X <199> $2 ^"},
        {"-X*Y", "X Y * <199>"},
        {"-X+Y", "X <199> Y +"},
        {"1+2*3^4", "$1 $2 $3 $4 ^ * +"},
        {"SIN(X)^2", "X <200> $2 ^"},
        {"SQRT(SQR(X)+1)", "X <206> $1 + <207>"},
        {"1,5*R", "$1.5 R *"},
        {"X+", "X +"},
        {"2X", "$2 X"},
        {"()", ""},
    };
    for (const Case& c : cases) {
        Compiled r = Compile(c.formula);
        EXPECT_EQ(r.error, "") << c.formula;
        EXPECT_EQ(Show(r.program), c.items) << c.formula;
    }
}

TEST(CompileFormula, ValuesAreZeroOutsideConstants) {
    Compiled r = Compile("sin(r)*(4+2*cos(s))");
    for (const TPostfixItem& item : r.program)
        if (item.Op != op::Const) {
            EXPECT_EQ(item.Value, 0.0);
        }
    // The formula makes nine items, 0 to 8, so the marker stands at 9.
    EXPECT_EQ(r.program[9].Op, op::End);
}

TEST(CompileFormula, Errors) {
    // (X))( has as many closing as opening parentheses but closes one too early, which counting
    // alone would miss.
    struct Case {
        std::string formula;
        const char* error;
    } cases[] = {
        {"", "Chybny vyraz"},
        {"X Y", "Chybny vyraz"},
        {")X(", "Chybny vyraz"},
        {"(X))(", "Chybny vyraz"},
        {"1..2", "Chybne cislo"},
        {"1.2.3", "Chybne cislo"},
        {"X+1..2", "Chybne cislo"},
        {"1" + std::string(400, '0'), "Chybne cislo"},   // beyond the double range
        {"2*sin(s", "Chybny vyraz"},
    };
    for (const Case& c : cases) EXPECT_EQ(Compile(c.formula).error, c.error) << c.formula;
}

TEST(CompileFormula, RefusesWhatDoesNotFitTheFixedArrays) {
    // 128 terms need 255 items: the most a program holds before its end marker.
    std::string fits = "X";
    for (int i = 1; i < 128; ++i) fits += "+X";
    EXPECT_EQ(Compile(fits).error, "");
    EXPECT_EQ(Compile(fits + "+X").error, "Chybny vyraz");

    // 255 open parentheses fill the operator stack; one more is refused.
    EXPECT_EQ(Compile(std::string(255, '(') + "X" + std::string(255, ')')).error, "");
    EXPECT_EQ(Compile(std::string(256, '(') + "X" + std::string(256, ')')).error, "Chybny vyraz");
    EXPECT_EQ(Compile(std::string(10000, '(') + "X" + std::string(10000, ')')).error, "Chybny vyraz");
    // A single number takes one item whatever its length, so the double range refuses this one and
    // not the array size.
    EXPECT_EQ(Compile(std::string(100000, '1')).error, "Chybne cislo");
}

TEST(ReadToken, ReadsNumbersAndSingleCharacters) {
    double value = -1;
    unsigned char kind = 0;
    int length = -1;
    // Positions count from 1, so 2 lies past the end of this text and kind stays as it was.
    EXPECT_FALSE(ReadToken("R", 2, value, kind, length));
    EXPECT_EQ(kind, 0);
    ASSERT_TRUE(ReadToken("2*12.5+", 3, value, kind, length));
    EXPECT_EQ(kind, '$');
    EXPECT_EQ(value, 12.5);
    EXPECT_EQ(length, 4);
    ASSERT_TRUE(ReadToken("2*12.5+", 7, value, kind, length));
    EXPECT_EQ(kind, '+');
    EXPECT_EQ(value, 12.5);  // untouched
    // A single character sets no length; 4 is left from the number before.
    EXPECT_EQ(length, 4);
    ASSERT_TRUE(ReadToken("1.2.3", 1, value, kind, length));
    // A number with two points is taken whole, all five characters, and marked as bad.
    EXPECT_EQ(kind, '#');
    EXPECT_EQ(length, 5);
}

}  // namespace
}  // namespace velmora
