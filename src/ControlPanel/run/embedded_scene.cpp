/*
 * Wraps a scene's text for each kind of file that can carry it: a PNG iTXt chunk, SVG metadata, an
 * XMP packet, or comment lines for an OBJ file. CarriedSceneText makes the text, and the other
 * functions only frame or escape it. The two XML forms share EscapeSceneXml, and the PNG forms
 * share PngSceneChunkData, so each family carries the same payload.
 */
#include "ControlPanel/run/embedded_scene.h"

#include <array>

namespace velmora {

namespace {

// Entry n is the CRC-32 remainder of the single byte n, in the bit-reversed form PNG uses, so
// Crc32 can take a byte per step instead of a bit.
constexpr std::array<std::uint32_t, 256> CrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = CrcTable();

void PutBigEndian(std::string& Out, std::uint32_t Value) {
    for (int shift = 24; shift >= 0; shift -= 8) Out += static_cast<char>((Value >> shift) & 0xFFu);
}

}  // namespace

// Inverting on entry undoes the inversion on exit, so calls chain: the CRC of one piece passed as
// Crc for the next gives the CRC of both joined.
std::uint32_t Crc32(std::string_view Bytes, std::uint32_t Crc) {
    std::uint32_t c = Crc ^ 0xFFFFFFFFu;
    for (const char byte : Bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string CarriedSceneText(const Scene* Carried, const PanelTexts& Texts, std::uint64_t Noise) {
    if (Carried == nullptr) return "";
    // Works on a copy: the caller's scene keeps its own texts and noise, while the copy's other
    // fields go into the file.
    Scene scene = *Carried;
    scene.Texts = Texts;
    scene.Noise = Noise;
    std::string text, badKey;
    return SceneText(scene, text, badKey) ? text : std::string();
}

std::string EscapeSceneXml(std::string_view SceneText) {
    std::string out;
    out.reserve(SceneText.size() + SceneText.size() / 8);
    for (std::size_t i = 0; i < SceneText.size(); ++i) {
        const char c = SceneText[i];
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '\r') {
            // An XML parser turns a literal carriage return into a line feed; the character
            // reference survives.
            out += "&#13;";
        } else if (c == '\xEF' && i + 2 < SceneText.size() && SceneText[i + 1] == '\xBF' &&
                   (SceneText[i + 2] == '\xBE' || SceneText[i + 2] == '\xBF')) {
            // U+FFFE and U+FFFF are not allowed in XML 1.0, even as references, so their three
            // UTF-8 bytes become a six-character JSON escape.
            out += SceneText[i + 2] == '\xBE' ? "\\ufffe" : "\\uffff";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string PngSceneChunkData(std::string_view SceneText) {
    std::string data(kEmbeddedSceneKey);
    // The keyword's end, compression flag and method (none), an empty
    // language tag and an empty translated keyword.
    data.append(5, '\0');
    data.append(SceneText);
    return data;
}

std::string PngSceneChunk(std::string_view SceneText) {
    const std::string data = PngSceneChunkData(SceneText);
    std::string chunk;
    // Twelve bytes of framing: four each for length, type and CRC.
    chunk.reserve(data.size() + 12);
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += "iTXt";
    chunk += data;
    // The CRC covers type and data, whereas the length above counts the data alone.
    PutBigEndian(chunk, Crc32(data, Crc32("iTXt")));
    return chunk;
}

bool InsertPngSceneChunk(std::string& Png, std::string_view SceneText) {
    // IHDR's data is 13 bytes: with its length, type and CRC, 25.
    constexpr std::size_t kAfterIhdr = 8 + 25;
    // After the 8-byte signature must come a length of 13 and the type IHDR. The literal's
    // explicit size of 8 is needed because it starts with zero bytes. On false, Png is unchanged.
    if (Png.size() < kAfterIhdr || !std::string_view(Png).starts_with(kPngSignature) ||
        std::string_view(Png).substr(8, 8) != std::string_view("\0\0\0\x0dIHDR", 8))
        return false;
    Png.insert(kAfterIhdr, PngSceneChunk(SceneText));
    return true;
}

std::string SvgSceneMetadata(std::string_view SceneText) {
    return "<metadata><velmora:scene xmlns:velmora=\"" + std::string(kSceneXmlNamespace) + "\">" +
           EscapeSceneXml(SceneText) + "</velmora:scene></metadata>\n";
}

std::string XmpScenePacket(std::string_view SceneText) {
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "<rdf:Description rdf:about=\"\" xmlns:velmora=\"" +
           std::string(kSceneXmlNamespace) + "\">\n<velmora:scene>" + EscapeSceneXml(SceneText) +
           "</velmora:scene>\n</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"r\"?>";
}

std::string ObjSceneHeader(std::string_view SceneText) {
    std::string header = std::string(kObjSceneBegin) + "\n";
    while (!SceneText.empty()) {
        const std::size_t end = SceneText.find('\n');
        const std::string_view line = SceneText.substr(0, end);
        // An empty line becomes a bare "#" with no trailing space: "a", "", "b" gives "# a", "#",
        // "# b".
        header += line.empty() ? "#" : "# ";
        header += line;
        header += '\n';
        // Without a final line feed the rest is consumed here, which ends the loop; with one, no
        // extra empty line is added.
        SceneText.remove_prefix(end == std::string_view::npos ? SceneText.size() : end + 1);
    }
    return header + std::string(kObjSceneEnd) + "\n";
}

}  // namespace velmora
