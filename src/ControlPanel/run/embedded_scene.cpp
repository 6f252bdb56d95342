#include "ControlPanel/run/embedded_scene.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "ControlPanel/run/message_text.h"
#include "ControlPanel/run/shown_text.h"
#include "Graph3d_2005/messages.h"

namespace velmora {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr std::string_view kObjBegin = "# velmora-scene begin";
constexpr std::string_view kObjEnd = "# velmora-scene end";
constexpr std::string_view kXmlOpen = "<velmora:scene";
constexpr std::string_view kXmlClose = "</velmora:scene>";
constexpr std::string_view kMetadataOpen = "<metadata";
constexpr std::string_view kMetadataClose = "</metadata>";
// The largest length a PNG chunk may declare.
constexpr std::uint64_t kPngLengthLimit = 0x7FFFFFFFu;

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

std::uint32_t BigEndian(const char* In) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(In[k]);
    return value;
}

std::uint32_t LittleEndian(const char* In) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(In[k]);
    return value;
}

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
    std::string out;
    out.reserve(Xml.size());
    for (std::size_t i = 0; i < Xml.size(); ++i) {
        if (Xml[i] != '&') {
            out += Xml[i];
            continue;
        }
        const std::size_t end = Xml.find(';', i);
        if (end == std::string_view::npos || end - i > 12) return "the scene holds an \"&\" that starts no reference";
        const std::string_view name = Xml.substr(i + 1, end - i - 1);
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
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            bool good = !digits.empty() && digits.size() <= 8;
            for (const char c : digits) {
                int digit = -1;
                if (c >= '0' && c <= '9') digit = c - '0';
                if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
                if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
                if (digit < 0) good = false;
                if (good) code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
            }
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
        if (after < Xml.size() && (Xml[after] == '>' || Xml[after] == ' ' || Xml[after] == '\t' ||
                                   Xml[after] == '\n' || Xml[after] == '\r'))
            break;
        open = after;
    }
    const std::size_t start = Xml.find('>', open);
    if (start == std::string_view::npos) return XmlFound::Unclosed;
    const std::size_t close = Xml.find(kXmlClose, start);
    if (close == std::string_view::npos) return XmlFound::Unclosed;
    Escaped = Xml.substr(start + 1, close - start - 1);
    return XmlFound::Found;
}

enum class Got { All, End, Failed, Limit };

// Reads the input in order from its start, the first bytes (Head) kept to
// be read again, and counts every byte against kSceneFileReadLimit.
class Reader {
public:
    explicit Reader(SceneInput& Input) : input_(Input) {}

    // Looks at up to Size first bytes; they are read again by Take.
    Got ReadHead(std::size_t Size) {
        const Got got = Take(Size, pending_);
        return got == Got::End ? Got::All : got;
    }
    std::string_view Head() const { return pending_; }

    // Appends exactly Size bytes to Out: All; End when the file ends first
    // (Out then holds what there was); Failed (Reason); Limit when that many
    // would pass kSceneFileReadLimit (nothing is read then).
    Got Take(std::size_t Size, std::string& Out) {
        const std::size_t fromPending = std::min(Size, pending_.size() - pendingAt_);
        Out.append(pending_, pendingAt_, fromPending);
        pendingAt_ += fromPending;
        Size -= fromPending;
        if (Size == 0) return Got::All;
        if (read_ + Size > kSceneFileReadLimit) return Got::Limit;
        const std::size_t start = Out.size();
        Out.resize(start + Size);
        std::size_t got = 0;
        while (got < Size) {
            const long n = input_.Read(Out.data() + start + got, Size - got, reason_);
            if (n < 0) {
                Out.resize(start + got);
                return Got::Failed;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        read_ += got;
        Out.resize(start + got);
        return got == Size ? Got::All : Got::End;
    }

    // Passes over Size bytes: seeking where the input can, else reading them
    // into one buffer, counted against the limit.
    Got Skip(std::uint64_t Size) {
        const std::uint64_t fromPending = std::min<std::uint64_t>(Size, pending_.size() - pendingAt_);
        pendingAt_ += static_cast<std::size_t>(fromPending);
        Size -= fromPending;
        if (Size == 0 || input_.Skip(Size)) return Got::All;
        if (read_ + Size > kSceneFileReadLimit) return Got::Limit;
        while (Size > 0) {
            drop_.clear();
            const Got got = Take(static_cast<std::size_t>(std::min<std::uint64_t>(Size, 64 * 1024)), drop_);
            if (got != Got::All) return got;
            Size -= drop_.size();
        }
        return Got::All;
    }

    const std::string& Reason() const { return reason_; }

private:
    SceneInput& input_;
    std::string pending_;
    std::size_t pendingAt_ = 0;
    std::string drop_;
    std::uint64_t read_ = 0;
    std::string reason_;
};

// Messages for one file.
struct Fault {
    const std::string& name;  // as shown
    std::string_view kind;    // "PNG picture", ...

    std::string None() const { return FillMessage(msg::kSceneNoneInFile, {name, kind}); }
    std::string Damaged(std::string_view What) const { return FillMessage(msg::kSceneDamagedFile, {name, kind, What}); }
    std::string TooLarge() const { return FillMessage(msg::kSceneInFileTooLarge, {name, kind}); }
    // A Take or Skip that did not get everything; End is EndText's damage.
    std::string Of(Got Result, const Reader& In, std::string_view EndText) const {
        switch (Result) {
            case Got::Failed: return FillMessage(msg::kCannotRead, {name, In.Reason()});
            case Got::Limit: return FillMessage(msg::kSceneBeyondReadLimit, {name, kind});
            default: return Damaged(EndText);
        }
    }
};

constexpr std::string_view kEndsInsideChunk = "the file ends inside a chunk";

// A scene text found: "" and Text set, or too large.
std::string Found(std::string Scene, const Fault& F, std::string& Text) {
    if (Scene.size() > kSceneSizeLimit) return F.TooLarge();
    Text = std::move(Scene);
    return "";
}

std::string FindInPng(Reader& In, const Fault& F, std::string& Text) {
    std::string header, data;
    if (const Got got = In.Take(kPngSignature.size(), header); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    for (;;) {
        header.clear();
        if (const Got got = In.Take(8, header); got != Got::All)
            return F.Of(got, In, header.empty() ? "the file ends before its IEND chunk" : kEndsInsideChunk);
        const std::uint32_t length = BigEndian(header.data());
        const std::string_view type(header.data() + 4, 4);
        if (length > kPngLengthLimit)
            return F.Damaged("a chunk's length is beyond the PNG limit of 2147483647 bytes");
        if (type == "IEND") return F.None();
        if (type != "iTXt") {
            if (const Got got = In.Skip(std::uint64_t{length} + 4); got != Got::All)
                return F.Of(got, In, kEndsInsideChunk);
            continue;
        }
        // A text chunk: its keyword tells whether it is the scene's.
        data.clear();
        const std::size_t keyword = kEmbeddedSceneKey.size() + 1;
        const std::size_t first = length > kEmbeddedSceneLimit ? std::min<std::size_t>(length, keyword) : length;
        if (const Got got = In.Take(first, data); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
        const bool ours = data.size() >= keyword && std::string_view(data).substr(0, keyword - 1) == kEmbeddedSceneKey &&
                          data[keyword - 1] == '\0';
        if (!ours) {
            if (const Got got = In.Skip(std::uint64_t{length} - first + 4); got != Got::All)
                return F.Of(got, In, kEndsInsideChunk);
            continue;
        }
        if (first < length) return F.TooLarge();
        std::string crc;
        if (const Got got = In.Take(4, crc); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
        if (Crc32(data, Crc32(type)) != BigEndian(crc.data()))
            return F.Damaged("the scene chunk's CRC does not match its contents");
        // Compression flag and method, then the language tag and the
        // translated keyword, each ended by a zero byte.
        std::size_t at = keyword;
        if (data.size() < at + 2) return F.Damaged("the scene chunk ends inside its header");
        if (data[at] != '\0') return FillMessage(msg::kSceneCompressedChunk, {F.name, F.kind});
        at += 2;
        for (int field = 0; field < 2; ++field) {
            const std::size_t zero = data.find('\0', at);
            if (zero == std::string::npos) return F.Damaged("the scene chunk ends inside its header");
            at = zero + 1;
        }
        return Found(data.substr(at), F, Text);
    }
}

// The scene in an XML text that holds the whole element (or as much as was
// read): "" with Text, or the error.
std::string SceneOfXml(std::string_view Xml, const Fault& F, std::string& Text, bool& None) {
    None = false;
    std::string_view escaped;
    switch (SceneElement(Xml, escaped)) {
        case XmlFound::None: None = true; return F.None();
        case XmlFound::Unclosed: return F.Damaged("its scene element is not closed");
        case XmlFound::Found: break;
    }
    if (escaped.size() > kEmbeddedSceneLimit) return F.TooLarge();
    std::string scene;
    if (std::string problem = UnescapeXml(escaped, scene); !problem.empty()) return F.Damaged(problem);
    return Found(std::move(scene), F, Text);
}

std::string FindInWebP(Reader& In, const Fault& F, std::string& Text) {
    std::string header, data;
    if (const Got got = In.Take(12, header); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    const std::uint64_t riffEnd = 8 + std::uint64_t{LittleEndian(header.data() + 4)};
    std::uint64_t at = 12;
    while (at < riffEnd) {
        header.clear();
        if (const Got got = In.Take(8, header); got != Got::All)
            return F.Of(got, In, header.empty() ? "the file ends before the end its RIFF header gives" : kEndsInsideChunk);
        const std::uint32_t size = LittleEndian(header.data() + 4);
        const std::uint64_t padded = std::uint64_t{size} + (size & 1u);
        if (at + 8 + padded > riffEnd) return F.Damaged("a chunk runs past the end its RIFF header gives");
        at += 8 + padded;
        if (std::string_view(header.data(), 4) != "XMP ") {
            if (const Got got = In.Skip(padded); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
            continue;
        }
        if (size > kEmbeddedSceneLimit) return F.TooLarge();
        data.clear();
        if (const Got got = In.Take(size, data); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
        bool none = false;
        std::string error = SceneOfXml(data, F, Text, none);
        if (!none) return error;
        if (const Got got = In.Skip(padded - size); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    }
    return F.None();
}

// Reads on until Mark is in Buffer at From or after: its place, or npos when
// the file ended or Limit bytes are in Buffer first; Got says which.
std::size_t ReadUntil(Reader& In, std::string& Buffer, std::string_view Mark, std::size_t From, std::size_t Limit,
                      Got& Result) {
    Result = Got::All;
    for (;;) {
        const std::size_t found = Buffer.find(Mark, From);
        if (found != std::string::npos) return found;
        if (Buffer.size() >= Limit) return std::string::npos;
        From = Buffer.size() >= Mark.size() ? Buffer.size() - Mark.size() + 1 : 0;
        Result = In.Take(std::min<std::size_t>(Limit - Buffer.size(), 64 * 1024), Buffer);
        if (Result != Got::All) {
            const std::size_t last = Buffer.find(Mark, From);
            if (last != std::string::npos) Result = Got::All;
            return last;
        }
    }
}

std::string FindInSvg(Reader& In, const Fault& F, std::string& Text) {
    std::string buffer;
    if (const Got got = In.Take(In.Head().size(), buffer); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    std::size_t open = 0;
    for (;;) {
        open = buffer.find(kMetadataOpen, open);
        if (open == std::string::npos || open >= kSvgHeadLimit) return F.None();
        const char after = open + kMetadataOpen.size() < buffer.size() ? buffer[open + kMetadataOpen.size()] : '\0';
        if (after == '>' || after == ' ' || after == '\n' || after == '\t' || after == '\r') break;
        open += kMetadataOpen.size();
    }
    Got got = Got::All;
    const std::size_t close = ReadUntil(In, buffer, kMetadataClose, open, kSvgHeadLimit + kEmbeddedSceneLimit, got);
    if (close == std::string::npos) {
        if (got == Got::All) return F.TooLarge();
        return F.Of(got, In, "its <metadata> element is not closed");
    }
    bool none = false;
    return SceneOfXml(std::string_view(buffer).substr(open, close - open), F, Text, none);
}

std::string FindInObj(Reader& In, const Fault& F, std::string& Text) {
    std::string buffer;
    if (const Got got = In.Take(In.Head().size(), buffer); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    const std::size_t firstEnd = buffer.find('\n');
    std::string_view first = std::string_view(buffer).substr(0, firstEnd);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (first != kObjBegin) return F.None();
    if (firstEnd == std::string::npos) return F.Damaged("its scene header has no end line");
    const std::string endMark = "\n" + std::string(kObjEnd);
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
        if (after >= buffer.size() && got == Got::All) {
            // One more byte tells a whole line from a longer one.
            got = In.Take(1, buffer);
            if (got != Got::All && got != Got::End) return F.Of(got, In, kEndsInsideChunk);
        }
        if (after >= buffer.size() || buffer[after] == '\n' || buffer[after] == '\r') break;
        end = after;
    }
    std::string scene;
    std::string_view lines = std::string_view(buffer).substr(firstEnd + 1, end - firstEnd);
    while (!lines.empty()) {
        const std::size_t lineEnd = lines.find('\n');
        std::string_view line = lines.substr(0, lineEnd);
        lines.remove_prefix(lineEnd == std::string_view::npos ? lines.size() : lineEnd + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == "#") {
            scene += '\n';
        } else if (line.starts_with("# ")) {
            scene.append(line.substr(2));
            scene += '\n';
        } else {
            return F.Damaged("a line of its scene header does not start with \"# \"");
        }
    }
    return Found(std::move(scene), F, Text);
}

std::string FindInPlain(Reader& In, const std::string& Name, std::string& Text) {
    std::string text;
    const Got got = In.Take(kSceneSizeLimit + 1, text);
    if (got == Got::Failed) return FillMessage(msg::kCannotRead, {Name, In.Reason()});
    if (got == Got::All || got == Got::Limit) return FillMessage(msg::kSceneTooLarge, {Name});
    Text = std::move(text);
    return "";
}

bool EndsWithObj(std::string_view Name) {
    if (Name.size() < 4) return false;
    std::string tail(Name.substr(Name.size() - 4));
    for (char& c : tail) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return tail == ".obj";
}

}  // namespace

std::uint32_t Crc32(std::string_view Bytes, std::uint32_t Crc) {
    std::uint32_t c = Crc ^ 0xFFFFFFFFu;
    for (const char byte : Bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(byte)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string CarriedSceneText(const Scene* Carried, const PanelTexts& Texts, std::uint64_t Noise) {
    if (Carried == nullptr) return "";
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
            out += "&#13;";
        } else if (c == '\xEF' && i + 2 < SceneText.size() && SceneText[i + 1] == '\xBF' &&
                   (SceneText[i + 2] == '\xBE' || SceneText[i + 2] == '\xBF')) {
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
    chunk.reserve(data.size() + 12);
    PutBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk += "iTXt";
    chunk += data;
    PutBigEndian(chunk, Crc32(data, Crc32("iTXt")));
    return chunk;
}

bool InsertPngSceneChunk(std::string& Png, std::string_view SceneText) {
    // IHDR's data is 13 bytes: with its length, type and CRC, 25.
    constexpr std::size_t kAfterIhdr = 8 + 25;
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
    std::string header = std::string(kObjBegin) + "\n";
    while (!SceneText.empty()) {
        const std::size_t end = SceneText.find('\n');
        const std::string_view line = SceneText.substr(0, end);
        header += line.empty() ? "#" : "# ";
        header += line;
        header += '\n';
        SceneText.remove_prefix(end == std::string_view::npos ? SceneText.size() : end + 1);
    }
    return header + std::string(kObjEnd) + "\n";
}

long SceneBytesInput::Read(char* Out, std::size_t Size, std::string&) {
    const std::size_t n = std::min(Size, bytes_.size() - at_);
    if (n > 0) std::memcpy(Out, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
}

bool SceneBytesInput::Skip(std::uint64_t Size) {
    at_ += static_cast<std::size_t>(std::min<std::uint64_t>(Size, bytes_.size() - at_));
    return true;
}

std::string FindSceneText(SceneInput& Input, const std::string& RawName, std::string& Text,
                          SceneContainer& Container) {
    const std::string name = ShownPath(RawName);
    Reader in(Input);
    if (const Got got = in.ReadHead(kSvgHeadLimit); got == Got::Failed)
        return FillMessage(msg::kCannotRead, {name, in.Reason()});
    const std::string_view head = in.Head();
    std::size_t start = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < head.size() && (head[start] == ' ' || head[start] == '\t' || head[start] == '\n' || head[start] == '\r'))
        ++start;
    SceneContainer kind = SceneContainer::Plain;
    if (head.starts_with(kPngSignature)) {
        kind = SceneContainer::Png;
    } else if (head.size() >= 12 && head.starts_with("RIFF") && head.substr(8, 4) == "WEBP") {
        kind = SceneContainer::WebP;
    } else if (start < head.size() && head[start] == '<') {
        kind = SceneContainer::Svg;
    } else if (head.starts_with("#") || (EndsWithObj(RawName) && !(start < head.size() && head[start] == '{'))) {
        kind = SceneContainer::Obj;
    }
    std::string text, error;
    switch (kind) {
        case SceneContainer::Plain: error = FindInPlain(in, name, text); break;
        case SceneContainer::Png: error = FindInPng(in, Fault{name, "PNG picture"}, text); break;
        case SceneContainer::WebP: error = FindInWebP(in, Fault{name, "WebP animation"}, text); break;
        case SceneContainer::Svg: error = FindInSvg(in, Fault{name, "SVG picture"}, text); break;
        case SceneContainer::Obj: error = FindInObj(in, Fault{name, "OBJ mesh"}, text); break;
    }
    if (!error.empty()) return error;
    Text = std::move(text);
    Container = kind;
    return "";
}

std::string ReadSceneFromBytes(std::string_view Bytes, const std::string& Name, Scene& Out) {
    SceneBytesInput input(Bytes);
    std::string text;
    SceneContainer container = SceneContainer::Plain;
    if (std::string error = FindSceneText(input, Name, text, container); !error.empty()) return error;
    return ParseScene(text, Name, Out);
}

}  // namespace velmora
