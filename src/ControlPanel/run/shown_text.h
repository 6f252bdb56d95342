#pragma once
// Texts from outside (a file's texts and keys, an option's value, a link's
// key, a file's name) as every message of every front-end shows them: short,
// on one line, valid UTF-8 whatever the bytes were, and unable to change how
// the rest of the message reads. A message that quoted a 1 MB text whole
// would freeze the box that shows it and run off the screen; a raw escape
// sequence would recolour a terminal, and a bidi control would turn the
// message's words around.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// How many characters of a value a message shows at most.
inline constexpr std::size_t kShownChars = 60;

// How many characters of a file's name a message shows at most: a name
// needs more than a value to be told from its neighbours, but a 3 KB path
// is still cut, keeping its end (the file's own name).
inline constexpr std::size_t kShownPathChars = 240;

// At most kShownChars characters of Bytes, cut on a character boundary and
// then followed by "…" (U+2026). Shown escaped, each counting as one
// character:
// - a byte that does not belong to a valid UTF-8 sequence, as \xff;
// - control characters (U+0000 to U+001F, U+007F, U+0080 to U+009F), as
//   \b \t \n \f \r or \u0007;
// - the characters that reorder or break a line (U+061C, U+200E, U+200F,
//   U+2028 to U+202E, U+2066 to U+2069), as \u202e.
// Everything else is kept as it is.
std::string ShownText(std::string_view Bytes);

// ShownText between double quotes, with '"' and '\' escaped as in JSON, so
// that the quoted value cannot be read for a different one.
std::string QuotedText(std::string_view Bytes);

// A file's name (a path, as given) as messages show it, without quotes so
// that an ordinary name reads as typed: escaped as ShownText, with '\'
// written \\ so that every escape reads back to one name. A name longer
// than kShownPathChars characters shows as "…" and its last
// kShownPathChars characters.
std::string ShownPath(std::string_view Bytes);

// Text as one plain file name, for names a program suggests: "/" and "\"
// become "-"; control characters, the characters that reorder or break a
// line (as ShownText escapes them) and bytes that are not UTF-8 are left
// out; leading dots and dashes are dropped (no "..", no hidden file, no
// name read as an option); at most MaxChars characters are kept. May be "".
std::string PlainFileName(std::string_view Text, std::size_t MaxChars);

}  // namespace velmora
