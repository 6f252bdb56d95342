#include "Graph3d_2005/numbers/text_to_number.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "Graph3d_2005/numbers/fp_fault.h"

namespace velmora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipDigits(std::string_view t, std::size_t i) {
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i;
}

// Decimal order of magnitude of a number whose conversion went out of range:
// positive means too large, otherwise too small. Exponents saturate, so
// arbitrarily long texts cannot overflow the count.
std::int64_t MagnitudeOf(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && (IsBlank(t[i]) || t[i] == '+' || t[i] == '-')) ++i;
    std::int64_t mag = 0;
    bool seenNonZero = false;
    std::int64_t intDigits = 0;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
        if (t[i] != '0') seenNonZero = true;
        if (seenNonZero && intDigits < 1'000'000'000) ++intDigits;
    }
    if (seenNonZero) {
        mag = intDigits;
    } else if (i < t.size() && t[i] == '.') {
        ++i;
        std::int64_t zeros = 0;
        while (i < t.size() && t[i] == '0') {
            if (zeros < 1'000'000'000) ++zeros;
            ++i;
        }
        mag = -zeros;
    }
    while (i < t.size() && (IsDigit(t[i]) || t[i] == '.')) ++i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        std::int64_t e = 0;
        for (; i < t.size() && IsDigit(t[i]); ++i)
            if (e < 1'000'000'000) e = e * 10 + (t[i] - '0');
        mag += negative ? -e : e;
    }
    return mag;
}

}  // namespace

std::size_t NumberPrefixLength(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i])) ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t intStart = i;
    i = SkipDigits(t, i);
    bool intDigits = i > intStart;
    std::size_t end = intDigits ? i : 0;
    if (i < t.size() && t[i] == '.') {
        std::size_t fracStart = i + 1;
        std::size_t fracEnd = SkipDigits(t, fracStart);
        if (intDigits || fracEnd > fracStart) {
            i = fracEnd;
            end = i;
        }
    }
    if (end == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expEnd = SkipDigits(t, j);
        if (expEnd > j) end = expEnd;
    }
    return end;
}

bool ConvertNumber(std::string_view t, double& value) {
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i])) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    std::string_view body = t.substr(i);
    double v = 0.0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v,
                                     std::chars_format::general);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        if (MagnitudeOf(t) > 0) return false;
        v = 0.0;  // too small for a double
    } else if (ec != std::errc()) {
        v = 0.0;
    }
    value = negative ? -v : v;
    return true;
}

double TextToNumber(std::string_view text) {
    std::size_t n = NumberPrefixLength(text);
    if (n == 0) return 0.0;
    double v = 0.0;
    if (!ConvertNumber(text.substr(0, n), v)) RaiseFault(FaultKind::Overflow);
    return v;
}

}  // namespace velmora
