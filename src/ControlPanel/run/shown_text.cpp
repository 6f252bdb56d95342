#include "ControlPanel/run/shown_text.h"

#include <cstdint>
#include <utility>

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

void AppendEscaped(std::string& Out, char32_t Point) {
    switch (Point) {
        case '\b': Out += "\\b"; return;
        case '\t': Out += "\\t"; return;
        case '\n': Out += "\\n"; return;
        case '\f': Out += "\\f"; return;
        case '\r': Out += "\\r"; return;
        default: break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    Out += "\\u00";
    Out += kHex[Point >> 4];
    Out += kHex[Point & 0xF];
}

std::string Shown(std::string_view Bytes, bool EscapeQuotes) {
    std::string out;
    std::size_t shown = 0;
    while (!Bytes.empty()) {
        if (shown == kShownChars) {
            out += "\u2026";
            break;
        }
        const auto [point, length] = Decode(Bytes);
        if (point == kInvalid) {
            out += "\uFFFD";
        } else if (IsControl(point)) {
            AppendEscaped(out, point);
        } else {
            if (EscapeQuotes && (point == '"' || point == '\\')) out += '\\';
            out.append(Bytes.substr(0, length));
        }
        Bytes.remove_prefix(length);
        ++shown;
    }
    return out;
}

}  // namespace

std::string ShownText(std::string_view Bytes) { return Shown(Bytes, false); }

std::string QuotedText(std::string_view Bytes) { return '"' + Shown(Bytes, true) + '"'; }

}  // namespace velmora
