// Scenes carried in pictures, animations and meshes: each container gives
// back the scene written into it, and a damaged one, or one without a
// scene, is refused by name without reading past its bounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/scene_file.h"
#include "support/files.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// A 1 x 1 PNG's chunks, made by Python's zlib (CRCs included).
const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
// The explicit length keeps the zero bytes, at which a plain literal would end. The 25 bytes are 4
// of length, 4 of type, 13 of data and 4 of CRC.
const std::string kIhdr("\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde",
                        25);
const std::string kIdat("\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef",
                        24);
// A chunk without data: the length is 0 and the CRC covers the type alone.
const std::string kIend("\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 12);

// Extra goes in as it stands, so it must be whole chunks with their own length and CRC, or a fault
// the test wants.
std::string Png(const std::string& Extra) { return kSignature + kIhdr + Extra + kIdat + kIend; }

// Low byte first, as RIFF stores its sizes: 0x7FFFFFF0 becomes F0 FF FF 7F.
std::string Le32(std::uint32_t Value) {
    std::string out;
    for (int k = 0; k < 4; ++k) out += static_cast<char>((Value >> (8 * k)) & 0xFFu);
    return out;
}

// High byte first, as PNG stores lengths and CRCs: 0x7FFFFFF0 becomes 7F FF FF F0.
std::string Be32(std::uint32_t Value) {
    std::string out;
    for (int k = 3; k >= 0; --k) out += static_cast<char>((Value >> (8 * k)) & 0xFFu);
    return out;
}

// RIFF chunks start at even offsets, so odd data gets one zero byte that the size does not count:
// 3 bytes of data store the size 3 and take 4 + 4 + 3 + 1 = 12 bytes.
std::string RiffChunk(const std::string& FourCc, const std::string& Data) {
    return FourCc + Le32(static_cast<std::uint32_t>(Data.size())) + Data + std::string(Data.size() % 2, '\0');
}

// An animated WebP's frame: a 1 x 1 lossless bitstream, as the file's
// structure needs it (its pixels are not read).
std::string WebP(const std::string& Chunks) {
    const std::string vp8x = RiffChunk("VP8X", std::string("\x22\0\0\0\0\0\0\0\0\0", 10));
    const std::string anim = RiffChunk("ANIM", std::string(6, '\0'));
    const std::string frame = RiffChunk("ANMF", std::string(16, '\0') + RiffChunk("VP8L", "\x2f\0\0\0\0"));
    // Chunks come after the frame, so a reader has to step over three chunks before it meets the
    // scene.
    const std::string body = "WEBP" + vp8x + anim + frame + Chunks;
    // The RIFF size counts what follows the 8-byte header, the WEBP tag included.
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

// Metadata stands right after the root's start tag, ahead of the drawing, because the reader
// searches a limited head of the file.
std::string Svg(const std::string& Metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" "
           "height=\"2\">\n" + Metadata + "<rect width=\"2\" height=\"2\"/>\n</svg>\n";
}

std::string Obj(const std::string& Header) { return Header + "# Velmora surface\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"; }

// A scene with everything an escape could trip over.
Scene Awkward() {
    Scene scene;
    // The last three bytes are U+FFFF: valid UTF-8, but a character XML 1.0 does not allow.
    scene.Title = "Törus ☃ 曲面 \xEF\xBF\xBF";
    // Unescaped, these notes would close the XML scene element, or end the OBJ header at a line
    // that looks like its end mark. An XML parser would also turn a raw carriage return into a
    // newline.
    scene.Notes = "]]> < -- ?> &amp; </velmora:scene> \"quoted\"\nsecond line\r\n# velmora-scene end\n";
    scene.Texts.EditRovX = "sin(r)*(3+cos(s))";
    scene.Texts.Params.Param[2] = {"0.5", "0", "1", "0.01"};
    // This needs 57 bits and a double holds 53, so a trip through a JSON number read as a double
    // would change its last digits.
    scene.Noise = 0x0123456789abcdefull;
    return scene;
}

// A member added to Scene goes unchecked by the round trip until it is compared here too.
bool Same(const Scene& A, const Scene& B) {
    return A.Texts == B.Texts && A.Title == B.Title && A.Notes == B.Notes && A.Noise == B.Noise;
}

// The name serves both as the name given to the reader and as the file's name in the temporary
// folder; kind is what the reader must report. Lambdas fit the plain function pointer as long as
// they capture nothing.
struct Container {
    const char* name;
    SceneContainer kind;
    std::string (*make)(const std::string& SceneText);
};

// PngSceneChunk returns a finished chunk, while XmpScenePacket returns the packet alone, so the
// WebP row wraps it itself. The fourth character of the XMP chunk's code is a space.
const Container kContainers[] = {
    {"s.velmora.json", SceneContainer::Plain, [](const std::string& Text) { return Text; }},
    {"s.png", SceneContainer::Png, [](const std::string& Text) { return Png(PngSceneChunk(Text)); }},
    {"s.svg", SceneContainer::Svg, [](const std::string& Text) { return Svg(SvgSceneMetadata(Text)); }},
    {"s.webp", SceneContainer::WebP, [](const std::string& Text) { return WebP(RiffChunk("XMP ", XmpScenePacket(Text))); }},
    {"s.obj", SceneContainer::Obj, [](const std::string& Text) { return Obj(ObjSceneHeader(Text)); }},
};

// Each scene makes the trip twice per container, from memory and from a file, and is compared
// after parsing, so a container may change the text's spelling but not its meaning.
TEST(EmbeddedScene, EachContainerGivesBackItsScene) {
    const TempFolder temp{"embedded-scene"};
    for (const Scene& scene : {Scene(), Awkward()}) {
        std::string text, badKey;
        ASSERT_TRUE(SceneText(scene, text, badKey)) << badKey;
        for (const Container& c : kContainers) {
            const std::string bytes = c.make(text);
            std::string found;
            SceneContainer kind = SceneContainer::Plain;
            SceneBytesInput input(bytes);
            // The reader returns its error text, so an empty string means success.
            ASSERT_EQ(FindSceneText(input, c.name, found, kind), "") << c.name;
            // XML holds U+FFFF only as its JSON escape: the same scene.
            const bool xml = c.kind == SceneContainer::Svg || c.kind == SceneContainer::WebP;
            if (!xml) {
                EXPECT_EQ(found, text) << c.name;
            }
            Scene parsed;
            ASSERT_EQ(ParseScene(found, c.name, parsed), "") << c.name;
            EXPECT_TRUE(Same(parsed, scene)) << c.name;
            EXPECT_EQ(kind, c.kind) << c.name;
            // And from a file, as --scene and Open Scene read it.
            const fs::path path = temp.path / c.name;
            // The unnamed stream is destroyed at the end of this statement, which flushes and
            // closes the file before ReadScene opens it.
            std::ofstream(path, std::ios::binary) << bytes;
            Scene read;
            ASSERT_EQ(ReadScene(path.string(), read), "") << c.name;
            EXPECT_TRUE(Same(read, scene)) << c.name;
        }
    }
}

TEST(EmbeddedScene, XmlHoldsNoRawMarkupAndNoCharacterXmlRefuses) {
    // A carriage return becomes a character reference because a raw one would be read as a
    // newline. U+FFFE and U+FFFF cannot be references either, hence the JSON escapes; U+FFFD, one
    // code point lower, is allowed and stays.
    const std::string escaped = EscapeSceneXml("a<b>c&d]]>\r\xEF\xBF\xBE\xEF\xBF\xBF \xEF\xBF\xBD");
    EXPECT_EQ(escaped, "a&lt;b&gt;c&amp;d]]&gt;&#13;\\ufffe\\uffff \xEF\xBF\xBD");
    // An empty line becomes a bare hash with no trailing space, and the indentation is kept after
    // the prefix: two spaces become three.
    const std::string header = ObjSceneHeader("{\n\n  \"a\": 1\n}\n");
    EXPECT_EQ(header, "# velmora-scene begin\n# {\n#\n#   \"a\": 1\n# }\n# velmora-scene end\n");
}

// What the reader refuses, each by the file's name and what is wrong.
TEST(EmbeddedScene, DamagedFilesAndFilesWithoutASceneAreNamed) {
    std::string text, badKey;
    ASSERT_TRUE(SceneText(Awkward(), text, badKey));
    // Signature and IHDR take 8 + 25 = 33 bytes, so the case cut at 33 plus half this chunk's size
    // ends inside the scene's chunk.
    const std::string chunk = PngSceneChunk(text);
    std::string badCrc = chunk;
    // Length and type fill bytes 0 to 7, so byte 40 lies in the data; the stored length and CRC
    // stay as they were and no longer fit the contents.
    badCrc[40] ^= 0x01;
    // The zero byte ends an iTXt keyword, which is enough for the reader to know the chunk as a
    // scene before its text arrives.
    const std::string ours = std::string(kEmbeddedSceneKey) + '\0';
    // One byte over, the smallest size that must be refused.
    const std::string overLimit = std::string(kSceneSizeLimit + 1, ' ');
    const std::string xmp = XmpScenePacket(text);
    const std::string element = "<velmora:scene>";
    // Cut just before the closing tag. RiffChunk then measures the shorter packet, so the
    // container is sound and the XML alone is at fault.
    const std::string xmpUnclosed = xmp.substr(0, xmp.find("</velmora:scene>"));
    std::string xmpBadRef = xmp;
    // Replacing zero characters inserts: the reference lands directly behind the opening tag. It
    // is an HTML name, not one of XML's five.
    xmpBadRef.replace(xmpBadRef.find(element) + element.size(), 0, "&nbsp;");
    // The padding alone fills the searched head, so a complete scene behind it counts as absent.
    std::string svgFar = Svg(std::string(kSvgHeadLimit, ' ') + SvgSceneMetadata(text));
    // The end line with its newline is 20 bytes long, which is what one case below cuts off.
    const std::string objHeader = ObjSceneHeader(text);
    std::string objBadLine = objHeader;
    // The first match is the line after the begin line; adding 1 steps over the newline, and both
    // marker lines stay intact.
    objBadLine.replace(objBadLine.find("\n# ") + 1, 2, "x ");

    const std::string png = "p.png: ", webp = "w.webp: ", svg = "v.svg: ", obj = "m.obj: ";
    const std::string damagedPng = png + "a damaged PNG picture: ", damagedWebP = webp + "a damaged WebP animation: ";
    // The lengths lie on both sides of PNG's limit of 0x7FFFFFFF: 0xFFFFFFF0 is refused for
    // itself, while 0x7FFFFFF0 passes that check and fails on the scene's size. For WebP, a chunk
    // overrunning the RIFF size and a file shorter than that size are separate errors.
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"p.png", Png(""), png + "this PNG picture holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"p.png", Png(badCrc), damagedPng + "the scene chunk's CRC does not match its contents"},
        {"p.png", (kSignature + kIhdr + chunk).substr(0, 33 + chunk.size() / 2), damagedPng + "the file ends inside a chunk"},
        {"p.png", kSignature + kIhdr + kIdat, damagedPng + "the file ends before its IEND chunk"},
        {"p.png", kSignature + kIhdr.substr(0, 5), damagedPng + "the file ends inside a chunk"},
        // An IDAT whose length points far past the end of the file.
        {"p.png", kSignature + kIhdr + Be32(0x10000000) + "IDAT" + kIend, damagedPng + "the file ends before its IEND chunk"},
        {"p.png", kSignature + Be32(0xFFFFFFF0) + "IHDR", damagedPng + "a chunk's length is beyond the PNG limit of 2147483647 bytes"},
        // Declared larger than any scene: refused before its data is read.
        {"p.png", kSignature + kIhdr + Be32(0x7FFFFFF0) + "iTXt" + ours,
         png + "the scene this PNG picture holds is larger than 1 MiB (1048576 bytes), the limit for a scene"},
        {"p.png", Png(PngSceneChunk(overLimit)),
         png + "the scene this PNG picture holds is larger than 1 MiB (1048576 bytes), the limit for a scene"},
        {"w.webp", WebP(""), webp + "this WebP animation holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"w.webp", WebP(RiffChunk("XMP ", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>")),
         webp + "this WebP animation holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"w.webp", WebP(RiffChunk("XMP ", xmpUnclosed)), damagedWebP + "its scene element is not closed"},
        {"w.webp", WebP(RiffChunk("XMP ", xmpBadRef)),
         damagedWebP + "the scene holds a reference this program does not know (only &amp; &lt; &gt; &quot; &apos; "
                       "and character references)"},
        {"w.webp", WebP("XMP " + Le32(0x7FFFFFF0)), damagedWebP + "a chunk runs past the end its RIFF header gives"},
        {"w.webp", "RIFF" + Le32(0x100000) + "WEBP", damagedWebP + "the file ends before the end its RIFF header gives"},
        {"v.svg", Svg(""), svg + "this SVG picture holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"v.svg", svgFar, svg + "this SVG picture holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"v.svg", Svg("<metadata><velmora:scene>{}"), svg + "a damaged SVG picture: its <metadata> element is not closed"},
        {"v.svg", Svg("<metadata><velmora:scene>&#xD800;</velmora:scene></metadata>"),
         svg + "a damaged SVG picture: the scene holds a character reference that is not a character"},
        {"m.obj", Obj(""), obj + "this OBJ mesh holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"m.obj", "v 0 0 0\n", obj + "this OBJ mesh holds no scene (only files Velmora 0.5.0 or later wrote carry one)"},
        {"m.obj", Obj(objHeader.substr(0, objHeader.size() - 20)), obj + "a damaged OBJ mesh: its scene header has no end line"},
        {"m.obj", Obj(objBadLine), obj + "a damaged OBJ mesh: a line of its scene header does not start with \"# \""},
        {"m.obj", Obj(ObjSceneHeader(overLimit)),
         obj + "the scene this OBJ mesh holds is larger than 1 MiB (1048576 bytes), the limit for a scene"},
    };
    for (Case& c : cases) {
        Scene scene = Awkward();
        // A marker: a refused file must leave the caller's scene untouched.
        scene.Title = "kept";
        // Many cases share a name, so the size helps to tell which one failed.
        EXPECT_EQ(ReadSceneFromBytes(c.bytes, c.name, scene), c.error) << c.name << " " << c.bytes.size();
        EXPECT_EQ(scene.Title, "kept") << c.error;
    }
}

TEST(EmbeddedScene, ACompressedSceneChunkIsNamedAsSuch) {
    // A chunk with the compression flag set and its CRC made right.
    std::string data = PngSceneChunkData("{}");
    // The key fills the indexes below its size and its closing zero sits at that size, so the
    // compression flag is one further.
    data[kEmbeddedSceneKey.size() + 1] = '\x01';
    std::string chunk = Be32(static_cast<std::uint32_t>(data.size())) + "iTXt" + data;
    // A PNG CRC covers type and data but not the length. The inner call's result seeds the outer
    // one, which continues over the data; with a wrong CRC the chunk could be refused for that
    // instead.
    chunk += Be32(Crc32(data, Crc32("iTXt")));
    Scene scene;
    EXPECT_EQ(ReadSceneFromBytes(Png(chunk), "c.png", scene),
              "c.png: this PNG picture's scene chunk is compressed, which this program does not read");
    // The CRC the core makes is the one every PNG reader checks: a known value.
    EXPECT_EQ(Crc32("IEND"), 0xAE426082u);
}

// An input that cannot be skipped (a pipe), endless, counting what is read.
class EndlessInput final : public SceneInput {
public:
    // Repeat must not be empty, since its size is the divisor in Read.
    explicit EndlessInput(std::string Start, std::string Repeat) : start_(std::move(Start)), repeat_(std::move(Repeat)) {}
    // Fills the whole request and reports no end and no error, so the reader has to stop by its
    // own limit. With a start of 22 bytes and a repeat of 4, position 27 yields repeat byte (27 -
    // 22) % 4 = 1.
    long Read(char* Out, std::size_t Size, std::string&) override {
        for (std::size_t k = 0; k < Size; ++k, ++at_)
            Out[k] = at_ < start_.size() ? start_[at_] : repeat_[(at_ - start_.size()) % repeat_.size()];
        return static_cast<long>(Size);
    }
    // Both the position in the stream and the total handed out, public so that the test can check
    // it.
    std::uint64_t at_ = 0;

private:
    std::string start_, repeat_;
};

TEST(EmbeddedScene, AnEndlessInputIsReadNoFurtherThanTheLimit) {
    const std::string endless = "the file is endless";
    // In the first case, 1004 is 1000 bytes of data and 4 in the CRC's place. The WebP's 4000 is
    // even and needs no padding, and its RIFF size of nearly 4 GiB keeps the 64 MiB limit the
    // first one reached. SVG, OBJ and JSON meet the 1 MiB scene limit instead, as their endless
    // part counts as scene text.
    struct Case {
        const char* name;
        std::string start, repeat;
        std::string error;
    } cases[] = {
        // Small chunks for ever: each passed over by reading it.
        {"p.png", kSignature + kIhdr, Be32(1000) + "tEXt" + std::string(1004, 'x'),
         "p.png: no scene within the first 64 MiB (67108864 bytes) read of this PNG picture"},
        // One chunk that declares 2 GiB: refused before it is passed over.
        {"p.png", kSignature + kIhdr + Be32(0x7FFFFFFF) + "IDAT", "x",
         "p.png: no scene within the first 64 MiB (67108864 bytes) read of this PNG picture"},
        {"w.webp", "RIFF" + Le32(0xFFFFFFF0) + "WEBP", "JUNK" + Le32(4000) + std::string(4000, 'x'),
         "w.webp: no scene within the first 64 MiB (67108864 bytes) read of this WebP animation"},
        {"v.svg", "<svg><metadata>", "x",
         "v.svg: the scene this SVG picture holds is larger than 1 MiB (1048576 bytes), the limit for a scene"},
        {"m.obj", "# velmora-scene begin\n", "# x\n",
         "m.obj: the scene this OBJ mesh holds is larger than 1 MiB (1048576 bytes), the limit for a scene"},
        {"s.json", "{", " ", "s.json: larger than 1 MiB (1048576 bytes), the limit for a scene file"},
    };
    for (const Case& c : cases) {
        EndlessInput input(c.start, c.repeat);
        std::string text = "kept";
        SceneContainer kind = SceneContainer::Plain;
        EXPECT_EQ(FindSceneText(input, c.name, text, kind), c.error) << endless;
        EXPECT_EQ(text, "kept");
        // Read-ahead counts too, because Read adds all that was asked for, used or not.
        EXPECT_LE(input.at_, kSceneFileReadLimit) << c.name;
    }
}

}  // namespace
}  // namespace velmora
