/*
 * Turns the text given to a command-line option into fields of RenderOptions, or into an error
 * that names the option and what it takes. The bool parsers return false on failure, and those
 * that do their own checking store nothing until the whole text has passed. Sizes and turntable
 * frames go through WholeNumber, and the two NAME= options through ParamName. Parameter ranges are
 * only split here and kept as text, so their numbers are not checked at this point.
 */
#include "option_values.h"

#include <utility>

#include "ControlPanel/export/animation.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {

// Accepts digits alone, so a sign, a space or an empty text gives nullopt. Once the value reaches
// 1000000 further digits are checked but not added, which keeps it below 10000000 and clear of int
// overflow: "12345678" gives 1234567. A caller therefore needs an upper limit below 1000000 to
// refuse such numbers.
std::optional<int> WholeNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (value < 1'000'000) value = value * 10 + (c - '0');
    }
    return value;
}

namespace {

// "AxB": two whole numbers around one lower-case x; nullopt for anything else.
std::optional<std::pair<int, int>> WholeNumbersAroundX(const std::string& text) {
    // Splitting at the first x is enough: "800x600x2" leaves "600x2", which WholeNumber refuses,
    // as it does the empty half of "x600".
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto a = WholeNumber(std::string_view(text).substr(0, x));
    const auto b = WholeNumber(std::string_view(text).substr(x + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

}  // namespace

bool ParseSize(const std::string& text, RenderOptions& o, std::string& error) {
    const auto size = WholeNumbersAroundX(text);
    if (!size) {
        error = "--size takes WIDTHxHEIGHT, e.g. 800x600, not " + QuotedText(text);
        return false;
    }
    const auto [width, height] = *size;
    const auto inRange = [](int side) { return side >= kMinPictureSize && side <= kMaxPictureSize; };
    if (!inRange(width) || !inRange(height)) {
        // Shows the text as typed, since WholeNumber may have cut a long number short.
        error = "--size " + ShownText(text) + ": width and height must each be from " + std::to_string(kMinPictureSize) +
                " to " + std::to_string(kMaxPictureSize);
        return false;
    }
    o.Width = width;
    o.Height = height;
    return true;
}

bool ParseFrames(const std::string& text, RenderOptions& o, std::string& error) {
    const auto frames = WholeNumber(text);
    // The empty case must be tested first, before the value is read.
    if (!frames || *frames < kMinTurntableFrames || *frames > kMaxTurntableFrames) {
        error = "--turntable takes a whole number of frames from " + std::to_string(kMinTurntableFrames) + " to " +
                std::to_string(kMaxTurntableFrames) + ", not " + QuotedText(text);
        return false;
    }
    o.Frames = *frames;
    return true;
}

bool ParseGrid(const std::string& text, RenderOptions& o, std::string& error) {
    error = ReadMeshGrid("--grid", text, o.MeshR, o.MeshS);
    if (!error.empty()) return false;
    // Records that the option was given, which the two grid numbers alone could not tell if they
    // equal the defaults.
    o.GridGiven = true;
    return true;
}

bool ParseWeld(const std::string& text, RenderOptions& o, std::string& error) {
    double value = -1.0;
    const std::size_t length = NumberPrefixLength(text);
    // The number must fill the whole text, so "0.01mm" is refused rather than read as 0.01. The
    // range test is written as a negation so that NaN, which fails both comparisons, is refused
    // too. Both 0 and 0.1 are accepted.
    if (length == 0 || length != text.size() || !ConvertNumber(text, value) || !(value >= 0.0 && value <= 0.1)) {
        error = "--weld takes a number from 0 to 0.1 (a share of the surface's size), not " + QuotedText(text);
        return false;
    }
    o.WeldTolerance = value;
    o.WeldGiven = true;
    return true;
}

bool ParseMillimetres(const std::string& option, const std::string& text, double Max, double& Into,
                      std::string& error) {
    error = ReadMillimetres(option, text, Max, Into);
    return error.empty();
}

// Splits at the first '=': "T=0:6.28" gives the index of T and leaves "0:6.28" in rest. The caller
// checks rest, which may be empty or hold another '='. On failure rest is left as it was.
std::optional<std::size_t> ParamName(const std::string& option, const std::string& value, const char* form,
                                     std::string& rest, std::string& error) {
    const std::size_t eq = value.find('=');
    if (eq == std::string::npos) {
        error = option + " takes " + form + ", not " + QuotedText(value);
        return std::nullopt;
    }
    const int index = ParamIndex(std::string_view(value).substr(0, eq));
    // Must come before the cast below, which would turn a negative index into a huge one.
    if (index < 0) {
        error = option + ": " + QuotedText(value.substr(0, eq)) + " is not a parameter (K, N, T, X, Y or Z)";
        return std::nullopt;
    }
    rest = value.substr(eq + 1);
    return static_cast<std::size_t>(index);
}

bool ParseParamRange(const std::string& value, RenderOptions& o, std::string& error) {
    constexpr const char* kForm = "NAME=FROM:TO:STEP, e.g. T=0:6.28:0.01";
    std::string rest;
    const auto index = ParamName("--param-range", value, kForm, rest, error);
    if (!index) return false;
    const std::size_t first = rest.find(':');
    const std::size_t second = first == std::string::npos ? first : rest.find(':', first + 1);
    // Exactly two colons are allowed. In "0:6.28:0.01" they stand at 1 and 6, so the middle piece
    // is 6 - 1 - 1 = 4 characters, "6.28". Empty pieces pass.
    if (second == std::string::npos || rest.find(':', second + 1) != std::string::npos) {
        error = std::string("--param-range takes ") + kForm + ", not " + QuotedText(value);
        return false;
    }
    // Ranges add up in the order given, and Render applies them in that order.
    o.ParamRanges.push_back(
        {*index, rest.substr(0, first), rest.substr(first + 1, second - first - 1), rest.substr(second + 1)});
    return true;
}

bool ParseAnimate(const std::string& value, RenderOptions& o, std::string& error) {
    constexpr const char* kForm = "NAME=FROM:TO, e.g. T=0:6.28";
    std::string rest;
    const auto index = ParamName("--animate", value, kForm, rest, error);
    if (!index) return false;
    const std::size_t colon = rest.find(':');
    // Exactly one colon: a third piece, such as the step --param-range takes, is refused.
    if (colon == std::string::npos || rest.find(':', colon + 1) != std::string::npos) {
        error = std::string("--animate takes ") + kForm + ", not " + QuotedText(value);
        return false;
    }
    // Render chooses the animation by this flag. There is one Animation, so another call replaces
    // its parameter and ends.
    o.Animate = true;
    o.Animation.Param = *index;
    o.Animation.From = rest.substr(0, colon);
    o.Animation.To = rest.substr(colon + 1);
    return true;
}

bool ParseAnimationFrames(const std::string& value, RenderOptions& o, std::string& error) {
    // The reader returns the words for what is accepted, or nothing on success; the option's name
    // is put before them here.
    const std::string takes = ReadAnimationFrames(value, o.Animation.Frames);
    if (!takes.empty()) error = "--frames takes " + takes;
    return takes.empty();
}

bool ParseLoop(const std::string& value, RenderOptions& o, std::string& error) {
    // The match is exact, so "Forward" is refused.
    if (value == "forward") {
        o.Animation.Loop = AnimationLoop::Forward;
    } else if (value == "forward-and-back") {
        o.Animation.Loop = AnimationLoop::ForwardAndBack;
    } else {
        error = "--loop takes forward or forward-and-back, not " + QuotedText(value);
        return false;
    }
    return true;
}

bool ParseFrameMs(const std::string& value, RenderOptions& o, std::string& error) {
    const std::string takes = ReadAnimationFrameMs(value, o.Animation.FrameMs);
    if (!takes.empty()) error = "--frame-ms takes " + takes;
    return takes.empty();
}

}  // namespace velmora
