#pragma once
// Values from outside (a file's texts and keys, an option's value) as a
// message shows them: short, on one line, and valid UTF-8 whatever the bytes
// were. A message that quoted a 1 MB text whole would freeze the box that
// shows it and run off the screen.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// How many characters of a value a message shows at most.
inline constexpr std::size_t kShownChars = 60;

// At most kShownChars characters of Bytes, cut on a character boundary and
// then followed by "…" (U+2026). A byte that does not belong to a valid UTF-8
// sequence shows as U+FFFD. Control characters (U+0000 to U+001F, U+007F,
// U+0080 to U+009F) show escaped, as \b \t \n \f \r or \u0007; each counts
// as one character. Everything else is kept as it is.
std::string ShownText(std::string_view Bytes);

// ShownText between double quotes, with '"' and '\' escaped as in JSON, so
// that the quoted value cannot be read for a different one.
std::string QuotedText(std::string_view Bytes);

}  // namespace velmora
