// The core's own decimal conversions against what libstdc++ gives on
// x86-64: the pictures and texts must not change when the core moves to
// platforms whose C++ library lacks them.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Graph3d_2005/numbers/number_text.h"

namespace velmora {
namespace {

std::string StdShortest(double v) {
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

std::string StdShortestFixed(double v) {
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr);
}

std::string StdFixed(double v, int decimals) {
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr);
}

std::string StdScientific(double v, int digits) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
    return text;
}

// Values where the forms change or the digits are hard: powers of ten and
// their neighbours, the limits of the format, halves at the second decimal.
std::vector<double> EdgeValues() {
    std::vector<double> values = {0.0,     -0.0,    0.1,      0.125,   -0.125,  0.005,  0.015,
                                  0.025,   1.005,   2.675,    37.5,    -0.25,   1e-5,   1.5e-7,
                                  1e15,    1e16,    1e21,     1e22,    1e23,    123456789012345680.0,
                                  9.995,   99.995,  0.3,      6.28,    13.5,    12.15,  1e300,
                                  5e-324,  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min()};
    for (int e = -30; e <= 30; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), -p});
    }
    return values;
}

// Doubles from random bit patterns (every magnitude), and random values of
// the size a panel holds.
std::vector<double> RandomValues() {
    std::mt19937_64 random(20);
    std::vector<double> values;
    while (values.size() < 20000) {
        const std::uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    std::uniform_real_distribution<double> panel(-1000.0, 1000.0);
    for (int k = 0; k < 20000; ++k) values.push_back(panel(random));
    return values;
}

TEST(NumberText, WritesWhatLibstdcxxWrites) {
    for (const auto& values : {EdgeValues(), RandomValues()}) {
        for (const double v : values) {
            ASSERT_EQ(ShortestText(v), StdShortest(v)) << std::hexfloat << v;
            ASSERT_EQ(ShortestFixedText(v), StdShortestFixed(v)) << std::hexfloat << v;
            ASSERT_EQ(FixedText(v, 2), StdFixed(v, 2)) << std::hexfloat << v;
            ASSERT_EQ(ScientificText(v, 18), StdScientific(v, 18)) << std::hexfloat << v;
        }
    }
}

TEST(NumberText, ReadsWhatLibstdcxxReads) {
    std::vector<std::string> texts = {"0",     "0.0",       "00012",  "1e308",    "1.7976931348623157e308",
                                      "1.7976931348623159e308", "1e309", "2e-324", "3e-324",  "4.9e-324",
                                      "1e-400", ".5",        "5.",     "1.e2",     "2.5E-2", "1" + std::string(400, '0'),
                                      "0." + std::string(400, '0') + "1", "0.000001e99999999999999999999",
                                      "123456789012345678901234567890e-20"};
    std::mt19937_64 random(21);
    for (const double v : RandomValues()) {
        texts.push_back(StdShortest(std::fabs(v)));
        // A long mantissa with a random exponent: rounding beyond the
        // shortest digits.
        std::string digits = std::to_string(random() % 1000000000000000000ull);
        texts.push_back(digits + "." + std::to_string(random()) + "e" + std::to_string(int(random() % 700) - 350));
    }
    for (const std::string& text : texts) {
        double expected = 0.0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), expected);
        // Out of range is too large or too small; strtod tells which.
        const bool tooLarge =
            result.ec == std::errc::result_out_of_range && std::isinf(std::strtod(text.c_str(), nullptr));
        double value = -1.0;
        ASSERT_EQ(ReadUnsignedDecimal(text, value), !tooLarge) << text;
        if (!tooLarge) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected)) << text;
        }
    }
}

}  // namespace
}  // namespace velmora
