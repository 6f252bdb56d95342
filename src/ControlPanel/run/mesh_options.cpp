// The texts of a mesh's options, read one way for velmora-render and the
// desktop (surface_mesh.h).

#include <optional>
#include <utility>

#include "ControlPanel/run/shown_text.h"
#include "ControlPanel/run/surface_mesh.h"
#include "Graph3d_2005/numbers/number_text.h"
#include "Graph3d_2005/numbers/text_to_number.h"

namespace velmora {
namespace {

// Decimal digits only; past a million it reads as a large number rather
// than overflowing.
std::optional<int> Digits(std::string_view Text) {
    if (Text.empty()) return std::nullopt;
    int value = 0;
    for (const char c : Text) {
        if (c < '0' || c > '9') return std::nullopt;
        // The value stops growing at seven digits, at most 9999999, which fits an int; "12345678"
        // reads as 1234567. Later characters are still checked, so a letter far along is refused
        // too.
        if (value < 1'000'000) value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string ReadMeshGrid(std::string_view Label, const std::string& Text, int& R, int& S) {
    const std::size_t x = Text.find('x');
    // Split at the first x only: in "80x20x5" the second part is "20x5", which Digits refuses.
    const auto r = x == std::string::npos ? std::nullopt : Digits(std::string_view(Text).substr(0, x));
    const auto s = x == std::string::npos ? std::nullopt : Digits(std::string_view(Text).substr(x + 1));
    if (!r || !s) return std::string(Label) + " takes RxS, e.g. 80x20, not " + QuotedText(Text);
    if (*r < 1 || *s < 1 || *r > kMaxMeshSide || *s > kMaxMeshSide)
        return std::string(Label) + " " + ShownText(Text) + ": each side must be from 1 to " + std::to_string(kMaxMeshSide);
    // Written only once both sides have passed, so R and S keep their values on an error.
    R = *r;
    S = *s;
    return "";
}

std::string ReadMillimetres(std::string_view Label, const std::string& Text, double Max, double& Into) {
    double value = 0.0;
    const std::size_t length = NumberPrefixLength(Text);
    // The number must span the whole text, so "5mm" is refused. The range test is negated as a
    // whole so that a NaN, which fails every comparison, is refused as well.
    if (length == 0 || length != Text.size() || !ConvertNumber(Text, value) || !(value > 0.0 && value <= Max))
        return std::string(Label) + " takes millimetres above 0 and at most " + ShortestFixedText(Max) + ", not " +
               QuotedText(Text);
    Into = value;
    return "";
}

}  // namespace velmora
