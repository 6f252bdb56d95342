#include "Graph3d_2005/numbers/fixed_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {

namespace {

constexpr int kSignificant = 18;

// The first 18 significant decimal digits of |v| and its decimal exponent
// (v = d0.d1d2... x 10^exponent). |v| must be finite and nonzero.
struct Decimal {
    std::array<int, kSignificant> digits{};
    int exponent = 0;
};

Decimal ToDecimal(double magnitude) {
    const std::string text = ScientificText(magnitude, kSignificant);
    Decimal d;
    int k = 0;
    const char* p = text.c_str();
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits[k++] = *p - '0';
    d.exponent = std::atoi(p + 1);
    return d;
}

// Keeps the first `keep` digits, rounding a half up by the next digit.
// Returns true when the carry ran out of the first digit (9.99 -> 10.0); the
// kept digits are then all zero and the caller writes the leading 1.
bool RoundDigits(Decimal& d, int keep) {
    if (keep >= kSignificant) return false;
    if (keep < 0) {
        d.digits.fill(0);
        return false;
    }
    bool up = d.digits[keep] >= 5;
    for (int i = keep; i < kSignificant; ++i) d.digits[i] = 0;
    if (!up) return false;
    for (int i = keep - 1; i >= 0; --i) {
        if (++d.digits[i] < 10) return false;
        d.digits[i] = 0;
    }
    return true;
}

std::string Scientific(bool negative, Decimal d) {
    if (RoundDigits(d, 2)) {
        d.digits[0] = 1;
        ++d.exponent;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%d.%dE%c%04d", negative ? '-' : ' ', d.digits[0],
                  d.digits[1], d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return buf;
}

std::string Fixed(bool negative, double magnitude) {
    std::string text;
    if (magnitude == 0.0) {
        text = "0.00";
    } else {
        Decimal d = ToDecimal(magnitude);
        // Digits before the point: exponent + 1; two more after it.
        int keep = d.exponent + 1 + 2;
        if (keep < 0) {
            text = "0.00";  // far below a half of the last decimal
        } else {
            if (RoundDigits(d, keep)) {
                d.digits[0] = 1;  // 9.995 -> 10.00: one digit longer
                ++d.exponent;
            }
            int intDigits = d.exponent + 1;
            auto digitAt = [&](int pos) { return pos >= 0 && pos < kSignificant ? d.digits[pos] : 0; };
            if (intDigits <= 0) {
                text = "0";
            } else {
                for (int i = 0; i < intDigits; ++i) text += static_cast<char>('0' + digitAt(i));
            }
            text += '.';
            text += static_cast<char>('0' + digitAt(intDigits));
            text += static_cast<char>('0' + digitAt(intDigits + 1));
            if (text == "0.00") negative = false;  // no "-0.00"
        }
    }
    if (negative && text != "0.00") text.insert(text.begin(), '-');
    while (text.size() < 4) text.insert(text.begin(), ' ');
    return text;
}

}  // namespace

std::string FormatFixed2(double v) {
    bool negative = std::signbit(v);
    double magnitude = std::fabs(v);
    if (magnitude >= 1e36) return Scientific(negative, ToDecimal(magnitude));
    return Fixed(negative, magnitude);
}

}  // namespace velmora
