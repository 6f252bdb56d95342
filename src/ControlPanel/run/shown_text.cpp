#include "ControlPanel/run/shown_text.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace velmora {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the UTF-8 sequence at the start of Bytes and its length,
// or kInvalid and 1 for a byte that starts no valid sequence (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or a
// sequence cut short).
std::pair<char32_t, std::size_t> Decode(std::string_view Bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(Bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t point = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, least = 0x10000;
    } else {
        return {kInvalid, 1};
    }
    if (Bytes.size() < length) return {kInvalid, 1};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {kInvalid, 1};
        point = (point << 6) | (byte(i) & 0x3F);
    }
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {kInvalid, 1};
    return {point, length};
}

bool IsControl(char32_t Point) { return Point < 0x20 || (Point >= 0x7F && Point <= 0x9F); }

// Marks that reorder the text around them (bidi embeddings, overrides,
// isolates and the implicit marks) and the separators that end a line.
bool IsLayoutControl(char32_t Point) {
    return Point == 0x061C || Point == 0x200E || Point == 0x200F || (Point >= 0x2028 && Point <= 0x202E) ||
           (Point >= 0x2066 && Point <= 0x2069);
}

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& Out, char32_t Point) {
    switch (Point) {
        case '\b': Out += "\\b"; return;
        case '\t': Out += "\\t"; return;
        case '\n': Out += "\\n"; return;
        case '\f': Out += "\\f"; return;
        case '\r': Out += "\\r"; return;
        default: break;
    }
    Out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) Out += kHex[(Point >> shift) & 0xF];
}

// One character of Bytes (which is not empty) as shown; returns how many
// bytes it took.
std::size_t AppendShown(std::string& Out, std::string_view Bytes, bool EscapeQuote, bool EscapeBackslash) {
    const auto [point, length] = Decode(Bytes);
    if (point == kInvalid) {
        const auto byte = static_cast<std::uint8_t>(Bytes[0]);
        Out += "\\x";
        Out += kHex[byte >> 4];
        Out += kHex[byte & 0xF];
    } else if (IsControl(point) || IsLayoutControl(point)) {
        AppendEscaped(Out, point);
    } else {
        if ((EscapeQuote && point == '"') || (EscapeBackslash && point == '\\')) Out += '\\';
        Out.append(Bytes.substr(0, length));
    }
    return length;
}

std::string Shown(std::string_view Bytes, bool Quoting) {
    std::string out;
    std::size_t shown = 0;
    while (!Bytes.empty()) {
        if (shown == kShownChars) {
            out += "\u2026";
            break;
        }
        Bytes.remove_prefix(AppendShown(out, Bytes, Quoting, Quoting));
        ++shown;
    }
    return out;
}

}  // namespace

std::string ShownText(std::string_view Bytes) { return Shown(Bytes, false); }

std::string QuotedText(std::string_view Bytes) { return '"' + Shown(Bytes, true) + '"'; }

std::string ShownPath(std::string_view Bytes) {
    // Where each character starts, so that a long name is cut on a character
    // boundary counted from its end.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < Bytes.size(); at += Decode(Bytes.substr(at)).second) {
        starts.push_back(at);
        if (starts.size() > 2 * kShownPathChars) starts.erase(starts.begin(), starts.begin() + kShownPathChars);
    }
    std::string out;
    if (starts.size() > kShownPathChars) {
        out = "\u2026";
        Bytes.remove_prefix(starts[starts.size() - kShownPathChars]);
    }
    while (!Bytes.empty()) Bytes.remove_prefix(AppendShown(out, Bytes, false, true));
    return out;
}

std::string PlainFileName(std::string_view Text, std::size_t MaxChars) {
    std::string out;
    std::size_t kept = 0;
    while (!Text.empty() && kept < MaxChars) {
        const auto [point, length] = Decode(Text);
        const std::string_view bytes = Text.substr(0, length);
        Text.remove_prefix(length);
        if (point == kInvalid || IsControl(point) || IsLayoutControl(point)) continue;
        if (out.empty() && (point == '.' || point == '-' || point == '/' || point == '\\')) continue;
        if (point == '/' || point == '\\') {
            out += '-';
        } else {
            out.append(bytes);
        }
        ++kept;
    }
    return out;
}

}  // namespace velmora
