/*
 * Reads a number field in two passes: a scan finds where the longest valid number ends, then the
 * conversion strips blanks and sign from just that part and hands the rest to the unsigned reader.
 */
#include "Graph3d_2005/numbers/text_to_number.h"

#include "Graph3d_2005/numbers/fp_fault.h"
#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipDigits(std::string_view t, std::size_t i) {
    while (i < t.size() && IsDigit(t[i])) ++i;
    return i;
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
        // Digits on one side are enough: "5." gives length 2 and ".5" also 2, while a lone "."
        // leaves end at 0.
        if (intDigits || fracEnd > fracStart) {
            i = fracEnd;
            end = i;
        }
    }
    // Must precede the exponent step, or "e5" would pass as a number of length 2.
    if (end == 0) return 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
        std::size_t expEnd = SkipDigits(t, j);
        // An exponent without digits is dropped, not refused: "1e+" keeps length 1.
        if (expEnd > j) end = expEnd;
    }
    return end;
}

bool ConvertNumber(std::string_view t, double& value) {
    std::size_t i = 0;
    while (i < t.size() && IsBlank(t[i])) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    double v = 0.0;
    if (!ReadUnsignedDecimal(t.substr(i), v)) return false;
    // Negating after the read keeps the sign of zero: "-0" gives -0.0.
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
