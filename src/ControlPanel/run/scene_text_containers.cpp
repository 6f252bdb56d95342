// The scene in the text containers: an SVG's metadata, a WebP's XMP packet
// (both XML) and an OBJ's comment header.
#include <string>
#include <string_view>

#include "ControlPanel/run/scene_finder_parts.h"

namespace velmora::scene_finder {

namespace {

// The opening marks stop before the ">" so that a tag with attributes matches too. Whoever
// searches for one must check the character after it, or a longer name such as "<metadata2" would
// count.
constexpr std::string_view kXmlOpen = "<velmora:scene";
constexpr std::string_view kXmlClose = "</velmora:scene>";
constexpr std::string_view kMetadataOpen = "<metadata";
constexpr std::string_view kMetadataClose = "</metadata>";

// Appends Code as one to four UTF-8 bytes: 0xE9 becomes 0xC3 0xA9. Nothing here checks the range,
// so a caller has to rule out surrogates and values above 0x10FFFF first.
void PutUtf8(std::string& Out, std::uint32_t Code) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// The text of an XML element as written: "" and Text set, or what is wrong.
std::string UnescapeXml(std::string_view Xml, std::string& Text) {
    // Built aside and moved into Text at the end, so an error leaves Text as it was. No accepted
    // reference is shorter than the bytes it turns into, so the input's size is room enough.
    std::string out;
    out.reserve(Xml.size());
    for (std::size_t i = 0; i < Xml.size(); ++i) {
        if (Xml[i] != '&') {
            out += Xml[i];
            continue;
        }
        const std::size_t end = Xml.find(';', i);
        // The distance limit keeps a bare "&" from pairing with a semicolon far away. The longest
        // reference accepted below, "#x" and eight digits, puts the ";" 11 places after the "&".
        if (end == std::string_view::npos || end - i > 12) return "the scene holds an \"&\" that starts no reference";
        const std::string_view name = Xml.substr(i + 1, end - i - 1);
        // Leaves i on the ";", which the loop's own step then passes.
        i = end;
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() >= 2 && name[0] == '#') {
            // Only a small "x" marks hexadecimal. "&#X41;" is read as decimal and fails at the
            // "X".
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            // Eight digits at most fit 32 bits in either base, so code cannot wrap round and slip
            // past the range check below.
            bool good = !digits.empty() && digits.size() <= 8;
            for (const char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                if (digit < 0) good = false;
                // For "&#x41;" code goes 4, then 4 * 16 + 1 = 65, an "A". After a bad digit the
                // adding stops, but the loop runs on.
                if (good) code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
            }
            // This is the range check PutUtf8 relies on. Zero is refused as well, so no reference
            // can put a null byte into the scene.
            if (!good || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                return "the scene holds a character reference that is not a character";
            PutUtf8(out, code);
        } else {
            return "the scene holds a reference this program does not know (only &amp; &lt; &gt; &quot; &apos; "
                   "and character references)";
        }
    }
    Text = std::move(out);
    return "";
}

enum class XmlFound { Found, None, Unclosed };

// The first <velmora:scene> element in Xml: its text, still escaped.
XmlFound SceneElement(std::string_view Xml, std::string_view& Escaped) {
    std::size_t open = 0;
    for (;;) {
        open = Xml.find(kXmlOpen, open);
        if (open == std::string_view::npos) return XmlFound::None;
        const std::size_t after = open + kXmlOpen.size();
        // The name must end here. A longer name, a self-closed "<velmora:scene/>" or a mark at the
        // very end of Xml is passed over, and the search goes on behind it.
        if (after < Xml.size() && (Xml[after] == '>' || Xml[after] == ' ' || Xml[after] == '\t' ||
                                   Xml[after] == '\n' || Xml[after] == '\r'))
            break;
        open = after;
    }
    const std::size_t start = Xml.find('>', open);
    if (start == std::string_view::npos) return XmlFound::Unclosed;
    const std::size_t close = Xml.find(kXmlClose, start);
    if (close == std::string_view::npos) return XmlFound::Unclosed;
    // In "<velmora:scene>ab</velmora:scene>" start is 14 and close is 17, so two characters from
    // 15 on are taken. An empty element gives an empty view, which still counts as Found.
    Escaped = Xml.substr(start + 1, close - start - 1);
    return XmlFound::Found;
}

// Reads on until Mark is in Buffer at From or after: its place, or npos when
// the file ended or Limit bytes are in Buffer first; Got says which.
std::size_t ReadUntil(Reader& In, std::string& Buffer, std::string_view Mark, std::size_t From, std::size_t Limit,
                      Got& Result) {
    // Result stays All when the limit ends the search, which is how callers tell "too large" from
    // a file that ended or failed.
    Result = Got::All;
    for (;;) {
        const std::size_t found = Buffer.find(Mark, From);
        if (found != std::string::npos) return found;
        if (Buffer.size() >= Limit) return std::string::npos;
        // The next search steps back by one byte less than the mark's length, so a mark split
        // between two reads is still found. With 100 bytes held and an 11-byte mark it resumes at
        // 90.
        From = Buffer.size() >= Mark.size() ? Buffer.size() - Mark.size() + 1 : 0;
        Result = In.Take(std::min<std::size_t>(Limit - Buffer.size(), 64 * 1024), Buffer);
        if (Result != Got::All) {
            // A read that came up short may still have brought the mark, so the buffer is searched
            // once more. A find sets Result back to All, because the caller then has what it
            // needs.
            const std::size_t last = Buffer.find(Mark, From);
            if (last != std::string::npos) Result = Got::All;
            return last;
        }
    }
}

}  // namespace

// Sets None only when Xml has no scene element, so a caller can tell that case from a damaged or
// oversized scene without reading the returned string.
std::string SceneOfXml(std::string_view Xml, const Fault& F, std::string& Text, bool& None) {
    None = false;
    std::string_view escaped;
    switch (SceneElement(Xml, escaped)) {
        case XmlFound::None: None = true; return F.None();
        case XmlFound::Unclosed: return F.Damaged("its scene element is not closed");
        case XmlFound::Found: break;
    }
    // Checked on the escaped text, before any copy is made. Unescaping never lengthens it, so the
    // limit holds for the result too.
    if (escaped.size() > kEmbeddedSceneLimit) return F.TooLarge();
    std::string scene;
    if (std::string problem = UnescapeXml(escaped, scene); !problem.empty()) return F.Damaged(problem);
    return Found(std::move(scene), F, Text);
}

std::string FindInSvg(Reader& In, const Fault& F, std::string& Text) {
    std::string buffer;
    // Only as many bytes as the head holds are read before the search, so a <metadata> that opens
    // after them is not found.
    if (const Got got = In.Take(In.Head().size(), buffer); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    std::size_t open = 0;
    for (;;) {
        open = buffer.find(kMetadataOpen, open);
        if (open == std::string::npos || open >= kSvgHeadLimit) return F.None();
        // A tag name that ends the buffer gives '\0', which matches no separator. The search then
        // moves on and ends in None.
        const char after = open + kMetadataOpen.size() < buffer.size() ? buffer[open + kMetadataOpen.size()] : '\0';
        if (after == '>' || after == ' ' || after == '\n' || after == '\t' || after == '\r') break;
        open += kMetadataOpen.size();
    }
    Got got = Got::All;
    // The element opens below kSvgHeadLimit, so this total leaves room for a full-sized scene
    // after it while bounding what is held in memory.
    const std::size_t close = ReadUntil(In, buffer, kMetadataClose, open, kSvgHeadLimit + kEmbeddedSceneLimit, got);
    if (close == std::string::npos) {
        if (got == Got::All) return F.TooLarge();
        return F.Of(got, In, "its <metadata> element is not closed");
    }
    bool none = false;
    // Only the part from the opening tag up to the closing one is passed on, so a scene element
    // elsewhere in the SVG does not count.
    return SceneOfXml(std::string_view(buffer).substr(open, close - open), F, Text, none);
}

std::string FindInObj(Reader& In, const Fault& F, std::string& Text) {
    std::string buffer;
    if (const Got got = In.Take(In.Head().size(), buffer); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    const std::size_t firstEnd = buffer.find('\n');
    // With no line break firstEnd is npos and the view takes the whole buffer. The view points
    // into buffer, so it must not be used once later reads make the buffer grow.
    std::string_view first = std::string_view(buffer).substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first != kObjSceneBegin) return F.None();
    if (firstEnd == std::string::npos) return F.Damaged("its scene header has no end line");
    // The leading line break ties the end mark to the start of a line. The search begins at the
    // first line's own break, so a header with no lines between its marks is found too.
    const std::string endMark = "\n" + std::string(kObjSceneEnd);
    Got got = Got::All;
    std::size_t end = firstEnd;
    for (;;) {
        end = ReadUntil(In, buffer, endMark, end, kEmbeddedSceneLimit, got);
        if (end == std::string::npos) {
            if (got == Got::All) return F.TooLarge();
            return F.Of(got, In, "its scene header has no end line");
        }
        // The end line is whole: it ends there, or in a line break.
        const std::size_t after = end + endMark.size();
        // The mark may be the last thing read so far. If the file ends there the line is whole, so
        // Got::End is no failure here.
        if (after >= buffer.size() && got == Got::All) {
            // One more byte tells a whole line from a longer one.
            got = In.Take(1, buffer);
            if (got != Got::All && got != Got::End) return F.Of(got, In, kEndsInsideChunk);
        }
        if (after >= buffer.size() || buffer[after] == '\n' || buffer[after] == '\r') break;
        // The line only began like the end line, so it belongs to the scene and the search goes on
        // after it.
        end = after;
    }
    std::string scene;
    // The count takes in the line break at end, so the last scene line is whole: with firstEnd 10
    // and end 20 it covers bytes 11 to 20. When both are equal it is empty.
    std::string_view lines = std::string_view(buffer).substr(firstEnd + 1, end - firstEnd);
    while (!lines.empty()) {
        const std::size_t lineEnd = lines.find('\n');
        std::string_view line = lines.substr(0, lineEnd);
        lines.remove_prefix(lineEnd == std::string_view::npos ? lines.size() : lineEnd + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A lone "#" is an empty scene line. Each line gets a plain "\n" back, so "# a\r\n"
        // becomes "a\n".
        if (line == "#") {
            scene += '\n';
        } else if (line.starts_with("# ")) {
            scene.append(line.substr(2));
            scene += '\n';
        } else {
            // A blank line inside the header ends up here too, since it has no "#".
            return F.Damaged("a line of its scene header does not start with \"# \"");
        }
    }
    return Found(std::move(scene), F, Text);
}

}  // namespace velmora::scene_finder
