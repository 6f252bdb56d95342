// The number conversions on any input:
// - the text to number of every panel field: a finite value (the correctly
//   rounded longest number prefix, 0 without one) or the overflow fault;
// - the two-decimal text of the world window's top edge, for any finite
//   double: "-ddd.dd" below 10^36, " d.dE+dddd" / "-d.dE+dddd" from there on,
//   within the rounding of the value;
// - the 6-byte real: at most 40 significant bits, or the overflow fault;
// - SetY2 on three field texts taken from the input.
// The first eight bytes, when there are eight, are also read as a double.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ControlPanel/run/set_y2.h"
#include "Graph3d_2005/numbers/fixed_text.h"
#include "Graph3d_2005/numbers/real48.h"
#include "Graph3d_2005/numbers/text_to_number.h"
#include "fuzz_checks.h"

namespace velmora::fuzz {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Describe(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g (%a)", v, v);
    return buf;
}

// Runs action; returns the fault's text, or "" when none was raised.
template <typename Action>
std::string FaultOf(Action&& action) {
    try {
        action();
    } catch (const FloatingPointFault& fault) {
        return fault.what();
    }
    return "";
}

void CheckTextToNumber(std::string_view text) {
    const std::size_t prefix = NumberPrefixLength(text);
    VELMORA_REQUIRE(prefix <= text.size(), text);
    double value = 0.0;
    const std::string fault = FaultOf([&] { value = TextToNumber(text); });
    if (prefix == 0) {
        VELMORA_REQUIRE(fault.empty() && value == 0.0, std::string(text));
        return;
    }
    // The C library's conversion of the same prefix is the reference: it
    // rounds correctly and says ERANGE with HUGE_VAL when the value is too
    // large (a number prefix holds no "inf", "nan" or hex form, and its
    // blanks are ones strtod skips too).
    const std::string number(text.substr(0, prefix));
    errno = 0;
    const double reference = std::strtod(number.c_str(), nullptr);
    if (std::isinf(reference)) {
        VELMORA_REQUIRE(fault == "Floating point overflow", number);
        return;
    }
    VELMORA_REQUIRE(fault.empty(), fault + " for " + number);
    VELMORA_REQUIRE(std::isfinite(value), number);
    VELMORA_REQUIRE(value == reference, number + " read as " + Describe(value));
}

// The fixed form below 10^36: an optional "-", digits without a needless
// leading zero, ".", two digits; at least four characters.
bool IsFixedShape(const std::string& t) {
    std::size_t i = t.empty() || t[0] != '-' ? 0 : 1;
    const std::size_t intStart = i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    const std::size_t intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && t[intStart] == '0')) return false;
    return t.size() >= 4 && i + 3 == t.size() && t[i] == '.' && IsDigit(t[i + 1]) && IsDigit(t[i + 2]);
}

// The scientific form: blank or "-", d.dE, sign, four exponent digits.
bool IsScientificShape(const std::string& t) {
    return t.size() == 10 && (t[0] == ' ' || t[0] == '-') && IsDigit(t[1]) && t[1] != '0' &&
           t[2] == '.' && IsDigit(t[3]) && t[4] == 'E' && (t[5] == '+' || t[5] == '-') &&
           IsDigit(t[6]) && IsDigit(t[7]) && IsDigit(t[8]) && IsDigit(t[9]);
}

void CheckFormatFixed2(double v) {
    const std::string text = FormatFixed2(v);
    const std::string what = text + " for " + Describe(v);
    const double magnitude = std::fabs(v);
    if (magnitude >= 1e36) {
        VELMORA_REQUIRE(IsScientificShape(text), what);
        VELMORA_REQUIRE((text[0] == '-') == std::signbit(v), what);
        // One decimal of the mantissa: off by at most half of it.
        const double mantissa = (text[1] - '0') + (text[3] - '0') / 10.0;
        const int exponent = std::atoi(text.c_str() + 5);
        VELMORA_REQUIRE(exponent >= 36 && exponent <= 308, what);
        const double unit = std::pow(10.0, exponent);
        VELMORA_REQUIRE(std::fabs(mantissa - magnitude / unit) <= 0.05 + 1e-9, what);
        return;
    }
    VELMORA_REQUIRE(IsFixedShape(text), what);
    VELMORA_REQUIRE(text != "-0.00", what);
    if (v <= -0.01) VELMORA_REQUIRE(text[0] == '-', what);
    if (v >= 0) VELMORA_REQUIRE(text[0] != '-', what);
    // Off by at most half of the last decimal, plus what 18 significant
    // digits (and reading the text back) leave out.
    const double shown = std::strtod(text.c_str(), nullptr);
    VELMORA_REQUIRE(std::fabs(shown - v) <= 0.005 * (1 + 1e-9) + 4e-16 * magnitude, what);
}

void CheckNarrowToReal48(double v) {
    double narrowed = 0.0;
    const std::string fault = FaultOf([&] { narrowed = NarrowToReal48(v); });
    const std::string what = Describe(v) + " gave " + Describe(narrowed);
    const double magnitude = std::fabs(v);
    // 2^127 less half a unit of the 40th bit below it: from there on the
    // magnitude rounds to 2^127, which does not fit.
    const double overflowFrom = 0x1p127 - 0x1p86;
    if (magnitude >= overflowFrom) {
        VELMORA_REQUIRE(fault == "Floating point overflow", what + " " + fault);
        return;
    }
    VELMORA_REQUIRE(fault.empty(), what + " " + fault);
    if (magnitude < 0x1p-128) {
        VELMORA_REQUIRE(narrowed == 0.0, what);
        return;
    }
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(narrowed), &exponent);
    const double scaled = std::ldexp(mantissa, 40);
    VELMORA_REQUIRE(scaled == std::floor(scaled), what + ": more than 40 significant bits");
    VELMORA_REQUIRE(std::signbit(narrowed) == std::signbit(v), what);
    VELMORA_REQUIRE(std::fabs(narrowed) >= 0x1p-128 && std::fabs(narrowed) < 0x1p127, what);
    // Off by at most half a unit of the 40th significant bit of v.
    int exponentOfV = 0;
    std::frexp(magnitude, &exponentOfV);
    VELMORA_REQUIRE(std::fabs(narrowed - v) <= std::ldexp(1.0, exponentOfV - 41), what);
}

void CheckSetY2(std::string_view input) {
    // Up to three fields, separated by line breaks: X1, X2, Y1.
    std::string_view fields[3] = {"-7", "7", "-7"};
    for (int i = 0; i < 3 && !input.empty(); ++i) {
        const std::size_t end = input.find('\n');
        fields[i] = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    static constexpr struct {
        int width, height;
    } kClients[] = {{500, 500}, {500, 333}, {1, 1000}};
    for (const auto& client : kClients) {
        TDraw3D view;
        view.Y2 = 7.0;
        std::string text;
        const std::string fault = FaultOf([&] {
            text = SetY2(view, fields[0], fields[1], fields[2], client.width, client.height);
        });
        if (!fault.empty()) {
            // Only a value too large for a double can go wrong; Y2 keeps its value.
            VELMORA_REQUIRE(fault == "Floating point overflow", fault);
            VELMORA_REQUIRE(view.Y2 == 7.0, Describe(view.Y2));
            continue;
        }
        VELMORA_REQUIRE(std::isfinite(view.Y2), Describe(view.Y2));
        VELMORA_REQUIRE(text == FormatFixed2(view.Y2), text);
    }
}

void Run(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckTextToNumber(text);
    double value = 0.0;
    if (FaultOf([&] { value = TextToNumber(text); }).empty()) {
        CheckFormatFixed2(value);
        CheckNarrowToReal48(value);
    }
    if (size >= sizeof(double)) {
        double bits = 0.0;
        std::memcpy(&bits, data, sizeof bits);
        if (std::isfinite(bits)) {
            CheckFormatFixed2(bits);
            CheckNarrowToReal48(bits);
        }
    }
    CheckSetY2(text);
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Run(data, size);
    return 0;
}
