#pragma once
// Scenes carried inside the files Velmora writes, so that every picture,
// animation and mesh can be drawn again from itself. Toolkit-free: the
// page's module builds its PNG's chunk and reads opened files through this
// too. How a scene rides in each container: docs/scene-files.md.
//
// The scene is the text SceneText makes (scene_file.h), unchanged in PNG and
// OBJ, escaped for XML in SVG and WebP:
// - PNG: an iTXt chunk, keyword kEmbeddedSceneKey, not compressed, no
//   language and no translated keyword, placed after IHDR and before the
//   first IDAT.
// - SVG: a <metadata> element right after the opening <svg> tag, holding one
//   <velmora:scene> element (namespace kSceneXmlNamespace) whose text is the
//   scene.
// - Animated WebP: an XMP packet (the "XMP " chunk) whose rdf:Description
//   holds the property velmora:scene, the scene as its text.
// - OBJ: comment lines at the top, "# velmora-scene begin", each line of the
//   scene prefixed by "# ", and "# velmora-scene end".
// XML escaping writes "&", "<" and ">" as entities, a carriage return as
// "&#13;" (an XML reader would make it a line feed), and the two characters
// XML cannot hold that valid UTF-8 can (U+FFFE and U+FFFF, in a JSON string
// only) as the JSON escapes \ufffe and \uffff: the scene read back is the
// same scene.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ControlPanel/run/scene_file.h"

namespace velmora {

// The PNG chunk's keyword and the OBJ header's marker word.
inline constexpr std::string_view kEmbeddedSceneKey = "velmora-scene";
// The XML namespace of the SVG element and the XMP property.
inline constexpr std::string_view kSceneXmlNamespace = "urn:velmora:scene:1";
// The PNG signature, and the OBJ header's first and last lines.
inline constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
inline constexpr std::string_view kObjSceneBegin = "# velmora-scene begin";
inline constexpr std::string_view kObjSceneEnd = "# velmora-scene end";

// The most bytes any file is read for its scene: the container's headers,
// what is passed over where the file cannot be skipped (a pipe), and the
// scene itself. Checked before each read; a file is never read further.
inline constexpr std::uint64_t kSceneFileReadLimit = 64ull * 1024 * 1024;
// The largest scene chunk, XMP packet, SVG scene element or OBJ header read:
// a scene at kSceneSizeLimit escaped for XML (at most five bytes for one),
// and room for the wrapping. A larger one is refused before it is read.
inline constexpr std::size_t kEmbeddedSceneLimit = 5 * kSceneSizeLimit + 64 * 1024;
// An SVG's <metadata> must open within its first bytes: Velmora writes it
// right after the <svg> tag.
inline constexpr std::size_t kSvgHeadLimit = 4096;

// The pieces that carry SceneText (as SceneText makes it: UTF-8 JSON, its
// control characters escaped).
// The PNG iTXt chunk whole: length, type, data and CRC-32 by the PNG rules.
std::string PngSceneChunk(std::string_view SceneText);
// The chunk's data alone, for a writer that adds the length, type and CRC.
std::string PngSceneChunkData(std::string_view SceneText);
// Adds PngSceneChunk(SceneText) to the PNG file Png right after its IHDR
// chunk: true. False, Png left as it was, when Png does not begin with the
// PNG signature and an IHDR chunk (a PNG another encoder made).
bool InsertPngSceneChunk(std::string& Png, std::string_view SceneText);
// The <metadata> element, ending with a newline.
std::string SvgSceneMetadata(std::string_view SceneText);
// The XMP packet for a WebP's "XMP " chunk.
std::string XmpScenePacket(std::string_view SceneText);
// The OBJ comment header, ending with a newline.
std::string ObjSceneHeader(std::string_view SceneText);
// Text escaped for XML as above.
std::string EscapeSceneXml(std::string_view SceneText);

// The text of the scene a written file carries: Carried's title and notes
// with Texts (the texts the run drew; EditY2 is never written) and Noise
// (the noise state the run started from); "" (the file carries none) for
// no Carried, or when SceneText refuses a text (not UTF-8).
std::string CarriedSceneText(const Scene* Carried, const PanelTexts& Texts, std::uint64_t Noise);

// CRC-32 as PNG computes it (ISO 3309), of Bytes, continuing from Crc (0 to
// start).
std::uint32_t Crc32(std::string_view Bytes, std::uint32_t Crc = 0);

// A file read in order from its start.
class SceneInput {
public:
    virtual ~SceneInput() = default;
    // Reads up to Size bytes at the current place into Out: the count read,
    // 0 at the end of the file, or -1 with Reason set to the system's.
    virtual long Read(char* Out, std::size_t Size, std::string& Reason) = 0;
    // Moves Size bytes on without reading them: true where the input can
    // (a regular file); false where it cannot (a pipe), and the caller then
    // reads and drops them. Moving past the end is not an error: the next
    // Read gives 0.
    virtual bool Skip(std::uint64_t Size) {
        (void)Size;
        return false;
    }
};

// An input of bytes already in memory.
class SceneBytesInput final : public SceneInput {
public:
    explicit SceneBytesInput(std::string_view Bytes) : bytes_(Bytes) {}
    long Read(char* Out, std::size_t Size, std::string& Reason) override;
    bool Skip(std::uint64_t Size) override;

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Which file FindSceneText found the scene in.
enum class SceneContainer { Plain, Png, Svg, WebP, Obj };

// Finds the scene in the file Input reads, named Name in messages (shown
// through ShownPath). The file's first bytes tell what it is: the PNG
// signature, "RIFF" with "WEBP", "<" after white space (an SVG; a JSON text
// never starts so), the OBJ header's first line or "#" (an OBJ; Name ending
// in ".obj" too, unless the file starts with "{"); anything else is a plain
// scene, read as ReadScene always read one (larger than kSceneSizeLimit:
// kSceneTooLarge). A container is walked by its structure, never read
// further than kSceneFileReadLimit in all:
// - PNG: chunks by their lengths, their data skipped, up to the scene chunk
//   (whose CRC is checked) or IEND.
// - WebP: RIFF chunks by their sizes up to the end the RIFF header gives,
//   the "XMP " chunk's packet searched for the scene.
// - SVG: a <metadata> within the first kSvgHeadLimit bytes, then the scene
//   element.
// - OBJ: the header at the top.
// Returns "" with Text (the scene's JSON text, at most kSceneSizeLimit
// bytes) and Container set. Otherwise the error, naming Name: the system's
// reason when a read fails; a container without a scene ("NAME: this PNG
// picture holds no scene"); a damaged one, naming what is wrong (a chunk
// that runs past the file's end or its RIFF size, a length beyond the
// format's, a scene chunk whose CRC is wrong, an unclosed element or header,
// an XML reference this reader does not know); a compressed scene chunk
// (Velmora writes none); a scene larger than kSceneSizeLimit, or a chunk,
// packet, element or header larger than kEmbeddedSceneLimit (refused before
// it is read); a scene beyond kSceneFileReadLimit. Text and Container
// are then left as they were. Never throws.
std::string FindSceneText(SceneInput& Input, const std::string& Name, std::string& Text,
                          SceneContainer& Container);

// FindSceneText on Bytes then ParseScene: "" and Out set, or the error
// (FindSceneText's or ParseScene's), Out left as it was. For the page, which
// has the file's bytes.
std::string ReadSceneFromBytes(std::string_view Bytes, const std::string& Name, Scene& Out);

}  // namespace velmora
