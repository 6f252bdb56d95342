#pragma once
// Every text the core shows the user, exactly as the user sees it (UTF-8).

#include <string_view>

namespace velmora::msg {

// The formula compiler's two, written without diacritics.
inline constexpr std::string_view kBadExpression = "Chybny vyraz";
inline constexpr std::string_view kBadNumber = "Chybne cislo";

// The formula evaluator's, with them.
inline constexpr std::string_view kDivisionByZero = "Dělení nulou";
inline constexpr std::string_view kBadPowerBase = "Nepřípustný základ reálné mocniny";
inline constexpr std::string_view kBadLogArgument = "Nepřípustný argument logaritmu";
inline constexpr std::string_view kUndefinedTangent = "Nedefinovaný tangens";
inline constexpr std::string_view kNegativeSqrt = "Záporný argument odmocniny";
inline constexpr std::string_view kBadArcsin = "Nepřípustný argument arcsin";
inline constexpr std::string_view kBadArccos = "Nepřípustný argument arccos";
inline constexpr std::string_view kBadFactorial = "Nepřípustný argument faktoriálu";
inline constexpr std::string_view kWrongExpression = "Chybný výraz";

// The rendering run's own: the grid would need more patches than the store
// holds (a zero or vanishing step, e.g. equal limits). "Too many patches".
inline constexpr std::string_view kTooManyPatches = "Příliš mnoho plošek";

// The three floating-point faults.
inline constexpr std::string_view kFaultDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kFaultInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kFaultOverflow = "Floating point overflow";

}  // namespace velmora::msg
