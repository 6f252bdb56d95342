// Bad input through velmora-render, field by field: whatever the texts, a run
// ends in a picture (exit 0) or in one of the system's error texts (exit 1,
// the text alone on stderr, the same text in the JSON report). Never a
// crash, a hang or a sanitizer report; in the sanitize build a write past
// the patch store or a program array would be such a report.
//
// The arguments go to the program as they are (posix_spawn, no shell), and
// a run that has not ended within kRunLimit is killed and fails.

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "support/spawn.h"

namespace velmora {
namespace {

// Not a speed test: a hang guard, with room for the sanitizers' slowdown
// (a run that fills the patch store takes about 1 s, and 13 s under them).
#if VELMORA_SANITIZED
constexpr auto kRunLimit = std::chrono::seconds(90);
#else
constexpr auto kRunLimit = std::chrono::seconds(10);
#endif

// Every text a run may end with.
const char* const kKnownTexts[] = {
    "Chybny vyraz",
    "Chybne cislo",
    "Dělení nulou",
    "Nepřípustný základ reálné mocniny",
    "Nepřípustný argument logaritmu",
    "Nedefinovaný tangens",
    "Záporný argument odmocniny",
    "Nepřípustný argument arcsin",
    "Nepřípustný argument arccos",
    "Nepřípustný argument faktoriálu",
    "Chybný výraz",
    "Příliš mnoho plošek",
    "Floating point division by zero",
    "Invalid floating point operation",
    "Floating point overflow",
};

constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kDivisionByZero = "Floating point division by zero";
constexpr const char* kInvalid = "Invalid floating point operation";
constexpr const char* kTooManyPatches = "Příliš mnoho plošek";
constexpr const char* kFinished = "";  // a picture, no error

// Runs velmora-render with args, killing it when it outlives kRunLimit.
test::Ended RunRender(const std::vector<std::string>& args) { return test::Spawn(VELMORA_RENDER, args, kRunLimit); }

// Shortens a long argument for failure messages.
std::string Shown(const std::string& text) {
    if (text.size() <= 40) return '"' + text + '"';
    return '"' + text.substr(0, 20) + "...\" (" + std::to_string(text.size()) + " characters)";
}

std::string Describe(const std::vector<std::string>& args) {
    std::string out = "velmora-render";
    for (const std::string& a : args) out += ' ' + (a.rfind("--", 0) == 0 ? a : Shown(a));
    return out;
}

// Runs one case with --json and checks that it ended clearly. Returns the
// text it ended with ("" for a picture), or nullopt when it did not end
// clearly (the failure is already reported).
std::optional<std::string> EndOf(std::vector<std::string> args) {
    args.push_back("--json");
    const test::Ended e = RunRender(args);
    const std::string what = Describe(args) + "\nstderr: " + e.err.substr(0, 2000);
    if (e.timedOut) {
        ADD_FAILURE() << "still running after " << kRunLimit.count() << " s: " << what;
        return std::nullopt;
    }
    if (e.exitStatus != 0 && e.exitStatus != 1) {
        ADD_FAILURE() << "exit " << e.exitStatus << ", signal " << e.signal << ": " << what;
        return std::nullopt;
    }
    std::string text;
    if (e.exitStatus == 1) {
        // Exactly one known text on one line, with where a formula failed in
        // brackets after it: anything more (a sanitizer report exits with 1
        // too) is a failure.
        const bool oneLine = e.err.find('\n') == e.err.size() - 1;
        bool known = false;
        for (const char* k : kKnownTexts) {
            const std::string known_text(k);
            if (e.err == known_text + '\n') text = known_text;
            if (oneLine && e.err.starts_with(known_text + " (") && e.err.ends_with(")\n")) text = known_text;
            known = known || !text.empty();
        }
        if (!known) {
            ADD_FAILURE() << "exit 1 without a known error text: " << what;
            return std::nullopt;
        }
    } else if (!e.err.empty()) {
        ADD_FAILURE() << "a picture, but something on stderr: " << what;
        return std::nullopt;
    }
    const auto report = nlohmann::json::parse(e.out, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        ADD_FAILURE() << "no JSON report: " << what << "\nstdout: " << e.out.substr(0, 2000);
        return std::nullopt;
    }
    const int patches = report.value("patches", -1);
    EXPECT_TRUE(patches >= 0 && patches <= 50001) << patches << " patches: " << what;
    if (text.empty()) {
        EXPECT_TRUE(report["error"].is_null()) << what;
        EXPECT_GE(patches, 1) << what;
    } else {
        EXPECT_EQ(report["error"], text) << what;
    }
    return text;
}

// Checks one case; expected is the text it must end with ("" for a
// picture), or nullptr when any clear end will do.
void Check(const std::vector<std::string>& args, const char* expected) {
    const std::optional<std::string> text = EndOf(args);
    if (text && expected != nullptr) {
        EXPECT_EQ(*text, expected) << Describe(args);
    }
}

const std::string kLongNumber = "1" + std::string(99999, '0');  // 100,000 characters, far beyond a double

const char* const kFormulaFields[] = {"--x", "--y", "--z"};
const char* const kNarrowedFields[] = {"--x1", "--x2", "--y1", "--y2", "--r1",
                                       "--r2", "--s1", "--s2", "--rough"};
const char* const kDoubleFields[] = {"--alfa", "--beta", "--dist", "--alfa-light", "--beta-light"};

TEST(Sweep, EveryFieldTakesEveryBadText) {
    // Where the outcome is the same for every number field, the row says so.
    struct Row {
        std::string text;
        const char* narrowed;  // the eight limits and the roughness, through the 6-byte real
        const char* doubles;   // the angles and the distance
    } rows[] = {
        {"", nullptr, nullptr},
        {" ", nullptr, nullptr},
        {"abc", nullptr, nullptr},
        {"12a", nullptr, nullptr},
        {"-1.5x", nullptr, nullptr},
        {"1,5", nullptr, nullptr},
        {"1e400", kOverflow, kOverflow},
        {"1e39", kOverflow, nullptr},
        {"-1e39", kOverflow, nullptr},
        {"1e-400", nullptr, nullptr},
        {"nan", nullptr, nullptr},
        {"inf", nullptr, nullptr},
        {"-inf", nullptr, nullptr},
        {"0x10", nullptr, nullptr},
        {"+", nullptr, nullptr},
        {"-", nullptr, nullptr},
        {".", nullptr, nullptr},
        {"1e", nullptr, nullptr},
        {kLongNumber, kOverflow, kOverflow},
    };
    for (const Row& row : rows) {
        for (const char* field : kNarrowedFields) Check({field, row.text}, row.narrowed);
        for (const char* field : kDoubleFields) Check({field, row.text}, row.doubles);
        // As formulas most are refused, a few compile ("1,5"); any clear end.
        for (const char* field : kFormulaFields) Check({field, row.text}, nullptr);
    }
}

TEST(Sweep, BadFormulas) {
    std::string sum = "r";  // 300 operators: more items than a program holds
    for (int i = 0; i < 300; ++i) sum += "+r";
    std::string atCapacity = "r";  // 127 operators: 255 items, the most that fit
    for (int i = 0; i < 127; ++i) atCapacity += "+r";
    std::string longText;  // 100,000 characters
    while (longText.size() < 100000) longText += "r*";
    longText.back() = 's';
    const std::string nested = std::string(10000, '(') + "r" + std::string(10000, ')');

    struct Row {
        std::string formula;
        const char* expected;
    } rows[] = {
        {"", "Chybny vyraz"},
        {longText, "Chybny vyraz"},
        {nested, "Chybny vyraz"},
        {sum, "Chybny vyraz"},
        {atCapacity, kFinished},
        {"r r", "Chybny vyraz"},
        {"1..2", "Chybne cislo"},
        {"2r", "Chybný výraz"},
        {"r+", "Chybný výraz"},
        {"()", "Chybný výraz"},
        // Every function with a domain error, met at the first corner (r = 0).
        {"1/(r-r)", "Dělení nulou"},
        {"(r-1)^0.5", "Nepřípustný základ reálné mocniny"},
        {"ln(r)", "Nepřípustný argument logaritmu"},
        {"tan(pi/2+r)", "Nedefinovaný tangens"},
        {"sqrt(r-1)", "Záporný argument odmocniny"},
        {"arcsin(r+1.5)", "Nepřípustný argument arcsin"},
        {"arccos(r-1.5)", "Nepřípustný argument arccos"},
        {"fa(r-1)", "Nepřípustný argument faktoriálu"},
        {"fa(r+2.5)", "Nepřípustný argument faktoriálu"},
        // Results beyond the double range, and exponents beyond 32 bits.
        {"exp(r+1000)", kOverflow},
        {"fa(r+171)", kOverflow},
        {"sqr(sqr(sqr(sqr(sqr(sqr(sqr(sqr(sqr(r+9)))))))))", kOverflow},
        {"(r+10)^400", kOverflow},
        {"r*10^200", kOverflow},  // the squared distance from the eye
        {"r^(-1)", kDivisionByZero},
        {"2^(r+3000000000)", kInvalid},
        {"fa(r+3000000000)", kInvalid},
        // Huge and tiny numbers.
        {"1" + std::string(400, '0'), "Chybne cislo"},
        {"0." + std::string(400, '0') + "1", kFinished},
        {"99999999999999999999*r", nullptr},
        {"0.000000000000001*r", kFinished},
        {"x\xe1", "Chybny vyraz"},  // a letter with a diacritic, in Windows-1250
    };
    for (const Row& row : rows)
        for (const char* field : kFormulaFields) Check({field, row.formula}, row.expected);
}

TEST(Sweep, Limits) {
    struct Row {
        const char *r1, *r2, *s1, *s2;
        const char* expected;
    } rows[] = {
        {"1", "1", "3.14", "6.28", kTooManyPatches},  // R1 = R2: a zero step
        {"0", "6.28", "2", "2", kTooManyPatches},     // S1 = S2
        {"1", "1", "2", "2", kTooManyPatches},
        // Closer than the 6-byte real tells apart: equal once narrowed.
        {"1e30", "1.0000000000001e30", "3.14", "6.28", kTooManyPatches},
        {"0", "6.28", "-1e30", "-1.0000000000001e30", kTooManyPatches},
        // Two 6-byte units apart: a step a billionth of a billionth of the
        // limits still moves them, so the grid is whole.
        {"1e30", "1.000000000002e30", "3.14", "6.28", kFinished},
        {"0", "1e-300", "3.14", "6.28", kTooManyPatches},  // below the 6-byte real: both 0
        {"6.28", "0", "3.14", "6.28", kFinished},          // R1 > R2: one column
        {"0", "6.28", "6.28", "3.14", kFinished},          // S1 > S2
        {"6.28", "0", "6.28", "3.14", kFinished},
        {"-1e38", "1e38", "-1e38", "1e38", nullptr},
        {"1.7e38", "-1.7e38", "0", "1", nullptr},
        {"0", "6.28", "1.7e38", "-1.7e38", nullptr},
    };
    for (const Row& row : rows)
        Check({"--r1", row.r1, "--r2", row.r2, "--s1", row.s1, "--s2", row.s2}, row.expected);
    // The same limits on a surface that follows them.
    for (const Row& row : rows)
        Check({"--x", "r", "--y", "s", "--z", "r*s", "--r1", row.r1, "--r2", row.r2, "--s1", row.s1,
               "--s2", row.s2},
              nullptr);
}

TEST(Sweep, Angles) {
    struct Field {
        const char* name;
        const char* atZero;  // what an angle of 0 ends with
    } fields[] = {
        // A view angle of 0 puts one of the picture plane's axis intercepts at infinity.
        {"--alfa", kDivisionByZero},
        {"--beta", kDivisionByZero},
        {"--alfa-light", nullptr},
        {"--beta-light", nullptr},
    };
    for (const Field& field : fields) {
        Check({field.name, "0"}, field.atZero);
        for (const char* angle : {"90", "180", "270", "360", "-30", "1e20"}) Check({field.name, angle}, nullptr);
    }
}

TEST(Sweep, Regressions) {
    struct Row {
        std::vector<std::string> args;
        const char* expected;
    } rows[] = {
        // The JSON report echoes the Y2 text; one that was not UTF-8 made
        // --json abort instead of reporting.
        {{"--y2", "7\xff"}, kFinished},
    };
    for (const Row& row : rows) Check(row.args, row.expected);
}

}  // namespace
}  // namespace velmora
