#pragma once
// The formula language's error texts, exactly as the user sees them (UTF-8).
// The compiler's two are written without diacritics, the evaluator's with them.

#include <string_view>

namespace velmora::msg {

inline constexpr std::string_view kBadExpression = "Chybny vyraz";
inline constexpr std::string_view kBadNumber = "Chybne cislo";

inline constexpr std::string_view kDivisionByZero = "Dělení nulou";
inline constexpr std::string_view kBadPowerBase = "Nepřípustný základ reálné mocniny";
inline constexpr std::string_view kBadLogArgument = "Nepřípustný argument logaritmu";
inline constexpr std::string_view kUndefinedTangent = "Nedefinovaný tangens";
inline constexpr std::string_view kNegativeSqrt = "Záporný argument odmocniny";
inline constexpr std::string_view kBadArcsin = "Nepřípustný argument arcsin";
inline constexpr std::string_view kBadArccos = "Nepřípustný argument arccos";
inline constexpr std::string_view kBadFactorial = "Nepřípustný argument faktoriálu";
inline constexpr std::string_view kWrongExpression = "Chybný výraz";

}  // namespace velmora::msg
