// Finding the scene a file carries: its container told by its first bytes,
// then walked by its structure within the read limits (embedded_scene.h).
// The binary containers here; SVG, XMP and OBJ in scene_text_containers.cpp.
#include <cstring>
#include <utility>

#include "ControlPanel/run/file_extension.h"
#include "ControlPanel/run/scene_finder_parts.h"
#include "ControlPanel/run/shown_text.h"

namespace velmora {
namespace scene_finder {

// The limit is on the scene alone, not on the file around it: exactly kSceneSizeLimit bytes still
// pass. Text is left as it was on a refusal.
std::string Found(std::string Scene, const Fault& F, std::string& Text) {
    if (Scene.size() > kSceneSizeLimit) return F.TooLarge();
    Text = std::move(Scene);
    return "";
}

namespace {

// The largest length a PNG chunk may declare.
constexpr std::uint64_t kPngLengthLimit = 0x7FFFFFFFu;

std::uint32_t BigEndian(const char* In) {
    std::uint32_t value = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise spread its
    // sign over the higher bits. Bytes 0, 0, 1, 2 give 258.
    for (int k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(In[k]);
    return value;
}

std::uint32_t LittleEndian(const char* In) {
    std::uint32_t value = 0;
    // Starts at the last byte, the highest one here: bytes 2, 1, 0, 0 give 258.
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(In[k]);
    return value;
}

// Walks the chunks, each a length, a type, the data and a CRC, until the scene's chunk or IEND.
// The first chunk with the scene's keyword settles the result, be it a scene or an error; later
// ones are not looked at.
std::string FindInPng(Reader& In, const Fault& F, std::string& Text) {
    std::string header, data;
    if (const Got got = In.Take(kPngSignature.size(), header); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    for (;;) {
        header.clear();
        // An empty header means the file stopped between two chunks, a partly filled one that it
        // stopped inside a chunk.
        if (const Got got = In.Take(8, header); got != Got::All)
            return F.Of(got, In, header.empty() ? "the file ends before its IEND chunk" : kEndsInsideChunk);
        const std::uint32_t length = BigEndian(header.data());
        const std::string_view type(header.data() + 4, 4);
        if (length > kPngLengthLimit)
            return F.Damaged("a chunk's length is beyond the PNG limit of 2147483647 bytes");
        if (type == "IEND") return F.None();
        if (type != "iTXt") {
            // The 4 more bytes are the chunk's CRC, which is not checked for chunks passed over.
            if (const Got got = In.Skip(std::uint64_t{length} + 4); got != Got::All)
                return F.Of(got, In, kEndsInsideChunk);
            continue;
        }
        // A text chunk: its keyword tells whether it is the scene's.
        data.clear();
        const std::size_t keyword = kEmbeddedSceneKey.size() + 1;
        // Of a chunk over the limit only the keyword is read: enough to skip a foreign text of any
        // size without holding it, and to refuse the scene's own as too large below.
        const std::size_t first = length > kEmbeddedSceneLimit ? std::min<std::size_t>(length, keyword) : length;
        if (const Got got = In.Take(first, data); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
        // The zero byte is part of the match, so a longer keyword that merely begins the same way
        // is not taken for the scene's.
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
        // A PNG CRC covers the type and the data but not the length, so the type's CRC is carried
        // on into the data's.
        if (Crc32(data, Crc32(type)) != BigEndian(crc.data()))
            return F.Damaged("the scene chunk's CRC does not match its contents");
        // Compression flag and method, then the language tag and the
        // translated keyword, each ended by a zero byte.
        std::size_t at = keyword;
        if (data.size() < at + 2) return F.Damaged("the scene chunk ends inside its header");
        if (data[at] != '\0') return FillMessage(msg::kSceneCompressedChunk, {F.name, F.kind});
        at += 2;
        // Either field may be empty, its zero byte then standing alone. The scene is all that
        // follows the second zero, and may itself be empty.
        for (int field = 0; field < 2; ++field) {
            const std::size_t zero = data.find('\0', at);
            if (zero == std::string::npos) return F.Damaged("the scene chunk ends inside its header");
            at = zero + 1;
        }
        return Found(data.substr(at), F, Text);
    }
}

std::string FindInWebP(Reader& In, const Fault& F, std::string& Text) {
    std::string header, data;
    if (const Got got = In.Take(12, header); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    // The RIFF size counts from byte 8, so a size of 100 puts the end at 108. The sum is 64-bit
    // because a size near the 32-bit limit would wrap.
    const std::uint64_t riffEnd = 8 + std::uint64_t{LittleEndian(header.data() + 4)};
    std::uint64_t at = 12;
    while (at < riffEnd) {
        header.clear();
        if (const Got got = In.Take(8, header); got != Got::All)
            return F.Of(got, In, header.empty() ? "the file ends before the end its RIFF header gives" : kEndsInsideChunk);
        const std::uint32_t size = LittleEndian(header.data() + 4);
        // RIFF chunks fill up to an even length that their size leaves out: 5 bytes of data take
        // 6.
        const std::uint64_t padded = std::uint64_t{size} + (size & 1u);
        if (at + 8 + padded > riffEnd) return F.Damaged("a chunk runs past the end its RIFF header gives");
        // Moved to the chunk's end before its data is read, so both ways round the loop find it
        // right.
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
        // With none set, this XMP holds no scene: the error is dropped and the walk goes on past
        // the padding byte, if there is one.
        if (!none) return error;
        if (const Got got = In.Skip(padded - size); got != Got::All) return F.Of(got, In, kEndsInsideChunk);
    }
    return F.None();
}

std::string FindInPlain(Reader& In, const std::string& Name, std::string& Text) {
    std::string text;
    // Asks for one byte more than is allowed, so getting them all proves the file too large;
    // running out earlier is the good case.
    const Got got = In.Take(kSceneSizeLimit + 1, text);
    if (got == Got::Failed) return FillMessage(msg::kCannotRead, {Name, In.Reason()});
    if (got == Got::All || got == Got::Limit) return FillMessage(msg::kSceneTooLarge, {Name});
    Text = std::move(text);
    return "";
}

}  // namespace
}  // namespace scene_finder

using namespace scene_finder;

long SceneBytesInput::Read(char* Out, std::size_t Size, std::string&) {
    const std::size_t n = std::min(Size, bytes_.size() - at_);
    // An empty view may have a null data pointer, which memcpy must not be given even for 0 bytes.
    if (n > 0) std::memcpy(Out, bytes_.data() + at_, n);
    at_ += n;
    return static_cast<long>(n);
}

bool SceneBytesInput::Skip(std::uint64_t Size) {
    // Compared in 64 bits before the cast, so a huge size stops at the end. Skipping too far is no
    // error here; the next Read gives 0.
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
    // Steps over a UTF-8 byte order mark and white space, for the "<" and "{" tests only; the
    // other signatures must stand at the very first byte.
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
    } else if (head.starts_with("#") || (HasExtension(RawName, ".obj") && !(start < head.size() && head[start] == '{'))) {
        // The name counts only here, for an OBJ without a leading "#". One that starts with "{"
        // stays Plain, so a JSON scene saved as .obj still opens.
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
