// The scene finder on any bytes, as a PNG, SVG, WebP, OBJ or scene file
// (the first byte picks the name, which decides only for ".obj"). It never
// ends the program nor reads past its input; it either fails, leaving its
// output scene as it was, with one line that names the file, or the scene
// it found writes out and reads back as the same scene.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ControlPanel/run/embedded_scene.h"
#include "ControlPanel/run/scene_file.h"
#include "fuzz_checks.h"

namespace velmora::fuzz {
namespace {

Scene Sentinel() {
    Scene scene;
    scene.Title = "\x01title";
    scene.Noise = 0x0123456789ABCDEFull;
    return scene;
}

bool Same(const Scene& A, const Scene& B) {
    return A.Texts == B.Texts && A.Title == B.Title && A.Notes == B.Notes && A.Noise == B.Noise;
}

void Check(std::string_view Input) {
    const char* const names[] = {"in.png", "in.obj", "in.svg", "in.json"};
    const std::string name = Input.empty() ? "in.json" : names[static_cast<unsigned char>(Input[0]) % 4];
    Scene scene = Sentinel();
    const std::string error = ReadSceneFromBytes(Input, name, scene);
    if (!error.empty()) {
        VELMORA_REQUIRE(Same(scene, Sentinel()), error);
        VELMORA_REQUIRE(error.starts_with(name + ": ") || error.starts_with("cannot read " + name), error);
        VELMORA_REQUIRE(error.find('\n') == std::string::npos, error.substr(0, 200));
        return;
    }
    // What was found goes into every container and comes back the same.
    std::string text, badKey;
    VELMORA_REQUIRE(SceneText(scene, text, badKey), "a text read cannot be written: " + badKey);
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngSceneChunk(text);
    const std::string svg = "<svg>" + SvgSceneMetadata(text) + "</svg>";
    const std::string obj = ObjSceneHeader(text);
    for (const auto& [file, bytes] : {std::pair{"out.png", &png}, {"out.svg", &svg}, {"out.obj", &obj}}) {
        Scene back;
        const std::string again = ReadSceneFromBytes(*bytes, file, back);
        VELMORA_REQUIRE(again.empty(), again);
        VELMORA_REQUIRE(Same(back, scene), text.substr(0, 200));
    }
}

}  // namespace
}  // namespace velmora::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmora::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
